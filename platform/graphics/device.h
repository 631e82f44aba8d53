// Private to platform/: what a presentation space draws on. Windows and print jobs implement it.
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics/presentation_space.h"

namespace gfx {

class Device {
public:
    virtual ~Device() = default;

    virtual DeviceCaps caps() const = 0;

    // Calls `draw` with a painter that counts in the device's units from the upper left corner, and with the height of
    // the device in those units. `draw` leaves the painter's state as it found it. A printer opens its page here.
    virtual void paint(const std::function<void(QPainter&, int height)>& draw) = 0;

    // The width of the thinnest line, in the device's units.
    virtual int hairline() const { return 1; }

    virtual QImage snapshot() { return {}; }
};

struct Bitmap::Data {
    // Rows of a picture that `image` stores, counted from the picture's top.
    struct Band {
        int top;
        int count;
        int stored;  // the row of `image` where the band begins
    };
    // A picture of which only some bands are stored, one after the other from the top; its other pels are `fill`.
    struct Partial {
        QSize whole;
        QRgb fill;
        std::vector<Band> bands;
    };

    QImage image;  // its device pixel ratio is above 1 for drawn pictures
    int bitsPerPel;
    std::optional<Partial> partial = std::nullopt;
};

Bitmap bitmapOf(QImage image);

// The whole picture, with its unstored pels filled in for a partial one, which is scaled down when that would take
// more than 64 MiB.
QImage wholeImage(const Bitmap& bitmap);

// The one place where the lower left origin meets Qt's upper left one.
inline QRect flipped(const Rect& rect, int height) {
    return {rect.left, height - rect.top, rect.width(), rect.height()};
}
inline Rect flipped(const QRect& rect, int height) {
    return Rect::at({rect.x(), height - rect.y() - rect.height()}, {rect.width(), rect.height()});
}
inline QPoint flipped(Point pel, int height) {
    return {pel.x, height - 1 - pel.y};
}
inline Point flipped(QPoint pel, int height) {
    return {pel.x(), height - 1 - pel.y()};
}

// Code page 850 to Unicode and back; characters that the code page lacks become '?'.
QString toQt(std::string_view text);
std::string fromQt(const QString& text);

QFont toQt(const FontSpec& definition);

// Draws at the font's own advances, in the painter's pen.
void drawGlyphs(QPainter& painter, QPoint baseline, const Font& font, std::string_view text);

// A picture in memory, at `scale` dots to the pel.
class MemoryDevice : public Device {
public:
    MemoryDevice(Size size, int scale, const QColor& ground, bool smooth);

    DeviceCaps caps() const override { return {.size = size_}; }
    void paint(const std::function<void(QPainter&, int height)>& draw) override;
    QImage snapshot() override { return image_; }

private:
    Size size_;
    QImage image_;
    bool smooth_;
};

}  // namespace gfx
