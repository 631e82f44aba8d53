// The fields of the current format, its header, and the questions that reads and keys ask about them.
#pragma once

#include <array>
#include <vector>

#include "platform/kernel/bytes.h"
#include "tn5250/screen/screen_model.h"

namespace tn5250 {

enum class Shift { Alphanumeric, AlphabeticOnly, Numeric, NumericOnly, Katakana, DigitsOnly, InputOutput, Signed };
enum class Adjust { None = 0, RightZeroFill = 5, RightBlankFill = 6, MandatoryFill = 7 };
enum class Segment { Middle, Last, First, NotContinued };

struct FormatWord {
    static constexpr uint8_t PRESENT = 0x40, BYPASS = 0x20, DUP_ENABLE = 0x10, MODIFIED = 0x08;
    static constexpr uint8_t AUTO_ENTER = 0x80, EXIT_REQUIRED = 0x40, MONOCASE = 0x20, MANDATORY_ENTER = 0x08;
    static constexpr uint8_t CODE = 0x07;
    static constexpr bool startsWith(uint8_t byte) { return byte >= 0x40 && byte <= 0x7F; }

    bool bypass() const { return first & BYPASS; }
    bool dupEnable() const { return first & DUP_ENABLE; }
    bool modified() const { return first & MODIFIED; }
    Shift shift() const { return Shift(first & CODE); }
    bool isSigned() const { return shift() == Shift::Signed; }
    bool autoEnter() const { return second & AUTO_ENTER; }
    bool exitRequired() const { return second & EXIT_REQUIRED; }
    bool monocase() const { return second & MONOCASE; }
    bool mandatoryEnter() const { return second & MANDATORY_ENTER; }
    Adjust adjust() const { return Adjust(second & CODE); }
    bool rightAdjust() const { return adjust() == Adjust::RightZeroFill || adjust() == Adjust::RightBlankFill; }

    uint8_t first = 0;
    uint8_t second = 0;
};

struct ControlWord {
    enum : uint8_t { Continued = 0x86, Progression = 0x88, Highlight = 0x89, Pointer = 0x8A, SelfCheck = 0xB1 };
    enum : uint8_t { Modulus11 = 0x40, Modulus10 = 0xA0 };
    static constexpr bool startsWith(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

    uint8_t type = 0;
    uint8_t data = 0;
};

struct FieldRecord {
    int FieldLength() const { return end - start; }
    // The data leaves out a signed field's sign position.
    int dataEnd() const { return format.isSigned() ? end - 1 : end; }
    bool isInput() const { return !format.bypass(); }
    bool isContinued() const { return segment != Segment::NotContinued; }
    bool startsGroup() const { return segment == Segment::First || !isContinued(); }
    bool endsGroup() const { return segment == Segment::Last || !isContinued(); }
    bool HasHighlight() const { return highlightAttribute != 0; }
    bool IsOrdinaryField() const { return !scrollBar; }
    bool IsRemovedConstructField() const { return scrollBar && format.bypass(); }

    int start = -1;
    int end = -1;
    uint8_t attribute = attribute::NORMAL;
    FormatWord format{1, 0};
    std::vector<ControlWord> controlWords;
    Segment segment = Segment::NotContinued;
    bool scrollBar = false;
    uint8_t highlightAttribute = 0;
    bool highlightedNumeric = false;
    uint8_t pointerAid = 0;
    uint8_t progressionNumber = 0;
    int progressionTarget = NO_FIELD;
    int progressionSource = NO_FIELD;
};

// A scroll bar, known by its first cell.
struct DisplayConstruct {
    Place corner;
    int field;
};

class FormatTable {
public:
    static constexpr size_t HEADER_SIZE = 7;

    FormatTable() { ClearFormatTable(); }

    void SetFormatSize(ScreenSize size) { size_ = size; }
    void ClearFormatTable();
    void SetHeader(kernel::ByteSpan bytes);
    kernel::ByteSpan GetHeader() const { return header_; }
    int ErrorRowStart() const;
    bool KeyReturnsData(uint8_t aid) const;
    // Whether a cursor key that lands outside every field goes on to one.
    bool HeaderFlag10() const;

    int DefineField(FormatWord format, int start, int length, uint8_t attributeByte);
    // False when the word does not suit the field.
    bool ApplyFieldControlWords(int index, ControlWord word);
    void ResolveFieldLinks();
    void CreateConstruct(Place corner, int start, int end, bool modified);
    // Gives the field of the scroll bar that was there.
    int RemoveConstructAt(Place corner);
    int constructFieldAt(Place corner) const;

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // An index out of range gives a default record.
    const FieldRecord& operator[](int index) const;
    int FieldStartingAt(int position) const;
    int FirstSegment(int index) const;
    int LastSegment(int index) const;

    bool AnyFieldModified() const { return anyModified_; }
    void SetFieldModified(int index);
    void ResetModifiedNonBypass();
    void ResetModifiedAll();

    // Every field once, from the one that the header names.
    std::vector<int> readingOrder() const;

    int FirstInputField() const;
    int LastInputField() const;
    int NextInputField(int position) const;
    int PreviousInputField(int position) const;
    int NextFieldAfter(int position) const { return FieldAtOrAfter(position + 1); }
    int PreviousFieldBefore(int position) const;
    int FieldAtOrAfter(int position) const;
    int FieldAtOrBefore(int position) const;
    int NextTabField(int index, int position) const;
    int PreviousTabField(int index, int position) const;
    int FieldOnRowForward(int position, int column) const;
    int FieldOnRowBackward(int position, int column) const;

private:
    template <class Test>
    int first(Test test, int otherwise = NO_FIELD) const;
    template <class Test>
    int last(Test test, int otherwise = NO_FIELD) const;
    int append(FieldRecord field);
    bool applyContinued(FieldRecord& field, uint8_t data) const;
    int progressionField(int number) const;
    int nearestOnRow(int index, int step, int column) const;

    ScreenSize size_ = STANDARD_SIZE;
    std::array<uint8_t, HEADER_SIZE> header_{};
    int readStart_ = 0;
    bool anyModified_ = false;
    std::vector<FieldRecord> fields_;
    std::vector<DisplayConstruct> constructs_;
};

}  // namespace tn5250
