// The operations of text-assist mode on a session. An editor holds no state of its own; one is made for each key or
// structured field.
#pragma once

#include <utility>

#include "tn5250/keys/key_function.h"
#include "tn5250/text/text_mode.h"

namespace tn5250::text {

// clang-format off
enum Symbol : uint8_t {
    EMPTY = 0x00, REQUIRED_TAB = 0x02, CARRIER_RETURN = 0x03, TAB_SYMBOL = 0x05, LINE_GUARD = 0x07, PAGE_END = 0x0C,
    STOP_GUARD = 0x1A, DUP_SYMBOL = 0x1C, STOP_CODE = 0x1E, REQUIRED_SPACE = 0x41, SYLLABLE_HYPHEN = 0xCA, GUARD = 0xFC,
};
// What a reply asks of the host, besides the AIDs of field mode.
enum Request : uint8_t {
    OVERFLOW_LINE = 0xD3, ALT_D, SYMBOLS_PROMPT, STOP_CODE_KEY, NEED_LINE, REQUIRED_TAB_PAST_END, PAST_LEFT, PAST_RIGHT,
    PAST_BOTTOM, PAST_TOP, TYPED_PAST_END, TAB_PAST_END = 0xDF, NEXT_STOP_CODE, AREA_FILLING = 0xE2, DUP_KEY, CANCEL,
    TOP_OF_PAGE, BOTTOM_OF_PAGE, PAGE_END_KEY, DELETE_KEY, LINE_BEGIN, LINE_END, SEARCH, HOME_KEY, CENTRE_KEY,
    CARRIER_RETURN_KEY, REQUIRED_RETURN_KEY,
};
enum SpecialKey : uint8_t { SYMBOLS_ENTRY = 0xFB, ON_ENTRY, UNUSED_ENTRY, DELETE_ENTRY, HOME_ENTRY };
enum class KeyAction : uint8_t { Prompt = 1, Find, Pending3, Pending4, Pending5, Hyphen, Show };
enum class Refusal : uint8_t {
    Undefined = 0, NoRoom = 0x70, AlreadyPending, BadPosition, Protected, InPrompt, NotFound, NoLine, NotAllowed,
};
// clang-format on

class Editor;
using TextKeyHandler = void (*)(Editor&);
// Key table B: what each key function does while text-assist mode has the keyboard.
extern const std::array<TextKeyHandler, KEY_FUNCTION_COUNT> TextKeyTable;
bool IsControlSymbol(uint8_t c);

using Line = TextLineRecord;

enum FormatLineFlagIndex { HIDE_LEFT, HIDE_RIGHT };

// What the scale line shows under its markers, from the ruler offset on.
constexpr std::string_view RULER =
    "....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....8....:....9....:...10....:...11...."
    ":...12....:..."
    "13....:...14....:...15....:...16....:...17....:...18....:...19....:...20....:...21....:...22....:...23....:...24.."
    "..:...25....:.";

constexpr bool isTab(uint8_t c) {
    return c == TAB_SYMBOL || c == REQUIRED_TAB;
}
// These keep their place against deletion; STOP_GUARD only against typing.
constexpr bool isGuard(uint8_t c) {
    return c == LINE_GUARD || c == DUP_SYMBOL || c == GUARD;
}
constexpr bool blocksTyping(uint8_t c) {
    return isGuard(c) || c == STOP_GUARD;
}

// A row's places, as positions.
struct Margins {
    bool contain(int position) const { return position >= left && position <= right; }

    int start, left, indented, right, lastColumn;
    bool hasLeft, hasRight;
};

class Editor {
public:
    explicit Editor(Session& session) : s(session), t(session.text), format(t.format), size(s.screen.size()) {}

    // text_lines.cpp
    uint8_t& at(int position) const { return s.screen.characters[position]; }
    int cursor() const { return s.screen.cursor(); }
    int row() const { return size.rowOf(cursor()); }
    Line& line(int r) const { return t.lines[r]; }
    void SetTextCursor(int position) { s.screen.SetCursorAddress(position); }
    const FormatLine& FindFormatLine(int r) const;
    bool HasFormatCode(int r, uint8_t code) const;
    // `which` counts the format line's flags from the top: HIDE_LEFT, HIDE_RIGHT, then the third.
    bool FormatLineFlag(int which, int r) const;
    int LeftMargin(int r) const;
    int RightMargin(int r) const;
    int EffectiveLeftMargin(int r, int margin) const;
    Margins margins(int r) const;
    bool IsInPrefixArea(int position) const;
    bool inBodyText(bool orPrefix) const;
    bool endsLine(uint8_t c) const;
    int lastFilled(int from, int to) const;
    bool holds(int from, int to, bool (*test)(uint8_t)) const;
    std::optional<FormatPair> stopAfter(int position, int limit) const;
    int NextTabStop(int position) const;
    void MoveTextBytes(int from, int length, int by);
    void erase(int from, int to);
    void startAttribute(int position, uint8_t attributeByte) {
        t.cells[position].ScreenAttribute = attributeByte, t.cells[position].HasScreenAttribute = true;
    }
    void put(int position, kernel::ByteSpan bytes);
    void MarkLineModified(int position);
    void RestoreRow(int r, const SavedRow& saved);
    void RecheckAttributeEnd(int r);
    void RemoveAddedAttributeEnd(int r);
    void setInsertMode(bool on) { s.display.SetInsertMode(t.flags.TextInsertMode = on); }
    void ShowTextOperatorError(Refusal refusal);
    // Shows the error when the condition holds, and tells whether it did.
    bool refuse(bool condition, Refusal refusal);
    // The status row and the scale line, which the after-move update begins with.
    void ShowStatusAndScale();
    void ShowAuditWindow();
    void ShowLineNumber();
    void ShowPitch();
    void ShowScaleLine();
    void AfterMoveUpdate();

    // text_fields.cpp
    void SendTextAid(uint8_t code);

    // text_typing.cpp
    void TypeTextCharacter(uint8_t c);
    void ReplaceCharacter(uint8_t c);
    void answerPromptWith(uint8_t symbol);
    void InsertTabSymbol(uint8_t symbol);
    void InsertLineEndSymbol(uint8_t symbol);
    void DeleteLeft();
    void CentreLine();
    void SetAttributeAtCursor(uint8_t attributeByte);
    void RealignTabs(int from);

    // text_keys.cpp
    int NextTextRow(int r, int step, bool stopAtLastRow = false) const;
    std::optional<int> SearchForward(uint8_t code, bool amongAttributes = false);
    void findNext(uint8_t code, bool amongAttributes = false);
    bool FindTextKeyDefinition(uint8_t key, uint8_t code);
    void CursorUp();
    void CursorDown();
    void MoveCursorRight(int target);
    void MoveCursorLeft(int target);
    void NextLineStart();
    void EndOfLine();
    void BeginOfLine();
    void PreviousTabStop();
    void TextHome();
    void TextReset();
    void StopCodeAdvance();
    void StopCodeFunction();
    void PageEnd();
    void SymbolsCommandPrompt();
    void CommandKeyOrAid(uint8_t key, uint8_t code);
    void CommandKeyOrError(uint8_t key, uint8_t code);
    void StartPrompt(uint8_t code, kernel::ByteSpan data, int length);
    void ShowPromptText(kernel::ByteSpan data, bool covered);
    void StartPendingOperation(uint8_t code, KeyAction action, kernel::ByteSpan data);
    void PlaceMark(int position);
    void RestoreMarkCell(int markRow, int markColumn);
    void TextEnter();
    void DeleteMarkedBlock();
    bool CanDeleteLocally(int first, int last) const;
    void DeleteMarkedText(int first, int last);
    bool SpanHasControlSymbol(int r, int fromColumn, int toColumn) const;

    Session& s;
    TextState& t;
    const TextScreenFormat& format;
    const ScreenSize size;

private:
    struct TabField {
        int symbol;  // where the tab stands; the field follows it
        int limit;   // the next tab, or the right margin
        std::optional<FormatPair> stop;
    };
    struct Word {
        int start, length;
        bool wholeLine;
    };

    bool showOnStatusRow(int position, kernel::ByteSpan shown);
    std::optional<TabField> TabContext(int position) const;
    void FillGapWithBlanks(int position);
    void InsertCharacter(uint8_t c);
    bool PushLeft(uint8_t c);
    bool InsertShiftRight(uint8_t c);
    // The first empty position from p on before the right margin.
    std::optional<int> FindRoom(int p) const;
    // Makes room at p by moving a stretch, puts the character there and gives the position after it.
    int ShiftAndPut(int p, int length, int by, bool rightwards, uint8_t c);
    bool WrapAfterOverflow(int r, int end, bool& needHost);
    Word FindLastWord(int r, int end) const;
    bool WrapLastWord(int r, Word word);
    bool ReflowIntoNextLine(int r, Word word, bool& needHost);
    void MoveWordToNextLine(int r, Word word);
    void MarkLineEnd(int r);
    int RequiredTabOffset(int r) const;
    bool LineSplitFits(int position, int offset, int length) const;
    std::optional<int> OpenNewLine(int r);
    void RenumberInsertedLine(int r);
    bool alignField(const TabField& field);
    void shiftField(int first, int through, int by);
    void ShiftFieldLeft(int first, int last, int by);
    bool ShiftFieldRight(int first, int last, int distance);
    bool InsertSymbolAtCursor(uint8_t symbol);
    void DeleteSpan(int onto, int from, int last);
    void deleteOnRowAbove(bool inPrefix);

    bool skipsTabGap(int target) const;
    void cancelPendingWork();
};

}  // namespace tn5250::text
