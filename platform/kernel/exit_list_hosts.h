// The journal of exit_list.h by host paths, for the file calls that have one already: a name that is gone would
// otherwise be looked up ignoring case. Any thread may call.
#pragma once

#include <string>
#include <string_view>

namespace kernel {

// A draft is named ".NAME.PID-RANDOM.draft", so that its name alone tells whose it is.
inline constexpr std::string_view DRAFT_ENDING = ".draft";
std::string draftMark(int owner);

// Lists a draft before it is made: a kill between its making and its listing would leave a file that no journal
// names. The next start removes such a file by its name alone, and only when the name carries the mark of the run.
void announceHostDraft(const std::string& host);
void removeHostIfAbandoned(const std::string& host);
void keepHostAtExit(const std::string& host);

}  // namespace kernel
