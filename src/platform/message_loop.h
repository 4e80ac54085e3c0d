// The window's message loop: takes each message of the window thread's queue, turns accelerator
// keys into commands, and dispatches to the window's response table until the quit message.
#pragma once

#include "platform/message_queue.h"

namespace platform {

class Window;

// Turns a key-down that matches the window's accelerator table into its command message.
bool TranslateAccelerator(const Window& w, Message* m);
// Dispatches one message to its window (a paint request is validated as painting begins and
// the backend erases the client area first).
void DispatchMessage(const Message& m);
// Paints the window now when a repaint of it is pending (from the window's thread, also while a
// command works), so that what follows, a message box, stands over the picture as it now is.
void PaintPendingNow(Window& w);
// Shows the calling thread's windows, then runs until the quit message (returns its code) or,
// headless, until no message is left and no more input can come (returns -1).
int RunMessageLoop();
// Dispatches every message that is waiting now, without waiting for more; false once quit came.
bool ProcessPendingMessages(int* quitCode = nullptr);
// Messages the calling thread is dispatching right now: above 0 while a handler works (a command,
// a click), 0 between messages.
int DispatchDepth();

}  // namespace platform
