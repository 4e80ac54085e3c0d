// Several velocity scan sets loaded one after the other through the load command: each takes
// its place in the layout for the count, and the painted window shows every one of them.
#include <algorithm>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "platform/message_loop.h"
#include "plot/winplot.h"
#include "scan_fixtures.h"
#include "shell_fixture.h"

namespace {

using platform::ScriptedAnswer;

constexpr int kClientWidth = 1400;  // client size = canvas size: canvas units are pixels
constexpr int kClientHeight = 1000;

struct PixelRect {
  int left, top, right, bottom;  // inclusive
  bool Overlaps(const PixelRect& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

// The area of an experiment's data and residual frames in pixels.
PixelRect FramesOf(const CExperiment& x) {
  return {x.pDataPlot->XRMin, x.pDataPlot->YODMax, x.pDataPlot->XRMax, x.pResPlot->YODMin};
}

class ExperimentLayoutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    bAlwaysCheckFileTimestamp = false;
    Start();
    window->SetClientSize({kClientWidth, kClientHeight});
  }
  // Loads a set of n scans by the velocity load command, as a user would.
  void LoadSet(int set, int n) {
    const std::vector<std::string> names =
        WriteVelocityScans(data, n, std::string(1, char('a' + set)));
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(data.File(name));
    ui().PushAnswer(ScriptedAnswer::WithFiles(paths));
    ui().PushText("1");
    window->Post(platform::CommandMsg(window->Id(), 200));
    int code = 0;
    platform::ProcessPendingMessages(&code);
  }
  void PaintWindow() {
    platform::Message paint;
    paint.type = platform::MsgType::Paint;
    paint.window = window->Id();
    window->Dispatch(paint);
  }
  int PixelsOf(platform::Color c, const PixelRect& r) {
    const auto px = ui().Pixels(window->Id(), {r.left, r.top, r.right + 1, r.bottom + 1});
    return static_cast<int>(std::count(px.begin(), px.end(), c));
  }

  testing_support::TempDir data;
};

TEST_F(ExperimentLayoutTest, EveryLoadedExperimentIsVisibleInItsOwnFrame) {
  // Set k has k + 1 scans, so the colour of its first scan is its own (the colour ramp runs
  // over the scans of a set).
  for (int count : {2, 5}) {
    SCOPED_TRACE(std::to_string(count) + " experiments");
    RemoveAllData();
    for (int k = 1; k <= count; ++k) LoadSet(k, k + 1);
    ASSERT_EQ(GetNExpAllocated(), count);
    PaintWindow();

    std::vector<PixelRect> frames;
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE("experiment " + std::to_string(k));
      const CExperiment& x = *ppAllExperiments[k];
      ASSERT_EQ(x.NFILES, k + 1);
      const PixelRect frame = FramesOf(x);
      for (const PixelRect& other : frames) EXPECT_FALSE(frame.Overlaps(other));
      frames.push_back(frame);
      // Every point maps into the data frame.
      const CWINPlot& p = *x.pDataPlot;
      for (int i = 1; i <= x.NFILES; ++i)
        for (int j = 1; j <= x.NDAT[i]; ++j) {
          const double cx = p.abb11 * x.ppRData[i][j] + p.abb01;
          const double cy = p.abb22 * x.ppAData[i][j] + p.abb02;
          ASSERT_GE(cx, p.XRMin);
          ASSERT_LE(cx, p.XRMax);
          ASSERT_GE(cy, p.YODMax);
          ASSERT_LE(cy, p.YODMin);
        }
      // ... and its scans are seen there: nothing painted later covers them.
      const platform::Color own = x.XPGetCurveColor(1, x.NFILES);
      EXPECT_GT(PixelsOf(own, frame), 0);
      for (int other = 1; other <= count; ++other) {
        if (other == k) continue;
        EXPECT_NE(own, ppAllExperiments[other]->XPGetCurveColor(1, other + 1));
      }
    }
    // Five experiments stand in two rows (three above, two below).
    if (count == 5) {
      EXPECT_LT(frames[2].bottom, frames[3].top);
      EXPECT_EQ(frames[3].top, frames[4].top);
    }
  }
}

}  // namespace
