#include "render/device/device.h"

#include <algorithm>
#include <optional>

#include "platform/kernel/text.h"
#include "platform/window/system.h"

namespace render {
namespace {

constexpr double METRES_PER_INCH = 0.0254;
constexpr double POINTS_PER_INCH = 72.2818;
constexpr int TWIPS_PER_POINT = 20;

// From the settings' colour indices to the device's.
constexpr std::array<int, COLOUR_INDEX_COUNT> ColorTable{0, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// The graphics layer has outline fonts only, so a Style's font is chosen by its face name alone.
class DeviceFonts final : public FontEngine {
public:
    explicit DeviceFonts(const DevInfo& device) : outlineFaceName_(device.fontChoice.family().outlineFaceName) {
        for (int size = 0; size <= FontFlags::LARGEST_SIZE; ++size) {
            const int points = PointSizeOfStyle(FontFlags().withSize(size), device);
            charBoxes_[size] = device.isPrinter
                                   ? points * TWIPS_PER_POINT
                                   : static_cast<int>(points * device.vertical.fontResolution / POINTS_PER_INCH);
        }
    }

    const gfx::FontMetrics& metricsOf(FontFlags flags) override { return fontOf(flags).metrics(); }
    void SelectStyleFont(gfx::PresentationSpace& ps, FontFlags flags) override { ps.setFont(fontOf(flags)); }

private:
    const gfx::Font& fontOf(FontFlags flags) {
        std::optional<gfx::Font>& font = fonts_[flags.id()];
        if (!font) {
            const auto listed = FontListForStyle(flags);
            const auto match = std::ranges::find_if(listed, [&](const auto& info) { return FontMatches(info, flags); });
            font = match != listed.end() ? CreateFontFromMetrics(*match, flags) : CreateFallbackFont(flags);
        }
        return *font;
    }

    std::string familyOf(FontFlags flags) const {
        return std::string(flags.has(FontFlags::FixedPitch) ? "Courier" : outlineFaceName_);
    }

    std::vector<gfx::FontInfo> FontListForStyle(FontFlags flags) const {
        return gfx::queryFonts(familyOf(flags) + (flags.has(FontFlags::Bold) ? " Bold" : "") +
                               (flags.has(FontFlags::Italic) ? " Italic" : ""));
    }

    bool FontMatches(const gfx::FontInfo& font, FontFlags flags) const {
        return kernel::contains(font.faceName, familyOf(flags)) &&
               kernel::contains(font.faceName, " Bold") == flags.has(FontFlags::Bold) &&
               kernel::contains(font.faceName, " Italic") == flags.has(FontFlags::Italic);
    }

    gfx::Font CreateFontFromMetrics(const gfx::FontInfo& font, FontFlags flags) const {
        return gfx::Font(gfx::FontSpec{font.faceName, charBoxes_[flags.size()], flags.has(FontFlags::Underline),
                                       flags.has(FontFlags::StrikeOut)});
    }

    gfx::Font CreateFallbackFont(FontFlags flags) const {
        const char* face = flags.has(FontFlags::Italic) ? "Helvetica Italic"
                           : flags.has(FontFlags::Bold) ? "Helvetica Bold"
                                                        : "Helvetica";
        return CreateFontFromMetrics({.faceName = face}, flags);
    }

    std::string_view outlineFaceName_;
    std::array<int, FontFlags::LARGEST_SIZE + 1> charBoxes_{};
    std::array<std::optional<gfx::Font>, FontFlags::ID_COUNT> fonts_;
};

}  // namespace

DevInfo InitDeviceInfo(const gfx::DeviceCaps& caps, DeviceKind kind) {
    const ui::SystemMetrics system = ui::systemMetrics();
    DevInfo device{
        .isPrinter = kind == DeviceKind::Printer,
        .horizontal = {static_cast<int>(caps.horizontalResolution * METRES_PER_INCH), caps.horizontalFontResolution},
        .vertical = {static_cast<int>(caps.verticalResolution * METRES_PER_INCH), caps.verticalFontResolution},
        .controls = {2 * system.border, system.scrollBarWidth, system.menuHeight, system.characterHeight},
    };
    BuildDeviceFontLists(device);
    return device;
}

void BuildDeviceFontLists(DevInfo& device) {
    device.fontChoice = fontSettings();
    device.fonts = std::make_unique<DeviceFonts>(device);
    ++device.fontGeneration;
}

gfx::Colour colourOfIndex(int index) {
    return gfx::INDEXED_COLOURS[ColorTable[std::clamp(index, 0, COLOUR_INDEX_COUNT - 1)]];
}

}  // namespace render
