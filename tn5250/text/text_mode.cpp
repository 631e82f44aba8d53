#include "tn5250/text/text_mode.h"

namespace tn5250 {
namespace {

class Mode final : public TextAssist {
public:
    void off(Session& s) const override { TextAssistOff(s); }
    void takeStructuredField(Session& s, kernel::ByteReader& in) const override { ProcessTextStructuredField(s, in); }
    SavedRow saveRow(Session& s, int row) const override { return SaveRow(s, row); }
    void appendTextPlane(Session& s, int offset, int count) const override { AppendTextPlane(s, offset, count); }
    void saveTextScreen(Session& s) const override { SaveTextScreen(s); }
    void runKey(Session& s) const override { runTextKey(s); }
};

}  // namespace

const TextAssist& textAssist() {
    static const Mode mode;
    return mode;
}

}  // namespace tn5250
