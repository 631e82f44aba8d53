#include "render/paint/painter.h"

#include "access/core/anchor.h"
#include "render/device/device.h"
#include "render/paint/icons.h"
#include "render/paint/picture_file.h"

namespace render {
namespace {

using gfx::Rect;
using gfx::Relief;
using gfx::Shape;

constexpr int LINK_BORDER_PELS = 2;
constexpr int PLACEHOLDER_BORDER_PELS = 3;
constexpr int THICKEST_PLAIN_RULE = 4;
// A thick rule's inside leaves its frame and one more pel on the left and at the bottom, where the frame is shaded.
constexpr int THICK_RULE_INSET = 2;

// By the list's nesting level, over and over.
enum class BulletShape { Square, Disc, FilledSquare, Circle };
constexpr int BULLET_SHAPES = 4;

const Comp* matchedComp(const Layout& layout) {
    return layout.findMatch ? &layout.bandes[layout.findMatch->bande].comps[layout.findMatch->comp] : nullptr;
}

}  // namespace

Rect boxInView(const Comp& comp, const Layout& layout) {
    return Rect::at({comp.x - layout.scroll.x, layout.scroll.y + layout.view.height - comp.bottom},
                    {comp.width, comp.height});
}

Painter::Painter(gfx::PresentationSpace& ps, DevInfo& device, const Layout& layout, const DisplaySettings& settings)
    : ps_(ps),
      device_(device),
      layout_(layout),
      settings_(settings),
      textColour_(colourOfIndex(settings.colours.text)),
      background_(colourOfIndex(settings.colours.background)),
      match_(matchedComp(layout)) {}

void Painter::PaintBandes(const Rect& area) {
    const int viewBottom = layout_.scroll.y + layout_.view.height;
    for (auto bande = layout_.firstBandeReaching(viewBottom - area.top);
         bande != layout_.bandes.end() && bande->top <= viewBottom - area.bottom; ++bande) {
        for (const Comp& comp : bande->comps) {
            const int left = comp.x - layout_.scroll.x;
            if (left > area.right) break;
            if (left + comp.width >= area.left) DrawComp(comp);
        }
    }
}

void Painter::DrawComp(const Comp& comp) {
    ps_.setColour(textColour_);
    if (const InlineImage* image = ImageOfRC(layout_.rcOf(comp))) return DrawImage(comp, *image);
    switch (layout_.rcOf(comp).kind) {
        case RCKind::Text: return drawText(comp);
        case RCKind::Rule: return drawRule(comp);
        case RCKind::Bullet: return drawBullet(comp);
        case RCKind::Field: return drawField(comp);
        default: return;
    }
}

void Painter::drawText(const Comp& comp) {
    const Style& style = *layout_.rcOf(comp).style;
    const bool underlined = style.showsAsLink && settings_.underlineLinks;
    device_.fonts->SelectStyleFont(ps_, underlined ? style.flags.with(FontFlags::Underline) : style.flags);
    if (style.showsAsLink) ps_.setColour(LinkColour(style));

    const std::string_view text = layout_.textOf(comp);
    const std::size_t plain = &comp == match_ ? layout_.findMatch->offset : text.size();
    const Point matchStart = ps_.drawText(boxOf(comp).corner(), text.substr(0, plain));
    if (plain >= text.size()) return;
    ps_.setBackColour(ps_.colour());
    ps_.setColour(background_);
    ps_.drawText(matchStart, text.substr(plain));
    ps_.setBackColour(std::nullopt);
}

void Painter::drawRule(const Comp& comp) {
    const RuleInfo rule = layout_.rcOf(comp).rule();
    if (device_.isPrinter) {
        ps_.setPattern(rule.noShade ? gfx::Pattern::Solid : gfx::Pattern::Dense4);
        ps_.drawBox(boxOf(comp), Shape::OutlineFill);
        return ps_.setPattern(gfx::Pattern::Solid);
    }
    const Rect box = boxOf(comp).moved(1, 0);
    ps_.drawBorder(box, 1, reliefOr(Relief::Sunken), textColour_);
    if (rule.size > THICKEST_PLAIN_RULE) {
        ps_.fillRect({box.left + THICK_RULE_INSET, box.bottom + THICK_RULE_INSET, box.right - 1, box.top - 1},
                     background_);
    }
}

void Painter::drawBullet(const Comp& comp) {
    const int radius = PelsToDevX(bulletSizePels(device_), device_);
    const Point at = boxOf(comp).corner();
    const Rect square = Rect::at(at, {}).grown(radius);
    const Point centre{at.x + radius / 2, at.y + radius / 2};
    switch (static_cast<BulletShape>(layout_.rcOf(comp).style->nesting % BULLET_SHAPES)) {
        case BulletShape::Square: return ps_.drawBox(square, Shape::Outline);
        case BulletShape::Disc: return ps_.drawCircle(centre, radius, Shape::Fill);
        case BulletShape::FilledSquare: return ps_.drawBox(square, Shape::Fill);
        case BulletShape::Circle: return ps_.drawCircle(centre, radius, Shape::Outline);
    }
}

// On the screen the field's control shows itself.
void Painter::drawField(const Comp& comp) {
    if (!device_.isPrinter) return;
    const Size pels = layout_.rcOf(comp).field()->printSize;
    ps_.drawBox(Rect::at(boxOf(comp).corner(), {PelsToDevX(pels.width, device_), PelsToDevY(pels.height, device_)}),
                Shape::Outline);
}

void Painter::DrawImage(const Comp& comp, const InlineImage& image) {
    const RC& rc = layout_.rcOf(comp);
    const int border = rc.style->hasHref() || rc.kind == RCKind::Field ? PelsToDevY(LINK_BORDER_PELS, device_) : 0;
    const Rect box = boxOf(comp);
    if (rc.loadState != LoadState::Loaded || (image.size.width != 0 && !image.hasBitmap())) {
        return drawPlaceholder(box, border, image.hasBitmap());
    }
    const InternalIcon icon = image.hasBitmap() ? image.icon : InternalIcon::DelayedLoad;
    drawBitmap(icon != InternalIcon::None ? internalIcon(icon) : image.picture.bitmap, box.grown(-border));
    if (border > 0 && image.hasBitmap()) drawLinkBorder(box, border, *rc.style);
}

void Painter::drawPlaceholder(const Rect& box, int border, bool hasBitmap) {
    if (device_.isPrinter) return;
    const int inset = border + PLACEHOLDER_BORDER_PELS;
    ps_.drawBorder({box.left + border, box.bottom + border, box.right - inset, box.top - inset},
                   PLACEHOLDER_BORDER_PELS, reliefOr(hasBitmap ? Relief::Sunken : Relief::Raised));
}

// A picture that arrives after the layout may be larger than the room that was left for it.
void Painter::drawBitmap(const gfx::Bitmap& bitmap, const Rect& room) {
    if (device_.isPrinter) return PrintBitmap(ps_, bitmap, room.corner(), device_);
    gfx::PresentationSpace clipped = ps_;
    clipped.setClip(room);
    clipped.drawBitmap(room.corner(), bitmap);
}

void Painter::drawLinkBorder(const Rect& box, int border, const Style& style) {
    if (device_.isPrinter) return ps_.drawBox(box, Shape::Outline);
    ps_.drawBorder(box, border, reliefOr(Relief::Raised), LinkColour(style));
}

gfx::Colour Painter::LinkColour(const Style& style) const {
    const www::HTAnchor* destination = style.hasHref() ? www::HTAnchor_lookUp(style.link->destination()) : nullptr;
    return colourOfIndex(destination && destination->loaded ? settings_.colours.visitedLink : settings_.colours.link);
}

// The light side of a relief would vanish on white.
Relief Painter::reliefOr(Relief relief) const {
    return background_ == gfx::CLR_WHITE ? Relief::Flat : relief;
}

Rect Painter::boxOf(const Comp& comp) const {
    return boxInView(comp, layout_).moved(device_.margins.left, device_.margins.bottom);
}

}  // namespace render
