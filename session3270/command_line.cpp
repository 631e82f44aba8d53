#include "session3270/command_line.h"

#include <deque>

#include "platform/kernel/format.h"
#include "platform/kernel/text.h"

namespace session3270 {
namespace {

using kernel::equalsIgnoreCase;
using kernel::format;
using shell::Category;
using Words = std::deque<std::string>;

constexpr const char* WINDOW_CLIENT = "TESSIVAR.EXE";
constexpr const char* TEXT_CLIENT = "RENDASK.EXE";
constexpr size_t MAX_TITLE = 19;
constexpr size_t MAX_PORT = 19;
constexpr size_t MAX_TRANSLATION_TABLE = 13;

// Always one word, and never one that looks like an option.
std::string titleOption(std::string_view title) {
    std::string word = kernel::replaceAll(title.substr(0, MAX_TITLE), " ", "_");
    if (word.empty() || word.front() == '-') word.replace(0, 1, "_");
    return "-t " + word;
}

shell::ProgramDetails clientOf(SessionType type, std::string_view title) {
    if (type == SessionType::TextWindow) return {Category::WindowedText, TEXT_CLIENT};
    if (type == SessionType::FullScreen) return {Category::FullScreenText, TEXT_CLIENT};
    return {Category::WindowSystem, WINDOW_CLIENT, titleOption(title)};
}

shell::ProgramDetails startedBy(const std::string& connectProgram, const shell::ProgramDetails& client) {
    std::string parameters = client.category == Category::FullScreenText ? "-fs " : "";
    parameters += client.executable;
    if (!client.parameters.empty()) parameters += " " + client.parameters;
    return {Category::WindowSystem, connectProgram, parameters};
}

std::string optionsOf(const TN3270InstanceData& data, Category category) {
    std::string options;
    if (data.extendedDataStream) options += " -ext";
    if (data.squareBrackets) options += " -b";
    if (data.noBell) options += " -nb";
    if (!data.translationTable.empty()) options += " -tx " + data.translationTable;
    if (data.maintainScreenSize && category == Category::WindowSystem) options += " -ew";
    if (data.rows != DEFAULT_ROWS || data.columns != DEFAULT_COLUMNS) {
        options += format(" -cols %d -rows %d", data.columns, data.rows);
    }
    if (!data.port.empty()) options += " -p " + data.port;
    if (!data.host.empty()) options += " " + data.host;
    return options;
}

std::string take(Words& words) {
    if (words.empty()) return {};
    std::string word = std::move(words.front());
    words.pop_front();
    return word;
}

void readValue(std::string_view option, Words& words, TN3270InstanceData& data) {
    if (words.empty() || words.front().starts_with('-')) return;
    if (option == "-p") data.port = take(words).substr(0, MAX_PORT);
    if (option == "-tx") data.translationTable = take(words).substr(0, MAX_TRANSLATION_TABLE);
    if (option == "-rows") data.rows = kernel::leadingInt(take(words));
    if (option == "-cols") data.columns = kernel::leadingInt(take(words));
    if (option == "-t") take(words);
}

void readOptions(Words& words, TN3270InstanceData& data) {
    while (!words.empty()) {
        const std::string word = take(words);
        data.extendedDataStream |= word == "-ext";
        data.squareBrackets |= word == "-b";
        data.noBell |= word == "-nb";
        data.maintainScreenSize |= word == "-ew";
        if (word.starts_with('-')) {
            readValue(word, words, data);
        } else if (data.host.empty()) {
            data.host = word.substr(0, MAX_HOST);
        }
    }
}

SessionType typeOf(Category category) {
    if (category == Category::WindowedText) return SessionType::TextWindow;
    return category == Category::FullScreenText ? SessionType::FullScreen : SessionType::WindowSystem;
}

SessionType takeClient(Words& words) {
    const std::string first = take(words);
    if (!equalsIgnoreCase(first, "-fs")) {
        return equalsIgnoreCase(first, TEXT_CLIENT) ? SessionType::TextWindow : SessionType::WindowSystem;
    }
    take(words);
    return SessionType::FullScreen;
}

}  // namespace

shell::ProgramDetails programDetailsOf(const TN3270InstanceData& data, std::string_view title) {
    auto details = clientOf(data.sessionType, title);
    if (!data.connectProgram.empty()) details = startedBy(data.connectProgram, details);
    details.parameters += optionsOf(data, details.category);
    return details;
}

void readProgramDetails(const shell::ProgramDetails& details, TN3270InstanceData& data) {
    const auto parameters = kernel::splitWords(details.parameters, " ");
    Words words(parameters.begin(), parameters.end());
    if (equalsIgnoreCase(details.executable, TEXT_CLIENT) || equalsIgnoreCase(details.executable, WINDOW_CLIENT)) {
        data.sessionType = typeOf(details.category);
    } else if (!details.executable.empty() && equalsIgnoreCase(details.executable, data.connectProgram)) {
        data.sessionType = takeClient(words);
    } else {
        return;
    }
    readOptions(words, data);
}

}  // namespace session3270
