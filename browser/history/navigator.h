// The commands of the WebMap and the QuickList, apart from the windows that give them. Main thread.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "browser/config/ini_file.h"
#include "browser/history/quick_list.h"
#include "browser/history/web_map.h"

namespace browser {

// What the commands need of the program around them.
class NavigatorHost {
public:
    virtual ~NavigatorHost() = default;

    virtual www::HTAnchor* anchorOf(const std::string& address) = 0;
    virtual void load(render::LoadItem item) = 0;
    // The page is new every time: it must bypass the cache, and be shown even in Save to disk mode.
    virtual void loadMapPage(const Place& page) = 0;
    // The menu and the open dialog are out of date.
    virtual void quickListChanged() = 0;
    virtual void saveSettings() = 0;
};

class Navigator {
public:
    // Every saved favourite also starts a branch of the WebMap.
    Navigator(NavigatorHost& host, std::span<const Favourite> saved);
    // The map's page is the program's own temporary file, and goes with it.
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    WebMap& webMap() { return webMap_; }
    const QuickList& quickList() const { return quickListHead; }
    std::vector<Favourite> favourites() const;

    void RecordVisitByAddress(const std::string& address, const std::string& title);
    void WebMapBackward();
    void WebMapForward();
    // Shows the map, or returns from it to the current document.
    void ShowWebMap();
    void SaveWebMapSnapshot(const std::string& path);

    void AddToQuickList();
    void LoadQuickListItem(std::size_t index);
    void DeleteQuickListItem(std::size_t index);
    // The new title is saved with the next change of the settings.
    void renameQuickListItem(std::size_t index, const std::string& title);

private:
    bool addCurrentDocument();

    NavigatorHost& host_;
    const std::string pagePath_;
    WebMap webMap_;
    QuickList quickListHead;
};

}  // namespace browser
