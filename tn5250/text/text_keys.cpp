// The keys of text-assist mode: cursor movement, searches, the host's command keys, prompts and two-point operations.

#include "platform/kernel/text.h"
#include "tn5250/datastream/records.h"
#include "tn5250/datastream/replies.h"
#include "tn5250/keys/field_editing.h"
#include "tn5250/keys/key_function.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {

void TextAssistOn(Session& s) {
    s.screen.TextAssistMode = true;
}

void TextAssistOff(Session& s) {
    s.text.SetTextFormatDefined(false);
    s.screen.TextAssistMode = false;
    s.display.SetInsertMode(s.screen.insertMode());
    s.screen.dropControlBytes();
}

void runTextKey(Session& s) {
    text::Editor editor(s);
    text::TextKeyTable[s.currentKey.front()](editor);
    // Whatever the key did, the status row and the scale line describe where the cursor is now.
    if (s.text.flags.TextFormatDefined) editor.ShowStatusAndScale();
    ShowTextRange(s, 0, s.screen.size().positions());
}

namespace text {
namespace {

constexpr int FAST_STEP = 3;
constexpr uint8_t TEST_REQUEST = 0xBD;
constexpr uint8_t REMAPPED_KEYS[COMMAND_KEY_COUNT] = {3,  2,  7,  1,  5,  6,  10, 8,  9,  4,  11, 21,
                                                      13, 14, 15, 16, 17, 18, 19, 20, 12, 22, 23, 24};

void notAllowed(Editor& e) {
    rejectKey(e.s);
}
void nothing(Editor&) {}
template <uint8_t CODE>
void sendCode(Editor& e) {
    e.SendTextAid(CODE);
}
// The handlers that move the cursor and then bring the status row, the scale line and the prompt up to date.
template <void (*HANDLER)(Editor&)>
void thenUpdate(Editor& e) {
    HANDLER(e);
    e.AfterMoveUpdate();
}
template <int NUMBER>
void commandKey(Editor& e) {
    e.CommandKeyOrAid(NUMBER, commandKeyAid(NUMBER));
}
template <uint8_t SYMBOL, void (Editor::*INSERT)(uint8_t)>
void symbolKey(Editor& e) {
    (e.*INSERT)(SYMBOL);
}
template <uint8_t ATTRIBUTE>
void attributeKey(Editor& e) {
    e.SetAttributeAtCursor(ATTRIBUTE);
}

void typeEntry(Editor& e) {
    kernel::ByteReader data(std::span(e.s.currentKey).subspan(1));
    while (!data.atEnd() && !e.s.screen.IsKeyboardLocked()) e.TypeTextCharacter(e.s.tables.toEbcdic[*data.u8()]);
}
void moveCursorTo(Editor& e) {
    kernel::ByteReader data(std::span(e.s.currentKey).subspan(1));
    if (const auto column = data.u16be(), r = data.u16be(); column && r)
        e.SetTextCursor(e.size.at(*r + 1, *column + 1));
}
void requiredCarrierReturn(Editor& e) {
    e.InsertLineEndSymbol(e.t.RequiredCarrierReturn);
}
void requiredSpace(Editor& e) {
    if (e.refuse(e.IsInPrefixArea(e.cursor()), Refusal::BadPosition)) return;
    e.t.flags.FindMode ? e.findNext(REQUIRED_SPACE) : e.TypeTextCharacter(REQUIRED_SPACE);
}
void dupSymbol(Editor& e) {
    if (e.refuse(!e.t.flags.FindMode && !e.t.flags.PromptLineActive, Refusal::NotAllowed)) return;
    e.t.flags.FindMode ? e.findNext(DUP_SYMBOL) : e.answerPromptWith(DUP_SYMBOL);
}
void cursorUp(Editor& e) {
    e.CursorUp();
}
void cursorDown(Editor& e) {
    e.CursorDown();
}
void cursorLeft(Editor& e) {
    e.MoveCursorLeft(e.cursor() - 1);
}
void cursorRight(Editor& e) {
    e.MoveCursorRight(e.cursor() + 1);
}
void fastLeft(Editor& e) {
    e.MoveCursorLeft(e.cursor() - FAST_STEP);
}
void fastRight(Editor& e) {
    e.MoveCursorRight(e.cursor() + FAST_STEP);
}
void endOfLine(Editor& e) {
    e.EndOfLine();
}
void beginOfLine(Editor& e) {
    e.BeginOfLine();
}
void stopCodeFunction(Editor& e) {
    e.StopCodeFunction();
}
void stopCodeAdvance(Editor& e) {
    e.StopCodeAdvance();
}
void recordBackspace(Editor& e) {
    ProcessAidKey(e.s, Aid::RecordBackspace);
    e.setInsertMode(e.t.flags.TextInsertMode);
}

}  // namespace

// clang-format off
const std::array<TextKeyHandler, KEY_FUNCTION_COUNT> TextKeyTable = [] {
    std::array<TextKeyHandler, KEY_FUNCTION_COUNT> table;
    table.fill(notAllowed);
    table[STRING] = typeEntry;
    table[CURSOR_MOVE] = thenUpdate<moveCursorTo>;
    table[UP] = thenUpdate<cursorUp>;
    table[DOWN] = thenUpdate<cursorDown>;
    table[LEFT] = thenUpdate<cursorLeft>;
    table[RIGHT] = thenUpdate<cursorRight>;
    table[TEXTFASTLEFT] = thenUpdate<fastLeft>;
    table[TEXTFASTRIGHT] = thenUpdate<fastRight>;
    table[NEWLINE] = table[FIELDMINUS] = thenUpdate<requiredCarrierReturn>;
    table[FIELDPLUS] = table[TEXTCARRIERRETURN] = thenUpdate<symbolKey<CARRIER_RETURN, &Editor::InsertLineEndSymbol>>;
    table[HOME] = [](Editor& e) { e.TextHome(); };
    table[TAB] = thenUpdate<symbolKey<TAB_SYMBOL, &Editor::InsertTabSymbol>>;
    table[TEXTRQTABFUNCTION] = thenUpdate<symbolKey<REQUIRED_TAB, &Editor::InsertTabSymbol>>;
    table[BACKTAB] = [](Editor& e) { e.PreviousTabStop(); };
    table[TEXTTABADVANCE] = [](Editor& e) { e.SetTextCursor(e.NextTabStop(e.cursor())); };
    table[END] = thenUpdate<endOfLine>;
    table[TEXTBEGINOFLINE] = thenUpdate<beginOfLine>;
    table[TEXTNEWLINE] = [](Editor& e) { e.NextLineStart(); };
    table[INSERT] = [](Editor& e) { e.setInsertMode(!e.t.flags.TextInsertMode); };
    table[DELETE] = [](Editor& e) { e.CommandKeyOrError(DELETE_ENTRY, DELETE_KEY); };
    table[BACKSPACE] = table[TEXTFIELDBACKSPACE] = table[TEXTDPBACKSPACE] = [](Editor& e) { e.DeleteLeft(); };
    table[DUP] = sendCode<DUP_KEY>;
    table[CENT] = [](Editor& e) { e.CentreLine(); };
    [&]<size_t... N>(std::index_sequence<N...>) { ((table[PF1 + N] = commandKey<N + 1>), ...); }
        (std::make_index_sequence<COMMAND_KEY_COUNT>());
    table[ENTER] = [](Editor& e) { e.TextEnter(); };
    table[SYSREQ] = [](Editor& e) { SendOutputRecord(e.s, RecordFlag::SystemRequest); };
    table[RESET] = [](Editor& e) { e.TextReset(); };
    table[TOGGLERECPLAY] = table[STARTPLAYBACK] = nothing;
    table[ATTN] = [](Editor& e) { SendOutputRecord(e.s, RecordFlag::Attention); };
    table[PRINT] = sendCode<Aid::Print>;
    table[HELP] = sendCode<Aid::Help>;
    table[ROLLDOWN] = thenUpdate<sendCode<Aid::RollDown>>;
    table[ROLLUP] = thenUpdate<sendCode<Aid::RollUp>>;
    table[RECBACK] = recordBackspace;
    table[TESTREQ] = sendCode<TEST_REQUEST>;
    table[TEXTUNDERSCORE] = attributeKey<attribute::UNDERSCORED>;
    table[TEXTINTENSIFY] = attributeKey<attribute::INTENSIFIED>;
    table[TEXTENDATTRIBUTE] = attributeKey<attribute::NORMAL>;
    table[TEXTSYMBOLSCMDPROMPT] = [](Editor& e) { e.SymbolsCommandPrompt(); };
    table[TEXTRQSPACE] = thenUpdate<requiredSpace>;
    table[TEXTTOPOFPAGE] = sendCode<TOP_OF_PAGE>;
    table[TEXTBOTTOMOFPAGE] = sendCode<BOTTOM_OF_PAGE>;
    table[TEXTPAGEEND] = [](Editor& e) { e.PageEnd(); };
    table[TEXTSTOPCODEFUNCTION] = thenUpdate<stopCodeFunction>;
    table[TEXTSTOPCODEADVANCE] = thenUpdate<stopCodeAdvance>;
    table[TEXTALTD] = sendCode<ALT_D>;
    table[TEXTDUP] = dupSymbol;
    table[TEXTCENT] = [](Editor& e) { e.TypeTextCharacter(ebcdic::CENT); };
    return table;
}();
// clang-format on

bool IsControlSymbol(uint8_t c) {
    return kernel::contains("\x07\x0B\x0D\x17\x18\x19\x1A\x1C", static_cast<char>(c));
}

int Editor::NextTextRow(int r, int step, bool stopAtLastRow) const {
    for (int steps = 0; steps < size.rows; ++steps) {
        r = (r - 1 + step + size.rows) % size.rows + 1;
        if (!line(r).has(Line::NonTextLine) || (stopAtLastRow && r == size.rows)) break;
    }
    return r;
}

void Editor::CursorUp() {
    if (refuse(t.flags.PromptLineActive, Refusal::NotAllowed)) return;
    const int r = row(), next = NextTextRow(r, -1), last = format.LastTextRow;
    if (format.HostCursorControl && (r == format.FirstTextRow || (next <= last && r > last)))
        return SendTextAid(PAST_TOP);
    SetTextCursor(size.at(next, size.columnOf(cursor())));
}

void Editor::CursorDown() {
    if (refuse(t.flags.PromptLineActive, Refusal::InPrompt)) return;
    const int r = row(), next = NextTextRow(r, 1, true), last = format.LastTextRow;
    const bool pastEdge =
        (r <= last && next > last) || (r > last && r < size.rows && next <= last) || next == size.rows;
    if (format.HostCursorControl && pastEdge) return SendTextAid(PAST_BOTTOM);
    SetTextCursor(size.at(next, size.columnOf(cursor())));
}

bool Editor::skipsTabGap(int target) const {
    return t.flags.TextInsertMode && inBodyText(false) && at(target) == EMPTY;
}

void Editor::MoveCursorRight(int target) {
    const int r = row();
    const Margins m = margins(r);
    const bool isText = !line(r).has(Line::NonTextLine), inPrefix = IsInPrefixArea(cursor());
    if (t.flags.PromptLineActive && r == format.PromptRow && target > m.lastColumn)
        return SetTextCursor(t.PromptInputStart);
    if (isText && !inPrefix && target < m.indented) return SetTextCursor(m.indented);
    if (const auto field = TabContext(target); field && skipsTabGap(target)) {
        for (int p = target; p <= field->limit; ++p) {
            if (at(p) != EMPTY) return SetTextCursor(p);
        }
    }
    if (!format.HostCursorControl)
        return SetTextCursor(target > m.right && !inPrefix ? margins(NextTextRow(r, 1)).indented : target);
    if (inPrefix && target >= m.start + format.PrefixWidth) return SetTextCursor(size.rowStart(NextTextRow(r, 1)));
    if (!isText || m.hasRight) return SetTextCursor(std::min(target, m.right));
    const bool continues = t.flags.TextInsertMode && inBodyText(false) &&
                           (at(target) == EMPTY || cursor() == m.lastColumn) &&
                           line(r).has(Line::LineFlagB10 | Line::LineFlagB08);
    target > m.lastColumn || continues ? SendTextAid(PAST_RIGHT) : SetTextCursor(target);
}

void Editor::MoveCursorLeft(int target) {
    const int r = row();
    const Margins m = margins(r);
    const bool isText = !line(r).has(Line::NonTextLine), inPrefix = IsInPrefixArea(cursor());
    if (t.flags.PromptLineActive && r == format.PromptRow && target < t.PromptInputStart)
        return SetTextCursor(m.lastColumn);
    if (isText && target > m.right) return SetTextCursor(m.right);
    if (TabContext(cursor()) && skipsTabGap(target) && lastFilled(m.left, target) >= m.left)
        return SetTextCursor(lastFilled(m.left, target));
    const int first = !isText || inPrefix ? m.start : m.indented;
    if (!format.HostCursorControl) return SetTextCursor(target < first ? margins(NextTextRow(r, -1)).right : target);
    if (inPrefix) return SetTextCursor(target < first ? size.at(NextTextRow(r, -1), format.PrefixWidth) : target);
    if (!isText || m.hasLeft || m.indented != m.left) return SetTextCursor(std::max(target, m.indented));
    // Text starts in column 2, one after the row's first position.
    const bool continues = t.flags.TextInsertMode && inBodyText(false) &&
                           (at(target) == EMPTY || cursor() == m.start + 1) &&
                           line(r).has(Line::InTabField | Line::InRequiredTabField);
    target < m.start + 1 || continues ? SendTextAid(PAST_LEFT) : SetTextCursor(target);
}

void Editor::NextLineStart() {
    if (refuse(t.flags.PromptLineActive && row() == format.PromptRow, Refusal::InPrompt)) return;
    SetTextCursor(IsInPrefixArea(cursor()) ? size.rowStart(NextTextRow(row(), 1))
                                           : margins(NextTextRow(row(), 1, format.HostCursorControl)).indented);
}

void Editor::EndOfLine() {
    const Margins m = margins(row());
    if (refuse(line(row()).has(Line::NonTextLine), Refusal::BadPosition)) return;
    if (!m.hasRight && !t.flags.PromptLineActive) return SendTextAid(LINE_END);
    const int last = lastFilled(m.left, m.right);
    if (last >= m.left) return SetTextCursor(endsLine(at(last)) || last == m.right ? last : last + 1);
    SetTextCursor(t.flags.PromptLineActive ? t.PromptInputStart : m.hasLeft ? m.left : cursor());
}

void Editor::BeginOfLine() {
    const bool onPromptRow = row() == format.PromptRow;
    if (refuse(line(row()).has(Line::NonTextLine) && !onPromptRow, Refusal::BadPosition)) return;
    if (!margins(row()).hasLeft && !onPromptRow) return SendTextAid(LINE_BEGIN);
    SetTextCursor(onPromptRow && t.flags.PromptLineActive ? t.PromptInputStart : margins(row()).indented);
}

void Editor::PreviousTabStop() {
    const int from = cursor();
    for (int p = margins(row()).left - 1; stopAfter(p, from - 1);)
        SetTextCursor(p = size.at(row(), stopAfter(p, from - 1)->column));
}

void Editor::TextHome() {
    if (t.flags.PromptLineActive) return TextReset();
    if (refuse(format.Restricted, Refusal::NotAllowed)) return;
    if (IsInPrefixArea(cursor()) || line(row()).has(Line::NonTextLine)) return SetTextCursor(t.HomePosition);
    if (format.PrefixWidth > 0) return SetTextCursor(size.rowStart(row()));
    SendTextAid(FindTextKeyDefinition(HOME_ENTRY, Aid::RecordBackspace) ? uint8_t{Aid::RecordBackspace}
                                                                        : uint8_t{HOME_KEY});
}

void Editor::TextReset() {
    if (std::exchange(t.flags.ErrorLineShown, false)) {
        RestoreRow(size.rows, s.SavedErrorRow);
        s.screen.SetKeyboardLocked(s.screen.errorLine = false);
        s.typeAhead.ClearTypeAhead();
    } else if (!s.screen.IsKeyboardLocked()) {
        if (!std::exchange(t.flags.PromptLineActive, false)) return cancelPendingWork();
        RestoreRow(format.PromptRow, t.SavedPromptRow);
        if (t.flags.hasPendingOperation() || t.flags.FindMode) t.SavedPromptRow = {};
        SetTextCursor(t.HomePosition);
        AfterMoveUpdate();
    }
}

void Editor::cancelPendingWork() {
    if (t.flags.PendingType5 && std::exchange(t.pending.DeleteConfirmFlag, false)) t.flags.DeleteConfirmed = false;
    if (std::exchange(t.pending.ResetSendsCancel, false)) return t.flags.clearPendingOperations(), SendTextAid(CANCEL);
    if (!t.flags.hasPendingOperation() && !t.flags.FindMode && !t.pending.KeepInsertOnReset) setInsertMode(false);
    if (t.flags.hasPendingOperation())
        RestoreMarkCell(t.pending.MarkRow, t.pending.MarkColumn), t.flags.clearPendingOperations(),
            t.pending.PendingOpsLocked = false;
    if (std::exchange(t.flags.FindMode, false)) RestoreRow(format.PromptRow, t.SavedPromptRow), AfterMoveUpdate();
}

std::optional<int> Editor::SearchForward(uint8_t code, bool amongAttributes) {
    t.LastSearchCode = code;
    for (int p = cursor() + 1; p < size.positions(); ++p) {
        const bool matches =
            amongAttributes ? t.cells[p].HasScreenAttribute && t.cells[p].ScreenAttribute == code : at(p) == code;
        if (matches && !line(size.rowOf(p)).has(Line::NonTextLine) && margins(size.rowOf(p)).contain(p)) return p;
    }
    return std::nullopt;
}

void Editor::findNext(uint8_t code, bool amongAttributes) {
    if (const auto found = SearchForward(code, amongAttributes)) return SetTextCursor(*found);
    t.pending.HostSearches ? SendTextAid(SEARCH) : ShowTextOperatorError(Refusal::NotFound);
}

void Editor::StopCodeAdvance() {
    if (refuse(format.Restricted || t.flags.FindMode, Refusal::NotAllowed) ||
        refuse(t.flags.PromptLineActive, Refusal::InPrompt) || refuse(!inBodyText(true), Refusal::BadPosition))
        return;
    const auto stop = SearchForward(STOP_CODE), guard = SearchForward(STOP_GUARD);
    stop && !(guard && guard < stop) ? SetTextCursor(*stop + 1) : SendTextAid(NEXT_STOP_CODE);
}

void Editor::StopCodeFunction() {
    if (refuse(format.Restricted, Refusal::NotAllowed)) return;
    if (t.flags.FindMode) {
        const int none = size.positions(), stop = SearchForward(STOP_CODE).value_or(none),
                  guard = SearchForward(STOP_GUARD).value_or(none);
        if (stop != guard) return SetTextCursor(std::min(stop, guard));
        return t.pending.HostSearches ? SendTextAid(NEXT_STOP_CODE) : ShowTextOperatorError(Refusal::NotFound);
    }
    if (t.flags.PromptLineActive) return answerPromptWith(STOP_CODE);
    if (refuse(format.MarginBoundText, Refusal::NotAllowed) || refuse(!inBodyText(true), Refusal::BadPosition)) return;
    if (!refuse(blocksTyping(at(cursor())), Refusal::Protected)) SendTextAid(STOP_CODE_KEY);
}

void Editor::PageEnd() {
    if (t.flags.FindMode) return IsInPrefixArea(cursor()) ? SendTextAid(PAGE_END_KEY) : findNext(PAGE_END);
    if (t.flags.PromptLineActive) return answerPromptWith(PAGE_END);
    if (!refuse(format.MarginBoundText, Refusal::NotAllowed)) SendTextAid(PAGE_END_KEY);
}

void Editor::SymbolsCommandPrompt() {
    constexpr uint8_t ANY_SYMBOL = 0x10;
    if (refuse(format.Restricted, Refusal::NotAllowed) || refuse(t.flags.PromptLineActive, Refusal::InPrompt) ||
        refuse(!line(row()).isBody(), Refusal::BadPosition))
        return;
    if (t.flags.FindMode) return t.LastSearchCode = ANY_SYMBOL, SendTextAid(SEARCH);
    refuse(!FindTextKeyDefinition(SYMBOLS_ENTRY, SYMBOLS_PROMPT), Refusal::Undefined);
}

bool Editor::FindTextKeyDefinition(uint8_t key, uint8_t code) {
    enum : size_t { KEY, TYPE, DATA };
    if (refuse(format.Restricted, Refusal::NotAllowed)) return true;
    const auto table = t.table(COMMAND_KEYS);
    const auto find = [&](uint8_t wanted) {
        return std::ranges::find_if(table, [&](kernel::ByteSpan e) { return e[KEY] == wanted; });
    };
    if (key >= 1 && key <= COMMAND_KEY_COUNT && find(1) != table.end() &&
        KeyAction((*find(1))[TYPE]) == KeyAction::Find && format.FormatValid)
        key = REMAPPED_KEYS[key - 1];
    const auto entry = find(key);
    if (entry == table.end()) return false;
    const kernel::Bytes data(entry->begin() + DATA, entry->end());
    const bool covered = t.flags.PromptLineActive || t.flags.FindMode;
    switch (const auto action = KeyAction((*entry)[TYPE])) {
        case KeyAction::Prompt: StartPrompt(code, data, static_cast<int>(data.size())); break;
        case KeyAction::Show: ShowPromptText(data, covered); break;
        case KeyAction::Find:
            if (!covered) ShowPromptText(data, false), t.flags.FindMode = true;
            break;
        case KeyAction::Hyphen: TypeTextCharacter(SYLLABLE_HYPHEN); break;
        default: StartPendingOperation(code, action, data);
    }
    return true;
}

void Editor::CommandKeyOrAid(uint8_t key, uint8_t code) {
    if (!FindTextKeyDefinition(key, code)) SendTextAid(code);
}

void Editor::CommandKeyOrError(uint8_t key, uint8_t code) {
    refuse(!FindTextKeyDefinition(key, code), Refusal::NotAllowed);
}

void Editor::StartPrompt(uint8_t code, kernel::ByteSpan data, int length) {
    const bool covered = t.flags.PromptLineActive || t.flags.FindMode;
    t.PromptAid = code;
    if (!std::exchange(t.flags.PromptLineActive, true)) t.HomePosition = cursor();
    SetTextCursor(t.PromptInputStart = size.rowStart(format.PromptRow) + length);
    ShowPromptText(data, covered);
    t.flags.EntryPromptShown = false;
}

void Editor::ShowPromptText(kernel::ByteSpan data, bool covered) {
    if (!covered) t.SavedPromptRow = SaveRow(s, format.PromptRow);
    RestoreRow(format.PromptRow, {});
    put(size.rowStart(format.PromptRow), data);
}

void Editor::StartPendingOperation(uint8_t code, KeyAction action, kernel::ByteSpan data) {
    if (refuse(t.flags.PromptLineActive, Refusal::InPrompt) ||
        refuse(t.flags.hasPendingOperation() || t.pending.PendingOpsLocked, Refusal::AlreadyPending))
        return;
    t.PendingAid = code;
    const bool onText = action == KeyAction::Pending3 ? !line(row()).has(Line::NonTextLine) : line(row()).isBody();
    if (refuse(!onText || IsInPrefixArea(cursor()) || !margins(row()).contain(cursor()), Refusal::BadPosition)) return;
    (action == KeyAction::Pending3   ? t.flags.PendingType3
     : action == KeyAction::Pending4 ? t.flags.PendingType4
                                     : t.flags.PendingType5) = true;
    ShowPromptText(data, std::exchange(t.flags.FindMode, true));
    t.pending.MarkRow = row();
    t.pending.MarkColumn = size.columnOf(cursor());
    PlaceMark(cursor());
}

void Editor::PlaceMark(int position) {
    const TextCellRecord marked = t.cells[position], next = t.cells[position + 1];
    t.pending.markAttribute = marked.HasScreenAttribute ? marked.ScreenAttribute : 0;
    t.pending.markByte = at(position);
    t.pending.nextAttribute = next.HasScreenAttribute ? next.ScreenAttribute : 0;
    if (!next.HasScreenAttribute) startAttribute(position + 1, marked.ScreenAttribute);
    startAttribute(position, attribute::INTENSIFIED_REVERSE);
    t.flags.MarkShown = true;
    MarkLineModified(position);
}

void Editor::RestoreMarkCell(int markRow, int markColumn) {
    const int mark = size.at(markRow, markColumn);
    if (markRow == 0 || !size.contains(mark)) return;
    at(mark) = t.pending.markByte;
    for (int p = mark; const uint8_t saved : {t.pending.markAttribute, t.pending.nextAttribute}) {
        t.cells[p].ScreenAttribute = saved;
        t.cells[p++].HasScreenAttribute = isAttribute(saved);
    }
    t.flags.MarkShown = false;
    MarkLineModified(mark);
}

void Editor::TextEnter() {
    if (t.flags.PromptLineActive) return SendTextAid(t.PromptAid);
    if (!t.flags.hasPendingOperation()) return SendTextAid(Aid::Enter);
    const bool onText =
        t.flags.PendingType4 || t.flags.PendingType5 ? line(row()).isBody() : !line(row()).has(Line::NonTextLine);
    if (refuse(!onText || !margins(row()).contain(cursor()), Refusal::BadPosition)) return;
    t.flags.FindMode = false;
    if (t.flags.PendingType5 && std::exchange(t.pending.DeleteConfirmFlag, false)) t.flags.DeleteConfirmed = true;
    if (t.flags.PendingType5 && !t.pending.HostDeletesBlock) {
        DeleteMarkedBlock();
    } else {
        t.flags.PendingType3 = t.flags.PendingType4 = false;
        SendTextAid(t.PendingAid);
    }
    t.flags.PendingType5 = false;
    AfterMoveUpdate();
}

void Editor::DeleteMarkedBlock() {
    const int end = cursor(), mark = size.at(t.pending.MarkRow, t.pending.MarkColumn);
    const bool cursorFirst = end < mark;
    if (cursorFirst) {
        t.flags.MarkShown = false;
    } else {
        SetTextCursor(mark);
    }
    const int first = std::min(end, mark), last = std::max(end, mark);
    t.pending.MarkRow = size.rowOf(first);
    t.pending.MarkColumn = size.columnOf(first);
    if (CanDeleteLocally(first, last)) {
        DeleteMarkedText(first, last);
    } else {
        // The host gets the block as the operator marked it.
        if (cursorFirst) {
            t.pending.MarkRow = size.rowOf(mark), t.pending.MarkColumn = size.columnOf(mark);
        } else {
            SetTextCursor(end);
        }
        SendTextAid(t.PendingAid);
    }
    RestoreRow(format.PromptRow, t.SavedPromptRow);
}

bool Editor::SpanHasControlSymbol(int r, int fromColumn, int toColumn) const {
    return holds(size.at(r, fromColumn), size.at(r, toColumn), IsControlSymbol);
}

bool Editor::CanDeleteLocally(int first, int last) const {
    const int a = size.rowOf(first), c = size.rowOf(last);
    const Margins top = margins(a), bottom = margins(c);
    const int bottomEnd = lastFilled(bottom.left, bottom.right);
    const bool emptiesBottom = bottomEnd >= bottom.left && last >= bottomEnd;
    if (line(a).has(Line::PromptOnEntry) || line(c).has(Line::PromptOnEntry) || c > a + 1 || !top.hasRight)
        return false;
    if (IsControlSymbol(t.pending.markByte) ||
        SpanHasControlSymbol(a, size.columnOf(first), size.columnOf(c == a ? last : top.right)))
        return false;
    if (holds(top.left, top.right, [](uint8_t symbol) { return symbol == LINE_GUARD; })) return false;
    if (a == c) return first != top.indented || !emptiesBottom;
    return first != top.indented && bottom.hasLeft && bottom.hasRight && !emptiesBottom;
}

void Editor::DeleteMarkedText(int first, int last) {
    const int marked = t.flags.MarkShown ? first : last;
    RestoreMarkCell(size.rowOf(marked), size.columnOf(marked));
    const Margins bottom = margins(size.rowOf(last));
    if (const int r = size.rowOf(first); first < bottom.start) {
        erase(first, margins(r).right);
        RemoveAddedAttributeEnd(r);
        MarkLineModified(first);
        first = std::min(bottom.indented, last);
    }
    while (at(last + 1) == EMPTY && lastFilled(last + 1, bottom.right) > last) ++last;
    DeleteSpan(first, last + 1, bottom.right);
    RealignTabs(cursor());
}

}  // namespace text
}  // namespace tn5250
