#include "session3270/command_line.h"

#include <gtest/gtest.h>

namespace {

using namespace session3270;
using enum SessionType;

TEST(CommandLine, CarriesTheSettingsThereAndBack) {
    struct Case {
        SessionType type;
        const char* connectProgram;
        const char* title;
        const char* command;
    };
    for (const auto& [type, connectProgram, title, command] : {
             Case{WindowSystem, "", "A title of twenty-six signs", "TESSIVAR.EXE|-t A_title_of_twenty-s"},
             Case{WindowSystem, "", "", "TESSIVAR.EXE|-t _"},
             Case{WindowSystem, "dial", "-ew", "dial|TESSIVAR.EXE -t _ew"},
             Case{TextWindow, "", "T", "RENDASK.EXE|"},
             Case{TextWindow, "dial", "T", "dial|RENDASK.EXE"},
             Case{FullScreen, "", "T", "RENDASK.EXE|"},
             Case{FullScreen, "dial", "T", "dial|-fs RENDASK.EXE"},
         }) {
        const TN3270InstanceData data{.host = "h1",
                                      .port = "23",
                                      .rows = 27,
                                      .columns = 132,
                                      .sessionType = type,
                                      .translationTable = "de",
                                      .squareBrackets = true,
                                      .connectProgram = connectProgram};
        const auto details = programDetailsOf(data, title);
        EXPECT_EQ(details.executable + "|" + details.parameters,
                  std::string(command) + " -b -tx de -cols 132 -rows 27 -p 23 h1");
        TN3270InstanceData restored{.connectProgram = connectProgram};
        readProgramDetails(details, restored);
        EXPECT_TRUE(restored == data) << command;
    }
}

TEST(CommandLine, TakesNoOptionAsAValueAndNothingFromAStrangeProgram) {
    TN3270InstanceData data;
    readProgramDetails({.executable = "other", .parameters = "h0"}, data);
    readProgramDetails({.executable = "tessivar.exe", .parameters = "-p -ew -EXT h1 h2 -rows"}, data);
    EXPECT_TRUE(data == (TN3270InstanceData{.host = "h1", .maintainScreenSize = true}));
}

}  // namespace
