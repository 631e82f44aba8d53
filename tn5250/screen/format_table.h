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
// What an enhanced-display construct made of a field record.
enum class ConstructKind : uint8_t { None, ScrollBar, SelectionChoice };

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
    bool IsOrdinaryField() const { return construct == ConstructKind::None; }
    bool IsScrollBar() const { return construct == ConstructKind::ScrollBar; }
    bool IsSelectionChoice() const { return construct == ConstructKind::SelectionChoice; }
    bool IsRemovedConstructField() const { return !IsOrdinaryField() && format.bypass(); }

    int start = -1;
    int end = -1;
    uint8_t attribute = attribute::NORMAL;
    FormatWord format{1, 0};
    std::vector<ControlWord> controlWords;
    Segment segment = Segment::NotContinued;
    ConstructKind construct = ConstructKind::None;
    uint8_t highlightAttribute = 0;
    bool highlightedNumeric = false;
    uint8_t pointerAid = 0;
    uint8_t progressionNumber = 0;
    int progressionTarget = NO_FIELD;
    int progressionSource = NO_FIELD;
};

// A scroll bar, known by its corner and kind. Its field records follow each other in the table.
struct DisplayConstruct {
    static constexpr size_t SCROLL_DATA_SIZE = 36;

    Place topLeft;  // rows and columns count from 1
    Place bottomRight;
    int fieldCount = 1;
    int firstField = NO_FIELD;
    ConstructKind kind = ConstructKind::ScrollBar;
    kernel::Bytes scrollData;  // the structured field's first bytes, as many as came
};

// The rows and columns between which the cursor may move; beyond the screen on every side when nothing restricts it.
struct CursorRestriction {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

class FormatTable {
public:
    static constexpr size_t HEADER_SIZE = 7;

    FormatTable() {
        ResetCursorRestriction();
        ClearFormatTable();
    }

    void SetFormatSize(ScreenSize size) { size_ = size; }
    ScreenSize FormatSize() const { return size_; }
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

    // The construct's field records span [start, end). Gives the index of its first field record.
    int CreateConstruct(DisplayConstruct definition, int start, int end, bool modified);
    const DisplayConstruct* constructAt(Place topLeft, ConstructKind kind) const;
    // The removed construct's field records stay, as empty bypass fields that nothing shows or sends.
    void RemoveConstructAt(Place topLeft, ConstructKind kind, Plane<int16_t>& fieldIndexes);
    void RemoveConstruct(const DisplayConstruct& construct, Plane<int16_t>& fieldIndexes);
    void RemoveAllConstructs(Plane<int16_t>& fieldIndexes);
    // No window is kept, so there is none to remove.
    void RemoveWindow(Place) {}
    size_t constructCount() const { return constructs_.size(); }

    void ResetCursorRestriction();
    int CursorRestrictionTop() const { return restriction_.top; }
    int CursorRestrictionBottom() const { return restriction_.bottom; }
    int CursorRestrictionLeft() const { return restriction_.left; }
    int CursorRestrictionRight() const { return restriction_.right; }

    // Bytes that a read reports for a scroll bar: its value, which never moves.
    static constexpr size_t SCROLL_BAR_VALUE_SIZE = 4;
    size_t ScrollBarValue(int index, std::span<uint8_t, SCROLL_BAR_VALUE_SIZE> value) const;
    // Selection fields are checked and skipped, so no choice record exists and every query finds none.
    size_t SelectionFieldData(int index, kernel::Bytes& data) const;
    bool SelectionHasAvailableChoice(int index) const;
    bool ChoiceAvailable(int index) const;
    int FirstAvailableChoice(int index) const;
    int LastAvailableChoice(int index) const;
    int NextChoice(int index) const;
    int PreviousChoice(int index) const;
    int ChoiceRight(int index) const;
    int ChoiceLeft(int index) const;
    int SelectChoiceByMnemonic(int index, uint8_t character) const;

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // An index out of range gives a default record.
    const FieldRecord& operator[](int index) const;
    int FieldStart(int index) const { return inRange(index) ? fields_[index].start : NO_FIELD; }
    int FieldEnd(int index) const { return inRange(index) ? fields_[index].end : NO_FIELD; }
    int FieldLength(int index) const { return inRange(index) ? fields_[index].FieldLength() : NO_FIELD; }
    uint8_t FieldAttribute(int index) const { return (*this)[index].attribute; }
    // The first wire byte is the low byte.
    uint16_t FieldFormatWord(int index) const;
    Segment ContinuedKind(int index) const { return (*this)[index].segment; }
    int NextFieldIndex(int index) const { return inRange(index + 1) ? index + 1 : NO_FIELD; }
    int PreviousFieldIndex(int index) const { return inRange(index - 1) ? index - 1 : NO_FIELD; }
    int FieldStartingAt(int position) const;
    int FirstSegment(int index) const;
    int LastSegment(int index) const;
    int ProgressionTarget(int index) const { return (*this)[index].progressionTarget; }
    int ProgressionSource(int index) const { return (*this)[index].progressionSource; }
    uint8_t HighlightAttribute(int index) const { return (*this)[index].highlightAttribute; }
    bool IsHighlightedNumeric(int index) const { return (*this)[index].highlightedNumeric; }
    uint8_t PointerAid(int index) const { return (*this)[index].pointerAid; }
    bool IsSelectionChoice(int index) const { return (*this)[index].IsSelectionChoice(); }
    bool IsScrollBar(int index) const { return (*this)[index].IsScrollBar(); }
    // Whether some field carries a cursor progression word.
    bool ProgressionUsed() const;
    // Whether the format has no field that takes input.
    bool NoInputField() const { return FirstInputField() == NO_FIELD; }

    bool AnyFieldModified() const { return anyModified_; }
    void SetAnyFieldModified() { anyModified_ = true; }
    void SetFieldModified(int index);
    void ClearFieldModified(int index);
    void ResetModifiedNonBypass();
    void ResetModifiedAll();

    // Every field is read at most once, from the one that the header names.
    int FirstFieldToRead() const;
    // After the last, NO_FIELD.
    int NextFieldToRead(int index) const;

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
    bool inRange(int index) const { return index >= 0 && index < FieldCount(); }

    ScreenSize size_ = STANDARD_SIZE;
    std::array<uint8_t, HEADER_SIZE> header_{};
    int readStart_ = 0;
    bool anyModified_ = false;
    std::vector<FieldRecord> fields_;
    std::vector<DisplayConstruct> constructs_;  // in the order they were defined
    CursorRestriction restriction_;
};

}  // namespace tn5250
