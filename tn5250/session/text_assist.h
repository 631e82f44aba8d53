// What the data stream and the field-mode keys ask of text-assist mode, which stands above them in tn5250/text. A
// session is given the mode when it is made (text::textAssist()), so that the layers below call up through this alone.
#pragma once

#include "platform/kernel/bytes.h"
#include "tn5250/session/text_state.h"

namespace tn5250 {

struct Session;

class TextAssist {
public:
    virtual ~TextAssist() = default;
    // Ends the mode, and gives the keys back to key table A.
    virtual void off(Session& s) const = 0;
    // A structured field that only the mode knows; it takes the rest of the record.
    virtual void takeStructuredField(Session& s, kernel::ByteReader& in) const = 0;
    virtual SavedRow saveRow(Session& s, int row) const = 0;
    virtual void appendTextPlane(Session& s, int offset, int count) const = 0;
    // Appends the structured fields that rebuild the text screen.
    virtual void saveTextScreen(Session& s) const = 0;
    // Runs the current key entry by key table B.
    virtual void runKey(Session& s) const = 0;
};

}  // namespace tn5250
