#include "browser/dialogs/product_info.h"

#include "browser/frame/icons.h"
#include "browser/frame/resource_ids.h"
#include "browser/strings/messages.h"
#include "platform/window/dialog.h"

namespace browser {
namespace {

using namespace ui::layout;
using ui::Style;

constexpr ui::Id CLOSE_TIMER = 101;

ui::Item productInfoTable() {
    const std::string name = LoadMessage(MSG_PRODUCT_NAME) + LoadMessage(MSG_PRODUCT_VERSION);
    // clang-format off
    return dialog(IDD_PRODUCT_INFO, "Product Information", {
        group("", {
            picture(IDC_PRODUCT_ICON, programIcon()).with(Style::Centre),
            label(name, IDC_PRODUCT_NAME).with(Style::Centre | Style::Bold),
        }, IDC_PRODUCT_UPPER_AREA).with(Style::Sunken),
        group("", {
            label("A browser for the World Wide Web, FTP, Gopher and news").with(Style::Centre),
            label("Shows HTML with forms, and GIF, JPEG, BMP, TIFF and X bitmap pictures").with(Style::Centre),
        }, IDC_PRODUCT_LOWER_AREA).with(Style::Sunken),
        buttons({defaultButton(ui::DID_OK, "~OK")}),
    }).font("10.Helv");
    // clang-format on
}

ui::Reply ProductInfoProc(std::chrono::milliseconds time, ui::Window box, ui::Message& message) {
    switch (message.id) {
        case ui::WM_INITDLG:
            box.centreOn({});
            if (time.count() > 0) box.startTimer(CLOSE_TIMER, time);
            return 0;
        case ui::WM_TIMER: ui::dismissDialog(box, ui::DID_OK); return 0;
        default: return ui::defaultProc(box, message);
    }
}

}  // namespace

void ShowProductInfo(ui::Window owner, std::chrono::milliseconds time) {
    if (time.count() != 0) ui::runDialog(owner, productInfoTable(), std::bind_front(ProductInfoProc, time));
}

}  // namespace browser
