#include "platform/kernel/bytes.h"
#include "platform/kernel/path.h"
#include "update/engine/updater.h"

namespace update {
namespace {

constexpr int LAST_PACKAGE_NUMBER = 9998;
constexpr std::string_view ARCHIVE_SUFFIX = ".ZIP";
constexpr std::string_view TEXT_LINE_END = "\r\n";
constexpr std::string_view LAST_LINE = ".";
// Each block is reported to the progress dialog before it is written.
constexpr size_t BLOCK_SIZE = 4 * kernel::KIBIBYTE;

}  // namespace

int Updater::RetrievePackage(std::string& fileName, const PackageEntry& entry, bool& isArchive) {
    isArchive = entry.type == ARCHIVE;
    const bool isBinary = entry.type == ARCHIVE || entry.type == BINARY_FILE;
    auto file = CreatePackageFile(fileName, isArchive);
    if (!file) {
        UpdateError("Unable to create file, errno = %d.", file.error());
        return RESULT_FAILED;
    }

    frontEnd_.OpenProgressDialog(entry.displayText);
    LogLine("Retrieving selector \"%s\" to file \"%s\"", entry.selector, fileName);
    auto socket = ConnectToServer(entry.host, entry.port);
    if (!socket) return RESULT_FAILED;
    ShowStatus("Sending selector...");
    if (!SendLine(*socket, entry.selector)) {
        UpdateError("Unable to send the selector to \"%s\".", entry.host);
        return RESULT_FAILED;
    }
    ShowStatus("Receiving the file...");
    const int result =
        isBinary ? ReceiveBinaryFile(*file, *socket, entry.size) : ReceiveTextFile(*file, *socket, entry.size);
    if (auto closed = file->close(); result == 0 && !closed) {
        UpdateError("write() failed, errno = %d.", closed.error());
        return RESULT_FAILED;
    }
    if (result == 0) stage_ = InstallStage::Retrieved;
    return result;
}

kernel::Result<kernel::File> Updater::CreatePackageFile(std::string& fileName, bool isArchive) {
    const std::string& directory = target();
    for (int number = 0;; ++number) {
        fileName = kernel::format("%sUPD%04d", directory, number);
        if (isArchive) fileName += ARCHIVE_SUFFIX;
        auto file = kernel::File::open(fileName, kernel::OpenMode::CreateNew);
        if (file || !file.failedWith(kernel::Error::FileExists) || number == LAST_PACKAGE_NUMBER) {
            if (!file) fileName.clear();
            return file;
        }
    }
}

int Updater::ReceiveTextFile(kernel::File& file, net::Socket& socket, int64_t expectedSize) {
    LogLine("Receiving a text file.");
    int64_t received = 0;
    std::string line;
    for (;;) {
        const LineStatus status = ReadLine(socket, line);
        if (status == LineStatus::Failed) return RESULT_FAILED;
        if (status == LineStatus::End || (status == LineStatus::Line && line == LAST_LINE)) break;
        if (status == LineStatus::Line) {
            if (auto written = file.write(line + std::string(TEXT_LINE_END)); !written) {
                UpdateError("write() failed, errno = %d.", written.error());
                return RESULT_FAILED;
            }
            received += static_cast<int64_t>(line.size());
        }
        if (status == LineStatus::Cancelled || frontEnd_.ReportProgress(received, expectedSize)) {
            LogLine("User interrupted transfer!");
            return RESULT_FAILED;
        }
    }
    LogLine("Received %d bytes from server.", received);
    reportComplete(received, expectedSize);
    return 0;
}

int Updater::ReceiveBinaryFile(kernel::File& file, net::Socket& socket, int64_t expectedSize) {
    LogLine("Receiving a binary file.");
    int64_t received = 0;
    std::vector<char> block(BLOCK_SIZE);
    for (;;) {
        const auto got = receive(socket, block);
        const bool cancelled = got.failedWith(net::Error::Interrupted);
        if (!got && !cancelled) {
            UpdateError("recv() failed, errno = %d.", got.error());
            return RESULT_FAILED;
        }
        if (got && *got == 0) break;
        if (cancelled || frontEnd_.ReportProgress(received, expectedSize)) {
            LogLine("User interrupted transfer!");
            return RESULT_FAILED;
        }
        if (auto written = file.write(std::string_view(block.data(), *got)); !written) {
            UpdateError("write() failed, errno = %d.", written.error());
            return RESULT_FAILED;
        }
        received += static_cast<int64_t>(*got);
    }
    LogLine("Received %d bytes from server.", received);
    if (received < expectedSize &&
        UpdateWarning("The server sent %d bytes, but the directory announced %d.  The announced size may be out of "
                      "date, or the transfer was cut short.  Do you wish to keep the file?",
                      received, expectedSize) != ANSWER_OK) {
        return RESULT_FAILED;
    }
    isShort_ = received < expectedSize;
    reportComplete(received, expectedSize);
    return 0;
}

// Each block is reported before it is written, so without this the slider would stop one block short of its end.
// The transfer is over: a cancel pressed now has nothing left to stop.
void Updater::reportComplete(int64_t received, int64_t expectedSize) {
    (void)frontEnd_.ReportProgress(received, expectedSize > 0 ? received : 0);
}

}  // namespace update
