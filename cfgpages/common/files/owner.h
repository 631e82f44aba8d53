// Whoever owns the boxes that reading and saving raise: a window in the notebook, a script in a test.
// Like everything in the page libraries it runs on the host's window thread.
#pragma once

#include <string>
#include <string_view>

namespace cfgpages {

enum class Buttons { Ok, YesNo, YesNoDefaultNo, YesNoCancel };
enum class Icon { None, Question, Warning, Error };
enum class Answer { Ok, Yes, No, Cancel };

struct Box {
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::Warning;
};

class Owner {
public:
    virtual ~Owner() = default;

    // Beeps, shows the box and waits for the answer.
    virtual Answer show(const Box& box) = 0;

    bool confirms(const Box& question) { return show(question) == Answer::Yes; }
};

}  // namespace cfgpages
