/*
 * Drives the keyboard polls by posting messages to a window and then looking at what remains in
 * the thread's queue. The return value is only half of each check: a poll also removes messages,
 * and which ones it takes or leaves matters to the code that reads the queue next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

using platform::MsgType;

class KeyPollTest : public testing_support::VelcaroTest {
 protected:
  // Posts through win reach this queue even from another thread, but the accessor itself must be
  // called on the test's own thread.
  platform::MessageQueue& q() { return platform::ThisThreadQueue(); }
  platform::Window win;
};

TEST_F(KeyPollTest, EmptyQueueIsNoKey) {
  EXPECT_FALSE(WinKbHit());
  EXPECT_EQ(q().Size(), 0u);
}

TEST_F(KeyPollTest, MouseClickIsRemovedAndIsNoKey) {
  win.Post(platform::MouseMsg(MsgType::LButtonDown, 0, 10, 10));
  win.Post(platform::KeyDownMsg(0, 'A'));
  win.Post(platform::KeyUpMsg(0, 'A'));
  EXPECT_FALSE(WinKbHit());  // removes the click only
  // One poll takes one click, so three messages become two. The next takes the key-down together
  // with its key-up.
  EXPECT_EQ(q().Size(), 2u);
  EXPECT_TRUE(WinKbHit());   // then the key
  EXPECT_EQ(q().Size(), 0u);
}

TEST_F(KeyPollTest, HeldKeyCountsAfterItsKeyUpAndSwallowsWhatCameBetween) {
  win.Post(platform::KeyDownMsg(0, 'A'));
  win.Post(platform::KeyDownMsg(0, 'A'));  // auto-repeat
  win.Post(platform::CharMsg(0, 'a'));
  win.Post(platform::MouseMsg(MsgType::MouseMove, 0, 1, 1));
  win.Post(platform::KeyUpMsg(0, 'A'));
  win.Post(platform::CommandMsg(0, 7));
  EXPECT_TRUE(WinKbHit());
  platform::Message m;
  ASSERT_TRUE(q().Peek(&m));
  EXPECT_EQ(m.type, MsgType::Command);  // what follows the key-up stays

  // A key-up that arrives later, from another thread, is waited for.
  win.Post(platform::KeyDownMsg(0, 'B'));
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    win.Post(platform::KeyUpMsg(0, 'B'));
  });
  EXPECT_TRUE(WinKbHit(&win));
  // The thread uses win, and destroying a std::thread that is still joinable ends the program, so
  // it is joined here.
  late.join();
}

TEST_F(KeyPollTest, PaintRequestStaysQueuedAndIsNoKey) {
  win.Invalidate();
  EXPECT_FALSE(WinKbHit());
  EXPECT_TRUE(q().PaintPending(win.Id()));
}

TEST_F(KeyPollTest, WindowFormsFilterByWindowAndRejectNull) {
  platform::Window other;
  other.Post(platform::KeyDownMsg(0, 'X'));
  EXPECT_FALSE(WinKbHit(nullptr));
  EXPECT_FALSE(NewWinKbHit(nullptr));
  EXPECT_FALSE(WinKbHit(&win));  // the other window's key is not ours
  EXPECT_EQ(q().Size(), 1u);
  EXPECT_TRUE(NewWinKbHit(&other));
  // The flag counts as a key press although nothing is queued for win, and the poll that reports
  // it clears it.
  GLOBALKBHIT = true;
  EXPECT_TRUE(NewWinKbHit(&win));
  EXPECT_FALSE(GLOBALKBHIT);
}

TEST_F(KeyPollTest, CharacterPolls) {
  int ch = 0;
  win.Post(platform::KeyDownMsg(0, 'Q'));
  win.Post(platform::CharMsg(0, 'q'));
  win.Post(platform::KeyUpMsg(0, 'Q'));
  EXPECT_TRUE(WinKbHitChar(&ch));
  EXPECT_EQ(ch, 'q');
  EXPECT_EQ(q().Size(), 0u);

  win.Post(platform::KeyDownMsg(0, 0xE9));
  win.Post(platform::CharMsg(0, 0xE9));  // a character above 127 comes back as a signed byte
  // 0xE9 is 233, and 233 - 256 = -23. No key-up was posted, so this call must not wait for one.
  EXPECT_EQ(GetKbChar(&win), -23);
  auto drawn = ui().DirectDrawing(win.Id());
  ASSERT_EQ(drawn.Count<platform::op::TextOut>(), 1u);
  EXPECT_EQ(std::get<platform::op::TextOut>(drawn.ops.back()).text, "-23");

  win.Post(platform::MouseMsg(MsgType::LButtonDown, 0, 1, 1));
  EXPECT_EQ(GetKbChar(&win), -1);
}

// How long the delays take is measured by bench/keypoll_bench.cpp.
TEST_F(KeyPollTest, DelaysEndOnTimeOrOnAWaitingKey) {
  // There is no result to compare: zero and negative times pass simply by returning.
  DelaySecs(0);
  DelaySecs(-1);
  EXPECT_FALSE(InterruptableDelay(&win, 0));
  EXPECT_FALSE(InterruptableDelay(&win, 0.01f));
  win.Post(platform::KeyDownMsg(0, 'K'));
  EXPECT_TRUE(InterruptableDelay(&win, 10.0f));
  EXPECT_EQ(q().Size(), 1u);  // the key stays queued
}

}  // namespace
