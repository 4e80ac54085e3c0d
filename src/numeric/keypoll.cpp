/*
 * Polls the calling thread's message queue for key presses and provides two timed delays. Most
 * polls pump backend input, take one message and, if it is a key-down, go on removing messages
 * until the key-up or the character arrives, so they can block while a key is held. Other messages
 * removed on the way are dropped, not dispatched.
 */
#include "numeric/keypoll.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"

using platform::Message;
using platform::MsgType;

namespace {

// Removes the next message of window (0: any) other than a paint request, waiting for native
// input while none is queued. False when none waits and no more input can arrive.
bool TakeNextWaiting(int window, Message* m) {
  platform::MessageQueue& q = platform::ThisThreadQueue();
  for (;;) {
    // A paint request stays queued when looked at, so a range containing it would return the same
    // one forever; the two ranges leave it out.
    if (q.Peek(m, window, platform::kFirstMsg, MsgType::Command, true)) return true;
    if (q.Peek(m, window, MsgType::Quit, MsgType::Quit, true)) return true;
    if (!platform::GetBackend().PumpInput(20)) {
      // The backend has no more input to deliver: look once more, then give up.
      return q.Peek(m, window, platform::kFirstMsg, MsgType::Command, true);
    }
  }
}

// Removes the next message of window (0: any) without waiting; a paint request is looked at but
// stays queued.
bool TakeNext(int window, Message* m) {
  platform::GetBackend().PumpInput(0);
  return platform::ThisThreadQueue().Peek(m, window, platform::kFirstMsg, platform::kLastMsg, true);
}

// Kept per thread; NewWinKbHit and GetKbChar take keys without raising it.
thread_local int keyPressesTaken = 0;

// After a key-down: removes messages up to and including the key-up.
void SwallowUntilKeyUp(int window) {
  ++keyPressesTaken;
  Message m;
  while (TakeNextWaiting(window, &m))
    if (m.type == MsgType::KeyUp) return;
}

// Removes one message even when it is not a key-down, so a key-down queued behind others is found
// only by a later call.
bool KbHit(int window) {
  Message m;
  if (!TakeNext(window, &m)) return false;
  if (m.type != MsgType::KeyDown) return false;
  SwallowUntilKeyUp(window);
  return true;
}

// Keeps the low byte and reads it as signed: 65 stays 65, 233 becomes -23.
int SignedChar(int code) { return int(static_cast<signed char>(code & 0xFF)); }

}  // namespace

bool WinKbHit() {
  platform::KeyPoll poll;
  return KbHit(0);
}

int KeyPressesTaken() { return keyPressesTaken; }

// A null window gives false instead of falling back to id 0, which would match any window.
bool WinKbHit(platform::Window* window) {
  platform::KeyPoll poll;
  return window ? KbHit(window->Id()) : false;
}

bool WinKbHitKeysOnly(platform::Window* window) {
  if (!window) return false;
  platform::KeyPoll poll;
  platform::MessageQueue& q = platform::ThisThreadQueue();
  platform::GetBackend().PumpInput(0);
  Message m;
  // Only the key range is taken, so other messages stay queued; a leftover key-up is removed and
  // gives false.
  if (!q.Peek(&m, window->Id(), platform::kFirstKeyMsg, platform::kLastKeyMsg, true) ||
      m.type != MsgType::KeyDown)
    return false;
  ++keyPressesTaken;
  for (;;) {
    if (q.Peek(&m, window->Id(), platform::kFirstKeyMsg, platform::kLastKeyMsg, true)) {
      if (m.type == MsgType::KeyUp) break;
    } else if (!platform::GetBackend().PumpInput(20)) {
      break;
    }
  }
  return true;
}

// Any message of the key range counts as a hit, not just a key-down, and one is removed per call.
bool NewWinKbHit(platform::Window* window) {
  if (!window) return false;
  platform::KeyPoll poll;
  platform::GetBackend().PumpInput(0);
  Message m;
  bool removed = platform::ThisThreadQueue().Peek(&m, window->Id(), platform::kFirstKeyMsg,
                                                  platform::kLastKeyMsg, true);
  // Reads and clears the flag in one step, even when a key was removed, so both together give a
  // single hit.
  if (GLOBALKBHIT.exchange(false)) removed = true;
  return removed;
}

bool WinKbHitChar(int* ch) {
  platform::KeyPoll poll;
  Message m;
  if (!TakeNext(0, &m) || m.type != MsgType::KeyDown) return false;
  int code = 0;
  while (TakeNextWaiting(0, &m)) {
    if (m.type == MsgType::Char) {
      code = m.key;
      break;
    }
    if (m.type == MsgType::KeyUp) {  // a key without a character
      if (ch) *ch = 0;
      // The key-up is already taken here; SwallowUntilKeyUp would wait for the next one, so the
      // press is counted directly.
      ++keyPressesTaken;
      return true;
    }
  }
  if (ch) *ch = SignedChar(code);
  SwallowUntilKeyUp(0);
  return true;
}

int GetKbChar(platform::Window* window) {
  if (!window) return -1;
  platform::KeyPoll poll;
  Message m;
  if (!TakeNext(window->Id(), &m) || m.type != MsgType::KeyDown) return -1;
  while (TakeNextWaiting(window->Id(), &m)) {
    if (m.type != MsgType::Char) continue;
    int ch = SignedChar(m.key);
    char text[16];
    std::snprintf(text, sizeof text, "%d", ch);
    auto dc = platform::GetBackend().WindowDC(*window);
    dc->TextOut(5, 5, text);
    return ch;
  }
  return -1;
}

// The key-down that ends the delay stays queued for a later poll. A NaN duration returns at once,
// like zero.
bool InterruptableDelay(platform::Window* window, float seconds) {
  if (!(seconds > 0)) return false;
  platform::KeyPoll poll;
  const std::int64_t end = platform::NowMs() + std::int64_t(seconds * 1000.0f);
  while (platform::NowMs() < end) {
    if (window) {
      Message m;
      if (platform::ThisThreadQueue().Peek(&m, window->Id(), platform::kFirstMsg,
                                           platform::kLastMsg, false) &&
          m.type == MsgType::KeyDown)
        return true;
    }
    // Sleeps when the backend has no more input, so that the loop does not spin.
    if (!platform::GetBackend().PumpInput(1)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Pumps no input, so a key cannot end it; the loop sleeps again for the remainder if it wakes
// early.
void DelaySecs(float seconds) {
  if (!(seconds > 0)) return;
  const std::int64_t end = platform::NowMs() + std::int64_t(seconds * 1000.0f);
  while (platform::NowMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(end - platform::NowMs()));
}
