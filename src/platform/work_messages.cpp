#include "platform/work_messages.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "platform/message_loop.h"
#include "platform/services.h"
#include "platform/window.h"

namespace platform {

namespace {

struct WaitingMessage {
  std::string text, caption, kind;
  Icon icon = Icon::None;
};

// The messages waiting and the commands at work (nested commands count once each), shared by the
// window thread and the workers that ask for messages.
struct WorkMessages {
  std::mutex mutex;
  std::vector<WaitingMessage> waiting;
  int depth = 0;
};

WorkMessages& WorkMessageQueue() {
  static auto* m = new WorkMessages();
  return *m;
}

// Takes the waiting messages that `pick` selects, in order.
template <class Pick>
std::vector<WaitingMessage> TakeWaiting(const Pick& pick) {
  WorkMessages& m = WorkMessageQueue();
  std::lock_guard<std::mutex> lock(m.mutex);
  std::vector<WaitingMessage> taken;
  auto kept = std::stable_partition(m.waiting.begin(), m.waiting.end(),
                                    [&](const WaitingMessage& w) { return !pick(w); });
  taken.assign(kept, m.waiting.end());
  m.waiting.erase(kept, m.waiting.end());
  return taken;
}

void ShowWaiting(const std::vector<WaitingMessage>& messages, Window* owner) {
  for (const WaitingMessage& w : messages) MessageBox(w.text, w.caption, Buttons::Ok, w.icon, owner);
}

}  // namespace

CommandWork::CommandWork(Window* window)
    : window_(window), exceptions_(std::uncaught_exceptions()) {
  WorkMessages& m = WorkMessageQueue();
  std::lock_guard<std::mutex> lock(m.mutex);
  ++m.depth;
}

CommandWork::~CommandWork() {
  {
    WorkMessages& m = WorkMessageQueue();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (--m.depth > 0) return;
    // Work that an exception ends (memory refused) is reported by its handler; what it left to
    // say describes no result.
    if (std::uncaught_exceptions() > exceptions_) {
      m.waiting.clear();
      return;
    }
  }
  try {
    ShowMessagesAfterWork(window_);
  } catch (const std::bad_alloc&) {
    // No memory left for a message box: the messages are dropped, the program goes on.
  }
}

void ShowMessagesAfterWork(Window* window) {
  const std::vector<WaitingMessage> all = TakeWaiting([](const WaitingMessage&) { return true; });
  if (all.empty()) return;
  if (window) PaintPendingNow(*window);
  ShowWaiting(all, window);
}

void MessageBoxAfterWork(const std::string& text, const std::string& caption, Icon icon,
                         const std::string& kind) {
  {
    WorkMessages& m = WorkMessageQueue();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.depth > 0) {
      const bool queued = std::any_of(m.waiting.begin(), m.waiting.end(), [&](const auto& w) {
        return w.text == text && w.caption == caption;
      });
      if (!queued) m.waiting.push_back({text, caption, kind, icon});
      return;
    }
  }
  MessageBox(text, caption, Buttons::Ok, icon);
}

int MessagesAfterWorkMentioning(const std::string& words) {
  WorkMessages& m = WorkMessageQueue();
  std::lock_guard<std::mutex> lock(m.mutex);
  return static_cast<int>(std::count_if(m.waiting.begin(), m.waiting.end(), [&](const auto& w) {
    return w.text.find(words) != std::string::npos;
  }));
}

void ShowMessagesAfterWorkNow(const std::string& kind) {
  ShowWaiting(TakeWaiting([&](const WaitingMessage& w) { return w.kind == kind; }), nullptr);
}

void DropMessagesAfterWork(const std::string& kind) {
  TakeWaiting([&](const WaitingMessage& w) { return w.kind == kind; });
}

}  // namespace platform
