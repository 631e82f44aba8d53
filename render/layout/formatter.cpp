#include "render/layout/formatter.h"

#include <algorithm>
#include <cstdint>

#include "render/layout/placing.h"

namespace render {
namespace {

// Positions stop here, far enough from the end of their range for any one box to be added.
constexpr int MAX_POSITION = 1'000'000'000;

bool isText(const Layout& layout, const Comp& comp) {
    return layout.rcOf(comp).kind == RCKind::Text;
}

struct Fraction {
    int numerator;
    int denominator;
};
// A line that holds something taller than its text gets this part of the text's ascent as extra room, rounded up.
constexpr Fraction EXTRA_ASCENT{1, 5};
// Each line break beyond the first lowers the next line by this many normal point sizes.
constexpr Fraction PARAGRAPH_FACTOR{6, 5};

// The continuation lines of an ordered item hang in past its number, which widens with each digit.
struct OrderedHang {
    int numbersBelow;
    double steps;
};
constexpr OrderedHang ORDERED_HANGS[] = {{10, 2.25}, {100, 3.25}, {1000, 4.25}};
constexpr double WIDEST_ORDERED_HANG = 5.25;

// How far the continuation lines of a list item hang in, in indent steps.
double hangingSteps(const Style& style) {
    if (style.listItem == 0 || style.listType == ListType::Plain) return 0;
    if (style.listType == ListType::Unordered) return 1;
    for (const OrderedHang& hang : ORDERED_HANGS) {
        if (style.listItem < hang.numbersBelow) return hang.steps;
    }
    return WIDEST_ORDERED_HANG;
}

void SetBandeMargins(OpenLine& line, const Style& style, bool hangs, const DevInfo& device) {
    const int base = TwipsToDevX(PAGE_MARGIN_TWIPS, device);
    const int step = PelsToDevX(normalPointSize(device), device);
    line.leftMargin = base + step * style.leftIndent + (hangs ? static_cast<int>(step * hangingSteps(style)) : 0);
    line.rightMargin = base + step * style.rightIndent;
    line.align = style.align;
}

bool EndsWithNonBlank(std::span<const Comp> line, const Layout& layout) {
    const Comp& last = line.back();
    const std::string_view text = layout.textOf(last);
    return layout.rcOf(last).kind == RCKind::Bullet || (!text.empty() && text.back() != ' ');
}

// The line can end after `kept` characters of a Comp.
struct BreakPoint {
    std::size_t comp;
    int kept;
};

// What FindBreakPoint and holdsOneWord find in the Comps of the open line, brought up to date with the Comps added
// since it last looked, so that a line of one word in thousands of RCs costs time in proportion to its length.
class LineScan {
public:
    // The last place where the line can break, as FindBreakPoint walks the Comps in order.
    std::optional<BreakPoint> FindBreakPoint(std::span<const Comp> line, const Layout& layout) {
        catchUp(line, layout);
        return found_;
    }

    // Nothing but the start of one word, after the bullet of a list item.
    bool holdsOneWord(std::span<const Comp> line, const Layout& layout) {
        catchUp(line, layout);
        return oneWord_;
    }

private:
    void catchUp(std::span<const Comp> line, const Layout& layout) {
        for (; scanned_ < line.size(); ++scanned_) {
            const Comp& comp = line[scanned_];
            const RC& rc = layout.rcOf(comp);
            const std::string_view text = layout.textOf(comp);
            oneWord_ = oneWord_ && (rc.kind == RCKind::Bullet ? scanned_ == 0
                                                              : rc.kind == RCKind::Text && rc.style->collapseBlanks &&
                                                                    text.find(' ') == std::string_view::npos);
            if (!rc.style->collapseBlanks) continue;
            if (rc.kind != RCKind::Text) {
                if (scanned_ > 0) found_ = {scanned_, 0};
                separated_ = rc.kind != RCKind::Bullet;
                continue;
            }
            const int afterBlank = static_cast<int>(text.rfind(' ') + 1);
            if (afterBlank > 0 || separated_) found_ = {scanned_, afterBlank};
            separated_ = afterBlank == comp.count;
        }
    }

    std::size_t scanned_ = 0;
    std::optional<BreakPoint> found_;
    bool separated_ = false;
    bool oneWord_ = true;
};

Align verticalAlignment(const RC& rc) {
    if (const InlineImage* image = ImageOfRC(rc)) return image->align;
    const bool isCentred = rc.kind == RCKind::Bullet || (rc.field() && rc.field()->kind != FieldKind::Text);
    return isCentred ? Align::Middle : Align::Bottom;
}

// How a line's Comps stand on it: its height and, relative to its top, its baseline.
struct Stacking {
    int height = 0;
    int baseline = 0;
    bool hasText = false;
};

// Sets the Comps' bottoms relative to the line's top.
Stacking stackComps(std::span<Comp> comps, const Layout& layout) {
    int ascent = 0;
    int descent = 0;
    int tallest = 0;
    for (Comp& comp : comps) {
        tallest = std::max(tallest, comp.height);
        if (!isText(layout, comp)) continue;
        ascent = std::max(ascent, comp.height - comp.bottom);
        descent = std::max(descent, comp.bottom);
        comp.bottom = 0;
    }

    const int lineHeight = ascent + descent != 0 ? ascent + descent : tallest;
    int above = ascent;
    int below = descent;
    for (Comp& comp : comps) {
        if (isText(layout, comp)) continue;
        switch (verticalAlignment(layout.rcOf(comp))) {
            case Align::Top: comp.bottom = comp.height - ascent; break;
            case Align::Middle:
                comp.bottom = (comp.height - lineHeight) / 2 + descent;
                above = std::max(above, (comp.height + lineHeight) / 2 - descent);
                break;
            default: comp.bottom = descent; above = std::max(above, comp.height);
        }
        below = std::max(below, comp.bottom);
    }

    Stacking stacking{.height = above + below, .baseline = above, .hasText = ascent > 0};
    if (stacking.height > ascent + descent) {
        stacking.height += (ascent * EXTRA_ASCENT.numerator + EXTRA_ASCENT.denominator - 1) / EXTRA_ASCENT.denominator;
    }
    return stacking;
}

// Shifts the Comps of a line that is not aligned left; returns the line's extent (left margin, content and right
// margin, or the whole width for a line aligned right).
int AlignBande(std::span<Comp> comps, const OpenLine& line, const Layout& layout) {
    const RC& first = layout.rcOf(comps.front());
    const Align align = first.kind == RCKind::Rule ? first.rule().align : line.align;
    const int extent = line.leftMargin + line.x + line.rightMargin;
    const int slack = line.rightMargin + line.layoutWidth + line.leftMargin - extent;
    if (slack <= 0) return extent;

    int shift = 0;
    int aligned = extent;
    if (align == Align::Right) {
        shift = slack - line.leftMargin - line.rightMargin;
        aligned = line.layoutWidth;
    } else if (align == Align::Centre) {
        shift = slack / 2 - line.leftMargin;
        aligned += shift;
    }
    for (Comp& comp : comps) comp.x += shift;
    return aligned;
}

class LineFormatter {
public:
    LineFormatter(LayoutCursor& cursor, DevInfo& device) : cursor_(cursor), device_(device) {}

    // False when no RC follows the line. A halt ends the line after the RC being placed. Before each RC the Doc's lock
    // goes to those who wait for it, since a line may be as long as the page.
    bool formatLine() {
        auto doc = cursor_.doc.lock();
        cursor_.layout.rcs = &doc->rcs;
        line_.comps.clear();
        scan_ = {};
        line_.x = 0;
        line_.layoutWidth = cursor_.layout.view.width;
        afterLabel_ = false;

        const RC* rc = nullptr;
        do {
            doc.letWaitersIn();
            rc = GetRC(doc, cursor_.rcIndex, cursor_.abort);
        } while (rc && place(*rc) && !cursor_.halt);
        if (!line_.comps.empty()) FinishBande();
        if (!rc) cursor_.layout.isWhole = !cursor_.abort;
        return rc != nullptr;
    }

private:
    // False when the line has to end.
    bool place(const RC& rc) {
        if (RCSkippedByLayout(rc)) return nextRC();
        if (cursor_.offset == 0 && !afterLabel_ && !HandleLineBreaks(rc)) return false;
        if (line_.comps.empty()) startLine(rc);

        const Measure measure = MeasureRC(rc, device_);
        Placement placement = PlaceRC(line_, rc, cursor_.offset, device_);
        if (placement.fit == Fit::BreakBefore && rc.kind == RCKind::Text &&
            EndsWithNonBlank(line_.comps, cursor_.layout)) {
            if (takeBackStartOfWord() || !scan_.holdsOneWord(line_.comps, cursor_.layout)) return false;
            // The word began the line, so like any word wider than a line it stays whole and overflows.
            line_.continuesWord = true;
            placement = PlaceRC(line_, rc, cursor_.offset, device_);
            line_.continuesWord = false;
        }
        switch (placement.fit) {
            case Fit::Whole:
                NewComp(measure, placement);
                afterLabel_ = rc.isLabel;
                return nextRC();
            case Fit::Part:
                NewComp(measure, placement);
                cursor_.offset += placement.count;
                return false;
            case Fit::BreakBefore: return false;
            default: return nextRC();
        }
    }

    bool nextRC() {
        ++cursor_.rcIndex;
        cursor_.offset = 0;
        return true;
    }

    // A break that ends a line is met again at the start of the next, where it sets the distance between the two.
    bool HandleLineBreaks(const RC& rc) {
        if (line_.x > 0) return rc.lineBreaks == 0;
        cursor_.lineBreaks = std::max<int>(cursor_.lineBreaks, rc.lineBreaks);
        return true;
    }

    void startLine(const RC& rc) {
        SetBandeMargins(line_, *rc.style, !rc.isLabel && !cursor_.layout.bandes.empty(), device_);
        if (!rc.style->collapseBlanks) return;
        const TextBuf text = rc.text();
        cursor_.offset = static_cast<int>(std::min(text.find_first_not_of(' ', cursor_.offset), text.size()));
    }

    void NewComp(Measure measure, Placement placement) {
        line_.comps.push_back({.rcIndex = cursor_.rcIndex,
                               .first = static_cast<std::uint16_t>(cursor_.offset),
                               .count = static_cast<std::uint16_t>(placement.count),
                               .x = line_.leftMargin + line_.x,
                               .height = measure.height,
                               .width = placement.width,
                               .bottom = measure.descent});
        line_.x = std::min(line_.x + placement.width, MAX_POSITION);
    }

    // A word that spans several RCs moves to the next line as a whole. False when it began the line.
    bool takeBackStartOfWord() {
        const auto point = scan_.FindBreakPoint(line_.comps, cursor_.layout);
        if (!point) return false;
        Comp& comp = line_.comps[point->comp];
        cursor_.rcIndex = comp.rcIndex;
        cursor_.offset = comp.first + point->kept;
        comp.count = static_cast<std::uint16_t>(point->kept);
        comp.width =
            textWidth(cursor_.layout.textOf(comp), device_.fonts->metricsOf(cursor_.layout.rcOf(comp).style->flags));
        line_.x = comp.x + comp.width - line_.leftMargin;
        line_.comps.resize(point->comp + (point->kept > 0 ? 1 : 0));
        scan_ = {};
        return true;
    }

    int distanceFromPrevious(bool hasText) const {
        const int points = normalPointSize(device_);
        const int paragraphGap =
            std::max(cursor_.lineBreaks - 1, 0) * points * PARAGRAPH_FACTOR.numerator / PARAGRAPH_FACTOR.denominator;
        return PelsToDevY(paragraphGap, device_) + (hasText ? 0 : PelsToDevY(points / 2, device_));
    }

    void FinishBande() {
        Layout& layout = cursor_.layout;
        Bande bande{.comps = layout.comps.add(line_.comps)};
        const Stacking stacking = stackComps(bande.comps, layout);
        bande.height = stacking.height;
        bande.top = cursor_.y + (layout.bandes.empty() ? 0 : distanceFromPrevious(stacking.hasText));
        for (Comp& comp : bande.comps) comp.bottom += bande.top + stacking.baseline;
        const int extent = AlignBande(bande.comps, line_, layout);

        layout.bandes.push_back(bande);
        layout.height = cursor_.y = std::min(bande.bottom(), MAX_POSITION);
        layout.widestLine = std::max(layout.widestLine, extent);
        cursor_.lineBreaks = 0;
        if (cursor_.onBande) cursor_.onBande(layout.bandes.back());
    }

    LayoutCursor& cursor_;
    DevInfo& device_;
    OpenLine line_;
    LineScan scan_;
    bool afterLabel_ = false;
};

int viewHeight(LayoutCursor& cursor) {
    const auto doc = cursor.doc.lock();
    return cursor.layout.view.height;
}

}  // namespace

bool FormatBandes(LayoutCursor& cursor, DevInfo& device) {
    LineFormatter formatter(cursor, device);
    const int stepEnd = cursor.y + viewHeight(cursor);
    do {
        if (cursor.halt || !formatter.formatLine()) return false;
    } while (cursor.y < stepEnd);
    return true;
}

void FormatDoc(LayoutCursor& cursor, DevInfo& device, const std::function<void(int percent)>& reportProgress) {
    const int margin = TwipsToDevY(PAGE_MARGIN_TWIPS, device);
    cursor.y = margin;
    for (bool more = true; more;) {
        more = FormatBandes(cursor, device);
        const int count = cursor.doc.rcCount();
        reportProgress(count > 0 ? static_cast<int>(std::int64_t{cursor.rcIndex} * 100 / count) : 0);
    }
    const auto doc = cursor.doc.lock();
    cursor.layout.height = cursor.y + margin;
}

}  // namespace render
