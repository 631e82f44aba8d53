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
    uint16_t TextAttribute = 0;       // only kept for the host; 0 for none
};

struct TextScreenFormat {
    bool MarginBoundText = false, LeftTagArea = false, RightTagArea = false, HostCursorControl = true;
    bool Restricted = false, KeepScreen = false, NoHeaderRows = false, AlternateTables = false;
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
        AddedAttributeEnd = 0x04,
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

struct HostTextTable {
    static constexpr uint8_t NO_ID = 0xFF;

    uint8_t id = NO_ID;
    std::vector<kernel::Bytes> entries;  // without their length bytes
};

struct PendingBlock {
    bool HostDeletesBlock = false, ResetSendsCancel = false, DeleteConfirmFlag = false, HostSearches = false;
    bool KeepInsertOnReset = false, PendingOpsLocked = false;
    uint8_t markAttribute = 0, markByte = 0, nextAttribute = 0;
    Place mark;
};

struct SavedRow {
    kernel::Bytes text;
    std::vector<TextCellRecord> cells;
};

struct TextState {
    bool hasPendingOperation() const { return PendingType3 || PendingType4 || PendingType5; }
    void clearPendingOperations() { PendingType3 = PendingType4 = PendingType5 = false; }
    const auto& table(TableKind kind) const { return tables[kind][format.AlternateTables].entries; }

    bool TextFormatDefined = false;  // the mode is on, with its own key table
    TextScreenFormat format;
    Plane<TextCellRecord> cells;
    ClippedArray<TextLineRecord, ALTERNATE_SIZE.rows + 2> lines;  // by row; a missing row is a non-text line
    std::vector<FormatLine> FormatLineTable;
    uint8_t RulerOffset = 0;
    std::array<std::array<HostTextTable, 2>, TABLE_KINDS> tables;
    PendingBlock pending;

    bool TextInsertMode = true, PromptLineActive = false, ErrorLineShown = false, FindMode = false;
    bool PendingType3 = false, PendingType4 = false, PendingType5 = false;
    bool TextReadPending = false, AidWaiting = false, DeleteConfirmed = false, HalfLineFlag = false;
    bool EntryPromptShown = false;
    uint8_t RequiredCarrierReturn = 0x06;
    uint8_t LastSearchCode = 0, PromptAid = 0, PendingAid = 0, LastAidCode = 0;
    int HomePosition = 0, PromptInputStart = 0, LineNumberBase = 0;
    std::optional<int> ShownLineNumber, ShownFormatId;
    SavedRow SavedPromptRow;
};

}  // namespace tn5250
