#include "render/device/dev_info.h"

#include <cstdint>

namespace render {
namespace {

int scaled(std::int64_t length, int numerator, int denominator) {
    return static_cast<int>(length * numerator / denominator);
}

// A screen pel becomes a whole number of printer dots, so that pictures print without moire.
int pelsToDevice(int pels, const Axis& axis, bool isPrinter) {
    if (!isPrinter) return pels;
    return scaled(std::int64_t{pels} * std::max(1, axis.dotsPerInch / gfx::SCREEN_DPI), TWIPS_PER_INCH,
                  axis.dotsPerInch);
}

int twipsToDevice(int twips, const Axis& axis, bool isPrinter) {
    return isPrinter ? twips : scaled(twips, axis.dotsPerInch, TWIPS_PER_INCH);
}

int deviceToPels(int length, bool isPrinter) {
    return isPrinter ? scaled(length, gfx::SCREEN_DPI, TWIPS_PER_INCH) : length;
}

int pelsToTwips(int pels, const Axis& axis, bool isPrinter) {
    return isPrinter ? pels : scaled(pels, TWIPS_PER_INCH, axis.dotsPerInch);
}

}  // namespace

int PointSizeOfStyle(FontFlags flags, const DevInfo& device) {
    const int size = flags.size() != 0 ? flags.size() : FontFlags::NORMAL_SIZE;
    return device.fontChoice.scale().pointSizes[size - 1];
}

int PelsToDevX(int pels, const DevInfo& device) {
    return pelsToDevice(pels, device.horizontal, device.isPrinter);
}

int PelsToDevY(int pels, const DevInfo& device) {
    return pelsToDevice(pels, device.vertical, device.isPrinter);
}

int TwipsToDevX(int twips, const DevInfo& device) {
    return twipsToDevice(twips, device.horizontal, device.isPrinter);
}

int TwipsToDevY(int twips, const DevInfo& device) {
    return twipsToDevice(twips, device.vertical, device.isPrinter);
}

int DevToPelsX(int length, const DevInfo& device) {
    return deviceToPels(length, device.isPrinter);
}

int DevToPelsY(int length, const DevInfo& device) {
    return deviceToPels(length, device.isPrinter);
}

int PelsToTwipsX(int pels, const DevInfo& device) {
    return pelsToTwips(pels, device.horizontal, device.isPrinter);
}

int PelsToTwipsY(int pels, const DevInfo& device) {
    return pelsToTwips(pels, device.vertical, device.isPrinter);
}

}  // namespace render
