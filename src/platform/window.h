// A top-level window as the system sees it: an id, the thread whose queue receives its messages,
// its client size, and the dispatch of its messages (the response table lives in the subclass).
#pragma once
#include <string>
#include <thread>
#include <vector>

#include "platform/menu.h"
#include "platform/message_queue.h"
#include "platform/types.h"

namespace platform {

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int Id() const { return id_; }
  std::thread::id Thread() const { return thread_; }

  // Client area in device pixels; the backend keeps it current.
  Size ClientSize() const { return client_; }
  void SetClientSize(Size s) { client_ = s; }

  const std::string& Title() const { return title_; }
  // The caption; a shown window's frame follows at once.
  void SetTitle(const std::string& t);

  // Posts a message to this window's thread queue.
  void Post(Message m) const;
  // Marks the client area for repainting (erase: background cleared first).
  void Invalidate(bool erase = true);
  // A repaint is asked for and not begun yet.
  bool PaintPending() const;
  // Handles one message; the main window overrides it with its response table.
  virtual void Dispatch(const Message& m) {}

  // The menu bar, the accelerator table and the icon (resource id of the large icon; 0: the
  // program's default) in effect. After changing them or the title, call MenuChanged so that
  // the backend shows the change.
  Menu menu;
  AcceleratorTable accelerators;
  int icon = 0;
  void MenuChanged();

 private:
  int id_;
  std::thread::id thread_;
  Size client_{1400, 1000};
  std::string title_;
};

// The window with the given id, or null.
Window* FindWindow(int id);
// The windows whose messages go to the queue of the given thread, in order of creation.
std::vector<Window*> WindowsOfThread(std::thread::id thread);

}  // namespace platform
