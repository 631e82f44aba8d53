// What combo shows to the help viewer.

#include <cctype>

#include "helpctl/control_object.h"
#include "helpctl/personal_notes.h"

extern "C" {

// A text that begins with a digit asks for personal notes; any other makes a control object.
int HelvaneMain(help::Viewport* viewport, const char* objectInformation) {
    const std::string_view text = objectInformation ? objectInformation : "";
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
        return helpctl::openPersonalNotes(*viewport, text);
    }
    return helpctl::OnlineInfoCommObject(*viewport, text);
}

ui::Reply CoverpageSubclassProc(ui::Window frame, ui::Message& message) {
    return helpctl::CoverpageSubclassProc(frame, message);
}

ui::Reply PersNoteWinProc(ui::Window client, ui::Message& message) {
    return helpctl::PersNoteWinProc(client, message);
}

ui::Reply PersNoteFrameProc(ui::Window frame, ui::Message& message) {
    return helpctl::PersNoteFrameProc(frame, message);
}

ui::Reply PersNoteMLEProc(ui::Window editor, ui::Message& message) {
    return helpctl::PersNoteMLEProc(editor, message);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(HelvaneMain), help::ViewportEntry>);
