// The slide of a released line: the release velocity from the pointer's recent path, the
// decelerating path with its bounces, and the animation with the keys that end it.
#include <cmath>

#include "mouse_fixture.h"
#include "numeric/nrutil.h"
#include "platform/clock.h"
#include "shell/mouse_slide.h"

namespace {

class MouseSlideTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    bDontMoveMouse = false;
    ResetMouseTime();
  }
  // Samples (ms, x) of the pointer.
  static void Samples(std::initializer_list<std::pair<long, int>> s) {
    for (auto [ms, x] : s) AddMouseTimeAt({x, 300}, ms);
  }
  // Two samples 250 ms apart on x = start + 500 t: exactly 500 px/s.
  static void FiveHundred(int start = 100) { Samples({{1000, start - 125}, {1250, start}}); }
  struct Path {
    std::vector<int> x;
    std::vector<float> t;
  };
  static Path Trajectory(int left, int right, int start) {
    int* pos = nullptr;
    float* times = nullptr;
    int n = -1;
    Path p;
    if (!CalculateMouseTrajectory(&pos, &times, &n, left, right, start)) {
      EXPECT_EQ(pos, nullptr);
      EXPECT_EQ(times, nullptr);
      EXPECT_EQ(n, 0);
      return p;
    }
    for (int i = 1; i <= n; ++i) {
      p.x.push_back(pos[i]);
      p.t.push_back(times[i]);
    }
    free_ivector(pos, 1, n);
    free_vector(times, 1, n);
    return p;
  }
};

TEST_F(MouseSlideTest, VelocityIsTheSlopeOfTheFittedParabolaAtTheLastSample) {
  // Straight path x = 100 + 500 t, after three samples that fall out of the record of eight.
  Samples({{0, 900}, {5, 0}, {9, 400}});
  for (int k = 0; k < 8; ++k) Samples({{5000 + 10 * k, 100 + 5 * k}});
  EXPECT_EQ(nMouseTimesRecorded, 8);
  EXPECT_NEAR(MouseXVelocity(), 500, 0.5);
  EXPECT_NEAR(MouseVelocity, 500, 0.5);
  EXPECT_NEAR(waitedfor, 0.01f, 1e-6);
  // x = 100 + 500 t - 1000 t^2 at t = 0, 0.1, ..., 0.7 s: 500 - 2000 t_n at t_n = 0.7.
  for (int tn : {5, 7}) {
    ResetMouseTime();
    for (int k = 0; k <= tn; ++k) {
      const double t = 0.1 * k;
      Samples({{2000 + 100 * k, int(std::lround(100 + 500 * t - 1000 * t * t))}});
    }
    EXPECT_NEAR(MouseXVelocity(), 500 - 2000 * 0.1 * tn, 0.5) << tn;
  }
}

TEST_F(MouseSlideTest, PausesEqualPositionsAndDegenerateSamplesGiveNoSlide) {
  struct Row {
    const char* what;
    std::initializer_list<std::pair<long, int>> samples;
    float velocity;
  };
  const Row rows[] = {
      {"one sample", {{0, 100}}, 0},
      {"a pause of 0.301 s before the release", {{0, 100}, {10, 105}, {311, 110}}, 0},
      {"one x at different times", {{0, 100}, {10, 100}, {20, 100}, {30, 100}}, 0},
      {"two samples: the straight slope", {{0, 100}, {250, 225}}, 500},
      {"two samples moving left", {{0, 300}, {250, 175}}, -500},
      {"every sample at one time", {{40, 100}, {40, 130}, {40, 170}}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetMouseTime();
    MouseVelocity = 123;
    Samples(r.samples);
    const float v = MouseXVelocity();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(v, r.velocity);
    if (r.velocity == 0) {
      EXPECT_TRUE(Trajectory(0, 1000, 100).x.empty());
    }
  }
  // Switched off (as the program starts): nothing is recorded and nothing slides.
  ResetMouseTime();
  Samples({{0, 100}});
  bDontMoveMouse = true;
  ResetMouseTime();
  Samples({{10, 110}, {250, 225}});
  EXPECT_EQ(MouseXVelocity(), 0);
  EXPECT_TRUE(Trajectory(0, 1000, 100).x.empty());
  bDontMoveMouse = false;
  EXPECT_EQ(nMouseTimesRecorded, 1);  // the record was left as it was
}

TEST_F(MouseSlideTest, APathDeceleratesAtTwoThousandPixelsPerSecondSquared) {
  FiveHundred();
  const Path p = Trajectory(0, 1000, 100);
  ASSERT_EQ(p.x.size(), 51u);
  EXPECT_EQ(p.x.front(), 100);
  EXPECT_EQ(p.t.front(), 0.0f);
  int threes = 0, twos = 0, ones = 0;
  double total = 0;
  for (size_t i = 1; i < p.x.size(); ++i) {
    EXPECT_NEAR(p.t[i], 0.005, 1e-6) << i;
    total += p.t[i];
    const int move = p.x[i] - p.x[i - 1];
    threes += move == 3 && i <= 10;
    twos += move == 2 && i > 10 && i <= 30;
    ones += move == 1 && i > 30;
  }
  EXPECT_EQ(threes, 10);
  EXPECT_EQ(twos, 20);
  EXPECT_EQ(ones, 20);
  EXPECT_EQ(p.x.back(), 190);
  EXPECT_NEAR(total, 0.25, 1e-5);
}

TEST_F(MouseSlideTest, ALimitIsReachedAfterSevenStepsAndBouncedOff) {
  for (bool bounceMode : {true, false}) {
    SCOPED_TRACE(bounceMode ? "bounce mode" : "bouncing between the limits");
    ResetMouseTime();
    FiveHundred();
    const Path p = Trajectory(0, 120, 100);
    ASSERT_GT(p.x.size(), 9u);
    EXPECT_EQ(p.x[6], 118);
    EXPECT_EQ(p.x[7], 120);  // after seven steps
    for (int x : p.x) EXPECT_LE(x, 120);
    // 440 px/s at the contact, 308 back with 30 % lost; in bounce mode the limit pulls at
    // 20000 px/s^2: -308 + 22000 x 0.005 = -198 px/s (one pixel a step), else -298 (two).
    EXPECT_EQ(p.x[8], bounceMode ? 119 : 118);
    if (bounceMode) {
      EXPECT_EQ(p.x.back(), 120);  // settles against the limit
    } else {
      for (size_t i = 8; i < p.x.size(); ++i) EXPECT_LE(p.x[i], p.x[i - 1]);
      EXPECT_LT(p.x.back(), 118);
    }
    w->CmMouseSlideToggle();
  }
  EXPECT_TRUE(bMouseunidirbounce);  // toggled twice
  w->Find(134);
  EXPECT_FALSE(bMouseunidirbounce);
}

class SlideReleaseTest : public MouseSlideTest {
 protected:
  // A press on the line at column c, a pointer path of about 1000 px/s to the right, a key
  // waiting behind one other message, and the release at column c + 100.
  void SlideWithKey(int c, int key) {
    Plant(1);
    Press(c, 300);
    ASSERT_GE(GrabbedLine(), 0);
    ResetMouseTime();
    const long now = long(platform::NowMs());
    Samples({{now - 100, c}, {now - 50, c + 50}});
    w->Post(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), 5, 5));
    if (key != 0) {
      w->Post(platform::KeyDownMsg(w->Id(), key));
      w->Post(platform::CharMsg(w->Id(), key));
      w->Post(platform::KeyUpMsg(w->Id(), key));
    }
    Release(c + 100, 300);
  }
};

TEST_F(SlideReleaseTest, EnterDuringTheSlideConfirmsAtOnce) {
  SlideWithKey(150, 13);  // the left fitting limit
  CExperiment& x = *ppAllExperiments[1];
  EXPECT_TRUE(bMouseSlidingCaught);
  EXPECT_FALSE(bGrabLineWaitConfirm);
  EXPECT_FALSE(bGrabFitLeftLim);
  EXPECT_EQ(pConfirmButton, nullptr);
  EXPECT_GT(x.FitLeftLim, (250.0f + 2900) / 500);  // one step beyond the release column
  EXPECT_LT(x.FitLeftLim, 6.4f);
}

TEST_F(SlideReleaseTest, EscapeDuringTheSlideWithdrawsWithoutButtons) {
  SlideWithKey(100, 27);  // the meniscus
  EXPECT_TRUE(bMouseSlidingCaught);
  EXPECT_FALSE(bGrabLineWaitConfirm);
  EXPECT_FALSE(bGrabMeniscus);
  EXPECT_EQ(pConfirmButton, nullptr);
  EXPECT_EQ(ppAllExperiments[1]->Meniscus, 6.0f);
}

TEST_F(SlideReleaseTest, AnotherKeyStopsTheSlideWhereItIs) {
  SlideWithKey(100, 'a');
  EXPECT_FALSE(bMouseSlidingCaught);
  EXPECT_TRUE(bGrabLineWaitConfirm);
  EXPECT_TRUE(bGrabMeniscus);
  EXPECT_GT(TempLimPixx, 200);
  EXPECT_FLOAT_EQ(TempLim, PixelXToPlotValue(*ppAllExperiments[1]->pDataPlot, TempLimPixx, 1400));
  ASSERT_NE(pConfirmButton, nullptr);
  EXPECT_EQ(pConfirmButton->xlower, 201);  // the buttons stand at the release point
  EXPECT_EQ(ppAllExperiments[1]->Meniscus, 6.0f);
}

TEST_F(SlideReleaseTest, WithoutKeysTheLineSlidesToRestBeforeTheButtonsAppear) {
  SlideWithKey(100, 0);
  EXPECT_TRUE(bGrabLineWaitConfirm);
  EXPECT_GT(TempLimPixx, 220);  // about 1000 px/s: some 250 px of slide
  EXPECT_LE(TempLimPixx, Column(1, ppAllExperiments[1]->MINBOTTOM));
  EXPECT_EQ(ppAllExperiments[1]->Meniscus, 6.0f);
}

}  // namespace
