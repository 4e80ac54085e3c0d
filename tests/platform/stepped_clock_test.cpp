// The clock of synchronous loops: stepped by 1/120 s per read while a loop runs under the
// headless backend, the wall clock otherwise, never going back; and key answers that only a key
// poll of a computation or a running loop's poll of the input takes, numbered by the polls.
#include "numeric/keypoll.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "support/testing.h"

namespace {

class SteppedClockTest : public testing_support::VelcaroTest {};

TEST_F(SteppedClockTest, ReadsAdvanceHalfAFrameOnlyInsideALoop) {
  const double before = platform::NowMsPrecise();
  double last = 0, inside = 0;
  {
    platform::SynchronousLoop loop;
    const double first = platform::NowMsPrecise();
    last = first;
    for (int k = 1; k <= 240; ++k) {
      const double t = platform::NowMsPrecise();
      EXPECT_NEAR(t - last, 1000.0 / 120, 1e-6);
      last = t;
    }
    EXPECT_NEAR(last - first, 2000, 1e-5);  // 240 reads: two seconds
    inside = last;
    EXPECT_GE(first, before);
  }
  EXPECT_EQ(platform::SynchronousLoopDepth(), 0);
  // Afterwards the wall clock again, not behind the loop's last reading.
  const double after = platform::NowMsPrecise();
  EXPECT_GE(after, inside);
  EXPECT_LT(platform::NowMsPrecise() - after, 1000);
}

// A key answered before a command reaches the next key poll of a computation (or of a loop),
// never the message loop that runs the command: the command would take it as its own key.
TEST_F(SteppedClockTest, KeyAnswersWaitForAKeyPollOrALoop) {
  ui().PushAnswer(platform::ScriptedAnswer::KeyPress(7, platform::Key::Escape, 27, 0, "Escape"));
  EXPECT_FALSE(ui().PumpInput(0));  // no poll, no loop: the key stays queued
  EXPECT_EQ(ui().PendingAnswers(), 1u);
  {
    platform::KeyPoll poll;
    EXPECT_TRUE(ui().PumpInput(0));
  }
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  platform::ThisThreadQueue().Clear();
  ui().PushAnswer(platform::ScriptedAnswer::KeyPress(7, platform::Key::Escape, 27, 0, "Escape"));
  EXPECT_EQ(ui().PendingAnswers(), 1u);
  {
    platform::SynchronousLoop loop;
    EXPECT_TRUE(ui().PumpInput(0));
    EXPECT_FALSE(ui().PumpInput(0));
  }
  platform::Message m;
  platform::MessageQueue& q = platform::ThisThreadQueue();
  ASSERT_TRUE(q.Peek(&m, 7, platform::kFirstMsg, platform::kLastMsg, true));
  EXPECT_EQ(m.type, platform::MsgType::KeyDown);
  EXPECT_EQ(m.key, platform::Key::Escape);
  ASSERT_TRUE(q.Peek(&m, 7, platform::kFirstMsg, platform::kLastMsg, true));
  EXPECT_EQ(m.type, platform::MsgType::Char);
  EXPECT_EQ(m.key, 27);
  ASSERT_TRUE(q.Peek(&m, 7, platform::kFirstMsg, platform::kLastMsg, true));
  EXPECT_EQ(m.type, platform::MsgType::KeyUp);
  EXPECT_EQ(platform::ScriptForm(platform::ScriptedAnswer::KeyPress(7, 27, 27, 0, "Escape")),
            "key Escape");
}

// WinKbHit takes a scripted key at the poll whose number is due: a computation interrupted at
// its k-th poll (the interrupt-then-rerun tests count on it).
TEST_F(SteppedClockTest, KeyAnswerAtTheKthPoll) {
  platform::ResetKeyPollCount();
  platform::ScriptedAnswer key =
      platform::ScriptedAnswer::KeyPress(0, platform::Key::Escape, 27, 0, "Escape");
  key.atPoll = 3;
  ui().PushAnswer(key);
  EXPECT_FALSE(WinKbHit());
  EXPECT_FALSE(WinKbHit());
  EXPECT_EQ(ui().PendingAnswers(), 1u);
  EXPECT_TRUE(WinKbHit());  // the third poll
  EXPECT_EQ(ui().PendingAnswers(), 0u);
  EXPECT_FALSE(WinKbHit());  // its messages went with it, up to the key-up
  EXPECT_EQ(platform::KeyPollCount(), 4);
  EXPECT_FALSE(platform::InKeyPoll());
}

}  // namespace
