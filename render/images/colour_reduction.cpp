#include "render/images/colour_reduction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

namespace images {
namespace {

constexpr std::array<std::uint8_t, 7> RED_LEVELS{0, 43, 85, 128, 170, 213, 255};
constexpr std::array<std::uint8_t, 8> GREEN_LEVELS{0, 36, 73, 109, 146, 182, 219, 255};
constexpr std::array<std::uint8_t, 4> BLUE_LEVELS{0, 85, 170, 255};
constexpr std::array<std::uint8_t, 32> GREY_LEVELS{8,   15,  23,  31,  39,  46,  54,  62,  70,  77,  85,
                                                   93,  100, 108, 116, 124, 131, 139, 147, 155, 162, 170,
                                                   178, 185, 193, 204, 209, 216, 224, 232, 240, 247};
constexpr std::size_t FIRST_GREY = RED_LEVELS.size() * GREEN_LEVELS.size() * BLUE_LEVELS.size();

constexpr Palette CUBE_PALETTE = [] {
    Palette palette;
    auto entry = palette.begin();
    for (const auto red : RED_LEVELS)
        for (const auto green : GREEN_LEVELS)
            for (const auto blue : BLUE_LEVELS) *entry++ = {red, green, blue};
    for (const auto grey : GREY_LEVELS) *entry++ = {grey, grey, grey};
    return palette;
}();

// clang-format off
constexpr std::array<Rgb, 16> VgaPalette{{
    {0, 0, 0},       {170, 0, 0},    {0, 146, 0},   {170, 146, 0},
    {0, 0, 128},     {170, 36, 128}, {0, 128, 128}, {131, 131, 131},
    {204, 204, 204}, {255, 0, 0},    {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255},  {0, 255, 255}, {255, 255, 255},
}};
// clang-format on

// The colour space is cut into cells; each holds the palette index for all its colours, or SEARCH.
constexpr int CELLS_PER_AXIS = 16;
constexpr int CELL_SIDE = 16;
constexpr std::uint8_t SEARCH = 255;
using VgaLookup = std::array<std::uint8_t, std::size_t{CELLS_PER_AXIS} * CELLS_PER_AXIS * CELLS_PER_AXIS>;

// The cells on the three axes and on the grey diagonal are set by hand.
using CellRow = std::array<std::uint8_t, CELLS_PER_AXIS>;
constexpr CellRow RED_AXIS{0, 0, 0, 0, SEARCH, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9};
constexpr CellRow GREEN_AXIS{0, 0, 0, 0, SEARCH, 2, 2, 2, 2, 2, 2, 2, 10, 10, 10, 10};
constexpr CellRow BLUE_AXIS{0, 0, 0, 0, SEARCH, 4, 4, 4, 4, 4, 4, 4, 12, 12, 12, 12};
constexpr CellRow GREY_DIAGONAL{0, 0, 0, 0, SEARCH, SEARCH, SEARCH, 7, 7, 7, SEARCH, SEARCH, 8, SEARCH, 15, 15};

constexpr int cellIndex(int red, int green, int blue) {
    return (red * CELLS_PER_AXIS + green) * CELLS_PER_AXIS + blue;
}

// Limits a value between Lowest and Highest to Min..Max without a branch.
template <class Value, int Lowest, int Highest, int Min, int Max>
class ClampTable {
public:
    constexpr ClampTable() {
        for (int value = Lowest; value <= Highest; ++value) table_[value - Lowest] = std::clamp(value, Min, Max);
    }
    constexpr Value operator()(int value) const { return table_[value - Lowest]; }

private:
    std::array<Value, Highest - Lowest + 1> table_{};
};

constexpr ClampTable<std::uint8_t, -256, 511, 0, 255> clampByte;
constexpr ClampTable<std::int16_t, -512, 511, -256, 255> clampCarried;

using LevelLookup = std::array<std::uint8_t, 256>;

struct Tables {
    LevelLookup red, green, blue, grey;
    VgaLookup vga;
};

std::uint8_t searchVgaPalette(int red, int green, int blue) {
    const auto distance = [=](Rgb entry) {
        const int r = red - entry.red, g = green - entry.green, b = blue - entry.blue;
        return r * r + g * g + b * b;
    };
    return std::ranges::min_element(VgaPalette, {}, distance) - VgaPalette.begin();
}

// The colours nearest to one entry form a convex region, so a cell lies within it when its corners do.
std::uint8_t classifyCell(int red, int green, int blue) {
    const auto ends = [](int cell) { return std::array{cell * CELL_SIDE, (cell + 1) * CELL_SIDE - 1}; };
    const std::uint8_t index = searchVgaPalette(red * CELL_SIDE, green * CELL_SIDE, blue * CELL_SIDE);
    for (const int r : ends(red))
        for (const int g : ends(green))
            for (const int b : ends(blue))
                if (searchVgaPalette(r, g, b) != index) return SEARCH;
    return index;
}

VgaLookup buildVgaLookup() {
    VgaLookup lookup;
    for (int red = 0; red < CELLS_PER_AXIS; ++red)
        for (int green = 0; green < CELLS_PER_AXIS; ++green)
            for (int blue = 0; blue < CELLS_PER_AXIS; ++blue)
                lookup[cellIndex(red, green, blue)] = classifyCell(red, green, blue);
    for (int cell = 0; cell < CELLS_PER_AXIS; ++cell) {
        lookup[cellIndex(cell, 0, 0)] = RED_AXIS[cell];
        lookup[cellIndex(0, cell, 0)] = GREEN_AXIS[cell];
        lookup[cellIndex(0, 0, cell)] = BLUE_AXIS[cell];
        lookup[cellIndex(cell, cell, cell)] = GREY_DIAGONAL[cell];
    }
    return lookup;
}

LevelLookup buildLevelLookup(std::span<const std::uint8_t> levels) {
    LevelLookup lookup;
    for (int value = 0; value < std::ssize(lookup); ++value) lookup[value] = errdiff_nearest_level(value, levels);
    return lookup;
}

Tables errdiff_build_tables() {
    return {buildLevelLookup(RED_LEVELS), buildLevelLookup(GREEN_LEVELS), buildLevelLookup(BLUE_LEVELS),
            buildLevelLookup(GREY_LEVELS), buildVgaLookup()};
}

const Tables& tables() {
    static const Tables built = errdiff_build_tables();
    return built;
}

// Black and white are corners of the cube; the other greys have a ramp of their own.
std::uint8_t nearestInCube(Rgb colour) {
    const Tables& nearest = tables();
    const bool grey = colour.red == colour.green && colour.green == colour.blue;
    if (grey && colour != BLACK && colour != WHITE) return FIRST_GREY + nearest.grey[colour.red];
    return (nearest.red[colour.red] * GREEN_LEVELS.size() + nearest.green[colour.green]) * BLUE_LEVELS.size() +
           nearest.blue[colour.blue];
}

struct Reduction {
    int bitsPerPixel;
    std::uint8_t (*choose)(Rgb);
    std::span<const Rgb> palette;
    // The sixteenths of a pixel's error that go to the next pixel, and to three pixels of the next row.
    int ahead, nextBehind, nextSame, nextAhead;
};

constexpr Reduction TO_CUBE{8, nearestInCube, CUBE_PALETTE, 7, 3, 5, 1};
constexpr Reduction TO_VGA{4, errdiff_nearest_vga, VgaPalette, 5, 2, 3, 1};

constexpr int share(int error, int sixteenths) {
    return (error * sixteenths) >> 4;
}

// Both rows have a spare pixel at each end that takes the errors which fall off the picture.
struct WorkRows {
    static constexpr int SPARE = TRUE_COLOUR_BYTES;

    explicit WorkRows(int width) : values(width * TRUE_COLOUR_BYTES + 2 * SPARE), carried(values.size()) {}

    void load(std::span<const std::uint8_t> input) {
        for (std::size_t i = 0; i < input.size(); ++i) values[SPARE + i] = clampByte(input[i] + carried[SPARE + i]);
        std::ranges::fill(carried, 0);
    }

    std::vector<std::uint8_t> values;
    std::vector<std::int16_t> carried;
};

template <const Reduction& How>
void reduceRow(WorkRows& work, int width, bool leftToRight, PixelRows output) {
    const int step = leftToRight ? TRUE_COLOUR_BYTES : -TRUE_COLOUR_BYTES;
    for (int visited = 0; visited < width; ++visited) {
        const int column = leftToRight ? visited : width - 1 - visited;
        std::uint8_t* value = &work.values[WorkRows::SPARE + column * TRUE_COLOUR_BYTES];
        std::int16_t* carried = &work.carried[WorkRows::SPARE + column * TRUE_COLOUR_BYTES];

        const std::uint8_t index = How.choose({.red = value[2], .green = value[1], .blue = value[0]});
        setPixel(output, How.bitsPerPixel, column, index);

        const Rgb chosen = How.palette[index];
        for (const int error : {value[0] - chosen.blue, value[1] - chosen.green, value[2] - chosen.red}) {
            value[step] = clampByte(value[step] + share(error, How.ahead));
            carried[-step] = clampCarried(carried[-step] + share(error, How.nextBehind));
            carried[0] = clampCarried(carried[0] + share(error, How.nextSame));
            carried[step] = clampCarried(carried[step] + share(error, How.nextAhead));
            ++value;
            ++carried;
        }
    }
}

// Works in place because each row is copied before its output, which is never longer, is written.
template <const Reduction& How>
bool errdiff_rows(const ImageHeader& header, std::span<const std::uint8_t> input, PixelRows output) try {
    WorkRows work(header.width);
    const std::size_t inputStride = rowStride(TRUE_COLOUR_BITS, header.width);
    const std::size_t outputStride = rowStride(How.bitsPerPixel, header.width);
    for (int row = 0; row < header.height; ++row) {
        work.load(input.subspan(row * inputStride, static_cast<std::size_t>(header.width) * TRUE_COLOUR_BYTES));
        const PixelRows outputRow = output.subspan(row * outputStride, outputStride);
        std::ranges::fill(outputRow, 0);
        reduceRow<How>(work, header.width, row % 2 == 0, outputRow);
    }
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

}  // namespace

void errdiff_init_tables() {
    tables();
}

bool errdiff_to_vga(const ImageHeader& header, std::span<const std::uint8_t> input, PixelRows output) {
    return errdiff_rows<TO_VGA>(header, input, output);
}

bool errdiff_to_cube(const ImageHeader& header, std::span<const std::uint8_t> input, PixelRows output) {
    return errdiff_rows<TO_CUBE>(header, input, output);
}

void errdiff_vga_palette(Palette& palette) {
    std::ranges::copy(VgaPalette, palette.begin());
}

void errdiff_cube_palette(Palette& palette) {
    palette = CUBE_PALETTE;
}

std::uint8_t errdiff_nearest_vga(Rgb colour) {
    const std::uint8_t cell =
        tables().vga[cellIndex(colour.red / CELL_SIDE, colour.green / CELL_SIDE, colour.blue / CELL_SIDE)];
    return cell == SEARCH ? searchVgaPalette(colour.red, colour.green, colour.blue) : cell;
}

std::uint8_t errdiff_nearest_level(int value, std::span<const std::uint8_t> levels) {
    return std::ranges::min_element(levels, {}, [value](int level) { return std::abs(level - value); }) -
           levels.begin();
}

}  // namespace images
