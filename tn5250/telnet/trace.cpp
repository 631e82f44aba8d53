#include "tn5250/telnet/trace.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/format.h"

namespace tn5250 {
namespace {

constexpr size_t BYTES_PER_LINE = 16;
constexpr size_t BYTES_PER_GROUP = 4;

char printable(uint8_t byte, const TranslateTables& tables) {
    const uint8_t ascii = tables.toAscii[byte];
    if (ascii >= '!' && ascii <= '~') return static_cast<char>(ascii);
    return byte == ebcdic::BLANK ? ' ' : '.';
}

}  // namespace

std::string TraceHexDump(kernel::ByteSpan bytes, const std::vector<bool>& secret, const TranslateTables& tables) {
    std::string dump;
    for (size_t line = 0; line < bytes.size(); line += BYTES_PER_LINE) {
        std::string numbers;
        std::string text;
        for (size_t i = line; i < line + BYTES_PER_LINE; ++i) {
            if (i >= bytes.size()) {
                numbers += "   ";
                text += ' ';
            } else if (i < secret.size() && secret[i]) {
                numbers += "** ";
                text += '*';
            } else {
                numbers += kernel::format("%2X ", bytes[i]);
                text += printable(bytes[i], tables);
            }
            if ((i + 1) % BYTES_PER_GROUP == 0) numbers += ' ';
        }
        dump += kernel::format("    %s |%s|\n", numbers, text);
    }
    return dump;
}

void Trace::open(std::string_view path, const TranslateTables& tables) {
    // A new file, because an old one may be readable by others.
    (void)kernel::removeFile(path);
    if (auto file = kernel::File::open(path, kernel::OpenMode::CreateNew)) file_ = *std::move(file);
    tables_ = tables;
}

void Trace::received(kernel::ByteSpan bytes) {
    if (recordsFollow_ || !file_) return;
    kernel::Bytes earlier;
    {
        const std::lock_guard lock(pendingMutex_);
        earlier = std::exchange(pending_, kernel::Bytes(bytes.begin(), bytes.end()));
    }
    if (!earlier.empty()) write("Received %d bytes:\n", earlier, {});
}

void Trace::recordsBegin(size_t recordBytes) {
    if (recordsFollow_.exchange(true)) return;
    kernel::Bytes last;
    {
        const std::lock_guard lock(pendingMutex_);
        last = std::exchange(pending_, {});
    }
    // Erased, not resized: the growing path of resize sets off a false overflow warning in the thread sanitizer build.
    last.erase(last.end() - static_cast<std::ptrdiff_t>(std::min(recordBytes, last.size())), last.end());
    if (!last.empty()) write("Received %d bytes:\n", last, {});
}

void Trace::write(std::string_view heading, kernel::ByteSpan bytes, const std::vector<bool>& secret) {
    if (!file_) return;
    const std::lock_guard lock(mutex_);
    (void)file_->write(kernel::format(heading, bytes.size()) + TraceHexDump(bytes, secret, tables_) + "\n");
}

}  // namespace tn5250
