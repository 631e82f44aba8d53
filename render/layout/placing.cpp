#include "render/layout/placing.h"

#include <algorithm>
#include <cstdint>

namespace render {
namespace {

constexpr int UNKNOWN_PICTURE_PELS = 30;
constexpr int LINK_FRAME_PELS = 4;
constexpr int PELS_PER_COLUMN = 12;
constexpr int DEFAULT_ENTRY_PELS = 480;
constexpr int DEFAULT_EDITOR_PELS = 504;
constexpr int ENTRY_SPARE_COLUMNS = 1;
constexpr int EDITOR_SPARE_COLUMNS = 3;
constexpr int DEFAULT_LIST_ROWS = 4;

int boxPels(int pels) {
    return std::clamp(pels, 0, MAX_BOX_PELS);
}

Size pictureSize(const InlineImage& image) {
    const auto orUnknown = [](int pels) { return pels != 0 ? pels : UNKNOWN_PICTURE_PELS; };
    const Size size = image.hasBitmap() ? image.bitmapSize() : image.size;
    return {boxPels(orUnknown(size.width)), boxPels(orUnknown(size.height))};
}

int linkFrame(const Style& style) {
    return style.hasHref() ? LINK_FRAME_PELS : 0;
}

int ImageBoxHeight(const InlineImage& image, const Style& style, const DevInfo& device) {
    return PelsToDevY(pictureSize(image).height + linkFrame(style), device);
}

// Paper has sizes of its own, so that printing leaves the controls on the screen as they are.
Size& layoutSize(FormField& field, const DevInfo& device) {
    return device.isPrinter ? field.printSize : field.screenSize;
}

int SizeFormControl(const FormField& field, const ControlMetrics& metrics) {
    const int line = std::max(metrics.menuHeight, metrics.characterHeight);
    switch (field.kind) {
        case FieldKind::Text: return line + metrics.twoBorders;
        case FieldKind::MultiLine: return boxPels(line * std::max(field.rows, 1) + metrics.twoBorders);
        case FieldKind::Select: {
            if (!field.isListBox()) return line + metrics.twoBorders;
            const int rows = std::min(field.rows != 0 ? field.rows : DEFAULT_LIST_ROWS, field.entryCount);
            return boxPels(std::max(rows, 1) * metrics.characterHeight + metrics.twoBorders);
        }
        default: return field.naturalSize.height;
    }
}

int measureField(FormField& field, const Style& style, const DevInfo& device) {
    if (field.kind == FieldKind::Image) {
        return ImageBoxHeight(*field.image, style, device) + (style.link ? 0 : PelsToDevY(LINK_FRAME_PELS, device));
    }
    if (!field.hasControl) return 0;
    const int pels = layoutSize(field, device).height = SizeFormControl(field, device.controls);
    return PelsToDevY(device.isPrinter ? pels : pels + 1, device);
}

Placement PlaceTextNoWrap(std::string_view text, const gfx::FontMetrics& font) {
    return {Fit::Whole, textWidth(text, font), static_cast<int>(text.size())};
}

Placement PlaceTextWrapped(const OpenLine& line, std::string_view text, const gfx::FontMetrics& font) {
    if (text.empty()) return {};
    const int available = std::max(line.available(), 0);
    const auto placed = [&](std::size_t count, int width) {
        return Placement{count < text.size() ? Fit::Part : Fit::Whole, width, static_cast<int>(count)};
    };

    std::size_t fitting = 0;
    int fittingWidth = 0;
    int width = 0;
    for (std::size_t index = 0; index < text.size() && width <= available; ++index) {
        width += font.advances[static_cast<unsigned char>(text[index])];
        if (width <= available && (text[index] == ' ' || index + 1 == text.size())) {
            fitting = index + 1;
            fittingWidth = width;
        }
    }
    if (fitting > 0) return placed(fitting, fittingWidth);

    if (line.comps.empty() || line.continuesWord) {
        const std::size_t wordEnd = std::min(text.find(' '), text.size() - 1) + 1;
        return placed(wordEnd, textWidth(text.substr(0, wordEnd), font));
    }
    return text.front() == ' ' ? placed(1, 0) : Placement{Fit::BreakBefore};
}

Placement placeBox(const OpenLine& line, int width, const Style& style) {
    if (width > line.available() && style.collapseBlanks && line.x > 0) return {Fit::BreakBefore};
    return {Fit::Whole, width};
}

Placement placeRule(OpenLine& line, const RuleInfo& rule, const DevInfo& device) {
    if (line.x > 0) return {Fit::BreakBefore};
    const int margin = TwipsToDevX(PAGE_MARGIN_TWIPS, device);
    line.leftMargin = line.rightMargin = margin;
    const int width = rule.widthInPercent
                          ? static_cast<int>(std::int64_t{rule.width} * (line.layoutWidth - 2 * margin) / 100)
                          : PelsToDevX(rule.width, device);
    return {width < 0 ? Fit::Skip : Fit::Whole, width};
}

// The width of an entry or an editor without its frame, in device units.
int typingWidth(const OpenLine& line, const FormField& field, const DevInfo& device) {
    const bool isEntry = field.kind == FieldKind::Text;
    const int available = std::max(line.available(), 0);
    if (field.columns == 0) {
        return line.x > 0 ? PelsToDevX(isEntry ? DEFAULT_ENTRY_PELS : DEFAULT_EDITOR_PELS, device) : available;
    }
    const int columns = field.columns + (isEntry ? ENTRY_SPARE_COLUMNS : EDITOR_SPARE_COLUMNS);
    const int width = PelsToDevX(boxPels(PELS_PER_COLUMN * columns), device);
    return line.x > 0 ? width : std::min(width, available);
}

Placement placeField(const OpenLine& line, FormField& field, const Style& style, const DevInfo& device) {
    if (!field.hasControl && field.kind != FieldKind::Image) return {};
    const ControlMetrics& metrics = device.controls;
    int& stored = layoutSize(field, device).width;
    int frame = 0;
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::MultiLine:
            stored = DevToPelsX(typingWidth(line, field, device), device);
            frame = metrics.twoBorders + (field.kind == FieldKind::MultiLine ? metrics.scrollBarWidth : 0);
            break;
        case FieldKind::Select:
            stored = PELS_PER_COLUMN * (field.longestEntry + 1) + metrics.scrollBarWidth + metrics.twoBorders;
            break;
        case FieldKind::Image: stored = pictureSize(*field.image).width + LINK_FRAME_PELS; break;
        default: stored = boxPels(field.naturalSize.width);
    }

    Placement placement = placeBox(line, PelsToDevX(stored + frame, device), style);
    if (placement.fit == Fit::Whole && field.kind == FieldKind::Text && placement.width > line.available()) {
        placement.width = typingWidth(line, field, device);
        stored = DevToPelsX(placement.width, device);
    }
    return placement;
}

}  // namespace

int textWidth(std::string_view text, const gfx::FontMetrics& font) {
    constexpr std::int64_t WIDEST_TEXT = 100'000'000;
    std::int64_t width = 0;
    for (const char character : text) width += font.advances[static_cast<unsigned char>(character)];
    return static_cast<int>(std::min(width, WIDEST_TEXT));
}

Measure MeasureRC(const RC& rc, DevInfo& device) {
    switch (rc.kind) {
        case RCKind::Text: {
            const gfx::FontMetrics& font = device.fonts->metricsOf(rc.style->flags);
            return {font.maxBaselineExtent, font.maxDescender};
        }
        case RCKind::Image: return {ImageBoxHeight(*ImageOfRC(rc), *rc.style, device)};
        case RCKind::Rule: return {PelsToDevY(rc.rule().size, device)};
        case RCKind::Bullet: return {PelsToDevY(bulletSizePels(device), device)};
        case RCKind::Field: return {measureField(*rc.field(), *rc.style, device)};
        default: return {};
    }
}

Placement PlaceRC(OpenLine& line, const RC& rc, int offset, DevInfo& device) {
    const Style& style = *rc.style;
    switch (rc.kind) {
        case RCKind::Text: {
            const gfx::FontMetrics& font = device.fonts->metricsOf(style.flags);
            const std::string_view text = rc.text().substr(offset);
            return style.collapseBlanks ? PlaceTextWrapped(line, text, font) : PlaceTextNoWrap(text, font);
        }
        case RCKind::Image:
            return placeBox(line, PelsToDevX(pictureSize(*ImageOfRC(rc)).width + linkFrame(style), device), style);
        case RCKind::Rule: return placeRule(line, rc.rule(), device);
        case RCKind::Bullet: return {Fit::Whole, PelsToDevX(normalPointSize(device), device)};
        case RCKind::Field: return placeField(line, *rc.field(), style, device);
        default: return {};
    }
}

}  // namespace render
