// Message boxes and the file dialog. Any thread may open one, also before any window exists; it waits for the answer.
#pragma once

#include <stop_token>

#include "platform/window/window.h"

namespace ui {

enum class Buttons { Ok, OkCancel, Cancel, Enter, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Question, Warning, Error };
// As ids, these are also the box's buttons.
enum class Answer { Ok = 1, Cancel, Retry, Yes, No, Enter };

struct Box {
    std::string text{};
    std::string caption{};
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultButton = 0;  // counted from the left
};

// Escape, the close box, WM_QUIT and a stop request choose the last button. A stop request returns at once, also while
// the toolkit thread, inside the box's loop, waits for the asking thread; the box closes when that wait is over.
Answer messageBox(Window owner, const Box& box, std::stop_token stop = {});

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title{};
    // A directory, a name or a pattern, or a directory with one of the two. "*.*" matches every name.
    std::string start{};
    // With a handler the dialog has a Help button.
    std::function<void()> help{};
};

// The chosen file as a host path. Saving over an existing file raises no question.
std::optional<std::string> fileDialog(Window owner, const FileRequest& request);

}  // namespace ui
