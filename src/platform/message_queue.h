// Window messages and the per-thread message queue (post, peek with and without removing, wait).
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Kinds of message; the keyboard and the mouse kinds each form one contiguous range.
enum class MsgType {
  None = 0,
  KeyDown,
  KeyUp,
  Char,  // last keyboard message
  MouseMove,
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonUp,
  RButtonDblClk,  // last mouse message
  Size,
  DropFiles,
  Command,
  Paint,
  Close,  // the user closes the window through its frame
  Quit,
};
constexpr MsgType kFirstKeyMsg = MsgType::KeyDown;
constexpr MsgType kLastKeyMsg = MsgType::Char;
constexpr MsgType kFirstMouseMsg = MsgType::MouseMove;
constexpr MsgType kLastMouseMsg = MsgType::RButtonDblClk;
constexpr MsgType kFirstMsg = MsgType::KeyDown;
constexpr MsgType kLastMsg = MsgType::Quit;

// Virtual key codes; a letter or digit key is the code of its upper-case character.
namespace Key {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Escape = 0x1B,
              Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
              Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70;
}

// Button and key state that accompanies mouse messages.
namespace Mod {
constexpr unsigned LButton = 0x1, RButton = 0x2, Shift = 0x4, Control = 0x8, MButton = 0x10,
                   Alt = 0x20;
}

struct Message {
  MsgType type = MsgType::None;
  int window = 0;          // id of the target window; 0 for a thread message
  int key = 0;             // virtual key (KeyDown/KeyUp), character (Char), command id, quit code
  int x = 0;               // mouse position in client pixels, or client width for Size
  int y = 0;               // mouse position in client pixels, or client height for Size
  unsigned modifiers = 0;  // Mod:: flags held during a mouse or key message
  std::vector<std::string> files;  // DropFiles: the dropped paths
};

// Message constructors for the common kinds.
Message KeyDownMsg(int window, int key);
Message KeyUpMsg(int window, int key);
Message CharMsg(int window, int ch);
Message MouseMsg(MsgType type, int window, int x, int y, unsigned modifiers = 0);
Message CommandMsg(int window, int id);
Message QuitMsg(int code);

// The queue of one thread. Paint requests are not queued: a window marked for painting yields a
// Paint message only when nothing else matches, and peeking with removal leaves the mark until
// the window is validated: painting comes after every other message.
class MessageQueue {
 public:
  void Post(const Message& m);
  // Looks at the first message for `window` (0: any) whose type lies in [first, last];
  // copies it into *out and, with remove, takes it out. False when none waits.
  bool Peek(Message* out, int window = 0, MsgType first = kFirstMsg, MsgType last = kLastMsg,
            bool remove = true);
  // Blocks until a message is posted or the timeout (ms) passes; true when one is waiting.
  bool Wait(int timeoutMs);
  void InvalidateWindow(int window);
  void ValidateWindow(int window);
  bool PaintPending(int window) const;
  size_t Size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Message> queue_;
  std::set<int> paint_pending_;
};

// The calling thread's queue.
MessageQueue& ThisThreadQueue();
// The queue of another thread (created on first use).
MessageQueue& QueueOfThread(std::thread::id id);
// Drops the calling thread's queue contents (tests call it between cases).
void ClearThisThreadQueue();

}  // namespace platform
