// The clock of synchronous loops: stepped by 1/120 s per read while a loop runs under the
// headless backend, the wall clock otherwise, never going back; and key answers that only a
// running loop's poll of the input takes.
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

TEST_F(SteppedClockTest, KeyAnswersWaitForALoop) {
  ui().PushAnswer(platform::ScriptedAnswer::KeyPress(7, platform::Key::Escape, 27, 0, "Escape"));
  EXPECT_FALSE(ui().PumpInput(0));  // no loop: the key stays queued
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

}  // namespace
