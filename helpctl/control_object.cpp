#include "helpctl/control_object.h"

#include <algorithm>
#include <cstdint>

#include "helpctl/chain.h"
#include "helpctl/file_name_window.h"
#include "platform/shell/desktop.h"
#include "platform/window/system.h"

namespace helpctl {
namespace {

constexpr std::string_view OBJECT_WINDOW_CLASS = "OICOCLASS";
constexpr std::string_view OPEN_DEFAULT = "OPEN=DEFAULT;";
constexpr ui::Tone FILE_NAME_WINDOW_OPEN_TONE{750, 250};
constexpr int DECIMAL_BASE = 10;
// Past this a percentage means nothing, and the sum must not overflow.
constexpr int LARGEST_PARAMETER = 1'000'000;

std::vector<std::unique_ptr<OnlineInfoInst>> pList;

// The object window's words.
struct ControlWords {
    OnlineInfoInst* instance = nullptr;
    ui::Window previous;  // in the chain of object-communication windows
};

void AddInstToList(std::unique_ptr<OnlineInfoInst> inst) {
    pList.push_back(std::move(inst));
}

void RemoveInstFromList(const OnlineInfoInst* inst) {
    std::erase_if(pList, [&](const auto& listed) { return listed.get() == inst; });
}

template <class Member>
OnlineInfoInst* findInst(Member member, ui::Window window) {
    if (!window) return nullptr;
    const auto found = std::ranges::find(pList, window, [&](const auto& inst) { return ui::Window((*inst).*member); });
    return found == pList.end() ? nullptr : found->get();
}

// Puts the earlier procedure back, unless it is back already.
void unsubclass(ui::Window window, ui::WindowProc& earlier) {
    if (earlier) window.subclass(std::exchange(earlier, {}));
}

void subclass(ui::Window window, ui::WindowProc& earlier, ui::Reply (*procedure)(ui::Window, ui::Message&)) {
    if (!earlier) earlier = window.subclass(procedure);
}

// A document may ask for many times the screen; the product must not overflow on a large screen.
int percentOf(int whole, int percent) {
    return static_cast<int>(int64_t{whole} * percent / 100);
}

void openGlossary() {
    // Like any push button, this one reports nothing when its object cannot be opened.
    if (const auto glossary = shell::findObject(GLOSSARY_OBJECT)) (void)shell::applySetup(**glossary, OPEN_DEFAULT);
}

void pushButton(OnlineInfoInst& inst, ui::Id button) {
    if (button >= inst.pbDisplayResLo && button <= inst.pbDisplayResHi) {
        inst.helpInstance.send(help::HM_DISPLAY_HELP, button);
    } else if (button == PB_COPY_TEXT) {
        if (fileNameWindowIsOpen()) {
            ui::beep(FILE_NAME_WINDOW_OPEN_TONE);
        } else {
            CopyText(inst.objectWindow, inst);
        }
    } else if (button == PB_GLOSSARY) {
        openGlossary();
    }
}

ui::Reply notify(OnlineInfoInst& inst, const help::Notification& notice) {
    switch (notice.code) {
        case help::HMNOTIFY_OPEN_COVERPAGE:
            inst.coverPage = ui::Frame(notice.window);
            if (inst.hasCoverPageGeometry) subclass(inst.coverPage, inst.coverPageProc, CoverpageSubclassProc);
            if (inst.altToc) {
                inst.coverPageClient = inst.coverPage.client();
                subclass(inst.coverPageClient, inst.coverPageClientProc, CoverpageClientSubclassProc);
            }
            return 0;
        case help::HMNOTIFY_OPEN_TOC:
            if (inst.altToc) {
                inst.helpInstance.send(help::HM_DISPLAY_HELP, inst.altToc);
                return 1;
            }
            if (inst.hasContentsGeometry) {
                inst.contents = notice.window;
                subclass(inst.contents, inst.contentsProc, ContentsSubclassProc);
            }
            return 0;
        case help::HMNOTIFY_CONTROL_SELECTED: pushButton(inst, notice.control); return 0;
    }
    return 0;
}

// The viewer destroys the object window when the document closes. The instance goes with it, so that a window handle
// that the viewer reuses finds nothing of it.
void destroyed(ControlWords& words) {
    OnlineInfoInst* inst = std::exchange(words.instance, nullptr);
    if (!inst) return;
    inst->helpInstance.send(help::HM_SET_OBJCOM_WINDOW, words.previous);
    unsubclass(inst->coverPage, inst->coverPageProc);
    unsubclass(inst->coverPageClient, inst->coverPageClientProc);
    unsubclass(inst->contents, inst->contentsProc);
    RemoveInstFromList(inst);
}

ui::Reply OnlineInfoControlProc(ControlWords& words, ui::Window window, ui::Message& message) {
    OnlineInfoInst* inst = words.instance;
    switch (message.id) {
        case ui::WM_CREATE:
            inst->objectWindow = window;
            inst->helpInstance = ui::Window(inst->viewport.parent.send(help::HM_QUERY, help::HMQW_INSTANCE));
            return 0;
        case ui::WM_DESTROY: destroyed(words); return 0;
        case help::HM_UPDATE_OBJCOM_WINDOW_CHAIN: updateChain(words.previous, message); return 0;
        case help::HM_NOTIFY: return inst ? notify(*inst, message.get(help::HM_NOTIFY)) : 0;
        case help::HM_ERROR:
        case help::HM_INFORM:
        case help::HM_QUERY_DDF_DATA: return 0;
        default: return ui::defaultProc(window, message);
    }
}

}  // namespace

const std::vector<std::unique_ptr<OnlineInfoInst>>& instances() {
    return pList;
}

OnlineInfoInst* GetInstFromCoverpageHwnd(ui::Window frame) {
    return findInst(&OnlineInfoInst::coverPage, frame);
}

OnlineInfoInst* GetInstFromCoverpageClientHwnd(ui::Window client) {
    return findInst(&OnlineInfoInst::coverPageClient, client);
}

OnlineInfoInst* GetInstFromContentsHwnd(ui::Window contents) {
    return findInst(&OnlineInfoInst::contents, contents);
}

bool GetParamNumValue(std::string_view text, std::string_view key, int& number) {
    const size_t found = text.find(key);
    if (found == std::string_view::npos) return false;
    number = 0;
    for (size_t at = found + key.size(); at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = std::min(number * DECIMAL_BASE + (text[at] - '0'), LARGEST_PARAMETER);
    }
    return true;
}

void ReadObjectInfoIntoInst(std::string_view text, OnlineInfoInst& inst) {
    const help::Viewport viewport = inst.viewport;
    inst = OnlineInfoInst{.viewport = viewport};
    if (GetParamNumValue(text, "cpx=", inst.cpx)) {
        inst.hasCoverPageGeometry = true;
        GetParamNumValue(text, "cpy=", inst.cpy);
        GetParamNumValue(text, "cpw=", inst.cpw);
        GetParamNumValue(text, "cph=", inst.cph);
    }
    inst.cpNoMove = text.find("cpNoMove") != std::string_view::npos;
    inst.cpNoResize = text.find("cpNoResize") != std::string_view::npos;
    if (GetParamNumValue(text, "tocx=", inst.tocx)) {
        inst.hasContentsGeometry = true;
        GetParamNumValue(text, "tocy=", inst.tocy);
        GetParamNumValue(text, "tocw=", inst.tocw);
        GetParamNumValue(text, "toch=", inst.toch);
    }
    GetParamNumValue(text, "alttoc=", inst.altToc);
    GetParamNumValue(text, "pbDisplayResLo=", inst.pbDisplayResLo);
    GetParamNumValue(text, "pbDisplayResHi=", inst.pbDisplayResHi);
}

int OnlineInfoCommObject(help::Viewport& viewport, std::string_view objectInformation) {
    auto owned = std::make_unique<OnlineInfoInst>();
    OnlineInfoInst& inst = *owned;
    ReadObjectInfoIntoInst(objectInformation, inst);
    inst.viewport = viewport;
    AddInstToList(std::move(owned));

    auto words = std::make_shared<ControlWords>(ControlWords{.instance = &inst});
    const ui::Window window = ui::createObjectWindow(
        OBJECT_WINDOW_CLASS,
        [words](ui::Window window, ui::Message& message) { return OnlineInfoControlProc(*words, window, message); },
        OBJECT_WINDOW_ID);
    if (!window) {
        RemoveInstFromList(&inst);
        return COMM_OBJECT_NO_WINDOW;
    }
    viewport.viewport = window;
    inst.viewport.viewport = window;
    words->previous = ui::Window(viewport.parent.send(help::HM_SET_OBJCOM_WINDOW, window));
    return COMM_OBJECT_CREATED;
}

ui::Reply CoverpageSubclassProc(ui::Window frame, ui::Message& message) {
    OnlineInfoInst* inst = GetInstFromCoverpageHwnd(frame);
    if (!inst) return ui::defaultProc(frame, message);
    ui::WindowProc earlier = inst->coverPageProc;
    if (message.id == ui::WM_ADJUSTWINDOWPOS) {
        ui::Rect& rect = message.get(ui::WM_ADJUSTWINDOWPOS);
        const ui::Size screen = ui::systemMetrics().screen;
        ui::Point corner = rect.corner();
        ui::Size size = rect.size();
        if (!inst->positioned || inst->cpNoMove)
            corner = {percentOf(screen.width, inst->cpx), percentOf(screen.height, inst->cpy)};
        if (!inst->positioned || inst->cpNoResize)
            size = {percentOf(screen.width, inst->cpw), percentOf(screen.height, inst->cph)};
        rect = ui::Rect::at(corner, size);
        inst->positioned = true;
        if (!inst->cpNoMove && !inst->cpNoResize && !inst->altToc) unsubclass(frame, inst->coverPageProc);
    }
    return earlier ? earlier(frame, message) : ui::defaultProc(frame, message);
}

ui::Reply CoverpageClientSubclassProc(ui::Window client, ui::Message& message) {
    OnlineInfoInst* inst = GetInstFromCoverpageClientHwnd(client);
    if (!inst) return ui::defaultProc(client, message);
    if (message.is(ui::WM_COMMAND) && message.get(ui::WM_COMMAND).id == help::IDM_VIEWER_CONTENTS) {
        inst->helpInstance.send(help::HM_DISPLAY_HELP, inst->altToc);
        return 0;
    }
    ui::WindowProc earlier = inst->coverPageClientProc;
    return earlier ? earlier(client, message) : ui::defaultProc(client, message);
}

ui::Reply ContentsSubclassProc(ui::Window contents, ui::Message& message) {
    OnlineInfoInst* inst = GetInstFromContentsHwnd(contents);
    if (!inst) return ui::defaultProc(contents, message);
    ui::WindowProc earlier = inst->contentsProc;
    if (message.id == ui::WM_ADJUSTWINDOWPOS) {
        // The contents window stands in the cover page's client.
        const ui::Size client = contents.parent().size();
        message.get(ui::WM_ADJUSTWINDOWPOS) =
            ui::Rect::at({percentOf(client.width, inst->tocx), percentOf(client.height, inst->tocy)},
                         {percentOf(client.width, inst->tocw), percentOf(client.height, inst->toch)});
        unsubclass(contents, inst->contentsProc);
    }
    return earlier ? earlier(contents, message) : ui::defaultProc(contents, message);
}

}  // namespace helpctl
