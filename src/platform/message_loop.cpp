#include "platform/message_loop.h"

#include <thread>

#include "platform/backend.h"
#include "platform/window.h"

namespace platform {

namespace {
thread_local int dispatch_depth = 0;
struct Dispatching {
  Dispatching() { ++dispatch_depth; }
  ~Dispatching() { --dispatch_depth; }
  Dispatching(const Dispatching&) = delete;
  Dispatching& operator=(const Dispatching&) = delete;
};
}  // namespace

int DispatchDepth() { return dispatch_depth; }

bool TranslateAccelerator(const Window& w, Message* m) {
  if (m->type != MsgType::KeyDown) return false;
  int id = w.accelerators.Lookup(m->key, (m->modifiers & Mod::Control) != 0,
                                 (m->modifiers & Mod::Alt) != 0, (m->modifiers & Mod::Shift) != 0);
  if (id == 0) return false;
  Message c = CommandMsg(m->window, id);
  *m = c;
  return true;
}

void DispatchMessage(const Message& m) {
  // A paint request is validated as painting begins, so that a repaint requested while the
  // window paints is kept for later.
  if (m.type == MsgType::Paint) ThisThreadQueue().ValidateWindow(m.window);
  if (Window* w = FindWindow(m.window)) {
    if (m.type == MsgType::Paint) GetBackend().BeginPaint(*w);
    const Dispatching working;
    w->Dispatch(m);
  }
}

void PaintPendingNow(Window& w) {
  if (std::this_thread::get_id() != w.Thread() || !ThisThreadQueue().PaintPending(w.Id())) return;
  Message m;
  m.type = MsgType::Paint;
  m.window = w.Id();
  DispatchMessage(m);
}

bool ProcessPendingMessages(int* quitCode) {
  MessageQueue& q = ThisThreadQueue();
  GetBackend().PumpInput(0);
  Message m;
  while (q.Peek(&m)) {
    if (m.type == MsgType::Quit) {
      if (quitCode) *quitCode = m.key;
      return false;
    }
    if (Window* w = FindWindow(m.window)) TranslateAccelerator(*w, &m);
    DispatchMessage(m);
  }
  return true;
}

int RunMessageLoop() {
  MessageQueue& q = ThisThreadQueue();
  // As the application starts running, its windows appear.
  for (Window* w : WindowsOfThread(std::this_thread::get_id())) GetBackend().ShowWindow(*w);
  for (;;) {
    int code = 0;
    if (!ProcessPendingMessages(&code)) return code;
    if (q.Size() == 0 && !GetBackend().PumpInput(50) && q.Size() == 0) {
      // Headless: nothing queued and nothing more can arrive; paint what is pending and stop.
      Message m;
      while (q.Peek(&m, 0, MsgType::Paint, MsgType::Paint, true)) DispatchMessage(m);
      return -1;
    }
  }
}

}  // namespace platform
