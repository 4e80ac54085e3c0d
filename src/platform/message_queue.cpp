/*
 * Builds window messages and keeps one queue for each thread, found through a registry keyed by
 * thread id. Posted messages wait in order, while paint requests are a set of window ids that Peek
 * consults only when no posted message matches. One mutex per queue guards both, so other threads
 * may post while the owner peeks or waits. A paint mark lasts until ValidateWindow or Clear, so a
 * loop that peeks a Paint must validate the window or it will get the same message again.
 */
#include "platform/message_queue.h"

#include <chrono>
#include <map>
#include <memory>

namespace platform {

Message KeyDownMsg(int window, int key) {
  Message m;
  m.type = MsgType::KeyDown;
  m.window = window;
  m.key = key;
  return m;
}

Message KeyUpMsg(int window, int key) {
  Message m = KeyDownMsg(window, key);
  m.type = MsgType::KeyUp;
  return m;
}

Message CharMsg(int window, int ch) {
  Message m = KeyDownMsg(window, ch);
  m.type = MsgType::Char;
  return m;
}

Message MouseMsg(MsgType type, int window, int x, int y, unsigned modifiers) {
  Message m;
  m.type = type;
  m.window = window;
  m.x = x;
  m.y = y;
  m.modifiers = modifiers;
  return m;
}

Message CommandMsg(int window, int id) {
  Message m;
  m.type = MsgType::Command;
  m.window = window;
  m.key = id;
  return m;
}

Message QuitMsg(int code) {
  Message m;
  m.type = MsgType::Quit;
  m.key = code;
  return m;
}

namespace {
// A quit message passes any window filter but must still lie in the type range, so a peek for
// mouse messages leaves it queued.
bool Matches(const Message& m, int window, MsgType first, MsgType last) {
  if (window != 0 && m.window != window && m.type != MsgType::Quit) return false;
  return m.type >= first && m.type <= last;
}
}  // namespace

void MessageQueue::Post(const Message& m) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(m);
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  posted_.notify_all();
}

bool MessageQueue::Peek(Message* out, int window, MsgType first, MsgType last, bool remove) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!Matches(*it, window, first, last)) continue;
    if (out) *out = *it;
    if (remove) queue_.erase(it);
    return true;
  }
  if (MsgType::Paint >= first && MsgType::Paint <= last) {
    // The set is ordered, so the lowest window id paints first.
    for (int w : paint_pending_) {
      if (window != 0 && w != window) continue;
      if (out) {
        *out = Message{};
        out->type = MsgType::Paint;
        out->window = w;
      }
      return true;
    }
  }
  return false;
}

bool MessageQueue::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before blocking, so a message already waiting returns true immediately
  // and a spurious wake-up does not.
  return posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return !queue_.empty() || !paint_pending_.empty(); });
}

void MessageQueue::InvalidateWindow(int window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Repeated requests for one window collapse into a single mark.
    paint_pending_.insert(window);
  }
  posted_.notify_all();
}

void MessageQueue::ValidateWindow(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  paint_pending_.erase(window);
}

bool MessageQueue::PaintPending(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paint_pending_.count(window) != 0;
}

// Leaves paint marks out, so it can be 0 while Wait reports true.
size_t MessageQueue::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void MessageQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  paint_pending_.clear();
}

namespace {
std::mutex g_registry_mutex;
std::map<std::thread::id, std::shared_ptr<MessageQueue>>& Registry() {
  // Never deleted, so queues remain usable while static objects are destroyed at exit.
  static auto* registry = new std::map<std::thread::id, std::shared_ptr<MessageQueue>>();
  return *registry;
}
}  // namespace

MessageQueue& QueueOfThread(std::thread::id id) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto& slot = Registry()[id];
  if (!slot) slot = std::make_shared<MessageQueue>();
  return *slot;
}

MessageQueue& ThisThreadQueue() {
  // Looked up once per thread; the pointer holds because the registry never drops or replaces a
  // queue.
  thread_local MessageQueue* queue = &QueueOfThread(std::this_thread::get_id());
  return *queue;
}

void ClearThisThreadQueue() { ThisThreadQueue().Clear(); }

}  // namespace platform
