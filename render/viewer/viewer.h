// The viewer window, which shows one Doc at a time in the main client. It lives on the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "render/model/image_rc.h"
#include "render/viewer/load_item.h"
#include "render/viewer/messages.h"
#include "render/viewer/viewer_host.h"
#include "render/viewer/window_ids.h"

namespace render {

// The scroll bars must exist already. The host and the loader outlive the window. No window when the loader cannot
// start.
ui::Window CreateViewer(ui::Window client, ViewerHost& host, ViewerLoader& loader);

// ---- Any thread ----

ui::Window hwndViewer();
DocPtr shownDoc();
bool IsCurrentDoc(const Doc& doc);
// The shown Doc's title, or "(untitled)".
std::string CurrentTitle();

// Sends MAKECONTROL for every field of a Doc that comes back from the cache.
void MakeDocControls(const DocPtr& doc);

// ---- The formatter worker, on FORMATDOC; it then reports WorkDone::Format ----

void ReformatCurrentDoc();

// ---- The main thread ----

// Scrolls the shown Doc so that the Comp is at the top, and repaints. The Doc's lock must not be held.
void ScrollToComp(const Comp& comp);
// The RC of the shown Doc at a point of the viewer window, if it shows a loaded picture that is no built-in icon.
std::optional<ImageRC> pictureAt(ui::Point point);

}  // namespace render
