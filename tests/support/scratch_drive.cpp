#include "tests/support/scratch_drive.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>

#include "platform/kernel/file.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/system.h"

namespace support {
namespace {

using namespace std::chrono_literals;

std::string testFolder;

std::string userData() {
    return testFolder + "/data";
}

class ScratchDrive : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        for (char** entry = environ; *entry; ++entry) environment_.emplace_back(*entry);
        directory_ = kernel::currentDirectory();
        testFolder = testing::TempDir() + "suite-test-XXXXXX";
        if (!::mkdtemp(testFolder.data())) std::abort();
        kernel::makeDirectory(scratchDirectory());
        kernel::setEnvironment("PELORIN_ROOT", testFolder + "/c");
        // Where the user's drive would be, were PELORIN_ROOT not set: no test may put anything there.
        kernel::setEnvironment("XDG_DATA_HOME", userData());
        // Qt's file dialogs keep their last folder there.
        kernel::setEnvironment("XDG_CONFIG_HOME", testFolder + "/config");
        kernel::setEnvironment("ETC", "C:\\TCPIP\\ETC");
        kernel::setEnvironment("TMP", "C:\\TMP");
    }

    // Runs before the printer reports the test, since listeners hear of a test's end in the reverse order.
    void OnTestEnd(const testing::TestInfo&) override {
        if (std::filesystem::exists(userData() + "/pelorin"))
            ADD_FAILURE() << "The test used the user's drive, not the scratch drive that PELORIN_ROOT names";
        kernel::setCurrentDirectory(directory_);
        std::error_code ignored;
        std::filesystem::remove_all(testFolder, ignored);
        ::clearenv();
        for (const auto& entry : std::exchange(environment_, {})) {
            size_t equals = entry.find('=');
            kernel::setEnvironment(entry.substr(0, equals), entry.substr(equals + 1));
        }
    }

    std::vector<std::string> environment_;
    std::string directory_;
};

}  // namespace

std::string scratchDirectory() {
    return testFolder + "/scratch";
}

void putFile(std::string_view path, std::string_view content) {
    kernel::makeDirectories(kernel::directoryOf(path));
    EXPECT_TRUE(kernel::replaceFile(path, content)) << path;
}

std::string fileContent(std::string_view path) {
    return kernel::readFile(path).valueOr("<missing>");
}

bool eventually(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        kernel::sleep(2ms);
    }
    return true;
}

}  // namespace support

int main(int argc, char** argv) {
    kernel::setEnvironment("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new support::ScratchDrive);
    return RUN_ALL_TESTS();
}
