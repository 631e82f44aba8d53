// The control object of an information document: it places the cover page and its contents window, shows panels in
// place of the contents and for push buttons, saves the text of a panel, and opens the glossary. It runs on the help
// viewer's thread, and joins the viewer's chain of object-communication windows.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/help/viewer.h"
#include "platform/window/frame.h"

namespace helpctl {

// One for each control object, from HelvaneMain until the viewer destroys the object window.
struct OnlineInfoInst {
    help::Viewport viewport;
    ui::Window objectWindow;
    ui::Window helpInstance;

    ui::Frame coverPage;
    ui::WindowProc coverPageProc;  // while subclassed
    bool hasCoverPageGeometry = false;
    bool positioned = false;
    bool cpNoResize = false;
    bool cpNoMove = false;
    int cpx = 0, cpy = 0, cpw = 0, cph = 0;  // percent of the screen

    ui::Window coverPageClient;
    ui::WindowProc coverPageClientProc;
    ui::Window contents;
    ui::WindowProc contentsProc;
    bool hasContentsGeometry = false;
    int tocx = 0, tocy = 0, tocw = 0, toch = 0;  // percent of the cover page's client

    help::Panel altToc = 0;
    ui::Id pbDisplayResLo = 0;
    ui::Id pbDisplayResHi = 0;
};

enum CommObjectResult { COMM_OBJECT_CREATED = 0, COMM_OBJECT_NO_WINDOW = 102 };

enum : ui::Id { PB_COPY_TEXT = 1001, PB_GLOSSARY = 1002, OBJECT_WINDOW_ID = 1234 };
inline constexpr std::string_view GLOSSARY_OBJECT = "<TCPGLOSS>";

int OnlineInfoCommObject(help::Viewport& viewport, std::string_view objectInformation);

// Clears every value of the instance, then reads the keywords.
void ReadObjectInfoIntoInst(std::string_view objectInformation, OnlineInfoInst& inst);
// The decimal number after the key, or 0 when no digit follows; false when the key is absent.
bool GetParamNumValue(std::string_view text, std::string_view key, int& number);

ui::Reply CoverpageSubclassProc(ui::Window frame, ui::Message& message);
ui::Reply CoverpageClientSubclassProc(ui::Window client, ui::Message& message);
ui::Reply ContentsSubclassProc(ui::Window contents, ui::Message& message);

// The living control objects, oldest first.
const std::vector<std::unique_ptr<OnlineInfoInst>>& instances();
OnlineInfoInst* GetInstFromCoverpageHwnd(ui::Window frame);
OnlineInfoInst* GetInstFromCoverpageClientHwnd(ui::Window client);
OnlineInfoInst* GetInstFromContentsHwnd(ui::Window contents);

}  // namespace helpctl
