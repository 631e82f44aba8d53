// Plays the frame and the loader for a viewer in a test or a benchmark: pages come from the caller, layouts run on a
// thread of their own, and load orders are only noted.
#pragma once

#include <string>
#include <thread>

#include "platform/window/window.h"
#include "render/viewer/viewer.h"
#include "tests/render/recording_front_end.h"

namespace render {

struct ViewerHostStub : RecordingFrontEnd, ViewerHost, ViewerLoader {
    void showDoc(const DocPtr& doc) override { hwndViewer().send(SHOWDOC, doc); }
    void makeControl(const DocPtr& doc, int index) override { hwndViewer().send(MAKECONTROL, {doc, index}); }
    bool StartObjectThread() override { return true; }
    bool postLoadUrl(LoadItem item) override { return ordered = std::move(item), true; }
    void postFormatDoc() override {
        ++formatPasses;
        formatter = std::jthread([] {
            ReformatCurrentDoc();
            hwndViewer().post(WORKDONE, WorkDone::Format);
        });
    }
    void showBusy(bool isBusy) override { busy = isBusy; }
    void setWindowTitle(std::string_view text) override { title = text; }
    ui::Reply otherViewerMessage(ui::Window window, ui::Message& message) override {
        return ui::defaultProc(window, message);
    }
    void postViewSource(www::HTAnchor*) override {}
    void postPrintDoc(DocPtr) override {}
    void postHaltLoad() override {}
    void postShutdown() override {}
    bool queryBusy() const override { return false; }
    bool isReloadRequested() const override { return false; }
    void requestReload() override {}
    void setFormatProgress(int) override {}
    void ShowSlotStatus() override {}
    void ReleaseDocImages(const DocPtr&) override {}
    void trimImageCache() override {}
    void runHaltAnimation(bool) override {}
    void showAddress(std::string_view) override {}
    int statusBarHeight() override { return 0; }
    int urlBarHeight() override { return 0; }
    void setColours(const PageColours& colours) override { settings.colours = colours; }
    void setFontNames(const FontNames& names) override { fontNames = names; }

    FontNames fontNames;
    std::jthread formatter;
    LoadItem ordered;
    std::string title;
    bool busy = false;
    int formatPasses = 0;
};

}  // namespace render
