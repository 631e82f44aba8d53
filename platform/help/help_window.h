// The window that shows help: a list of topics beside the text of one. It runs on the toolkit thread.
#pragma once

#include "platform/help/help_file.h"

namespace help {

enum : ui::Id { IDD_HELP = 0x7F00, IDC_TOPICS, IDC_TITLE, IDC_TEXT, IDC_CONTENTS, IDC_INDEX };

class HelpWindow {
public:
    enum class Order { Contents, Index };

    HelpWindow(std::string title, std::vector<Topic> topics) : title_(std::move(title)), topics_(std::move(topics)) {}
    HelpWindow(const HelpWindow&) = delete;
    ~HelpWindow() { dialog_.destroy(); }

    // False when there is no such panel.
    bool show(Panel panel);
    void show(const Topic& topic);
    void showList(Order order);

private:
    void open();
    void list(Order order);
    ui::Reply procedure(ui::Window dialog, ui::Message& message);

    std::string title_;
    std::vector<Topic> topics_;
    std::vector<const Topic*> listed_;
    ui::Window dialog_;
};

}  // namespace help
