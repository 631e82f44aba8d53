#include "tn5250/screen/format_table.h"

#include "tn5250/screen/sense.h"

namespace tn5250 {
namespace {

enum HeaderByte { FLAGS = 0, READ_START = 2, ERROR_ROW = 3, KEY_MASK = 4 };
constexpr uint8_t CURSOR_TO_FIELDS_ONLY = 0x10;
constexpr int MOST_FIELDS = 500;
constexpr size_t MOST_CONSTRUCTS = 128;
constexpr size_t CONTROL_WORDS_KEPT = 8;

void applyHighlight(FieldRecord& field, uint8_t data) {
    constexpr uint8_t IGNORE = 0x40, NUMERIC = 0x20;
    if ((data & IGNORE) || field.start == 0 || field.format.bypass()) return;
    if (data & NUMERIC) {
        if (field.format.shift() != Shift::InputOutput) return;
        field.highlightedNumeric = true;
    }
    field.highlightAttribute = (data & attribute::LAST) | attribute::NORMAL;
}

void applyPointerAid(FieldRecord& field, uint8_t aid) {
    constexpr uint8_t OTHERS[] = {Aid::AutoEnter, Aid::Clear,    Aid::RollLeft, Aid::RollRight, Aid::Enter,
                                  Aid::Help,      Aid::RollDown, Aid::RollUp,   Aid::Print,     Aid::RecordBackspace};
    constexpr uint8_t FIRST_APPLICATION_AID = 0x70, LAST_APPLICATION_AID = 0x7F;
    const bool ofApplication = aid >= FIRST_APPLICATION_AID && aid <= LAST_APPLICATION_AID;
    if (commandKeyOf(aid) || std::ranges::count(OTHERS, aid) || (ofApplication && field.isInput())) {
        field.pointerAid = aid;
    }
}

bool isInput(const FieldRecord& field) {
    return field.isInput();
}
bool isEntry(const FieldRecord& field) {
    return field.isInput() && !field.IsScrollBar();
}
bool isTabStop(const FieldRecord& field) {
    return isEntry(field) && field.startsGroup();
}

}  // namespace

template <class Test>
int FormatTable::first(Test test, int otherwise) const {
    const auto found = std::ranges::find_if(fields_, test);
    return found == fields_.end() ? otherwise : static_cast<int>(found - fields_.begin());
}

template <class Test>
int FormatTable::last(Test test, int otherwise) const {
    const auto found = std::find_if(fields_.rbegin(), fields_.rend(), test);
    return found == fields_.rend() ? otherwise : static_cast<int>(fields_.rend() - found) - 1;
}

void FormatTable::ClearFormatTable() {
    // The constructs' field records go with the table, so the constructs go too; the caller empties the plane.
    fields_.clear();
    constructs_.clear();
    readStart_ = 0;
    anyModified_ = false;
    header_[FLAGS] = 0;
    header_[ERROR_ROW] = size_.rows;
    std::fill(header_.begin() + KEY_MASK, header_.end(), 0);
}

void FormatTable::SetHeader(kernel::ByteSpan bytes) {
    header_ = {};
    std::ranges::copy(bytes.first(std::min(bytes.size(), HEADER_SIZE)), header_.begin());
    if (header_[ERROR_ROW] == 0 || header_[ERROR_ROW] > size_.rows) header_[ERROR_ROW] = size_.rows;
    readStart_ = header_[READ_START];
}

int FormatTable::ErrorRowStart() const {
    return size_.rowStart(header_[ERROR_ROW]);
}

bool FormatTable::KeyReturnsData(uint8_t aid) const {
    const int key = commandKeyOf(aid);
    const unsigned mask = header_[KEY_MASK] << 16 | header_[KEY_MASK + 1] << 8 | header_[KEY_MASK + 2];
    return key != 0 && !(mask >> (key - 1) & 1);
}

bool FormatTable::HeaderFlag10() const {
    return header_[FLAGS] & CURSOR_TO_FIELDS_ONLY;
}

int FormatTable::DefineField(FormatWord format, int start, int length, uint8_t attributeByte) {
    require(length >= (format.isSigned() ? 2 : 1), Sense::FieldLength);
    require(start + length <= size_.positions(), Sense::FieldPastScreen);
    anyModified_ |= format.modified();
    if (const int same = FieldStartingAt(start); same != NO_FIELD) {
        fields_[same].format = format;
        return same;
    }
    for (const FieldRecord& field : fields_) {
        if (!field.startsGroup()) continue;
        require(field.start < start, Sense::FieldOrder);
        require(field.end <= start, Sense::FieldLength);
    }
    return append({start, start + length, attributeByte, format});
}

int FormatTable::append(FieldRecord field) {
    require(FieldCount() < MOST_FIELDS, Sense::FormatTableFull);
    fields_.push_back(std::move(field));
    return FieldCount() - 1;
}

bool FormatTable::ApplyFieldControlWords(int index, ControlWord word) {
    FieldRecord& field = fields_[index];
    if (field.controlWords.size() < CONTROL_WORDS_KEPT) field.controlWords.push_back(word);
    switch (word.type) {
        case ControlWord::Continued: return applyContinued(field, word.data);
        case ControlWord::SelfCheck: return word.data == ControlWord::Modulus10 || word.data == ControlWord::Modulus11;
        case ControlWord::Progression: field.progressionNumber = word.data; break;
        case ControlWord::Highlight: applyHighlight(field, word.data); break;
        case ControlWord::Pointer: applyPointerAid(field, word.data); break;
    }
    return true;
}

bool FormatTable::applyContinued(FieldRecord& field, uint8_t data) const {
    constexpr Segment SEGMENTS[] = {Segment::First, Segment::Last, Segment::Middle};
    if (data > std::size(SEGMENTS)) return true;
    if (data == 0 || size_.rowOf(field.start) != size_.rowOf(field.end - 1)) return false;
    field.segment = SEGMENTS[data - 1];
    return field.segment != Segment::First ||
           (!field.format.isSigned() && field.format.adjust() == Adjust::None && readStart_ == 0);
}

int FormatTable::progressionField(int number) const {
    return first(
        [&](const FieldRecord& field) { return !field.IsScrollBar() && field.startsGroup() && --number == 0; });
}

void FormatTable::ResolveFieldLinks() {
    for (int i = 0; i < FieldCount(); ++i) {
        if (fields_[i].progressionNumber == 0) continue;
        const int target = fields_[i].progressionTarget = progressionField(fields_[i].progressionNumber);
        if (target != NO_FIELD) fields_[target].progressionSource = i;
    }
    for (int i = 0; i < FieldCount(); ++i) {
        FieldRecord& field = fields_[i];
        const FieldRecord& head = fields_[FirstSegment(i)];
        field.highlightAttribute = head.highlightAttribute;
        field.pointerAid = head.pointerAid;
        field.format = head.format;
        field.progressionTarget = head.progressionTarget;
        field.progressionSource = head.progressionSource;
    }
}

int FormatTable::CreateConstruct(DisplayConstruct definition, int start, int end, bool modified) {
    require(constructs_.size() < MOST_CONSTRUCTS, Sense::FormatTableFull);
    auto* same = const_cast<DisplayConstruct*>(constructAt(definition.topLeft, definition.kind));
    if (same) {
        same->scrollData = std::move(definition.scrollData);
    } else {
        // The shift refuses typing.
        const FormatWord format{FormatWord::PRESENT | static_cast<uint8_t>(Shift::InputOutput)};
        definition.fieldCount = 1;
        definition.firstField = append({.start = start, .end = end, .format = format, .construct = definition.kind});
        same = &constructs_.emplace_back(std::move(definition));
    }
    if (modified) SetFieldModified(same->firstField);
    return same->firstField;
}

const DisplayConstruct* FormatTable::constructAt(Place topLeft, ConstructKind kind) const {
    const auto found = std::ranges::find_if(
        constructs_, [&](const DisplayConstruct& c) { return c.topLeft == topLeft && c.kind == kind; });
    return found == constructs_.end() ? nullptr : &*found;
}

void FormatTable::RemoveConstructAt(Place topLeft, ConstructKind kind, Plane<int16_t>& fieldIndexes) {
    if (const DisplayConstruct* found = constructAt(topLeft, kind)) RemoveConstruct(*found, fieldIndexes);
}

void FormatTable::RemoveConstruct(const DisplayConstruct& construct, Plane<int16_t>& fieldIndexes) {
    for (int i = construct.firstField; i < construct.firstField + construct.fieldCount && inRange(i); ++i) {
        FieldRecord& field = fields_[i];
        // A vertical bar's span crosses other fields' rows, which keep theirs.
        std::ranges::replace(fieldIndexes.slice(field.start - 1, field.end + 1), i, NO_FIELD);
        field.end = field.start;
        field.format.first = (field.format.first & ~FormatWord::MODIFIED) | FormatWord::BYPASS;
    }
    std::erase_if(constructs_, [&](const DisplayConstruct& c) { return &c == &construct; });
}

void FormatTable::RemoveAllConstructs(Plane<int16_t>& fieldIndexes) {
    while (!constructs_.empty()) RemoveConstruct(constructs_.back(), fieldIndexes);
}

void FormatTable::ResetCursorRestriction() {
    restriction_ = {.top = 0, .bottom = size_.rows + 1, .left = 0, .right = size_.columns + 1};
}

size_t FormatTable::ScrollBarValue(int, std::span<uint8_t, SCROLL_BAR_VALUE_SIZE> value) const {
    std::ranges::fill(value, 0);
    return value.size();
}

size_t FormatTable::SelectionFieldData(int, kernel::Bytes&) const {
    return 0;
}

bool FormatTable::SelectionHasAvailableChoice(int index) const {
    return FirstAvailableChoice(index) != NO_FIELD;
}

bool FormatTable::ChoiceAvailable(int) const {
    return false;
}

int FormatTable::FirstAvailableChoice(int) const {
    return NO_FIELD;
}

int FormatTable::LastAvailableChoice(int) const {
    return NO_FIELD;
}

int FormatTable::NextChoice(int) const {
    return NO_FIELD;
}

int FormatTable::PreviousChoice(int) const {
    return NO_FIELD;
}

int FormatTable::ChoiceRight(int) const {
    return NO_FIELD;
}

int FormatTable::ChoiceLeft(int) const {
    return NO_FIELD;
}

int FormatTable::SelectChoiceByMnemonic(int, uint8_t) const {
    return NO_FIELD;
}

const FieldRecord& FormatTable::operator[](int index) const {
    static const FieldRecord NONE;
    return index >= 0 && index < FieldCount() ? fields_[index] : NONE;
}

int FormatTable::FieldStartingAt(int position) const {
    return first([&](const FieldRecord& field) { return field.start == position; });
}

int FormatTable::FirstSegment(int index) const {
    while (index > 0 && !(*this)[index].startsGroup()) --index;
    return index;
}

int FormatTable::LastSegment(int index) const {
    while (!(*this)[index].endsGroup() && !(*this)[index + 1].startsGroup()) ++index;
    return index;
}

void FormatTable::SetFieldModified(int index) {
    if (index < 0 || index >= FieldCount()) return;
    anyModified_ = true;
    for (int i = FirstSegment(index), end = LastSegment(index); i <= end; ++i) {
        fields_[i].format.first |= FormatWord::MODIFIED;
    }
}

// A bypass field may still be modified, so any of them keeps the table's flag up.
void FormatTable::ResetModifiedNonBypass() {
    anyModified_ = !std::ranges::all_of(fields_, isInput);
    for (FieldRecord& field : fields_) {
        if (field.isInput()) field.format.first &= ~FormatWord::MODIFIED;
    }
}

void FormatTable::ResetModifiedAll() {
    anyModified_ = false;
    for (FieldRecord& field : fields_) field.format.first &= ~FormatWord::MODIFIED;
}

uint16_t FormatTable::FieldFormatWord(int index) const {
    const FormatWord format = (*this)[index].format;
    return static_cast<uint16_t>(format.second << 8 | format.first);
}

bool FormatTable::ProgressionUsed() const {
    return std::ranges::any_of(fields_, [](const FieldRecord& field) { return field.progressionNumber != 0; });
}

void FormatTable::ClearFieldModified(int index) {
    if (inRange(index)) fields_[index].format.first &= ~FormatWord::MODIFIED;
}

// A start inside a continued field reads the field from its first segment.
int FormatTable::FirstFieldToRead() const {
    if (fields_.empty()) return NO_FIELD;
    return FirstSegment(readStart_ < FieldCount() ? readStart_ : 0);
}

// After a resequenced start the reading goes round the table once.
int FormatTable::NextFieldToRead(int index) const {
    const int first = FirstFieldToRead();
    for (int i = (index + 1) % FieldCount(); i != first; i = (i + 1) % FieldCount()) {
        if (fields_[i].startsGroup()) return i;
    }
    return NO_FIELD;
}

int FormatTable::FirstInputField() const {
    return first(isEntry);
}

int FormatTable::LastInputField() const {
    return last(isInput);
}

int FormatTable::NextInputField(int position) const {
    return first([&](auto& f) { return f.isInput() && f.startsGroup() && f.start > position; }, FirstInputField());
}

int FormatTable::PreviousInputField(int position) const {
    return last([&](auto& f) { return f.isInput() && f.startsGroup() && f.start < position; }, FieldCount() - 1);
}

int FormatTable::PreviousFieldBefore(int position) const {
    return last([&](auto& f) { return f.isInput() && f.start < position; }, FieldCount() - 1);
}

int FormatTable::FieldAtOrAfter(int position) const {
    return first([&](auto& f) { return f.isInput() && f.start >= position; }, first(isInput));
}

int FormatTable::FieldAtOrBefore(int position) const {
    return last([&](auto& f) { return f.isInput() && f.start <= position; }, LastInputField());
}

int FormatTable::NextTabField(int index, int position) const {
    const int after = index != NO_FIELD && isEntry((*this)[index]) ? (*this)[index].start : position;
    return first([&](auto& f) { return isTabStop(f) && f.start > after; }, FirstInputField());
}

int FormatTable::PreviousTabField(int index, int position) const {
    const int before = index != NO_FIELD && isEntry((*this)[index]) ? (*this)[FirstSegment(index)].start : position;
    return last([&](auto& f) { return isTabStop(f) && f.end <= before; }, last(isTabStop));
}

int FormatTable::FieldOnRowForward(int position, int column) const {
    return nearestOnRow(FieldAtOrAfter(size_.rowStart(size_.rowOf(position))), 1, column);
}

int FormatTable::FieldOnRowBackward(int position, int column) const {
    return nearestOnRow(FieldAtOrBefore(size_.rowStart(size_.rowOf(position) + 1) - 1), -1, column);
}

int FormatTable::nearestOnRow(int index, int step, int column) const {
    if (index == NO_FIELD) return index;
    const int row = size_.rowOf(fields_[index].start);
    const int target = size_.at(row, column);
    const auto distance = [&](int i) { return std::max({fields_[i].start - target, target - fields_[i].end + 1, 0}); };
    int nearest = index;
    for (int i = index; i >= 0 && i < FieldCount() && size_.rowOf(fields_[i].start) == row; i += step) {
        if (fields_[i].isInput() && distance(i) < distance(nearest)) nearest = i;
    }
    return nearest;
}

}  // namespace tn5250
