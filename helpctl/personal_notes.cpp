#include "helpctl/personal_notes.h"

#include <charconv>
#include <memory>

#include "helpctl/chain.h"
#include "helpctl/file_name_window.h"
#include "platform/kernel/file.h"
#include "platform/kernel/format.h"
#include "platform/kernel/module.h"
#include "platform/window/boxes.h"
#include "platform/window/system.h"

namespace helpctl {
namespace {

constexpr std::string_view NOTES_CLASS = "Personal_Notes";
constexpr std::string_view NOTES_TITLE = "Personal Notes";
constexpr std::string_view OWN_MODULE = "COMBO";
constexpr ui::Tone NO_MENU_TONE{250, 900};

const ui::MenuTable NOTES_MENU = {
    {IDM_NOTES_CUT, "~Cut"},   {IDM_NOTES_COPY, "C~opy"}, {IDM_NOTES_PASTE, "~Paste"},
    {IDM_NOTES_SEPARATOR, ""}, {IDM_NOTES_SAVE, "~Save"},
};

struct PersNoteData {
    ui::Frame frame;
    ui::Window parent;
    ui::Window previous;  // in the chain of object-communication windows
    ui::Window editor;
    ui::Menu popUp;
    std::string fileName;
    ui::WindowProc editorProc;
    ui::WindowProc frameProc;
    // What ends the lines of the file as it was read, so that notes written elsewhere keep their line ends.
    std::string lineEnd = "\n";
    // The notes are written back only when they were read, or there were none, so that a file that could not be read
    // is never replaced by an empty editor.
    bool loaded = false;
};

PersNoteData* notesOf(ui::Window client) {
    return client.data<PersNoteData>();
}

void saveNotes(const PersNoteData& data) {
    if (!data.loaded) return;
    if (!Save(data.editor, data.fileName, data.lineEnd)) Error(kernel::format("Error writing file: %s", data.fileName));
}

void createEditor(ui::Window client, PersNoteData& data) {
    using namespace ui::layout;
    data.editor = ui::createControl(client, editor(IDC_NOTES_EDITOR).with(ui::Style::WordWrap), client.bounds());
    if (const auto module = kernel::Module::load(OWN_MODULE); !module) {
        ui::messageBox({}, {.text = kernel::format("rc=%d", static_cast<int>(module.error())), .caption = "Error"});
    }
    data.popUp = ui::createPopupMenu(client, IDM_NOTES_POPUP, NOTES_MENU);
    if (!data.popUp) {
        ui::beep(NO_MENU_TONE);
        Error("Could not create pop-up menu");
    }

    const auto notes = Load(data.editor, data.fileName);
    data.loaded = bool(notes);
    if (notes && notes->find("\r\n") != std::string::npos) data.lineEnd = "\r\n";
    if (!notes) Error(kernel::format("Error reading file: %s", data.fileName));

    data.editorProc = data.editor.subclass(PersNoteMLEProc);
    data.frameProc = data.frame.subclass(PersNoteFrameProc);
}

void destroyed(PersNoteData& data) {
    if (data.editor) saveNotes(data);
    if (data.editorProc) data.editor.subclass(std::exchange(data.editorProc, {}));
    if (data.frameProc) data.frame.subclass(std::exchange(data.frameProc, {}));
    const ui::Window current(data.parent.send(help::HM_QUERY, help::HMQW_OBJCOM_WINDOW));
    if (current) current.send(help::HM_UPDATE_OBJCOM_WINDOW_CHAIN, {data.previous, data.frame});
}

}  // namespace

std::string notesFileName(std::string_view request) {
    const size_t comma = request.find(',');
    if (comma == std::string_view::npos) return {};
    size_t length = 0;
    const auto [end, error] = std::from_chars(request.data(), request.data() + comma, length);
    if (error == std::errc::result_out_of_range) length = NOTES_NAME_LIMIT;
    (void)end;
    // The length is the document's word, and may promise more than the text holds.
    return std::string(request.substr(comma + 1, std::min(length, NOTES_NAME_LIMIT)));
}

kernel::Result<std::string> Load(ui::Window editor, std::string_view file) {
    std::string text;
    if (!file.empty()) {
        auto content = kernel::readFile(file);
        const bool missing =
            content.failedWith(kernel::Error::FileNotFound) || content.failedWith(kernel::Error::PathNotFound);
        if (!content && !missing) return content.error();
        if (content) text = std::move(*content);
    }
    if (!text.empty() && text.back() == END_OF_FILE) text.pop_back();
    editor.enableUpdates(false);
    editor.setText(text);
    editor.enableUpdates(true);
    return text;
}

kernel::Status Save(ui::Window editor, std::string_view file, std::string_view lineEnd) {
    if (file.empty()) return kernel::Error::InvalidName;
    std::string content;
    for (const char character : editor.text()) {
        if (character == '\n') {
            content += lineEnd;
        } else {
            content += character;
        }
    }
    return kernel::replaceFile(file, content + END_OF_FILE);
}

ui::Reply PersNoteWinProc(ui::Window client, ui::Message& message) {
    PersNoteData* data = notesOf(client);
    if (!data) return ui::defaultProc(client, message);
    switch (message.id) {
        case help::HM_INFORM:
            if (message.get(help::HM_INFORM) != INFORM_CREATE_EDITOR || data->editor) return 0;
            createEditor(client, *data);
            return 1;
        case ui::WM_COMMAND:
            switch (message.get(ui::WM_COMMAND).id) {
                case IDM_NOTES_CUT: ui::Editor(data->editor).cut(); break;
                case IDM_NOTES_COPY: ui::Editor(data->editor).copy(); break;
                case IDM_NOTES_PASTE: ui::Editor(data->editor).paste(); break;
                case IDM_NOTES_SAVE: saveNotes(*data); break;
            }
            return 0;
        case ui::WM_SIZE: data->editor.setRect(client.bounds()); return 0;
        case ui::WM_CLOSE: data->frame.destroy(); return 0;
        case ui::WM_DESTROY: destroyed(*data); return 0;
        case help::HM_UPDATE_OBJCOM_WINDOW_CHAIN: updateChain(data->previous, message); return 0;
        default: return ui::defaultProc(client, message);
    }
}

// The notes fill their viewport, however the viewer places them.
ui::Reply PersNoteFrameProc(ui::Window frame, ui::Message& message) {
    PersNoteData* data = notesOf(ui::Frame(frame).client());
    if (!data) return ui::defaultProc(frame, message);
    if (message.id == ui::WM_ADJUSTWINDOWPOS) {
        ui::Rect& rect = message.get(ui::WM_ADJUSTWINDOWPOS);
        rect = frame.parent().bounds();
        data->editor.setRect(ui::Rect::at({}, rect.size()));
    } else if (message.id == help::HM_UPDATE_OBJCOM_WINDOW_CHAIN) {
        return ui::Frame(frame).client().send(message);
    }
    return data->frameProc ? data->frameProc(frame, message) : ui::defaultProc(frame, message);
}

ui::Reply PersNoteMLEProc(ui::Window editor, ui::Message& message) {
    PersNoteData* data = notesOf(editor.parent());
    if (!data) return ui::defaultProc(editor, message);
    if (message.id == ui::WM_BUTTON2DOWN && data->popUp) {
        const ui::Point at = editor.parent().fromScreen(editor.toScreen(message.get(ui::WM_BUTTON2DOWN).at));
        data->popUp.popUp(at, IDM_NOTES_SAVE);
        return 1;
    }
    return data->editorProc ? data->editorProc(editor, message) : ui::defaultProc(editor, message);
}

int openPersonalNotes(help::Viewport& viewport, std::string_view request) {
    auto data = std::make_shared<PersNoteData>();
    data->fileName = notesFileName(request);
    data->parent = viewport.parent;
    data->frame = ui::createFrame(
        {.title = std::string(NOTES_TITLE), .className = std::string(NOTES_CLASS), .parent = viewport.parent},
        PersNoteWinProc);
    if (!data->frame) {
        Error("Can not create window");
        return 1;
    }
    data->frame.client().setData(data);
    data->frame.setData(data);
    viewport.viewport = data->frame;
    data->frame.setRect(viewport.parent.bounds());
    data->frame.show();

    data->previous = ui::Window(viewport.parent.send(help::HM_SET_OBJCOM_WINDOW, data->frame));
    if (ui::Window(viewport.parent.send(help::HM_QUERY, help::HMQW_OBJCOM_WINDOW)) != data->frame) {
        Error("Can not set object communication window");
        return 1;
    }
    return 0;
}

}  // namespace helpctl
