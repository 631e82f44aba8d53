// The emulator's frame: its menu, and the keys and mouse actions that it hands to the session. Window thread.
#pragma once

#include "tn5250/session/session.h"
#include "tn5250/window/key_map.h"
#include "tn5250/window/mouse_tracker.h"
#include "tn5250/window/screen_view.h"
#include "tn5250/window/settings.h"

namespace tn5250 {

// Redraws the screen from the model.
void RefreshDisplay(Session& session);

class MainWindow {
public:
    // Runs work that may end the session, and sees to that end.
    using Guard = std::function<void(const std::function<void()>&)>;

    MainWindow(const Options& options, Guard guard);

    ui::Frame frame() const { return frame_; }
    DisplayDevice& device() { return *view_; }
    // Until then the window only waits.
    void SetupMainWindow(SharedSession& session);
    void saveSettings();

private:
    void CreateMainFrame();
    ui::Reply WndProc(ui::Window client, ui::Message& message);
    bool handleSessionMessage(ui::Message& message);
    // Runs the work on the session, and redraws.
    void withScreen(const std::function<void(Session&)>& work);
    void pressKey(const ui::Key& key);
    void queueKey(Session& session, const ui::Key& key);

    void MenuCommand(ui::Id item);
    void checkFontItem();
    bool readKeyMap();
    void confirmExit();

    void MouseActions(Session& session, const MouseEvent& event);
    void click(Session& session, const MouseEvent& event);
    void SendMouseBinding(Session& session, int binding);
    static void PasteMarkedRow(Session& session, bool thenEnter);
    static void CopyMarkToClipboard(Session& session);
    static void Unmark(Session& session);

    Guard guard_;
    const Options& options_;
    SharedSession* session_ = nullptr;
    ui::Frame frame_;
    std::unique_ptr<ScreenView> view_;
    KeyMap keyMap_;
    MouseTracker tracker_;
    MouseSettings mouse_ = LoadMouseSettings();
};

}  // namespace tn5250
