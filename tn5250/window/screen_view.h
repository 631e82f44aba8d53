// The text cells and the status line inside the frame's client, with the scroll bars that a small window needs.
// It lives on the window thread; what the engine draws, on either thread, is posted to it.
#pragma once

#include "platform/window/frame.h"
#include "platform/window/text_cells.h"
#include "tn5250/screen/display.h"
#include "tn5250/setup/command_line.h"

namespace tn5250 {

// The client runs the payload.
inline constexpr ui::MessageType<std::function<void()>> DRAW{ui::WM_USER + 1};

class ScreenView : public DisplayDevice {
public:
    ScreenView(ui::Frame frame, const Options& options);

    void resize(ScreenSize size) override;
    void showCells(int first, std::span<const Cell> cells) override;
    void showCursor(int position) override;
    void showIndicators(Indicators indicators) override;
    void beep() override;

    ui::Size cellSize() const { return cells_->cellSize(); }
    void setCellSize(ui::Size size);
    // After the client's size has changed.
    void fit();
    void blinkCursor();

    // On the whole screen; it may lie outside.
    GridPoint WindowPointToCell(ui::Point point) const;
    void ScrollView(int columns, int rows);
    void scroll(const ui::Scroll& request, bool vertical);
    // Scrolls towards a cell that is at or beyond the window's edge.
    void scrollTowards(GridPoint cell);

private:
    void CreatePresentationSpace(ScreenSize size, std::optional<ui::Size> cell);
    ui::Reply StatusProc(ui::Window window, ui::Message& message);
    ui::Size wholeScreen() const;
    void refitFrame();
    void keepOnScreen();
    void SetCursorShape();

    ui::Frame frame_;
    ui::Window client_;
    ui::Window status_;
    const Options& options_;
    const int statusHeight_;
    std::unique_ptr<ui::TextCells> cells_;
    ScreenSize visible_ = STANDARD_SIZE;
    Indicators indicators_;
    bool cursorVisible_ = true;
};

}  // namespace tn5250
