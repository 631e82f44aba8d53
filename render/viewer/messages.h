// The browser's private window messages, with their payloads: each number has one meaning and one payload. The frame's
// bars number their own messages from WM_USER + 101 (browser/frame/bars.h), and the loader's windows from WM_USER + 201
// (browser/loader/loader.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window/message.h"
#include "render/model/image_rc.h"
#include "render/viewer/load_item.h"

namespace render {

// What WORKDONE reports: the number of the order that has been carried out, or how a picture's load stands.
enum class WorkDone {
    AllLoads = 4098,
    ThreadEnded = 4099,
    Format = 4106,
    Source = 4107,
    Document = 4113,
    RefusedWhileBusy = 4115,
    Printed = 4117,
    ImageSizeKnown = 4126,
    ImageWithoutWidth = 4127,
    ImageWithWidth = 4128,
};

struct LoadOrder {
    std::optional<std::string> address;
    std::optional<LoadItem> item = std::nullopt;
};

struct FieldRC {
    DocPtr doc;
    int index = 0;
};

// To the viewer. SHOWDOC and MAKECONTROL are sent.
inline constexpr ui::MessageType<WorkDone> WORKDONE{ui::WM_USER + 1};
inline constexpr ui::MessageType<LoadOrder> LOADURL{ui::WM_USER + 2};
inline constexpr ui::MessageType<> SHUTDOWN{ui::WM_USER + 3};
inline constexpr ui::MessageType<> HALTLOAD{ui::WM_USER + 7};
inline constexpr ui::MessageType<> VIEWSOURCE{ui::WM_USER + 11};
inline constexpr ui::MessageType<int> FORMATPROGRESS{ui::WM_USER + 16};
inline constexpr ui::MessageType<> PRINTDOC{ui::WM_USER + 21};
inline constexpr ui::MessageType<DocPtr> SHOWDOC{ui::WM_USER + 25};
inline constexpr ui::MessageType<FieldRC> MAKECONTROL{ui::WM_USER + 26};
inline constexpr ui::MessageType<> RESIZEVIEW{ui::WM_USER + 27};
inline constexpr ui::MessageType<gfx::Rect> INVALIDATERECT{ui::WM_USER + 28};
inline constexpr ui::MessageType<std::vector<ImageRC>> IMAGESREADY{ui::WM_USER + 32};

// To the frame's windows and the loader's.
inline constexpr ui::MessageType<> SETBUSY{ui::WM_USER + 5};
inline constexpr ui::MessageType<> SETIDLE{ui::WM_USER + 6};
inline constexpr ui::MessageType<> FORMATDOC{ui::WM_USER + 10};
inline constexpr ui::MessageType<std::string> DROPFILE{ui::WM_USER + 14};
inline constexpr ui::MessageType<LoadItem> LOADDOC{ui::WM_USER + 17};
// From the object window to an image worker; the builder hands its pictures to the loader by FrontEnd::queueImage.
inline constexpr ui::MessageType<ImageRC> LOADIMAGE{ui::WM_USER + 18};
inline constexpr ui::MessageType<std::optional<ImageRC>> DRAGIMAGE{ui::WM_USER + 24};

// Their numbers stay taken, but nothing here sends them: the viewer and the builder ask the loader by a call
// (ViewerHost::queryBusy, FrontEnd::queryImages).
inline constexpr ui::MessageType<> QUERYBUSY{ui::WM_USER + 20};
inline constexpr ui::MessageType<> QUERYIMAGES{ui::WM_USER + 29};

}  // namespace render
