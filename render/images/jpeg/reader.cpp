// Baseline JPEG: one interleaved scan of a grey or Y-Cb-Cr picture, decoded one row of MCUs at a time.
#include <algorithm>
#include <vector>

#include "platform/kernel/fresh_memory.h"
#include "render/images/formats.h"
#include "render/images/jpeg/colour.h"
#include "render/images/jpeg/markers.h"

namespace images {
namespace jpeg {
namespace {

struct JpegState : ReaderState {
    Frame frame;
    std::size_t scanOffset = 0;
};

// How many blocks a component has in an MCU, and so how many pixels share a chroma sample.
struct Sampling {
    int across = 1;
    int down = 1;
};

constexpr std::uint8_t SAMPLING_1X1 = 0x11;
constexpr std::uint8_t SAMPLING_2X1 = 0x21;
constexpr std::uint8_t SAMPLING_2X2 = 0x22;

enum ComponentIndex { Y, Cb, Cr };

constexpr Sample BLACK_LUMA = -LEVEL_SHIFT;

std::optional<Sampling> lumaSampling(const std::vector<FrameComponent>& components) {
    if (components.size() == GREY_COMPONENTS) return Sampling{1, 1};
    if (components[Cb].sampling != SAMPLING_1X1 || components[Cr].sampling != SAMPLING_1X1) return std::nullopt;
    switch (components[Y].sampling) {
        case SAMPLING_1X1: return Sampling{1, 1};
        case SAMPLING_2X1: return Sampling{2, 1};
        case SAMPLING_2X2: return Sampling{2, 2};
        default: return std::nullopt;
    }
}

// A component and its samples in the current row of MCUs.
struct Plane {
    Plane(ComponentTables componentTables, Sampling blocks, int mcusAcross)
        : tables(componentTables),
          sampling(blocks),
          stride(static_cast<std::size_t>(mcusAcross) * blocks.across * BLOCK_SIDE),
          samples(stride * blocks.down * BLOCK_SIDE) {}

    const Sample* row(int index) const { return &samples[index * stride]; }

    // From the MCU on to the end of the row.
    void blank(int mcu, Sample value) {
        const std::size_t from = static_cast<std::size_t>(mcu) * sampling.across * BLOCK_SIDE;
        for (auto line = samples.begin(); line != samples.end(); line += static_cast<std::ptrdiff_t>(stride))
            std::fill(line + static_cast<std::ptrdiff_t>(from), line + static_cast<std::ptrdiff_t>(stride), value);
    }

    ComponentTables tables;
    Sampling sampling;
    std::size_t stride;
    std::vector<Sample> samples;
    Fixed dcPrediction = 0;
};

// The block is zeroed beforehand.
bool jpeg_decode_block(BitReader& reader, Plane& plane, Block& block) {
    const auto [quantisation, dc, ac] = plane.tables;
    plane.dcPrediction += dc->decode(reader).value;
    quantisation->place(block, 0, plane.dcPrediction);

    for (int position = 1; position < BLOCK_SIZE; ++position) {
        const Coefficient next = ac->decode(reader);
        position += next.zerosBefore;
        // A value just one position past the end is dropped.
        if (position >= BLOCK_SIZE) return next.zerosBefore == Coefficient::END_OF_BLOCK || position == BLOCK_SIZE;
        quantisation->place(block, position, next.value);
    }
    return true;
}

class ScanDecoder {
public:
    ScanDecoder(const Frame& frame, const std::vector<ComponentTables>& tables, Sampling luma, BitReader reader)
        : reader_(reader),
          mcusAcross_((frame.width - 1) / (luma.across * BLOCK_SIDE) + 1),
          restartInterval_(frame.restartInterval) {
        for (const ComponentTables& component : tables)
            planes_.emplace_back(component, planes_.empty() ? luma : Sampling{}, mcusAcross_);
    }

    enum class Row { Decoded, DataEnded, Failed };

    // Where the data ends, the rest of the row is black.
    Row decodeMcuRow() {
        for (int mcu = 0; mcu < mcusAcross_; ++mcu) {
            if (restartInterval_ != 0 && sinceRestart_ == restartInterval_) restart();
            ++sinceRestart_;
            for (Plane& plane : planes_)
                if (!decodeBlocks(plane, mcu)) return Row::Failed;
            if (reader_.exhausted()) {
                blankFrom(mcu + 1);
                return Row::DataEnded;
            }
        }
        return Row::Decoded;
    }

    const std::vector<Plane>& planes() const { return planes_; }

private:
    void blankFrom(int mcu) {
        for (Plane& plane : planes_) plane.blank(mcu, &plane == &planes_.front() ? BLACK_LUMA : 0);
    }

    void restart() {
        reader_.restart();
        sinceRestart_ = 0;
        for (Plane& plane : planes_) plane.dcPrediction = 0;
    }

    bool decodeBlocks(Plane& plane, int mcu) {
        for (int down = 0; down < plane.sampling.down; ++down) {
            for (int across = 0; across < plane.sampling.across; ++across) {
                if (!jpeg_decode_block(reader_, plane, block_)) return false;
                const std::size_t blockColumn = static_cast<std::size_t>(mcu) * plane.sampling.across + across;
                const std::size_t corner = (down * plane.stride + blockColumn) * BLOCK_SIDE;
                inverseTransform(block_, &plane.samples[corner], plane.stride);
            }
        }
        return true;
    }

    BitReader reader_;
    // Each transform leaves it zeroed for the next block.
    Block block_{};
    std::vector<Plane> planes_;
    int mcusAcross_;
    unsigned restartInterval_;
    unsigned sinceRestart_ = 0;
};

void jpeg_output_rows(const std::vector<Plane>& planes, int firstRow, int rows, ImageHeader& header, PixelRows pixels) {
    const Sampling luma = planes[Y].sampling;
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* out = rowFromTop(header, pixels, firstRow + row).data();
        if (planes.size() == GREY_COMPONENTS) {
            convertGreyRow(planes[Y].row(row), header.width, out);
        } else {
            convertColourRow(planes[Y].row(row), planes[Cb].row(row / luma.down), planes[Cr].row(row / luma.down),
                             luma.across, header.width, out);
        }
    }
}

constexpr int COMPLETE = 100;
constexpr int GREY_MILESTONES[]{0, 20, 60, COMPLETE};
constexpr int COLOUR_MILESTONES[]{0, 20, 40, 60, 80, COMPLETE};

// Reports each milestone once, when the decode has come that far.
class Progress {
public:
    Progress(const ImageFile& file, const Frame& frame) : report_(file.reportJpegProgress) {
        if (frame.components.size() == GREY_COMPONENTS) ahead_ = GREY_MILESTONES;
    }

    void reach(int percent) {
        for (; !ahead_.empty() && ahead_.front() <= percent; ahead_ = ahead_.subspan(1))
            if (report_) report_(ahead_.front());
    }

private:
    const std::function<void(int)>& report_;
    std::span<const int> ahead_ = COLOUR_MILESTONES;
};

// Decoding stops with the row of MCUs in which the data ends: the rows below it are left alone.
ImageError jpeg_decode_scan(std::span<const std::uint8_t> scan, const Frame& frame, ImageHeader& header,
                            PixelRows pixels, Progress& progress) {
    kernel::ByteReader in(scan);
    const auto tables = readScanHeader(in, frame);
    const auto luma = lumaSampling(frame.components);
    if (!tables || !luma) return ImageError::CannotRead;

    ScanDecoder decoder(frame, *tables, *luma, BitReader(in.rest()));
    for (int done = 0; done < frame.height;) {
        const int rows = std::min(luma->down * BLOCK_SIDE, frame.height - done);
        for (int row = done; row < done + rows; ++row)
            if (!admitFromTop(header, row)) return ImageError::OutOfMemory;
        // The rows of an MCU row lie together in the block, the lowest first.
        kernel::prepareForWriting(
            pixels.subspan((header.height - done - rows) * header.stride(), rows * header.stride()));
        const auto row = decoder.decodeMcuRow();
        if (row == ScanDecoder::Row::Failed) return ImageError::CannotRead;
        jpeg_output_rows(decoder.planes(), done, rows, header, pixels);
        done += rows;
        progress.reach(row == ScanDecoder::Row::DataEnded ? COMPLETE : COMPLETE * done / frame.height);
        if (row == ScanDecoder::Row::DataEnded) break;
    }
    return ImageError::Ok;
}

ImageError jpeg_decode(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    const auto& state = stateOf<JpegState>(header);
    Progress progress(file, state.frame);
    progress.reach(0);
    return jpeg_decode_scan(bytesFrom(file, state.scanOffset), state.frame, header, pixels, progress);
}

}  // namespace
}  // namespace jpeg

ImageFormatInfo jpeg_query() {
    return {"JPG", "JPEG", "JPG JPE JPEG", NARROW_FORMAT_FLAGS};
}

ImageError jpeg_read_header(const ImageFile& file, ImageHeader& header, std::string_view) {
    auto state = std::make_unique<jpeg::JpegState>();
    const jpeg::Frame& frame = state->frame;
    kernel::ByteReader in(file.bytes);
    if (!jpeg_parse_markers(in, state->frame) || !isAcceptableSize(TRUE_COLOUR_BITS, frame.width, frame.height))
        return ImageError::CannotRead;

    state->scanOffset = in.position();
    header = {frame.width, frame.height, TRUE_COLOUR_BITS, true, std::move(state)};
    return ImageError::Ok;
}

ImageError jpeg_read_palette(const ImageFile&, ImageHeader&, Palette&) {
    return ImageError::Ok;
}

ImageError jpeg_read_data(const ImageFile& file, ImageHeader& header, PixelRows pixels) {
    const ImageError error = jpeg::jpeg_decode(file, header, pixels);
    header.state.reset();
    return error;
}

ImageError jpeg_write() {
    return ImageError::Ok;
}

std::optional<std::string_view> jpeg_error_text(ImageError) {
    return "jpeg file error";
}

}  // namespace images
