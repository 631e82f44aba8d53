// The "Personal Notes" editor, which a document opens in a viewport of a panel so that the reader can keep notes in a
// text file. It runs on the help viewer's thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/help/viewer.h"
#include "platform/kernel/result.h"
#include "platform/window/frame.h"

namespace helpctl {

enum : ui::Id {
    IDM_NOTES_POPUP = 100,
    IDM_NOTES_CUT = 111,
    IDM_NOTES_COPY = 112,
    IDM_NOTES_PASTE = 113,
    IDM_NOTES_SEPARATOR = 114,
    IDM_NOTES_SAVE = 115,
    IDC_NOTES_EDITOR = 151,
};

// The inform number after which the viewport's window makes its editor and reads the notes.
inline constexpr int INFORM_CREATE_EDITOR = 1000;
inline constexpr size_t NOTES_NAME_LIMIT = 255;
inline constexpr char END_OF_FILE = 0x1A;

// A request is a decimal length n, a comma and a name, of which n characters count. Empty when there is no comma.
std::string notesFileName(std::string_view request);

// 0 with the viewport's window filled in, or 1 after an error box.
int openPersonalNotes(help::Viewport& viewport, std::string_view request);

// The file as the editor takes it: without its last byte when that is the end-of-file mark. A missing file is empty.
kernel::Result<std::string> Load(ui::Window editor, std::string_view file);
// Replaces the file with the editor's text and one end-of-file mark. The editor knows only "\n" between its lines; the
// file has `lineEnd` there.
kernel::Status Save(ui::Window editor, std::string_view file, std::string_view lineEnd = "\n");

// The procedures of the client, the frame and the editor, which find their state in the client.
ui::Reply PersNoteWinProc(ui::Window client, ui::Message& message);
ui::Reply PersNoteFrameProc(ui::Window frame, ui::Message& message);
ui::Reply PersNoteMLEProc(ui::Window editor, ui::Message& message);

}  // namespace helpctl
