// Any bytes can be offered as an archive: whatever the entries say, nothing appears beside the target directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kernel/file.h"
#include "platform/unzip/unzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    // Made once and removed at the end.
    static const struct Scratch {
        Scratch() {
            std::string pattern = (fs::temp_directory_path() / "unzip-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Scratch() { fs::remove_all(path); }
        fs::path path;
    } scratch;
    const fs::path& folder = scratch.path;
    const fs::path box = folder / "box";
    const fs::path target = box / "target";
    fs::remove_all(box);
    fs::create_directories(target);
    const fs::path archive = box / "archive.zip";
    if (!kernel::replaceFile(archive.string(), kernel::asText({data, size}))) std::abort();

    unzip::UnzipInit([](std::string_view) { return 0; }, [](std::string_view) {}, [] { return 0; });
    unzip::UnzipArgs(std::vector<std::string>{"unzip.dll", "-o", "-i", target.string()});
    unzip::Unzip(archive.string());

    for (const auto& entry : fs::directory_iterator(box)) {
        if (entry.path() != target && entry.path() != archive) std::abort();
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != box) std::abort();
    }
    return 0;
}
