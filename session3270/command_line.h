// The settings of a 3270 session, and their saved form: the program details that start the client.
#pragma once

#include "platform/shell/record.h"

namespace session3270 {

inline constexpr unsigned INITIALISED_MARKER = 432;
inline constexpr size_t MAX_HOST = 99;
inline constexpr size_t MAX_CONNECT_PROGRAM = 259;
inline constexpr int DEFAULT_ROWS = 24;
inline constexpr int DEFAULT_COLUMNS = 80;

enum class SessionType { WindowSystem = 1, TextWindow = 2, FullScreen = 3 };

struct TN3270InstanceData {
    bool operator==(const TN3270InstanceData&) const = default;

    unsigned marker = INITIALISED_MARKER;
    std::string host;
    std::string port;
    int rows = 0;     // 0: the default
    int columns = 0;  // likewise
    SessionType sessionType = SessionType::WindowSystem;
    std::string translationTable;
    bool extendedDataStream = false;
    bool squareBrackets = false;
    bool noBell = false;
    bool maintainScreenSize = false;
    std::string connectProgram;
    bool copiedFromTemplate = false;
};

// The rows and columns must not be 0.
shell::ProgramDetails programDetailsOf(const TN3270InstanceData& data, std::string_view title);
// The data must be clear but for its connect program.
void readProgramDetails(const shell::ProgramDetails& details, TN3270InstanceData& data);

}  // namespace session3270
