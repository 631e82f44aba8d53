#include <algorithm>
#include <random>

#include "render/images/jpeg/colour.h"
#include "render/images/jpeg/idct.h"
#include "tests/images/pictures.h"

namespace images {
namespace {

const std::string SMOOTH = "-size 17x17 gradient:#c08060-#70a0c0 -quality 95 ";

// A grey picture of 24 x 8 with the standard Huffman tables, in which a DC value of 1 is one level.
struct Jpeg {
    std::string frame = "FF C0 00 0B 08 00 08 00 18 01 01 11 00 ";
    std::string extra;
    std::string scan = "FF DA 00 08 01 01 00 00 3F 00 ";
    std::string data;

    Picture read() const {
        Bytes file = fromHex("FF D8 FF DB 00 43 00");
        file.resize(file.size() + 64, 8);
        kernel::append(file, fromHex(frame + extra + scan + data));
        return readPicture({file}, ImageFormat::Jpeg);
    }
};

std::string dcTable(const std::string& shortestCodes, const std::string& symbols) {
    return "FF C4 00 16 00 " + shortestCodes + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 " + symbols + " ";
}

TEST(Jpeg, StaysCloseToImageMagick) {
    const std::pair<std::string, int> cases[]{
        {"-size 20x12 gradient: -colorspace Gray", 2},
        {NOISE + "-colorspace Gray -quality 100", 3},
        {"-size 8x8 xc:gray40", 1},
        {SMOOTH + "-sampling-factor 1x1", 6},
        {SMOOTH + "-rotate 90 -sampling-factor 2x1", 10},
        {SMOOTH + "-sampling-factor 2x2", 10},
        {NOISE + "-sampling-factor 1x1", 10},
    };
    for (const auto& [arguments, tolerance] : cases)
        EXPECT_LE(differenceFromPeer(convert(arguments, "JPEG"), ImageFormat::Jpeg), tolerance) << arguments;
}

// Coefficients and samples of real pictures, and of any value that hostile data can make.
TEST(Jpeg, TheVectorStepsGiveWhatTheScalarOnesGive) {
    std::mt19937 random(1);
    const auto anyOf = [&](std::uint32_t range) { return static_cast<std::uint32_t>(random()) % range; };
    for (const std::uint32_t range : {4000u, 1u << 20, 0xFFFF'FFFFu}) {
        for (int round = 0; round < 200; ++round) {
            jpeg::Block block, copy;
            for (jpeg::Fixed& coefficient : block) coefficient = anyOf(range) - range / 2;
            copy = block;
            // Rows of ten samples, wider than the block.
            constexpr std::size_t STRIDE = 10;
            std::array<jpeg::Sample, STRIDE * jpeg::BLOCK_SIDE> vector{}, scalar{};
            jpeg::inverseTransform(block, vector.data(), STRIDE);
            jpeg::inverseTransformLineByLine(copy, scalar.data(), STRIDE);
            ASSERT_EQ(vector, scalar) << range;
            EXPECT_EQ(block, jpeg::Block{});
        }
    }
    for (const std::uint32_t range : {600u, 0x10000u}) {
        for (const int repeat : {1, 2}) {
            for (const std::size_t width : {1, 16, 17, 31, 32, 33, 100}) {
                std::vector<jpeg::Sample> luma(width), cb(width), cr(width);
                for (auto* samples : {&luma, &cb, &cr}) {
                    for (jpeg::Sample& sample : *samples) sample = static_cast<jpeg::Sample>(anyOf(range) - range / 2);
                }
                Bytes vector(width * TRUE_COLOUR_BYTES), scalar(vector.size());
                const int pixels = static_cast<int>(width);
                jpeg::convertColourRow(luma.data(), cb.data(), cr.data(), repeat, pixels, vector.data());
                jpeg::convertColourRowOneAtATime(luma.data(), cb.data(), cr.data(), repeat, pixels, scalar.data());
                EXPECT_EQ(vector, scalar) << range << " " << repeat << " " << width;
            }
        }
    }
}

TEST(Jpeg, UsesTheStandardTablesWhenTheFileHasNone) {
    for (const char* quality : {"10", "40", "75", "100"}) {
        const Bytes with = convert(
            "-size 99x99 -seed 1 xc: +noise Random -define jpeg:optimize-coding=false -quality " + std::string(quality),
            "JPEG");
        Bytes without = with;
        without.erase(std::ranges::search(without, fromHex("FF C4")).begin(),
                      std::ranges::search(without, fromHex("FF DA")).begin());
        const Picture picture = readPicture({without}, ImageFormat::Jpeg);
        ASSERT_EQ(picture.error, ImageError::Ok);
        EXPECT_TRUE(picture.pixels == readPicture({with}, ImageFormat::Jpeg).pixels) << quality;
    }
}

TEST(Jpeg, RestartsResetThePrediction) {
    // Every block adds 16 to the prediction.
    const Picture picture = Jpeg{.extra = "FF DD 00 04 00 02 ", .data = "D0 AD 0A FF D0 D0 AF"}.read();
    ASSERT_EQ(picture.error, ImageError::Ok);
    constexpr size_t BLOCK_BYTES = 24;  // eight pels of three bytes
    EXPECT_NEAR(picture.pixels[0], 144, 1);
    EXPECT_NEAR(picture.pixels[BLOCK_BYTES], 160, 1);
    EXPECT_NEAR(picture.pixels[2 * BLOCK_BYTES], 144, 1);
}

TEST(Jpeg, ReportsProgress) {
    const auto progressOf = [](const std::string& arguments) {
        std::vector<int> seen;
        const Bytes file = convert(arguments, "JPEG");
        readPicture({file, nullptr, [&](int percent) { seen.push_back(percent); }}, ImageFormat::Jpeg);
        return seen;
    };
    EXPECT_EQ(progressOf(SMOOTH), (std::vector{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(progressOf(SMOOTH + "-colorspace Gray"), (std::vector{0, 20, 60, 100}));
}

TEST(Jpeg, RefusesAllButSoundBaselineFiles) {
    ASSERT_EQ(Jpeg{}.read().error, ImageError::Ok);
    const std::pair<const char*, Jpeg> cases[]{
        {"no frame", {.frame = ""}},
        {"progressive", {.frame = "FF C2 00 0B 08 00 08 00 18 01 01 11 00 "}},
        {"no height", {.frame = "FF C0 00 0B 08 00 00 00 18 01 01 11 00 "}},
        {"huge", {.frame = "FF C0 00 0B 08 FF FF FF FF 01 01 11 00 "}},
        {"quantisation table 4", {.frame = "FF C0 00 0B 08 00 08 00 18 01 01 11 04 "}},
        {"undefined quantisation table", {.frame = "FF C0 00 0B 08 00 08 00 18 01 01 11 01 "}},
        {"over-full code", {.extra = dcTable("03 00", "00 01 02")}},
        {"DC size", {.extra = dcTable("01 02", "00 01 20")}},
        {"undefined AC table", {.extra = dcTable("01 02", "00 01 02")}},
        {"DC table 4", {.scan = "FF DA 00 08 01 01 40 00 3F 00 "}},
        {"unknown component", {.scan = "FF DA 00 08 01 02 00 00 3F 00 "}},
        {"run past the block", {.data = "09 FF 00 3F E7 FC FF 00 9F"}},
    };
    for (const auto& [name, jpeg] : cases) EXPECT_EQ(jpeg.read().error, ImageError::CannotRead) << name;
    EXPECT_EQ(readPicture({convert(SMOOTH + "-sampling-factor 1x2", "JPEG")}, ImageFormat::Jpeg).error,
              ImageError::CannotRead);
}

}  // namespace
}  // namespace images
