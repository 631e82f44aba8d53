// What the viewer window needs of the frame around it and of the loader behind it. All calls come on the main thread.
#pragma once

#include <optional>
#include <string_view>

#include "platform/window/window.h"
#include "render/device/font_choice.h"
#include "render/front_end.h"
#include "render/viewer/load_item.h"

namespace render {

// What the viewer asks of the loader behind it.
class ViewerLoader {
public:
    virtual ~ViewerLoader() = default;

    // Returns once the object thread and its workers are ready.
    virtual bool StartObjectThread() = 0;
    // Orders to the object window. Each is answered by WORKDONE, but for HALTLOAD.
    virtual bool postLoadUrl(LoadItem item) = 0;
    virtual void postViewSource(www::HTAnchor* anchor) = 0;
    virtual void postFormatDoc() = 0;
    virtual void postHaltLoad() = 0;
    virtual void postShutdown() = 0;
    virtual bool queryBusy() const = 0;
    // The next load bypasses the caches; cleared when all loading has ended.
    virtual bool isReloadRequested() const = 0;
    virtual void requestReload() = 0;
    virtual void setFormatProgress(int percent) = 0;
    // The workers' progress in the status line.
    virtual void ShowSlotStatus() = 0;
    // Before a reload: gives the Doc's pictures back so that they are fetched anew.
    virtual void ReleaseDocImages(const DocPtr& doc) = 0;
    // After a Doc that left the view has given back its references.
    virtual void trimImageCache() = 0;
};

// What the viewer needs of the frame around it.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;

    // Prints on the loader's object thread, which is answered by WORKDONE.
    virtual void postPrintDoc(DocPtr doc) = 0;
    // SETBUSY or SETIDLE to the main client, the bars and the QuickList dialog.
    virtual void showBusy(bool busy) = 0;
    virtual void runHaltAnimation(bool running) = 0;
    virtual void showAddress(std::string_view address) = 0;
    virtual void setWindowTitle(std::string_view text) = 0;
    // The heights of the status bar below the viewer and of the URL bar above it (0 while that is hidden).
    virtual int statusBarHeight() = 0;
    virtual int urlBarHeight() = 0;
    virtual void setColours(const PageColours& colours) = 0;
    // After the Fonts dialog has applied a choice: the names for the settings.
    virtual void setFontNames(const FontNames& names) = 0;
    // Offered every message that the viewer does not handle: the Find commands, dragging and dropping. What the host
    // does not handle either, it hands to ui::defaultProc.
    virtual ui::Reply otherViewerMessage(ui::Window viewer, ui::Message& message) = 0;
};

}  // namespace render
