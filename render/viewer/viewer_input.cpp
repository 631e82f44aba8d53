#include <algorithm>
#include <utility>

#include "access/core/anchor.h"
#include "access/core/notices.h"
#include "platform/kernel/format.h"
#include "platform/window/controls.h"
#include "platform/window/system.h"
#include "render/paint/icons.h"
#include "render/texts.h"
#include "render/viewer/viewer_window.h"

namespace render {
namespace {

constexpr std::size_t STATUS_LIMIT = 256;
constexpr int VERTICAL_PAGE_PERCENT = 95;
constexpr int HORIZONTAL_PAGE_PERCENT = 75;
constexpr ui::Scroll TO_START{ui::SB_SLIDERPOSITION, 1};
constexpr ui::Scroll TO_END{ui::SB_SLIDERPOSITION, 65'533};
// More is visible than there is, so that the thumb fills its bar.
constexpr int FULL_THUMB_VISIBLE = 2;
constexpr int FULL_THUMB_TOTAL = 1;

struct View {
    ScrollAxis across;
    ScrollAxis down;
    Point scroll;
};

View viewOf(Doc& doc) {
    const auto content = doc.lock();
    const Layout& layout = content->layout;
    return {{layout.widestLine, layout.view.width}, {layout.height, layout.view.height}, layout.scroll};
}

void showOnBar(ui::ScrollBar bar, const ScrollAxis& axis, int position) {
    bar.setRange(1, axis.lastSlider(), axis.sliderOf(position));
    bar.setThumbSize(axis.view / axis.divider(), axis.extent / axis.divider());
}

// What lies under the pointer.
struct Hit {
    const LinkRef* link = nullptr;  // only one with an HREF
    const FormField* imageField = nullptr;
    std::optional<Point> mapPoint;
};

Hit hitTest(Doc& doc, Point inView) {
    const auto content = doc.lock();
    const Point at = toDocument(inView, content->layout);
    const Comp* comp = content->layout.compAt(at);
    if (!comp) return {};
    const RC& rc = content->layout.rcOf(*comp);
    Hit hit{.link = rc.style->hasHref() ? rc.style->link : nullptr};
    if (const InlineImage* image = ImageOfRC(rc); image && image->serverMap) {
        hit.imageField = rc.field();
        hit.mapPoint = {std::clamp(at.x - comp->x, 1, std::max(comp->width, 1)),
                        std::clamp(comp->height + at.y - comp->bottom, 1, std::max(comp->height, 1))};
    }
    return hit;
}

// The form that Enter submits when no control has the focus.
const FormInfo* FindFormStart(Doc& doc) {
    const auto content = doc.lock();
    const auto start = std::ranges::find(content->rcs, RCKind::FormStart, &RC::kind);
    return start != content->rcs.end() ? start->get<const FormInfo*>() : nullptr;
}

// The first Comp at or after the start of the element, which may itself be empty. The Doc has been built.
std::optional<Comp> compOfLabel(Doc& doc, std::string_view name) {
    const auto content = doc.lock();
    const auto& links = doc.storage().links;
    const auto& bandes = content->layout.bandes;
    const auto link = std::ranges::find(links, name, [](const LinkRef& each) { return LinkRefTag(&each); });
    if (link == links.end() || bandes.empty()) return std::nullopt;
    const auto bande = std::ranges::lower_bound(bandes, link->firstRC, {},
                                                [](const Bande& each) { return each.comps.back().rcIndex; });
    if (bande == bandes.end()) return bandes.back().comps.back();
    return *std::ranges::lower_bound(bande->comps, link->firstRC, {}, &Comp::rcIndex);
}

// A field's place on the page.
struct Focusable {
    Comp comp;
    FormField* field;
};

std::vector<Focusable> focusableComps(Doc& doc) {
    std::vector<Focusable> comps;
    const auto content = doc.lock();
    for (const Bande& bande : content->layout.bandes) {
        for (const Comp& comp : bande.comps) {
            FormField* field = content->layout.rcOf(comp).field();
            if (field && field->hasControl && !field->disabled) comps.push_back({comp, field});
        }
    }
    return comps;
}

}  // namespace

void Viewer::mouseMove(Point at) {
    if (pointerState == PointerState::Busy) return loader_.ShowSlotStatus();
    const PointerState wanted = ShowLinkStatus(at) ? PointerState::Link : PointerState::Arrow;
    if (wanted != pointerState) setPointer(wanted);
}

bool Viewer::ShowLinkStatus(Point at) {
    const Hit hit = doc_ ? hitTest(*doc_, at) : Hit{};
    std::string text = doc_ ? std::string(STATUS_CURRENT_URL) + doc_->address() : "";
    if (hit.imageField) text = STATUS_IMAGE_FIELD;
    if (hit.link) text = *hit.link->href();
    text = text.substr(0, STATUS_LIMIT);
    if (text != statusShown_) www::notices().StatusMessage(statusShown_ = text);
    return hit.link || hit.imageField;
}

void Viewer::ClickDoc(Point at) {
    if (pointerState == PointerState::Busy) return;
    window_.setFocus();
    const Hit hit = doc_ ? hitTest(*doc_, at) : Hit{};
    if (hit.imageField) return SubmitForm(hit.imageField->form, {hit.imageField, *hit.mapPoint});
    if (!hit.link) return;
    if (hit.link->href()->empty()) return www::notices().WarningBox(MSG_EMPTY_LINK);
    window_.post(LOADURL, {std::string(hit.link->destination()), LoadItem{.mapClick = hit.mapPoint}});
}

void Viewer::setPointer(PointerState state) {
    pointerState = state;
    if (state == PointerState::Link) return window_.setPointer(linkPointer());
    window_.setPointer(state == PointerState::Busy ? ui::SystemPointer::Wait : ui::SystemPointer::Arrow);
}

void Viewer::ViewerKey(const ui::Key& key) {
    if (!key.down() || key.has(ui::KC_CTRL)) return;
    if (key.isEnter() || key.character == '\r') return submitByKey();
    switch (key.virtualKey) {
        case ui::VK_BACKSPACE:
        case ui::VK_PAGEUP: return ScrollVertical({ui::SB_PAGEUP});
        case ui::VK_SPACE:
        case ui::VK_PAGEDOWN: return ScrollVertical({ui::SB_PAGEDOWN});
        case ui::VK_UP: return ScrollVertical({ui::SB_LINEUP});
        case ui::VK_DOWN: return ScrollVertical({ui::SB_LINEDOWN});
        case ui::VK_LEFT: return ScrollHorizontal({ui::SB_LINELEFT});
        case ui::VK_RIGHT: return ScrollHorizontal({ui::SB_LINERIGHT});
        case ui::VK_HOME: ScrollHorizontal(TO_START); return ScrollVertical(TO_START);
        case ui::VK_END: return ScrollVertical(TO_END);
        case ui::VK_TAB: return FocusNextControl(true);
        case ui::VK_BACKTAB: return FocusNextControl(false);
        case ui::VK_ESC:
            if (pointerState != PointerState::Busy) return;
            ui::beep(ui::WA_NOTE);
            window_.send(HALTLOAD);
            return;
        default: return;
    }
}

void Viewer::FocusNextControl(bool forward) {
    if (!doc_) return;
    const std::vector<Focusable> comps = focusableComps(*doc_);
    const auto focused = std::ranges::find(comps, controls_.focusedField(), &Focusable::field);
    auto next = comps.begin();
    if (focused != comps.end() && forward && focused + 1 != comps.end()) next = focused + 1;
    if (focused != comps.end() && !forward && focused != comps.begin()) next = focused - 1;
    if (next == focused) return ui::beep(ui::WA_NOTE);

    const View view = viewOf(*doc_);
    const Comp& place = next->comp;
    if (place.bottom - place.height < view.scroll.y || place.bottom > view.scroll.y + view.down.view)
        ScrollToComp(place);
    placeControls();
    controls_.controlOf(next->field).setFocus();
}

void Viewer::ViewerControl(const ui::Control& control) {
    if (control.notice != ui::BN_CLICKED) return;
    if (FormField* field = controls_.FindFieldByControlId(control.id)) controls_.toggle(*field);
}

void Viewer::submitByKey() {
    if (!doc_ || !doc_->lock()->hasFormFields) return ui::beep(ui::WA_NOTE);
    const FormField* focused = controls_.focusedField();
    SubmitForm(focused ? focused->form : FindFormStart(*doc_), {});
}

void Viewer::SubmitForm(const FormInfo* form, const Pressed& pressed) {
    const std::vector<FormField*> fields = fieldsOfForm(doc_->lock()->rcs, form);
    for (FormField* field : fields) controls_.SaveFieldValue(*field);
    const std::string query = FormQueryString(fields, pressed);
    if (query.empty() && !form) return ui::beep(ui::WA_WARNING);
    loader_.requestReload();
    window_.post(LOADURL, {form ? form->action : std::nullopt,
                           LoadItem{.data = query.empty() ? " " : query, .post = form && form->post}});
}

void Viewer::JumpToAnchor(const std::string& name) {
    if (const auto comp = compOfLabel(*doc_, name)) return ScrollToComp(*comp);
    idleStatus_ = kernel::format(STATUS_LABEL_NOT_FOUND, name);
    www::notices().StatusMessage(*idleStatus_);
}

void Viewer::ScrollToComp(const Comp& comp) {
    const View view = viewOf(*doc_);
    doc_->lock()->layout.scroll = {comp.x <= view.across.view + view.scroll.x ? 0 : comp.x,
                                   std::max(0, comp.bottom - comp.height)};
    SetScrollBars();
    window_.invalidate();
}

void Viewer::ScrollVertical(const ui::Scroll& scroll) {
    if (!doc_) return;
    const View view = viewOf(*doc_);
    scrollTo(
        {view.scroll.x, view.down.after(scroll, view.scroll.y, normalPointSize(paintDevInfo), VERTICAL_PAGE_PERCENT)});
}

void Viewer::ScrollHorizontal(const ui::Scroll& scroll) {
    if (!doc_) return;
    const View view = viewOf(*doc_);
    scrollTo({view.across.after(scroll, view.scroll.x, normalPointSize(paintDevInfo), HORIZONTAL_PAGE_PERCENT),
              view.scroll.y});
}

void Viewer::scrollTo(Point position) {
    const Point before = std::exchange(doc_->lock()->layout.scroll, position);
    if (before == position) return;
    SetScrollBars();
    window_.invalidate();
}

// Also brings a position that lies past the end of the document back into it.
void Viewer::SetScrollBars() {
    const View view = viewOf(*doc_);
    const Point scroll{view.across.clamped(view.scroll.x), view.down.clamped(view.scroll.y)};
    doc_->lock()->layout.scroll = scroll;
    if (formatRunning) return;
    showOnBar({window_.parent(), ID_HORIZONTAL_SCROLL_BAR}, view.across, scroll.x);
    showOnBar({window_.parent(), ID_VERTICAL_SCROLL_BAR}, view.down, scroll.y);
}

void Viewer::ResetScrollThumbs() {
    for (const ui::Id id : {ID_HORIZONTAL_SCROLL_BAR, ID_VERTICAL_SCROLL_BAR}) {
        ui::ScrollBar(window_.parent(), id).setThumbSize(FULL_THUMB_VISIBLE, FULL_THUMB_TOTAL);
    }
}

void Viewer::placeControls() {
    controls_.place(*doc_, colourOfIndex(frontEnd().displaySettings().colours.background));
}

}  // namespace render
