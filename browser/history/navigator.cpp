#include "browser/history/navigator.h"

#include "access/core/notices.h"
#include "browser/strings/messages.h"
#include "platform/kernel/file.h"
#include "platform/kernel/path.h"

namespace browser {
namespace {

// The fragment makes the viewer scroll to the current entry.
Place mapPageAt(const std::string& path, NavigatorHost& host) {
    const std::string address = DropFileAddress(path) + "#here";
    return {host.anchorOf(address), address};
}

}  // namespace

Navigator::Navigator(NavigatorHost& host, std::span<const Favourite> saved)
    : host_(host), pagePath_(TempFilePath("webmap.htm")), webMap_(mapPageAt(pagePath_, host)) {
    for (const Favourite& favourite : saved) {
        RecordVisitByAddress(favourite.address, favourite.title);
        addCurrentDocument();
        webMap_.ResetWebMapPosition();
    }
}

Navigator::~Navigator() {
    if (kernel::fileExists(pagePath_)) (void)kernel::removeFile(pagePath_);
}

std::vector<Favourite> Navigator::favourites() const {
    std::vector<Favourite> favourites;
    for (const Place& entry : quickListHead.entries()) favourites.push_back({entry.title, entry.address});
    return favourites;
}

void Navigator::RecordVisitByAddress(const std::string& address, const std::string& title) {
    webMap_.RecordVisit({host_.anchorOf(address), address, title});
}

void Navigator::WebMapBackward() {
    if (webMap_.backward()) host_.load(*webMap_.CurrentWebMapLoadItem());
}

void Navigator::WebMapForward() {
    if (webMap_.forward()) host_.load(*webMap_.CurrentWebMapLoadItem());
}

void Navigator::ShowWebMap() {
    if (webMap_.isPageShown()) {
        WebMapBackward();
    } else if (kernel::makeDirectories(kernel::directoryOf(pagePath_)) &&
               kernel::replaceFile(pagePath_, webMap_.pageText(quickListHead), /*secret=*/true)) {
        host_.loadMapPage(webMap_.page());
    } else {
        www::notices().WarningBox(LoadMessage(MSG_MAP_NOT_CREATED));
    }
}

void Navigator::SaveWebMapSnapshot(const std::string& path) {
    if (!kernel::replaceFile(path, webMap_.snapshotText()))
        www::notices().WarningBox(formatMessage(MSG_SNAPSHOT_NOT_WRITTEN, path));
}

void Navigator::AddToQuickList() {
    if (!addCurrentDocument()) return;
    host_.quickListChanged();
    host_.saveSettings();
}

void Navigator::LoadQuickListItem(std::size_t index) {
    if (const Place* entry = quickListHead.nearestEntry(index))
        host_.load({.address = entry->address, .anchor = entry->anchor});
}

void Navigator::DeleteQuickListItem(std::size_t index) {
    quickListHead.remove(index);
    host_.quickListChanged();
    host_.saveSettings();
}

void Navigator::renameQuickListItem(std::size_t index, const std::string& title) {
    quickListHead.rename(index, title);
    host_.quickListChanged();
}

bool Navigator::addCurrentDocument() {
    const auto current = webMap_.current();
    return current && !webMap_.isPageShown() && quickListHead.add(*current);
}

}  // namespace browser
