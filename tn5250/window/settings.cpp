#include "tn5250/window/settings.h"

#include "platform/profile/profile.h"
#include "platform/window/system.h"

namespace tn5250 {
namespace {

constexpr std::string_view APPLICATION = "TN5250";
constexpr size_t SIZEINFO_SIZE = 36;
constexpr uint32_t SWP_MAXIMIZE = 0x0800;
constexpr int LEAST_ON_SCREEN = 50;

kernel::Bytes load(std::string_view key) {
    return profile::Profile::user().data(APPLICATION, key).value_or(kernel::Bytes{});
}

void save(std::string_view key, kernel::ByteSpan value) {
    (void)profile::Profile::user().setData(APPLICATION, key, value);
}

}  // namespace

MouseSettings LoadMouseSettings() {
    MouseSettings settings;
    const kernel::Bytes saved = load("MOUSEINFO");
    kernel::ByteReader in(saved);
    for (uint16_t& binding : settings.bindings) {
        if (const auto value = in.u16le(); value && *value <= ENTER_BINDING) binding = *value;
    }
    return settings;
}

void SaveMouseSettings(MouseSettings& settings) {
    kernel::Bytes value;
    for (const uint16_t binding : settings.bindings) kernel::appendU16le(value, binding);
    save("MOUSEINFO", value);
    settings.unsaved = false;
}

std::optional<ui::Size> loadCellSize() {
    const kernel::Bytes saved = load("FONTINFO");
    kernel::ByteReader in(saved);
    const ui::Size size{in.u16le().value_or(0), in.u16le().value_or(0)};
    return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

void saveCellSize(ui::Size size) {
    kernel::Bytes value;
    for (const int number : {size.width, size.height}) kernel::appendU16le(value, number);
    save("FONTINFO", value);
}

void restoreFramePlace(ui::Frame frame) {
    const kernel::Bytes saved = load("SIZEINFO");
    if (saved.size() != SIZEINFO_SIZE) return;
    kernel::ByteReader in(saved);
    const uint32_t flags = *in.u32le();
    const auto next = [&] { return std::clamp<int>(static_cast<int32_t>(*in.u32le()), INT16_MIN, INT16_MAX); };
    const int height = next(), width = next(), y = next(), x = next();
    const ui::Size screen = ui::systemMetrics().screen;
    const ui::Rect place = ui::Rect::at({x, y}, {width, height});
    if (!place.intersects(ui::Rect::at({}, screen).grown(-LEAST_ON_SCREEN))) return;
    // The title bar stays on the screen, also when the place was saved at another scale.
    const int highest = screen.height - ui::systemMetrics().titleBarHeight - height;
    frame.setRect(ui::Rect::at({x, std::min(y, highest)}, {width, height}));
    if (flags & SWP_MAXIMIZE) frame.setState(ui::FrameState::Maximized);
}

void saveFramePlace(ui::Frame frame) {
    const ui::Rect place = frame.normalRect();
    kernel::Bytes value;
    kernel::appendU32le(value, frame.state() == ui::FrameState::Maximized ? SWP_MAXIMIZE : 0);
    for (const int number : {place.height(), place.width(), place.bottom, place.left})
        kernel::appendU32le(value, number);
    value.resize(SIZEINFO_SIZE);
    save("SIZEINFO", value);
}

}  // namespace tn5250
