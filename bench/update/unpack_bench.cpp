// How long a package of many one-byte files takes to unpack, by its number of entries: the unpacker alone, and the
// retriever's whole unpacking step, which logs each file and lists it in the unpack dialog on the offscreen platform,
// until the dialog lists them all.
// Usage: unpack_bench [--unpacker] [entries...]; --unpacker measures the unpacker alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/format.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "platform/unzip/unzip.h"
#include "platform/window/controls.h"
#include "platform/window/system.h"
#include "tests/support/zip_writer.h"
#include "update/engine/updater.h"
#include "update/window/resources.h"
#include "update/window/window_thread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int FOLDERS = 100;
constexpr int DEFAULT_COUNTS[] = {2'500, 5'000, 10'000, 20'000};

// The hand-made archive holds at most 65,535 entries; more come from the zip tool, over files made for it.
constexpr int LARGEST_HAND_MADE = 65'535;

std::string archiveOf(const fs::path& folder, int entries, bool inFolders) {
    std::vector<support::ZipEntry> files;
    files.reserve(entries);
    for (int n = 0; n < entries; ++n) {
        const std::string name = kernel::format("file%06d.txt", n);
        files.push_back({inFolders ? kernel::format("dir%03d/", n % FOLDERS) + name : name, "x"});
    }
    const fs::path path = folder / kernel::format("%d%s.zip", entries, inFolders ? "f" : "");
    if (entries <= LARGEST_HAND_MADE) {
        std::ofstream(path, std::ios::binary) << support::zipArchive(files);
        return path.string();
    }
    const fs::path source = folder / "source";
    for (const auto& file : files) {
        fs::create_directories((source / file.name).parent_path());
        std::ofstream(source / file.name) << file.data;
    }
    auto zip = kernel::Process::start("zip", {"-qr", path.string(), "."}, {.directory = source.string()});
    if (!zip || zip->wait() != 0) std::exit(1);
    fs::remove_all(source);
    return path.string();
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double unpackAlone(const std::string& archive, const fs::path& target) {
    unzip::UnzipInit([](std::string_view) { return 0; }, [](std::string_view) {}, [] { return 0; });
    if (unzip::UnzipArgs(std::vector<std::string>{"unzip.dll", "-o", "-i", target.string()}) != 0) std::exit(1);
    const auto start = Clock::now();
    if (unzip::Unzip(archive) != unzip::UNZIP_OK) std::exit(1);
    return seconds(start);
}

double unpackWithWindows(update::WindowThread& windows, const std::string& archive, const fs::path& target,
                         const fs::path& log) {
    update::Updater updater(windows.requests());
    updater.options().targetPath = target.string();
    updater.options().lockPath = (target / "lock").string();
    updater.log().OpenUpdateLog(log.string(), {});
    if (updater.PrepareUnpacker() != 0) std::exit(1);
    const auto start = Clock::now();
    if (updater.UnpackPackage("Many files", archive) != 0) std::exit(1);
    // The list may still be taking the last names; the next request waits until it has them all.
    windows.requests().ShowStatus("Unpacked.");
    return seconds(start);
}

// What the lists of every unpack dialog hold together.
int listedFiles() {
    int count = 0;
    for (const ui::Window window : ui::topLevelWindows()) {
        if (window.id() == update::IDD_UNPACK) count += ui::List(window, update::IDC_UNPACKED_FILES).count();
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scratch = (fs::temp_directory_path() / "unpack-bench-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) return 1;
    const fs::path folder = scratch;
    ::setenv("PELORIN_ROOT", (folder / "c").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);

    const bool unpackerOnly = argc > 1 && std::string_view(argv[1]) == "--unpacker";
    std::vector<int> counts;
    for (int at = unpackerOnly ? 2 : 1; at < argc; ++at) counts.push_back(std::atoi(argv[at]));
    if (counts.empty()) counts.assign(std::begin(DEFAULT_COUNTS), std::end(DEFAULT_COUNTS));

    update::WindowThread windows;
    if (!unpackerOnly && windows.StartWindowThread() != 0) return 1;
    int run = 0;
    int listed = 0;
    for (const bool inFolders : {false, true}) {
        for (const int entries : counts) {
            const std::string archive = archiveOf(folder, entries, inFolders);
            const char* layout = inFolders ? " in 100 folders" : "";
            const double alone = unpackAlone(archive, folder / kernel::format("t%d", run++));
            std::printf("%d entries%s: unpacker %.3f s", entries, layout, alone);
            std::fflush(stdout);
            if (unpackerOnly) {
                std::printf("\n");
                continue;
            }
            const double whole =
                unpackWithWindows(windows, archive, folder / kernel::format("t%d", run++), folder / "update.log");
            listed += entries;
            if (listedFiles() != listed) {
                std::printf(": the unpack dialog lists %d files, not %d\n", listedFiles(), listed);
                windows.StopWindowThread();
                return 1;
            }
            std::printf(", with log and dialog %.3f s\n", whole);
            std::fflush(stdout);
        }
    }
    if (!unpackerOnly) windows.StopWindowThread();
    fs::remove_all(folder);
    return 0;
}
