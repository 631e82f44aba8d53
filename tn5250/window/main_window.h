// The emulator's frame: its menu, and the keys and mouse actions that it hands to the session. Window thread.
#pragma once

#include "tn5250/keys/key_map.h"
#include "tn5250/session.h"
#include "tn5250/window/mouse_tracker.h"
#include "tn5250/window/screen_view.h"
#include "tn5250/window/settings.h"

namespace tn5250 {

// Redraws the screen from the model. It takes the screen mutex.
void RefreshDisplay(Session& session);

class MainWindow {
public:
    // Runs work that may end the session, and sees to that end.
    using Guard = std::function<void(const std::function<void()>&)>;

    MainWindow(const Options& options, Guard guard);

    ui::Frame frame() const { return frame_; }
    DisplayDevice& device() { return *view_; }
    // Until then the window only waits.
    void SetupMainWindow(Session& session);
    void saveSettings();

private:
    void CreateMainFrame();
    ui::Reply WndProc(ui::Window client, ui::Message& message);
    bool handleSessionMessage(ui::Message& message);
    void withScreen(const std::function<void()>& work);
    void pressKey(const ui::Key& key);

    void MenuCommand(ui::Id item);
    void checkFontItem();
    bool readKeyMap();
    void confirmExit();

    void MouseActions(const MouseEvent& event);
    void click(const MouseEvent& event);
    void SendMouseBinding(int binding);
    void PasteMarkedRow(bool thenEnter);
    void CopyMarkToClipboard();
    void Unmark();

    Guard guard_;
    const Options& options_;
    Session* session_ = nullptr;
    ui::Frame frame_;
    std::unique_ptr<ScreenView> view_;
    KeyMap keyMap_;
    MouseTracker tracker_;
    MouseSettings mouse_ = LoadMouseSettings();
};

}  // namespace tn5250
