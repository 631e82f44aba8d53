// The records that go to the host: answers to reads, operator errors, the saved screen and the query reply.
#pragma once

#include "tn5250/session/session.h"

namespace tn5250 {

enum class OperatorError : uint8_t {
    NoInputAllowed = 0x04,
    NotInField = 0x05,
    MandatoryEnter = 0x07,
    AlphabeticOnly = 0x08,
    NumericOnly = 0x09,
    DigitsOnly = 0x10,
    SignPosition = 0x11,
    MandatoryFill = 0x14,
    FieldMinusNotAllowed = 0x16,
    FieldExitRequired = 0x18,
    DupNotAllowed = 0x19,
};

struct ReadStyle {
    bool allFields = false;
    bool nullsToBlanks = false;
    bool stripTrailingNulls = false;
    bool withAddresses = false;
};
inline constexpr ReadStyle ALL_FIELDS{.allFields = true, .nullsToBlanks = true};
inline constexpr ReadStyle MODIFIED_FIELDS{.nullsToBlanks = true, .stripTrailingNulls = true, .withAddresses = true};
inline constexpr ReadStyle MODIFIED_FIELDS_WITH_NULLS{.stripTrailingNulls = true, .withAddresses = true};
inline constexpr ReadStyle MODIFIED_FIELDS_WHOLE{.withAddresses = true};

// Answers the pending read, unless a field rule refuses the key.
void ProcessAidKey(Session& s, uint8_t aid);
void ReportOperatorError(Session& s, OperatorError error);
void SendHelpInError(Session& s, uint8_t aid);
// A mandatory-fill field must be empty or full; otherwise this reports the error.
bool MandatoryFillCheck(Session& s, const FieldRecord& field);

void readImmediate(Session& s, ReadStyle style);
void readScreen(Session& s);
// Sends the commands that rebuild the screen, behind the one that the host will restore it with.
void SaveScreen(Session& s, uint8_t restoreCommand);
void sendQueryReply(Session& s);

}  // namespace tn5250
