// Writes small zip archives of stored entries, byte by byte, so that a test can give an entry any name, mode, method
// or checksum. Real archives come from the zip tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct ZipEntry {
    std::string name;
    std::string data;
    uint32_t unixMode = 0100644;  // a link is 0120777, and its data is where it points
    uint16_t method = 0;          // 0 stored; anything else is only a label here
    uint16_t flags = 0;           // bit 0: encrypted
    bool badChecksum = false;
};

inline uint32_t crc32Of(const std::string& data) {
    static const auto table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < entries.size(); ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFF;
}

inline std::string zipArchive(const std::vector<ZipEntry>& entries) {
    constexpr uint16_t VERSION = 20;
    constexpr uint16_t MADE_ON_UNIX = 3 << 8 | VERSION;
    constexpr uint16_t DOS_TIME = 3 << 11 | 4 << 5 | 3;  // 03:04:06
    constexpr uint16_t DOS_DATE = 40 << 9 | 1 << 5 | 2;  // 2020-01-02
    const auto u16 = [](std::string& out, uint16_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    };
    const auto u32 = [&](std::string& out, uint32_t value) {
        u16(out, static_cast<uint16_t>(value & 0xFFFF));
        u16(out, static_cast<uint16_t>(value >> 16));
    };
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        const uint32_t crc = crc32Of(entry.data) ^ (entry.badChecksum ? 1u : 0u);
        const auto size = static_cast<uint32_t>(entry.data.size());
        const auto nameSize = static_cast<uint16_t>(entry.name.size());
        const auto offset = static_cast<uint32_t>(archive.size());
        u32(archive, 0x04034B50);
        for (uint16_t field : {VERSION, entry.flags, entry.method, DOS_TIME, DOS_DATE}) u16(archive, field);
        for (uint32_t field : {crc, size, size}) u32(archive, field);
        u16(archive, nameSize);
        u16(archive, 0);
        archive += entry.name + entry.data;

        u32(directory, 0x02014B50);
        for (uint16_t field : {MADE_ON_UNIX, VERSION, entry.flags, entry.method, DOS_TIME, DOS_DATE})
            u16(directory, field);
        for (uint32_t field : {crc, size, size}) u32(directory, field);
        for (uint16_t field : {nameSize, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) u16(directory, field);
        u32(directory, entry.unixMode << 16);
        u32(directory, offset);
        directory += entry.name;
    }
    const auto directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    u32(archive, 0x06054B50);
    const auto count = static_cast<uint16_t>(entries.size());
    for (uint16_t field : {uint16_t{0}, uint16_t{0}, count, count}) u16(archive, field);
    u32(archive, static_cast<uint32_t>(directory.size()));
    u32(archive, directoryOffset);
    u16(archive, 0);
    return archive;
}

// Makes the first entry of an archive declare `size` bytes unpacked, in its local header and in the directory, as a
// damaged or hostile archive may.
inline void declareFirstSize(std::string& archive, uint32_t size) {
    constexpr size_t LOCAL_SIZE_AT = 22;
    constexpr size_t CENTRAL_SIZE_AT = 24;
    for (const size_t at : {LOCAL_SIZE_AT, archive.find("PK\x01\x02") + CENTRAL_SIZE_AT}) {
        for (size_t n = 0; n < 4; ++n) archive.at(at + n) = static_cast<char>(size >> (8 * n) & 0xFF);
    }
}

}  // namespace support
