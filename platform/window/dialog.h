// Dialogs: modal, modeless and embedded. Their procedures run on the toolkit thread, whichever thread opens them.
//
// By default a dialog on the desktop is dismissed by any WM_COMMAND, with the command's id. Escape and the close box
// send the command DID_CANCEL, and Enter presses the default button. A letter that no control takes presses the button
// whose mnemonic it is, as Alt and the letter would. An embedded dialog ignores commands, and passes Escape, and Enter
// unless it has a default button, on to its parent. A resizable dialog on the desktop opens no larger than the screen:
// the controls that grow give up what it lacks.
#pragma once

#include <stop_token>

#include "platform/window/controls.h"

namespace ui {

// The controls exist and the dialog has its size, but it is not shown yet. It is centred on its owner, and its first
// control has the focus, unless the procedure decides otherwise.
inline constexpr MessageType<> WM_INITDLG{0x40};

// Waits until the dialog is dismissed, destroys it and returns the result. Its owner takes no input meanwhile.
// WM_QUIT, a stop request and the dialog's destruction end it with DID_CANCEL. Since the procedure may use what the
// caller owns, the call returns only once the dialog has ended, which a stop request brings about as soon as the calls
// above the dialog's loop on the toolkit thread have returned. A thread that the toolkit thread may wait for asks with
// a box, which a stop request gives up at once.
Reply runDialog(Window owner, const Item& dialog, WindowProc procedure = defaultProc, std::stop_token stop = {});

// A modeless dialog on the desktop. Shown unless its table says Style::Hidden.
Window openDialog(Window owner, const Item& dialog, WindowProc procedure);

// A dialog as a child window: a bar, or a page (hidden until showPage) when the parent is a notebook.
Window embedDialog(Window parent, const Item& dialog, WindowProc procedure);

// Ends a modal dialog; destroys a modeless one.
void dismissDialog(Window dialog, Reply result);

}  // namespace ui
