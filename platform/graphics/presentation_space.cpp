#include "platform/graphics/presentation_space.h"

#include "platform/graphics/device.h"

namespace gfx {
namespace {

// Underlines and strike-outs, as fractions of the font's height.
constexpr int RULE_THICKNESS_DIVISOR = 18;
constexpr int UNDERLINE_DEPTH_DIVISOR = 12;
constexpr int STRIKEOUT_HEIGHT_DIVISOR = 4;

Qt::BrushStyle brushStyle(Pattern pattern) {
    switch (pattern) {
        case Pattern::Dense4: return Qt::Dense3Pattern;
        case Pattern::Halftone: return Qt::Dense4Pattern;
        default: return Qt::SolidPattern;
    }
}

}  // namespace

// A painter that is set up with the attributes for one operation, and takes our coordinates.
class PresentationSpace::Pen {
public:
    Pen(QPainter& painter, int height, const Attributes& attributes, int hairline)
        : painter(painter),
          lineWidth(attributes.lineWidth > 0 ? attributes.lineWidth : hairline),
          height_(height),
          brush_(QColor(attributes.colour), brushStyle(attributes.pattern)) {
        painter.save();
        painter.setPen(QPen(brush_.color(), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        if (attributes.clip) painter.setClipRect(map(*attributes.clip), Qt::IntersectClip);
    }
    ~Pen() { painter.restore(); }

    QRect map(const Rect& rect) const { return flipped(rect, height_); }
    // The corner of a pel, and its centre, through which lines run.
    QPoint corner(Point point) const { return {point.x, height_ - point.y}; }
    QPointF centre(Point point) const { return QPointF(flipped(point, height_)) + QPointF(0.5, 0.5); }

    void fill(const Rect& rect, const QBrush& brush) {
        if (!rect.empty()) painter.fillRect(map(rect), brush);
    }
    void fill(const Rect& rect) { fill(rect, brush_); }

    void frame(const Rect& r, int thickness, const QColor& upperLeft, const QColor& lowerRight) {
        if (r.empty()) return;
        fill(r.intersected({r.left, r.bottom, r.left + thickness, r.top}), upperLeft);
        fill(r.intersected({r.left, r.top - thickness, r.right, r.top}), upperLeft);
        fill(r.intersected({r.right - thickness, r.bottom, r.right, r.top}), lowerRight);
        fill(r.intersected({r.left, r.bottom, r.right, r.bottom + thickness}), lowerRight);
    }

    void prepareFor(Shape shape) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(shape == Shape::Outline ? QBrush() : brush_);
        if (shape == Shape::Fill) painter.setPen(Qt::NoPen);
    }

    QPainter& painter;
    const int lineWidth;

private:
    int height_;
    QBrush brush_;
};

PresentationSpace PresentationSpace::inMemory(Size size) {
    return PresentationSpace(std::make_shared<MemoryDevice>(size, 1, Qt::white, false));
}

DeviceCaps PresentationSpace::caps() const {
    return device_->caps();
}

Bitmap PresentationSpace::snapshot() const {
    return bitmapOf(device_->snapshot());
}

const Font& PresentationSpace::font() {
    if (!attributes_.font) attributes_.font.emplace();
    return *attributes_.font;
}

void PresentationSpace::paint(const std::function<void(Pen&)>& draw) {
    device_->paint([&](QPainter& painter, int height) {
        Pen pen(painter, height, attributes_, device_->hairline());
        draw(pen);
    });
}

Point PresentationSpace::drawText(Point baseline, std::string_view text) {
    const Font& font = this->font();
    const FontMetrics& metrics = font.metrics();
    const int width = font.width(text);
    const auto band = [&](int above, int height) {
        return Rect::at({baseline.x, baseline.y + above}, {width, height});
    };
    const int extent = metrics.maxBaselineExtent;
    const int thickness = std::max(1, extent / RULE_THICKNESS_DIVISOR);

    paint([&](Pen& pen) {
        if (attributes_.backColour) pen.fill(band(-metrics.maxDescender, extent), QColor(*attributes_.backColour));
        drawGlyphs(pen.painter, pen.corner(baseline), font, text);
        if (font.underlined())
            pen.fill(band(-extent / UNDERLINE_DEPTH_DIVISOR - thickness, thickness), QColor(colour()));
        if (font.struckOut()) pen.fill(band(extent / STRIKEOUT_HEIGHT_DIVISOR, thickness), QColor(colour()));
    });
    return {baseline.x + width, baseline.y};
}

void PresentationSpace::fillRect(const Rect& rect, Colour colour) {
    paint([&](Pen& pen) { pen.fill(rect, QColor(colour)); });
}

void PresentationSpace::drawLine(Point from, Point to) {
    paint([&](Pen& pen) {
        pen.prepareFor(Shape::Outline);
        pen.painter.drawLine(pen.centre(from), pen.centre(to));
    });
}

void PresentationSpace::drawBox(const Rect& rect, Shape shape) {
    paint([&](Pen& pen) {
        if (shape != Shape::Outline) pen.fill(rect);
        if (shape != Shape::Fill) pen.frame(rect, pen.lineWidth, colour(), colour());
    });
}

void PresentationSpace::drawCircle(Point centre, int radius, Shape shape) {
    paint([&](Pen& pen) {
        pen.prepareFor(shape);
        pen.painter.drawEllipse(pen.centre(centre), radius, radius);
    });
}

void PresentationSpace::drawPolygon(std::span<const Point> corners, Shape shape) {
    paint([&](Pen& pen) {
        QPolygonF polygon;
        for (Point corner : corners) polygon << pen.centre(corner);
        pen.prepareFor(shape);
        pen.painter.drawPolygon(polygon);
    });
}

void PresentationSpace::drawBorder(const Rect& rect, int thickness, Relief relief, Colour dark, Colour light) {
    const QColor upperLeft(relief == Relief::Raised ? light : dark);
    const QColor lowerRight(relief == Relief::Sunken ? light : dark);
    paint([&](Pen& pen) {
        // Ring by ring, which mitres the corners.
        for (int ring = 0; ring < thickness; ++ring) pen.frame(rect.grown(-ring), 1, upperLeft, lowerRight);
    });
}

namespace {

// The painter's own filter looks at four dots only, too few for shrinking.
void drawImage(QPainter& painter, const QRectF& place, const QImage& image, const QRect& part) {
    const QSize dots = painter.deviceTransform().mapRect(place).toRect().size();
    const bool shrinks = dots.width() < part.width() && dots.height() < part.height();
    if (!shrinks) return painter.drawImage(place, image, part);
    const QImage source = part == image.rect() ? image : image.copy(part);
    painter.drawImage(place, source.scaled(dots, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The bands that are stored where they belong, and the fill around them.
void drawPartial(QPainter& painter, const QRect& place, const Bitmap::Data& data) {
    const Bitmap::Data::Partial& partial = *data.partial;
    painter.fillRect(place, QColor::fromRgb(partial.fill));
    const double scale = static_cast<double>(place.height()) / partial.whole.height();
    const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(place);
    for (const Bitmap::Data::Band& band : partial.bands) {
        const QRectF room(place.x(), place.y() + band.top * scale, place.width(), band.count * scale);
        if (!room.intersects(visible)) continue;
        drawImage(painter, room, data.image, QRect(0, band.stored, data.image.width(), band.count));
    }
}

}  // namespace

void PresentationSpace::drawBitmap(const Rect& target, const Bitmap& bitmap) {
    if (!bitmap || target.empty()) return;
    paint([&](Pen& pen) {
        const QRect place = pen.map(target);
        if (bitmap.data()->partial) return drawPartial(pen.painter, place, *bitmap.data());
        const QImage& image = bitmap.data()->image;
        drawImage(pen.painter, place, image, image.rect());
    });
}

}  // namespace gfx
