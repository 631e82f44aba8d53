// Stands in for libFuzzer in ordinary builds: runs a fuzz target once on each file of a corpus folder.
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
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
    return replayed == 0;
}
