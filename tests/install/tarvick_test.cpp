#include <gmock/gmock.h>

#include "install/tarvick/coexistence.h"
#include "platform/kernel/file.h"
#include "platform/kernel/system.h"
#include "tests/support/scratch_drive.h"

namespace {

using kernel::fileExists;
using support::fileContent;
using support::putFile;
using testing::EndsWith;
using testing::HasSubstr;

constexpr const char* LOG = "C:/tarvick.log";
constexpr std::time_t LONG_AGO = 1'000'000;

class Tarvick : public testing::Test {
protected:
    void SetUp() override {
        kernel::setEnvironment("PELORIN_PATH", "relative;c:\\new\\bin\\;C:\\OLD\\BIN;C:\\KROV\\BIN;D:\\FAR\\BIN");
        for (auto file : {"C:/NEW/BIN/brantic.exe", "C:/NEW/BIN/quendral.exe", "C:/OLD/BIN/quendral.exe"}) {
            putFile(file, "installed");
        }
    }
    static void archive(const std::string& file) {
        putFile("C:/NEW/ARCHIVE/" + file, "pristine");
        ASSERT_TRUE(kernel::setModificationTime("C:/NEW/ARCHIVE/" + file, LONG_AGO));
    }
    static int run() { return install::reconcileInstallations(LOG); }
};

TEST_F(Tarvick, ReconcilesLocalInstallationsAndLeavesRemoteOnes) {
    kernel::setEnvironment("PELORIN_DRIVE_D", support::scratchDirectory());
    kernel::setEnvironment("PELORIN_REMOTE_DRIVES", "d");
    const auto kept = {"C:/KROV/BIN/krovstart.cmd", "C:/KROV/BIN/ping.exe", "C:/KROV/PROTOCOL/inet.sys",
                       "C:/NEW/BIN/route.exe",      "C:/NEW/BIN/iflan.sys", "C:/NEW/BIN/slip.exe",
                       "D:/FAR/BIN/quendral.exe"};
    const auto deleted = {"C:/KROV/BIN/slip.exe", "C:/NEW/BIN/ping.exe",     "C:/NEW/BIN/inet.sys",
                          "C:/OLD/BIN/slip.exe",  "C:/NEW/BIN/pellstow.exe", "C:/OLD/service.lvl"};
    for (auto file : kept) putFile(file, "x");
    for (auto file : deleted) putFile(file, "x");
    putFile("C:/KROV/DLL/netstack.dll", "stale");
    ASSERT_TRUE(kernel::setReadOnly("C:/KROV/DLL/netstack.dll", true));
    ASSERT_TRUE(kernel::setReadOnly("C:/OLD/service.lvl", true));
    for (auto file : {"BIN/quendral.exe", "BIN/inetd.exe", "DLL/netstack.dll"}) archive(file);

    EXPECT_EQ(run(), 0);

    for (auto file : kept) EXPECT_TRUE(fileExists(file)) << file;
    for (auto file : deleted) EXPECT_FALSE(fileExists(file)) << file;
    EXPECT_EQ(fileContent("C:/NEW/BIN/quendral.exe"), "pristine");
    EXPECT_EQ(fileContent("C:/KROV/DLL/netstack.dll"), "pristine");
    EXPECT_FALSE(fileExists("C:/NEW/BIN/inetd.exe"));
    EXPECT_THAT(fileContent(LOG), HasSubstr("TCPDIR(s):C:\\NEW \nTCPDIR(s):C:\\OLD \nTARVICK processing"));
    EXPECT_THAT(fileContent(LOG), EndsWith("END TARVICK\n"));
}

TEST_F(Tarvick, KeepsTheOnlyCopiesWhenTheTransportIsTheCurrentDirectoryUnderAnotherName) {
    kernel::setEnvironment("PELORIN_PATH", "C:\\NEW\\BIN;C:\\OLD\\..\\NEW\\START");
    for (auto file : {"C:/NEW/START/krovstart.cmd", "C:/NEW/BIN/ping.exe"}) putFile(file, "x");
    EXPECT_EQ(run(), 0);
    EXPECT_THAT(fileContent(LOG), HasSubstr("curdir is tcp30dir"));
    EXPECT_TRUE(fileExists("C:/NEW/BIN/quendral.exe"));
    EXPECT_TRUE(fileExists("C:/NEW/BIN/ping.exe"));
}

TEST_F(Tarvick, TouchesNothingWithoutATransportAndAppendsToItsLog) {
    putFile(LOG, "earlier\n");
    EXPECT_EQ(run(), 0);
    EXPECT_THAT(fileContent(LOG), testing::StartsWith("earlier\n\nLog file for TARVICK.EXE"));
    EXPECT_THAT(fileContent(LOG), EndsWith("krovstart.cmd not found!\nEND TARVICK\n"));
    EXPECT_TRUE(fileExists("C:/OLD/BIN/quendral.exe"));
}

TEST_F(Tarvick, ReportsFailuresAndGoesOn) {
    for (auto file : {"C:/KROV/BIN/krovstart.cmd", "C:/KROV/BIN/slip.exe/inside"}) putFile(file, "x");
    EXPECT_EQ(run(), 1);
    EXPECT_THAT(fileContent(LOG), HasSubstr("slip.exe failed"));
    EXPECT_FALSE(fileExists("C:/OLD/BIN/quendral.exe"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(install::reconcileInstallations("C:/NOWHERE/log"), install::EXIT_NO_LOG);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarvick: cannot append to " + *kernel::getEnvironment("PELORIN_ROOT") +
                  "/NOWHERE/log (no such folder): run a copy of the suite whose bin folder you may write\n");
}

}  // namespace
