// The keys of text-assist mode: cursor movement, searches, the host's command keys, prompts and two-point operations.

#include "platform/kernel/text.h"
#include "tn5250/datastream/records.h"
#include "tn5250/datastream/replies.h"
#include "tn5250/keys/field_editing.h"
#include "tn5250/keys/key_function.h"
#include "tn5250/text/text_editor.h"

namespace tn5250 {

void runTextKey(Session& s) {
    text::Editor(s).runKey();
    ShowTextRange(s, 0, s.screen.size().positions());
}

namespace text {
namespace {

constexpr int FAST_STEP = 3;
constexpr std::pair<KeyFunction, uint8_t> KEYS_FOR_THE_HOST[] = {{DUP, DUP_KEY},
                                                                 {PRINT, Aid::Print},
                                                                 {HELP, Aid::Help},
                                                                 {ROLLDOWN, Aid::RollDown},
                                                                 {ROLLUP, Aid::RollUp},
                                                                 {TESTREQ, Aid::Clear},
                                                                 {TEXTTOPOFPAGE, TOP_OF_PAGE},
                                                                 {TEXTBOTTOMOFPAGE, BOTTOM_OF_PAGE},
                                                                 {TEXTALTD, ALT_D}};
constexpr KeyFunction KEYS_WITH_UPDATE[] = {CURSOR_MOVE,
                                            UP,
                                            DOWN,
                                            LEFT,
                                            RIGHT,
                                            NEWLINE,
                                            TAB,
                                            END,
                                            ROLLDOWN,
                                            ROLLUP,
                                            FIELDPLUS,
                                            FIELDMINUS,
                                            TEXTFASTLEFT,
                                            TEXTFASTRIGHT,
                                            TEXTCARRIERRETURN,
                                            TEXTRQTABFUNCTION,
                                            TEXTRQSPACE,
                                            TEXTBEGINOFLINE,
                                            TEXTSTOPCODEFUNCTION,
                                            TEXTSTOPCODEADVANCE};
constexpr uint8_t REMAPPED_KEYS[COMMAND_KEY_COUNT] = {3,  2,  7,  1,  5,  6,  10, 8,  9,  4,  11, 21,
                                                      13, 14, 15, 16, 17, 18, 19, 20, 12, 22, 23, 24};

bool IsControlSymbol(uint8_t c) {
    return kernel::contains("\x07\x0B\x0D\x17\x18\x19\x1A\x1C", static_cast<char>(c));
}

}  // namespace

void Editor::runKey() {
    const uint8_t key = s.currentKey.front();
    kernel::ByteReader data(std::span(s.currentKey).subspan(1));
    const auto* forHost = std::ranges::find_if(KEYS_FOR_THE_HOST, [&](auto pair) { return pair.first == key; });
    switch (key) {
        case STRING:
            while (!data.atEnd() && !s.screen.IsKeyboardLocked()) TypeTextCharacter(s.tables.toEbcdic[*data.u8()]);
            break;
        case CURSOR_MOVE:
            if (const auto column = data.u16be(), r = data.u16be(); column && r)
                SetTextCursor(size.at(*r + 1, *column + 1));
            break;
        case UP: moveVertically(-1); break;
        case DOWN: moveVertically(1); break;
        case LEFT: MoveCursorLeft(cursor() - 1); break;
        case RIGHT: MoveCursorRight(cursor() + 1); break;
        case TEXTFASTLEFT: MoveCursorLeft(cursor() - FAST_STEP); break;
        case TEXTFASTRIGHT: MoveCursorRight(cursor() + FAST_STEP); break;
        case NEWLINE:
        case FIELDMINUS: InsertLineEndSymbol(t.RequiredCarrierReturn); break;
        case FIELDPLUS:
        case TEXTCARRIERRETURN: InsertLineEndSymbol(CARRIER_RETURN); break;
        case HOME: TextHome(); break;
        case TAB: InsertTabSymbol(TAB_SYMBOL); break;
        case TEXTRQTABFUNCTION: InsertTabSymbol(REQUIRED_TAB); break;
        case BACKTAB: PreviousTabStop(); break;
        case TEXTTABADVANCE: SetTextCursor(NextTabStop(cursor())); break;
        case END: EndOfLine(); break;
        case TEXTBEGINOFLINE: BeginOfLine(); break;
        case TEXTNEWLINE: NextLineStart(); break;
        case INSERT: setInsertMode(!t.TextInsertMode); break;
        case DELETE: refuse(!FindTextKeyDefinition(DELETE_ENTRY, DELETE_KEY), Refusal::NotAllowed); break;
        case BACKSPACE:
        case TEXTFIELDBACKSPACE:
        case TEXTDPBACKSPACE: DeleteLeft(); break;
        case CENT: CentreLine(); break;
        case ENTER: TextEnter(); break;
        case RESET: TextReset(); break;
        case SYSREQ: SendOutputRecord(s, RecordFlag::SystemRequest); break;
        case ATTN: SendOutputRecord(s, RecordFlag::Attention); break;
        case RECBACK: ProcessAidKey(s, Aid::RecordBackspace), setInsertMode(t.TextInsertMode); break;
        case TOGGLERECPLAY:
        case STARTPLAYBACK: break;
        case TEXTUNDERSCORE: SetAttributeAtCursor(attribute::UNDERSCORED); break;
        case TEXTINTENSIFY: SetAttributeAtCursor(attribute::INTENSIFIED); break;
        case TEXTENDATTRIBUTE: SetAttributeAtCursor(attribute::NORMAL); break;
        case TEXTSYMBOLSCMDPROMPT: SymbolsCommandPrompt(); break;
        case TEXTRQSPACE:
            if (!refuse(IsInPrefixArea(cursor()), Refusal::BadPosition))
                t.FindMode ? findNext(REQUIRED_SPACE) : TypeTextCharacter(REQUIRED_SPACE);
            break;
        case TEXTPAGEEND: PageEnd(); break;
        case TEXTSTOPCODEFUNCTION: StopCodeFunction(); break;
        case TEXTSTOPCODEADVANCE: StopCodeAdvance(); break;
        case TEXTDUP:
            if (!refuse(!t.FindMode && !t.PromptLineActive, Refusal::NotAllowed))
                t.FindMode ? findNext(DUP_SYMBOL) : answerPromptWith(DUP_SYMBOL);
            break;
        case TEXTCENT: TypeTextCharacter(ebcdic::CENT); break;
        default:
            if (const int number = key - PF1 + 1; key >= PF1 && key <= PF24) {
                if (!FindTextKeyDefinition(number, commandKeyAid(number))) SendTextAid(commandKeyAid(number));
            } else {
                forHost != std::end(KEYS_FOR_THE_HOST) ? SendTextAid(forHost->second) : rejectKey(s);
            }
    }
    if (std::ranges::count(KEYS_WITH_UPDATE, key)) AfterMoveUpdate();
}

int Editor::NextTextRow(int r, int step, bool stopAtLastRow) const {
    for (int steps = 0; steps < size.rows; ++steps) {
        r = (r - 1 + step + size.rows) % size.rows + 1;
        if (!line(r).has(Line::NonTextLine) || (stopAtLastRow && r == size.rows)) break;
    }
    return r;
}

void Editor::moveVertically(int step) {
    if (refuse(t.PromptLineActive, step < 0 ? Refusal::NotAllowed : Refusal::InPrompt)) return;
    const int r = row(), next = NextTextRow(r, step, step > 0), last = format.LastTextRow;
    const bool pastEdge = step < 0 ? r == format.FirstTextRow || (next <= last && r > last)
                                   : next == size.rows || (r <= last ? next > last : r < size.rows && next <= last);
    if (format.HostCursorControl && pastEdge) return SendTextAid(step < 0 ? PAST_TOP : PAST_BOTTOM);
    SetTextCursor(size.at(next, size.columnOf(cursor())));
}

bool Editor::skipsTabGap(int target) const {
    return t.TextInsertMode && inBodyText(false) && at(target) == EMPTY;
}

void Editor::MoveCursorRight(int target) {
    const int r = row();
    const Margins m = margins(r);
    const bool isText = !line(r).has(Line::NonTextLine), inPrefix = IsInPrefixArea(cursor());
    if (t.PromptLineActive && r == format.PromptRow && target > m.lastColumn) return SetTextCursor(t.PromptInputStart);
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
    const bool continues = skipsTabGap(target) && line(r).has(Line::LineFlagB10 | Line::LineFlagB08);
    target > m.lastColumn || continues ? SendTextAid(PAST_RIGHT) : SetTextCursor(target);
}

void Editor::MoveCursorLeft(int target) {
    const int r = row();
    const Margins m = margins(r);
    const bool isText = !line(r).has(Line::NonTextLine), inPrefix = IsInPrefixArea(cursor());
    if (t.PromptLineActive && r == format.PromptRow && target < t.PromptInputStart) return SetTextCursor(m.lastColumn);
    if (isText && target > m.right) return SetTextCursor(m.right);
    if (TabContext(cursor()) && skipsTabGap(target) && lastFilled(m.left, target) >= m.left)
        return SetTextCursor(lastFilled(m.left, target));
    const int first = !isText || inPrefix ? m.start : m.indented;
    if (!format.HostCursorControl) return SetTextCursor(target < first ? margins(NextTextRow(r, -1)).right : target);
    if (inPrefix) return SetTextCursor(target < first ? size.at(NextTextRow(r, -1), format.PrefixWidth) : target);
    if (!isText || m.hasLeft || m.indented != m.left) return SetTextCursor(std::max(target, m.indented));
    const bool continues = skipsTabGap(target) && line(r).has(Line::InTabField | Line::InRequiredTabField);
    target < m.left || continues ? SendTextAid(PAST_LEFT) : SetTextCursor(target);
}

void Editor::NextLineStart() {
    if (refuse(t.PromptLineActive && row() == format.PromptRow, Refusal::InPrompt)) return;
    SetTextCursor(IsInPrefixArea(cursor()) ? size.rowStart(NextTextRow(row(), 1))
                                           : margins(NextTextRow(row(), 1, format.HostCursorControl)).indented);
}

void Editor::EndOfLine() {
    const Margins m = margins(row());
    if (refuse(line(row()).has(Line::NonTextLine), Refusal::BadPosition)) return;
    if (!m.hasRight && !t.PromptLineActive) return SendTextAid(LINE_END);
    const int last = lastFilled(m.left, m.right);
    if (last >= m.left) return SetTextCursor(endsLine(at(last)) || last == m.right ? last : last + 1);
    SetTextCursor(t.PromptLineActive ? t.PromptInputStart : m.hasLeft ? m.left : cursor());
}

void Editor::BeginOfLine() {
    const bool onPromptRow = row() == format.PromptRow;
    if (refuse(line(row()).has(Line::NonTextLine) && !onPromptRow, Refusal::BadPosition)) return;
    if (!margins(row()).hasLeft && !onPromptRow) return SendTextAid(LINE_BEGIN);
    SetTextCursor(onPromptRow && t.PromptLineActive ? t.PromptInputStart : margins(row()).indented);
}

void Editor::PreviousTabStop() {
    const int from = cursor();
    for (int p = margins(row()).left - 1; stopAfter(p, from - 1);)
        SetTextCursor(p = size.at(row(), stopAfter(p, from - 1)->column));
}

void Editor::TextHome() {
    if (t.PromptLineActive) return TextReset();
    if (refuse(format.Restricted, Refusal::NotAllowed)) return;
    if (IsInPrefixArea(cursor()) || line(row()).has(Line::NonTextLine)) return SetTextCursor(t.HomePosition);
    if (format.PrefixWidth > 0) return SetTextCursor(size.rowStart(row()));
    SendTextAid(FindTextKeyDefinition(HOME_ENTRY, Aid::RecordBackspace) ? uint8_t{Aid::RecordBackspace}
                                                                        : uint8_t{HOME_KEY});
}

void Editor::TextReset() {
    if (std::exchange(t.ErrorLineShown, false)) {
        RestoreRow(size.rows, s.SavedErrorRow);
        s.screen.SetKeyboardLocked(s.screen.errorLine = false);
        s.typeAhead.ClearTypeAhead();
    } else if (!s.screen.IsKeyboardLocked()) {
        if (!std::exchange(t.PromptLineActive, false)) return cancelPendingWork();
        RestoreRow(format.PromptRow, t.SavedPromptRow);
        if (t.hasPendingOperation() || t.FindMode) t.SavedPromptRow = {};
        SetTextCursor(t.HomePosition);
        AfterMoveUpdate();
    }
}

void Editor::cancelPendingWork() {
    if (t.PendingType5 && std::exchange(t.pending.DeleteConfirmFlag, false)) t.DeleteConfirmed = false;
    if (std::exchange(t.pending.ResetSendsCancel, false)) return t.clearPendingOperations(), SendTextAid(CANCEL);
    if (!t.hasPendingOperation() && !t.FindMode && !t.pending.KeepInsertOnReset) setInsertMode(false);
    if (t.hasPendingOperation()) RestoreMarkCell(), t.clearPendingOperations(), t.pending.PendingOpsLocked = false;
    if (std::exchange(t.FindMode, false)) RestoreRow(format.PromptRow, t.SavedPromptRow), AfterMoveUpdate();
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
    if (refuse(format.Restricted || t.FindMode, Refusal::NotAllowed) || refuse(t.PromptLineActive, Refusal::InPrompt) ||
        refuse(!inBodyText(true), Refusal::BadPosition))
        return;
    const auto stop = SearchForward(STOP_CODE), guard = SearchForward(STOP_GUARD);
    stop && !(guard && guard < stop) ? SetTextCursor(*stop + 1) : SendTextAid(NEXT_STOP_CODE);
}

void Editor::StopCodeFunction() {
    if (refuse(format.Restricted, Refusal::NotAllowed)) return;
    if (t.FindMode) {
        const int none = size.positions(), stop = SearchForward(STOP_CODE).value_or(none),
                  guard = SearchForward(STOP_GUARD).value_or(none);
        if (stop != guard) return SetTextCursor(std::min(stop, guard));
        return t.pending.HostSearches ? SendTextAid(NEXT_STOP_CODE) : ShowTextOperatorError(Refusal::NotFound);
    }
    if (t.PromptLineActive) return answerPromptWith(STOP_CODE);
    if (refuse(format.MarginBoundText, Refusal::NotAllowed) || refuse(!inBodyText(true), Refusal::BadPosition)) return;
    if (!refuse(blocksTyping(at(cursor())), Refusal::Protected)) SendTextAid(STOP_CODE_KEY);
}

void Editor::PageEnd() {
    if (t.FindMode) return IsInPrefixArea(cursor()) ? SendTextAid(PAGE_END_KEY) : findNext(PAGE_END);
    if (t.PromptLineActive) return answerPromptWith(PAGE_END);
    if (!refuse(format.MarginBoundText, Refusal::NotAllowed)) SendTextAid(PAGE_END_KEY);
}

void Editor::SymbolsCommandPrompt() {
    constexpr uint8_t ANY_SYMBOL = 0x10;
    if (refuse(format.Restricted, Refusal::NotAllowed) || refuse(t.PromptLineActive, Refusal::InPrompt) ||
        refuse(!line(row()).isBody(), Refusal::BadPosition))
        return;
    if (t.FindMode) return t.LastSearchCode = ANY_SYMBOL, SendTextAid(SEARCH);
    refuse(!FindTextKeyDefinition(SYMBOLS_ENTRY, SYMBOLS_PROMPT), Refusal::Undefined);
}

bool Editor::FindTextKeyDefinition(uint8_t key, uint8_t code) {
    if (refuse(format.Restricted, Refusal::NotAllowed)) return true;
    const auto& table = t.table(COMMAND_KEYS);
    const auto find = [&](uint8_t wanted) {
        return std::ranges::find_if(table, [&](auto& e) { return e[0] == wanted; });
    };
    if (key <= COMMAND_KEY_COUNT && find(1) != table.end() && KeyAction((*find(1))[1]) == KeyAction::Find)
        key = REMAPPED_KEYS[key - 1];
    const auto entry = find(key);
    if (entry == table.end()) return false;
    const auto data = std::span(*entry).subspan(2);
    const bool covered = t.PromptLineActive || t.FindMode;
    switch (const auto action = KeyAction((*entry)[1])) {
        case KeyAction::Prompt:
            t.PromptAid = code;
            if (!std::exchange(t.PromptLineActive, true)) t.HomePosition = cursor();
            SetTextCursor(t.PromptInputStart = size.rowStart(format.PromptRow) + static_cast<int>(data.size()));
            t.EntryPromptShown = false;
            [[fallthrough]];
        case KeyAction::Show: ShowPromptText(data, covered); break;
        case KeyAction::Find:
            if (!covered) ShowPromptText(data, false), t.FindMode = true;
            break;
        case KeyAction::Hyphen: TypeTextCharacter(SYLLABLE_HYPHEN); break;
        default: StartPendingOperation(code, action, data);
    }
    return true;
}

void Editor::ShowPromptText(kernel::ByteSpan data, bool covered) {
    if (!covered) t.SavedPromptRow = SaveRow(s, format.PromptRow);
    RestoreRow(format.PromptRow, {});
    put(size.rowStart(format.PromptRow), data);
}

void Editor::StartPendingOperation(uint8_t code, KeyAction action, kernel::ByteSpan data) {
    if (refuse(t.PromptLineActive, Refusal::InPrompt) ||
        refuse(t.hasPendingOperation() || t.pending.PendingOpsLocked, Refusal::AlreadyPending))
        return;
    t.PendingAid = code;
    const bool onText = action == KeyAction::Pending3 ? !line(row()).has(Line::NonTextLine) : line(row()).isBody();
    if (refuse(!onText || !margins(row()).contain(cursor()), Refusal::BadPosition)) return;
    (action == KeyAction::Pending3   ? t.PendingType3
     : action == KeyAction::Pending4 ? t.PendingType4
                                     : t.PendingType5) = true;
    ShowPromptText(data, std::exchange(t.FindMode, true));

    const TextCellRecord marked = t.cells[cursor()], next = t.cells[cursor() + 1];
    t.pending.mark = size.placeOf(cursor());
    t.pending.markAttribute = marked.HasScreenAttribute ? marked.ScreenAttribute : 0;
    t.pending.markByte = at(cursor());
    t.pending.nextAttribute = next.HasScreenAttribute ? next.ScreenAttribute : 0;
    startAttribute(cursor() + 1, next.ScreenAttribute);
    startAttribute(cursor(), attribute::INTENSIFIED_REVERSE);
    MarkLineModified(cursor());
}

void Editor::RestoreMarkCell() {
    const int mark = size.at(t.pending.mark.row, t.pending.mark.column);
    if (!size.contains(mark)) return;
    at(mark) = t.pending.markByte;
    for (int p = mark; const uint8_t saved : {t.pending.markAttribute, t.pending.nextAttribute}) {
        t.cells[p].ScreenAttribute = saved;
        t.cells[p++].HasScreenAttribute = isAttribute(saved);
    }
    MarkLineModified(mark);
}

void Editor::TextEnter() {
    if (t.PromptLineActive) return SendTextAid(t.PromptAid);
    if (!t.hasPendingOperation()) return SendTextAid(Aid::Enter);
    const bool onText = t.PendingType4 || t.PendingType5 ? line(row()).isBody() : !line(row()).has(Line::NonTextLine);
    if (refuse(!onText || !margins(row()).contain(cursor()), Refusal::BadPosition)) return;
    t.FindMode = t.PendingType3 = t.PendingType4 = false;
    if (t.PendingType5 && std::exchange(t.pending.DeleteConfirmFlag, false)) t.DeleteConfirmed = true;
    if (t.PendingType5 && !t.pending.HostDeletesBlock) {
        const auto [first, last] = std::minmax({cursor(), size.at(t.pending.mark.row, t.pending.mark.column)});
        CanDeleteLocally(first, last) ? DeleteMarkedText(first, last) : SendTextAid(t.PendingAid);
        RestoreRow(format.PromptRow, t.SavedPromptRow);
    } else {
        SendTextAid(t.PendingAid);
    }
    t.PendingType5 = false;
    AfterMoveUpdate();
}

bool Editor::CanDeleteLocally(int first, int last) const {
    const int a = size.rowOf(first), c = size.rowOf(last);
    const Margins top = margins(a), bottom = margins(c);
    const int bottomEnd = lastFilled(bottom.left, bottom.right);
    const bool emptiesBottom = bottomEnd >= bottom.left && last >= bottomEnd;
    if (line(a).has(Line::PromptOnEntry) || line(c).has(Line::PromptOnEntry) || c > a + 1 || !top.hasRight)
        return false;
    if (IsControlSymbol(t.pending.markByte) || holds(first, std::min(last, top.right), IsControlSymbol)) return false;
    if (holds(top.left, top.right, [](uint8_t symbol) { return symbol == LINE_GUARD; })) return false;
    if (a == c) return first != top.indented || !emptiesBottom;
    return first != top.indented && bottom.hasLeft && bottom.hasRight && !emptiesBottom;
}

void Editor::DeleteMarkedText(int first, int last) {
    RestoreMarkCell();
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
