// Stands in for libFuzzer in ordinary builds: runs a fuzz target once on each file of a corpus folder.
// As in a test, the target runs on a scratch drive of its own, with ETC and TMP set as ./run sets them, and with the
// user's data folder pointed at a folder of the run's own: a target that reached the user's drive fails the run.
#include <stdlib.h>

#include <filesystem>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// libFuzzer calls it once before the first input when the target has one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr int FAILED = 1;

struct Scratch {
    Scratch() {
        if (!::mkdtemp(folder.data())) std::abort();
        kernel::setEnvironment("PELORIN_ROOT", folder + "/c");
        kernel::setEnvironment("ETC", "C:\\TCPIP\\ETC");
        kernel::setEnvironment("TMP", "C:\\TMP");
        kernel::setEnvironment("XDG_DATA_HOME", userData());
        kernel::setEnvironment("TMPDIR", folder);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string userData() const { return folder + "/data"; }

    std::string folder = (std::filesystem::temp_directory_path() / "suite-fuzz-XXXXXX").string();
};

}  // namespace

int main(int argc, char** argv) {
    const Scratch scratch;
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (const auto& folder : kernel::argumentsOf(argc, argv)) {
        for (const auto& file : kernel::findFiles(kernel::joinPath(folder, "*")).valueOr({})) {
            std::string content = *kernel::readFile(kernel::joinPath(folder, file.name));
            // Without spare capacity, so that the sanitizer sees a read past the end.
            kernel::Bytes input(content.begin(), content.end());
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++replayed;
        }
    }
    kernel::print("%d inputs replayed\n", replayed);
    if (std::filesystem::exists(scratch.userData() + "/pelorin")) {
        kernel::print("The target used the user's drive instead of the one that PELORIN_ROOT names\n");
        return FAILED;
    }
    return replayed == 0 ? FAILED : 0;
}
