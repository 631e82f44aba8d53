#include "platform/graphics/device.h"

#include "platform/kernel/code_page.h"
#include "platform/kernel/system.h"

namespace gfx {

DeviceCaps screenCaps() {
    DeviceCaps caps;
    const auto bits = kernel::getEnvironment("PELORIN_DISPLAY_BITS");
    if (bits == "4" || bits == "8") caps.bitsPerPel = std::stoi(*bits);
    return caps;
}

QString toQt(std::string_view text) {
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    std::ranges::transform(text, result.begin(), [](char c) { return QChar(kernel::cp850ToUnicode(c)); });
    return result;
}

std::string fromQt(const QString& text) {
    std::string result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!c.isLowSurrogate()) result += kernel::unicodeToCp850(c.unicode()).value_or('?');
    }
    return result;
}

MemoryDevice::MemoryDevice(Size size, int scale, const QColor& ground, bool smooth)
    : size_(size),
      image_(size.width * scale, size.height * scale, QImage::Format_ARGB32_Premultiplied),
      smooth_(smooth) {
    image_.setDevicePixelRatio(scale);
    image_.fill(ground);
}

void MemoryDevice::paint(const std::function<void(QPainter&, int)>& draw) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, smooth_);
    draw(painter, size_.height);
}

}  // namespace gfx
