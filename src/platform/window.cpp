/*
 * Registers every live window by id in one table guarded by a mutex, and sends posts and repaint
 * requests to the queue of the thread that constructed the window. Title and menu changes reach
 * the backend on the window thread.
 */
#include "platform/window.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/backend.h"

namespace platform {

namespace {
std::atomic<int> g_next_id{1};
std::mutex g_windows_mutex;
std::map<int, Window*>& Windows() {
  // Never freed, so a window destroyed during program exit still finds the table.
  static auto* windows = new std::map<int, Window*>();
  return *windows;
}
}  // namespace

Window::Window() : id_(g_next_id++), thread_(std::this_thread::get_id()) {
  std::lock_guard<std::mutex> lock(g_windows_mutex);
  Windows()[id_] = this;
}

Window::~Window() {
  {
    // The inner scope releases the lock before the backend is told; the mutex is not recursive, so
    // a FindWindow call from there would otherwise deadlock.
    std::lock_guard<std::mutex> lock(g_windows_mutex);
    Windows().erase(id_);
  }
  if (Backend* b = InstalledBackend()) b->WindowDestroyed(id_);
}

void Window::Post(Message m) const {
  m.window = id_;
  QueueOfThread(thread_).Post(m);
}

void Window::Invalidate(bool /*erase*/) { QueueOfThread(thread_).InvalidateWindow(id_); }

bool Window::PaintPending() const { return QueueOfThread(thread_).PaintPending(id_); }

void Window::SetTitle(const std::string& t) {
  if (t == title_) return;
  title_ = t;
  if (InstalledBackend()) RunOnWindowThread([&] { GetBackend().TitleChanged(*this); });
}

void Window::MenuChanged() {
  RunOnWindowThread([&] { GetBackend().MenuChanged(*this); });
}

std::vector<Window*> WindowsOfThread(std::thread::id thread) {
  std::lock_guard<std::mutex> lock(g_windows_mutex);
  std::vector<Window*> out;
  for (const auto& [id, w] : Windows())
    if (w->Thread() == thread) out.push_back(w);
  return out;
}

Window* FindWindow(int id) {
  std::lock_guard<std::mutex> lock(g_windows_mutex);
  auto it = Windows().find(id);
  return it == Windows().end() ? nullptr : it->second;
}

}  // namespace platform
