// The state of text-assist mode, in which the host lays out a word-processing screen and the operator edits its lines
// locally. The text itself lies in the screen model's character plane.
#pragma once

#include <optional>
#include <vector>

#include "platform/kernel/bytes.h"
#include "tn5250/screen/attribute.h"
#include "tn5250/screen/geometry.h"

namespace tn5250 {

struct TextCellRecord {
    enum : uint16_t { WordEnd = 0x100, InWord = 0x104 };

    uint8_t ScreenAttribute = attribute::NORMAL;
    bool HasScreenAttribute = false;  // it starts here, rather than being inherited
    uint16_t TextAttribute = 0;       // only kept for the host
    bool HasTextAttribute = false;
};

struct TextScreenFormat {
    bool MarginBoundText = false, LeftTagArea = false, RightTagArea = false, HostCursorControl = true;
    bool Restricted = false, KeepScreen = false, FormatValid = true, NoHeaderRows = false, AlternateTables = false;
    int HeaderCount = 6, TextLines = 21, StatusRow = 1, ScaleRow = 2, PrefixWidth = 3, PitchColumn = 0;
    int FirstTextRow = 3, LastTextRow = 23, PromptRow = 24;
};

struct TextLineRecord {
    // The three flag bytes of a line's header, in one word.
    enum Flag : uint32_t {
        ClearFirst = 0x800000,
        HeaderLine = 0x400000,
        NonTextLine = 0x200000,
        Modified = 0x100000,
        ModifiedInMargins = 0x080000,
        NoWrap = 0x040000,
        NewLineOnWrap = 0x020000,
        PromptOnEntry = 0x8000,
        InRequiredTabField = 0x4000,
        InTabField = 0x2000,
        LineFlagB10 = 0x1000,
        LineFlagB08 = 0x0800,
        LineFlagC08 = 0x08,
        AddedAttributeEnd = 0x04,
        LineFlagC02 = 0x02,
        LineFlagC01 = 0x01,
    };
    static constexpr uint32_t KEPT_FLAGS = 0xFEFF0F;

    bool has(uint32_t any) const { return flags & any; }
    bool isBody() const { return !has(HeaderLine | NonTextLine); }
    int LineSpacing() const { return flags >> 8 & 7; }  // in half lines
    int number() const { return DocLineNumber << 8 | DocLineSub; }

    uint32_t flags = NonTextLine;
    uint16_t Row = 0, HostValue = 0, DocLineNumber = 0;
    uint8_t DocLineSub = 0, Indent1 = 0, Indent2 = 0, FormatId = 0;
};

struct FormatPair {
    // clang-format off
    enum Code : uint8_t {
        LeftMargin = 1, RightMargin, LeftTab, RightTab, CentreTab, PeriodTab, CommaTab, ColonTab, OtherTab, Centre, Edge,
        Pitch,
    };
    // clang-format on
    bool isTabStop() const { return code >= LeftTab && code <= OtherTab; }

    uint8_t column;
    uint8_t code;
};

struct FormatLine {
    enum : uint8_t { HideLeft = 0x80, HideRight = 0x40, Reserved = 0x20 };

    uint8_t flags = 0;
    uint8_t id = 0;
    std::vector<FormatPair> pairs;
};

enum TableKind { AUDIT_WINDOW, COMMAND_KEYS, ERROR_MESSAGES, PITCHES, TABLE_KINDS };

// The four tables that the host loads, each in two sets. A set holds its entries as they came, each led by its own
// length byte, and a zero length byte after the last.
class HostTextTable {
public:
    static constexpr uint8_t NO_ID = 0xFF;
    static constexpr int BOTH_SETS = 2;
    static constexpr std::array<size_t, TABLE_KINDS> CAPACITY = {512, 384, 768, 64};

    HostTextTable();

    // Ids up to 0x7F load set 0, the others set 1; NO_ID stands for both.
    static int TableSetFor(uint8_t id);
    uint8_t LoadedTableId(int set, TableKind kind) const { return HostTableIds[kind][set]; }
    void SetLoadedTableId(int set, TableKind kind, uint8_t id) { HostTableIds[kind][set] = id; }
    std::span<const uint8_t> TableBase(int set, TableKind kind) const { return sets_[kind][set]; }
    // Writes that would pass the end of the set are dropped.
    void PutTableByte(int set, TableKind kind, size_t offset, uint8_t value);
    void CopyIntoTable(int set, TableKind kind, kernel::ByteSpan source, size_t offset, size_t count);
    void emptySet(int set, TableKind kind) { std::ranges::fill(sets_[kind][set], 0); }
    // Counted up to a zero length byte or the end of the set.
    int PitchEntryCount(int set) const;
    // Each entry without its length byte.
    std::vector<kernel::ByteSpan> entries(int set, TableKind kind) const;

    std::array<std::array<uint8_t, 2>, TABLE_KINDS> HostTableIds;

private:
    std::array<std::array<kernel::Bytes, 2>, TABLE_KINDS> sets_;
};

struct PendingBlock {
    bool HostDeletesBlock = false, ResetSendsCancel = false, DeleteConfirmFlag = false, HostSearches = false;
    bool HostFlag02 = false, KeepInsertOnReset = false, PendingOpsLocked = false;
    // The marked position's screen attribute and text byte, and the next position's screen attribute.
    uint8_t markAttribute = 0, markByte = 0, nextAttribute = 0;
    uint16_t MarkRow = 0, MarkColumn = 0;
};

struct SavedRow {
    kernel::Bytes text;
    std::vector<TextCellRecord> cells;
};

// What the mode is doing, and what it has on the screen. A saved screen and the pending-data field carry most of these
// as the bits of their state bytes.
struct TextFlags {
    bool hasPendingOperation() const { return PendingType3 || PendingType4 || PendingType5; }
    void clearPendingOperations() { PendingType3 = PendingType4 = PendingType5 = false; }

    bool TextFormatDefined = false;  // the mode is on, with its own key table
    bool TextInsertMode = true, PromptLineActive = false, ErrorLineShown = false, FindMode = false;
    bool PendingType3 = false, PendingType4 = false, PendingType5 = false;
    bool TextReadPending = false, AidWaiting = false, DeleteConfirmed = false, HalfLineFlag = false;
    bool EntryPromptShown = false, MarkShown = false;
};

struct TextState {
    using LineTable = ClippedArray<TextLineRecord, ALTERNATE_SIZE.rows + 2>;  // by row; a missing row is non-text

    TextState() { AllocateTextBuffers(ALTERNATE_SIZE.positions()); }

    // One cell for each position of the largest screen and one behind it, all cleared.
    void AllocateTextBuffers(int size);
    // The entries of the set that the format chose.
    std::vector<kernel::ByteSpan> table(TableKind kind) const { return tables.entries(format.AlternateTables, kind); }

    // The mode's state is open to its own code; these are what the data stream's commands ask of it by name.
    bool IsTextFormatDefined() const { return flags.TextFormatDefined; }
    void SetTextFormatDefined(bool on) { flags.TextFormatDefined = on; }
    void SetErrorLineShown(bool shown) { flags.ErrorLineShown = shown; }
    void CopyLineRecord(int row, TextLineRecord& out) const { out = lines[row]; }
    void StoreLineRecord(const TextLineRecord& record, int row) { lines[row] = record; }

    TextFlags flags;
    TextScreenFormat format;
    Plane<TextCellRecord> cells;
    LineTable lines;
    std::vector<FormatLine> FormatLineTable;
    uint8_t RulerOffset = 0;
    HostTextTable tables;
    PendingBlock pending;

    uint8_t RequiredCarrierReturn = 0x06;
    uint8_t LastSearchCode = 0, PromptAid = 0, PendingAid = 0, LastAidCode = 0;
    int HomePosition = 0, PromptInputStart = 0, LineNumberBase = 0;
    std::optional<int> ShownLineNumber, ShownFormatId;
    SavedRow SavedPromptRow;
};

}  // namespace tn5250
