#include "platform/graphics/bitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ranges>
#include <tuple>

#include "platform/graphics/device.h"
#include "platform/kernel/path.h"

namespace gfx {
namespace {

constexpr int TRUE_COLOUR_BITS = 24;
constexpr int BYTE_INDEX_BITS = 8;
constexpr int DRAWN_SCALE = 4;
constexpr QRgb OPAQUE = 0xFF000000;
constexpr double WHOLE_IMAGE_BYTES = 64 << 20;

constexpr Ink STANDARD_INKS[] = {
    {'#', CLR_BLACK},   {'w', CLR_WHITE},     {'-', CLR_PALEGRAY}, {'+', CLR_DARKGRAY},
    {'r', CLR_RED},     {'g', CLR_GREEN},     {'b', CLR_BLUE},     {'c', CLR_CYAN},
    {'R', CLR_DARKRED}, {'G', CLR_DARKGREEN}, {'B', CLR_DARKBLUE}, {'C', CLR_DARKCYAN},
    {'p', CLR_PINK},    {'P', CLR_DARKPINK},  {'y', CLR_YELLOW},   {'Y', CLR_BROWN},
};

size_t strideOf(int width, int bitsPerPel) {
    return (static_cast<size_t>(width) * bitsPerPel + 31) / 32 * 4;
}

QImage::Format formatFor(int bitsPerPel) {
    switch (bitsPerPel) {
        case 1: return QImage::Format_Mono;
        case 4:
        case 8: return QImage::Format_Indexed8;
        case TRUE_COLOUR_BITS: return QImage::Format_RGB32;
        default: return QImage::Format_Invalid;
    }
}

int nibbleShift(int x) {
    return x % 2 == 0 ? 4 : 0;
}

void unpackRow(const std::uint8_t* row, int width, int bitsPerPel, uchar* line) {
    if (bitsPerPel == TRUE_COLOUR_BITS) {
        auto* pels = reinterpret_cast<QRgb*>(line);
        for (int x = 0; x < width; ++x, row += 3) pels[x] = qRgb(row[2], row[1], row[0]);
    } else if (bitsPerPel == 4) {
        for (int x = 0; x < width; ++x) line[x] = row[x / 2] >> nibbleShift(x) & 0x0F;
    } else {
        std::memcpy(line, row, strideOf(width, bitsPerPel));
    }
}

void packRow(const uchar* line, int width, int bitsPerPel, std::uint8_t* row) {
    if (bitsPerPel == TRUE_COLOUR_BITS) {
        for (QRgb pel : std::span(reinterpret_cast<const QRgb*>(line), width)) {
            *row++ = qBlue(pel);
            *row++ = qGreen(pel);
            *row++ = qRed(pel);
        }
    } else if (bitsPerPel == 4) {
        for (int x = 0; x < width; ++x) row[x / 2] |= line[x] << nibbleShift(x);
    } else {
        std::memcpy(row, line, (static_cast<size_t>(width) * bitsPerPel + 7) / 8);
    }
}

// Indices that the palette lacks are black.
QList<QRgb> colourTable(std::span<const Colour> palette, int bitsPerPel) {
    QList<QRgb> table(1 << bitsPerPel, OPAQUE);
    for (qsizetype i = 0; i < std::min(table.size(), qsizetype(palette.size())); ++i) table[i] |= palette[i];
    return table;
}

QRgb inkOf(char letter, std::span<const Ink> moreInks) {
    for (std::span<const Ink> inks : {moreInks, std::span(STANDARD_INKS, std::size(STANDARD_INKS))}) {
        if (auto ink = std::ranges::find(inks, letter, &Ink::letter); ink != inks.end()) return OPAQUE | ink->colour;
    }
    return qRgba(0, 0, 0, 0);
}

Bitmap make(QImage image, int bitsPerPel) {
    if (image.isNull()) return {};
    return Bitmap(std::make_shared<Bitmap::Data>(Bitmap::Data{std::move(image), bitsPerPel}));
}

bool hasPalette(const QImage& image) {
    return image.format() != formatFor(TRUE_COLOUR_BITS);
}

// The size of a partial picture, with each band scaled alike and the rest filled.
QImage composed(const Bitmap::Data& data, QSize size, Qt::TransformationMode mode) {
    const Bitmap::Data::Partial& partial = *data.partial;
    const QImage& source = data.image;
    QImage image(size, source.format());
    if (image.isNull()) return image;
    image.setColorTable(source.colorTable());
    image.fill(hasPalette(source) ? 0u : partial.fill);
    const auto scaledRow = [&](int row) {
        return static_cast<int>(std::int64_t{row} * size.height() / partial.whole.height());
    };
    for (const Bitmap::Data::Band& band : partial.bands) {
        // Every band keeps at least one row.
        const int top = std::min(scaledRow(band.top), size.height() - 1);
        const int bottom = std::max(scaledRow(band.top + band.count), top + 1);
        QImage part = source.copy(0, band.stored, source.width(), band.count);
        if (part.size() != QSize(size.width(), bottom - top)) {
            part = part.scaled(size.width(), bottom - top, Qt::IgnoreAspectRatio, mode);
            if (part.format() != source.format()) part = part.convertToFormat(source.format(), source.colorTable());
        }
        for (int y = top; y < bottom; ++y)
            std::memcpy(image.scanLine(y), part.constScanLine(y - top), image.bytesPerLine());
    }
    return image;
}

// At one dot to the pel, every pel of a partial picture filled in.
QImage plainImage(const Bitmap& bitmap) {
    const Bitmap::Data& data = *bitmap.data();
    if (data.partial) return composed(data, data.partial->whole, Qt::FastTransformation);
    const QImage& image = data.image;
    if (image.devicePixelRatio() == 1) return image;
    return image.scaled(bitmap.width(), bitmap.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The bands in the order in which they are stored, from the top, or none when they do not suit the picture.
std::optional<std::vector<Bitmap::Data::Band>> storedBands(Size size, std::span<const RowBand> bands) {
    std::vector<Bitmap::Data::Band> stored;
    int below = 0, rows = 0;
    for (const RowBand& band : bands) {
        if (band.count <= 0 || band.first < below || band.first > size.height - band.count) return std::nullopt;
        below = band.first + band.count;
    }
    for (const RowBand& band : std::ranges::reverse_view(bands)) {
        stored.push_back({size.height - band.first - band.count, band.count, rows});
        rows += band.count;
    }
    return stored;
}

}  // namespace

QImage wholeImage(const Bitmap& bitmap) {
    const Bitmap::Data& data = *bitmap.data();
    if (!data.partial) return data.image;
    // A picture that claims far more than it holds is scaled down rather than filled in at its size.
    const QSize whole = data.partial->whole;
    const double bytes = static_cast<double>(whole.width()) * whole.height() * sizeof(QRgb);
    const double scale = std::min(1.0, std::sqrt(static_cast<double>(WHOLE_IMAGE_BYTES) / bytes));
    const QSize size(std::max(1, static_cast<int>(whole.width() * scale)),
                     std::max(1, static_cast<int>(whole.height() * scale)));
    return composed(data, size, hasPalette(data.image) ? Qt::FastTransformation : Qt::SmoothTransformation);
}

Bitmap bitmapOf(QImage image) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return make(std::move(image), TRUE_COLOUR_BITS);
}

Bitmap Bitmap::fromRows(Size size, int bitsPerPel, std::span<const Colour> palette,
                        std::span<const std::uint8_t> rows) {
    if (size.width <= 0 || size.height <= 0 || formatFor(bitsPerPel) == QImage::Format_Invalid) return {};
    const size_t stride = strideOf(size.width, bitsPerPel);
    if (rows.size() / stride < static_cast<size_t>(size.height)) return {};

    QImage image(size.width, size.height, formatFor(bitsPerPel));
    if (image.isNull()) return {};
    if (bitsPerPel != TRUE_COLOUR_BITS) image.setColorTable(colourTable(palette, bitsPerPel));
    for (int y = 0; y < size.height; ++y) {
        unpackRow(&rows[y * stride], size.width, bitsPerPel, image.scanLine(size.height - 1 - y));
    }
    return make(std::move(image), bitsPerPel);
}

Bitmap Bitmap::fromBands(Size size, int bitsPerPel, std::span<const Colour> palette, std::span<const std::uint8_t> rows,
                         std::span<const RowBand> bands) {
    if (bands.size() == 1 && bands[0].first == 0 && bands[0].count == size.height)
        return fromRows(size, bitsPerPel, palette, rows);
    if (size.width <= 0 || size.height <= 0 || formatFor(bitsPerPel) == QImage::Format_Invalid) return {};
    auto stored = storedBands(size, bands);
    if (!stored) return {};
    const size_t stride = strideOf(size.width, bitsPerPel);
    int storedRows = 0;
    for (const RowBand& band : bands) storedRows += band.count;
    if (rows.size() / stride < static_cast<size_t>(storedRows)) return {};

    // A picture without a known row keeps one of the fill, which lets the image hold the palette.
    const std::vector<std::uint8_t> blankRow(stride);
    if (storedRows == 0) {
        stored->push_back({0, 1, 0});
        storedRows = 1;
        rows = blankRow;
    }
    QImage image(size.width, storedRows, formatFor(bitsPerPel));
    if (image.isNull()) return {};
    QRgb fill = OPAQUE;
    if (bitsPerPel != TRUE_COLOUR_BITS) {
        image.setColorTable(colourTable(palette, bitsPerPel));
        fill = image.color(0);
    }
    // Each band is stored bottom-up in `rows`, and the lowest band comes first.
    size_t next = 0;
    for (const Data::Band& band : std::ranges::reverse_view(*stored)) {
        for (int row = band.count - 1; row >= 0; --row, next += stride)
            unpackRow(&rows[next], size.width, bitsPerPel, image.scanLine(band.stored + row));
    }
    Data::Partial partial{QSize(size.width, size.height), fill, std::move(*stored)};
    return Bitmap(std::make_shared<Data>(Data{std::move(image), bitsPerPel, std::move(partial)}));
}

Bitmap Bitmap::adoptBands(Size size, int bitsPerPel, std::span<const Colour> palette, std::span<std::uint8_t> rows,
                          std::span<const RowBand> bands) {
    const auto freeRows = [](void* memory) { std::free(memory); };
    std::unique_ptr<std::uint8_t, decltype(freeRows)> owned(rows.data(), freeRows);
    int storedRows = 0;
    for (const RowBand& band : bands) storedRows += band.count;
    if (!keepsAdoptedRows(bitsPerPel) || storedRows == 0 || size.width <= 0 || size.height <= 0) {
        return fromBands(size, bitsPerPel, palette, rows, bands);
    }
    auto stored = storedBands(size, bands);
    const size_t stride = strideOf(size.width, bitsPerPel);
    if (!stored || rows.size() / stride < static_cast<size_t>(storedRows)) return {};

    // The lowest band comes first and each is stored bottom-up, so that the whole run turned over is top-down.
    std::vector<std::uint8_t> spare(stride);
    for (int top = 0, bottom = storedRows - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* const upper = &rows[top * stride];
        std::uint8_t* const lower = &rows[bottom * stride];
        std::memcpy(spare.data(), upper, stride);
        std::memcpy(upper, lower, stride);
        std::memcpy(lower, spare.data(), stride);
    }
    QImage image(rows.data(), size.width, storedRows, static_cast<qsizetype>(stride), formatFor(bitsPerPel), freeRows,
                 rows.data());
    if (image.isNull()) return {};
    std::ignore = owned.release();
    image.setColorTable(colourTable(palette, bitsPerPel));
    if (storedRows == size.height) return make(std::move(image), bitsPerPel);
    Data::Partial partial{QSize(size.width, size.height), image.color(0), std::move(*stored)};
    return Bitmap(std::make_shared<Data>(Data{std::move(image), bitsPerPel, std::move(partial)}));
}

bool Bitmap::keepsAdoptedRows(int bitsPerPel) {
    return formatFor(bitsPerPel) == QImage::Format_Mono || bitsPerPel == BYTE_INDEX_BITS;
}

std::size_t Bitmap::costOf(int width, int rows, int bitsPerPel) {
    const QImage::Format format = formatFor(bitsPerPel);
    if (format == QImage::Format_Invalid || width <= 0 || rows <= 0) return 0;
    const size_t depth = QImage::toPixelFormat(format).bitsPerPixel();
    return (static_cast<size_t>(width) * depth + 31) / 32 * 4 * static_cast<size_t>(rows);
}

Bitmap Bitmap::fromArt(std::span<const std::string_view> rows, std::span<const Ink> moreInks) {
    size_t width = 0;
    for (std::string_view row : rows) width = std::max(width, row.size());
    QImage image(static_cast<int>(width), static_cast<int>(rows.size()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < std::ssize(rows[y]); ++x) image.setPixel(x, y, inkOf(rows[y][x], moreInks));
    }
    return bitmapOf(std::move(image));
}

Bitmap Bitmap::drawn(Size size, const std::function<void(PresentationSpace&)>& draw) {
    PresentationSpace ps(std::make_shared<MemoryDevice>(size, DRAWN_SCALE, Qt::transparent, true));
    draw(ps);
    return ps.snapshot();
}

Bitmap Bitmap::fromShare(std::string_view name) {
    return bitmapOf(QImage(QString::fromStdString(kernel::joinPath(kernel::shareDirectory(), name))));
}

Size Bitmap::size() const {
    if (!data_) return {};
    const QSize size = data_->partial ? data_->partial->whole : data_->image.deviceIndependentSize().toSize();
    return {size.width(), size.height()};
}

std::size_t Bitmap::byteCount() const {
    return data_ ? static_cast<std::size_t>(data_->image.sizeInBytes()) : 0;
}

int Bitmap::bitsPerPel() const {
    return data_ ? data_->bitsPerPel : 0;
}

std::vector<Colour> Bitmap::palette() const {
    std::vector<Colour> colours;
    if (!data_) return colours;
    for (QRgb entry : data_->image.colorTable()) colours.push_back(entry & RGB_MASK);
    return colours;
}

std::vector<std::uint8_t> Bitmap::rows() const {
    if (!data_) return {};
    const QImage image = plainImage(*this);
    const size_t stride = strideOf(image.width(), bitsPerPel());
    std::vector<std::uint8_t> rows(stride * image.height());
    for (int y = 0; y < image.height(); ++y) {
        packRow(image.scanLine(image.height() - 1 - y), image.width(), bitsPerPel(), &rows[y * stride]);
    }
    return rows;
}

Colour Bitmap::pel(Point at) const {
    if (!Rect::at({}, size()).contains(at)) return CLR_BLACK;
    const QPoint dot = flipped(at, height());
    if (!data_->partial) return data_->image.pixel(dot * data_->image.devicePixelRatio()) & RGB_MASK;
    for (const Data::Band& band : data_->partial->bands) {
        if (dot.y() >= band.top && dot.y() < band.top + band.count)
            return data_->image.pixel(dot.x(), band.stored + dot.y() - band.top) & RGB_MASK;
    }
    return data_->partial->fill & RGB_MASK;
}

Bitmap Bitmap::stretched(Size size) const {
    if (!data_ || size.width <= 0 || size.height <= 0) return {};
    const QImage& source = data_->image;
    const bool hasPalette = bitsPerPel() != TRUE_COLOUR_BITS;
    if (data_->partial) {
        const auto mode = hasPalette ? Qt::FastTransformation : Qt::SmoothTransformation;
        return make(composed(*data_, QSize(size.width, size.height), mode), bitsPerPel());
    }
    QImage image = source.scaled(QSize(size.width, size.height) * source.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                 hasPalette ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (hasPalette) image = image.convertToFormat(source.format(), source.colorTable());
    return make(std::move(image), bitsPerPel());
}

}  // namespace gfx
