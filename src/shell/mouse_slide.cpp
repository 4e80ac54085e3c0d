// The slide of a released line. The release velocity is the slope, at the last sample, of the
// least-squares parabola x = a + b t + c t^2 through the last eight pointer samples; the path
// then decelerates at a constant rate and bounces off the line's limits, losing a fraction of its
// speed at each contact (in bounce mode a pull towards the first limit touched makes it settle
// there).
//
// - Samples are timed with the platform's millisecond wall clock (the process clock counts
//   processor time, which does not advance while the pointer moves).
// - Two samples, or samples that share one time, leave the parabola undetermined (0/0): two
//   distinct times give the straight-line slope, equal times the velocity 0; a velocity that is
//   not finite gives no slide. A path that would need more than a million steps is not made
//   (its capacity is range-checked before it becomes an integer).
#include "shell/mouse_slide.h"

#include <cmath>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/nrutil.h"
#include "platform/clock.h"
#include "plot/winplot.h"
#include "shell/grab_lines.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"

namespace {

constexpr int kMouseSamples = 8;
constexpr float kMsToSecs = 0.001f;
constexpr float kRestSecs = 0.3f;           // a longer pause before the release: no slide
constexpr float kNoTimeSecs = 1e-6f;        // a step shorter than this moves nothing
constexpr int kSettleDistance = 3;          // pixels from the limit at which the line settles
constexpr float kSettleSpeed = 10;          // px/s
constexpr float kRestSpeed = 1;             // px/s
constexpr int kRestRun = 10;                // equal positions that end the path
constexpr double kMaxSlideSteps = 1e6;
constexpr int kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27;

}  // namespace

void AddMouseTimeAt(const platform::Point& p, std::int64_t ms) {
  if (bDontMoveMouse) return;
  if (nMouseTimesRecorded < kMouseSamples) {
    ++nMouseTimesRecorded;
  } else {
    for (int i = 1; i < kMouseSamples; ++i) {
      MousePoints[i] = MousePoints[i + 1];
      MouseTimes[i] = MouseTimes[i + 1];
    }
  }
  MousePoints[nMouseTimesRecorded] = p;
  MouseTimes[nMouseTimesRecorded] = long(ms);
}

void AddMouseTime(platform::Point& p) { AddMouseTimeAt(p, platform::NowMs()); }

void ResetMouseTime() {
  if (bDontMoveMouse) return;
  nMouseTimesRecorded = 0;
}

float MouseXVelocity() {
  if (bDontMoveMouse) return 0;
  const int n = nMouseTimesRecorded;
  if (n < 2) return 0;
  waitedfor = float(MouseTimes[n] - MouseTimes[n - 1]) * kMsToSecs;
  if (waitedfor > kRestSecs) {
    MouseVelocity = 0;
    return 0;
  }
  float t[kMouseSamples + 1], x[kMouseSamples + 1];
  float tMean = 0, xMean = 0, qMean = 0;
  for (int i = 1; i <= n; ++i) {
    t[i] = float(MouseTimes[i] - MouseTimes[1]) * kMsToSecs;
    x[i] = float(MousePoints[i].x);
    tMean += t[i];
    xMean += x[i];
    qMean += t[i] * t[i];
  }
  tMean /= float(n);
  xMean /= float(n);
  qMean /= float(n);
  float stt = 0, sxt = 0, sqt = 0;
  for (int i = 1; i <= n; ++i) {
    const float dt = t[i] - tMean;
    stt += dt * dt;
    sxt += (x[i] - xMean) * dt;
    sqt += (t[i] * t[i] - qMean) * dt;
  }
  float v = 0;
  if (stt > 0) {
    const float b1 = sxt / stt, b2 = sqt / stt;
    float rq = 0, qq = 0;
    for (int i = 1; i <= n; ++i) {
      const float dt = t[i] - tMean;
      const float r = (x[i] - xMean) - b1 * dt;
      const float q = (t[i] * t[i] - qMean) - b2 * dt;
      rq += r * q;
      qq += q * q;
    }
    const float c = (n > 2 && qq > 0) ? rq / qq : 0;
    const float b = b1 - c * b2;
    v = b + 2 * c * t[n];
  }
  if (!std::isfinite(v)) v = 0;
  MouseVelocity = v;
  return v;
}

bool CalculateMouseTrajectory(int** positions, float** times, int* count, int left, int right,
                              int start) {
  *positions = nullptr;
  *times = nullptr;
  *count = 0;
  float v = MouseXVelocity();
  if (v == 0) return false;
  const float dt = MouseSlideUpdateDT;
  const double stopSecs = std::fabs(double(v)) / std::fabs(0.5 * double(MouseDeceleration));
  const double steps = std::ceil(stopSecs / double(dt));
  if (!(steps >= 0 && steps <= kMaxSlideSteps)) return false;
  const int capacity = 2 * int(steps) + 1;
  std::vector<int> pos(size_t(capacity) + 1, 0);
  std::vector<float> time(size_t(capacity) + 1, 0.0f);
  pos[1] = start;
  const float aSize = std::fabs(MouseDeceleration);
  float a = v > 0 ? -aSize : aSize;
  float g = 0;
  bool touched = false;
  int limit = 0;
  int last = 1;
  for (int k = 2; k <= capacity; ++k) {
    float s = dt;
    if (std::fabs(v) - aSize * dt < 0) s = std::fabs(v) / aSize;
    time[size_t(k)] = s;
    if (s < kNoTimeSecs) s = 0;
    const float move = v * s;
    int dx = int(v > 0 ? std::ceil(move) : std::floor(move));
    bool contact = false;
    if (pos[size_t(k - 1)] + dx < left || pos[size_t(k - 1)] + dx > right) {
      const bool atLeft = pos[size_t(k - 1)] + dx < left;
      dx = (atLeft ? left : right) - pos[size_t(k - 1)];
      v = -(1 - MouseBounceLoss) * v;
      contact = true;
      if (!touched) {
        touched = true;
        limit = atLeft ? left : right;
        if (bMouseunidirbounce) g = atLeft ? -MouseGravity : MouseGravity;
      }
    }
    pos[size_t(k)] = pos[size_t(k - 1)] + dx;
    last = k;
    a = v > 0 ? -aSize : aSize;
    v = v + (a + g) * s;
    bool stop;
    if (bMouseunidirbounce && touched)
      stop = std::abs(pos[size_t(k)] - limit) < kSettleDistance && std::abs(dx) <= 1 &&
             std::fabs(v) <= kSettleSpeed;
    else
      stop = (!contact && dx == 0) || std::fabs(v) <= kRestSpeed;
    if (stop) break;
  }
  // The path ends where the line rests for the following points, else at its last point.
  int end = last;
  for (int i = 1; i <= capacity; ++i) {
    if (!(time[size_t(i)] > 0)) continue;
    bool rests = true;
    for (int j = i + 1; j <= std::min(i + kRestRun, capacity) && rests; ++j)
      rests = pos[size_t(j)] == pos[size_t(i)];
    if (rests) {
      end = i;
      break;
    }
  }
  *positions = ivector(1, end);
  *times = vector(1, end);
  for (int i = 1; i <= end; ++i) {
    (*positions)[i] = pos[size_t(i)];
    (*times)[i] = time[size_t(i)];
  }
  *count = end;
  return true;
}

void TXLAWindow::MouseDecelerate() {
  CExperiment* x = ExperimentInSlot(GrabPlotNumber);
  if (!x || !x->pDataPlot) return;
  const CWINPlot& plot = *x->pDataPlot;
  const int frameLeft = CanvasXToPixel(plot.XRMin, WindXExt);
  const int frameRight = CanvasXToPixel(plot.XRMax, WindXExt);
  if (TempLimPixx < frameLeft || TempLimPixx > frameRight) return;
  int left = frameLeft, right = frameRight;
  if (const int line = GrabbedLine(); line >= 0) {
    const GrabLineRow& r = GrabLines()[size_t(line)];
    if (r.slideLeft) left = PlotValueToPixelX(plot, x->*r.slideLeft, WindXExt);
    if (r.slideRight) right = PlotValueToPixelX(plot, x->*r.slideRight, WindXExt);
  }
  int* positions = nullptr;
  float* times = nullptr;
  int count = 0;
  if (!CalculateMouseTrajectory(&positions, &times, &count, left, right, TempLimPixx)) return;
  bMouseSlidingCaught = false;
  int key = 0;
  bool keyPressed = false;
  for (int i = 1; i <= count; ++i) {
    if (!(times[i] > 0)) continue;
    if (WinKbHitChar(&key)) {
      keyPressed = true;
      break;
    }
    DelaySecs(times[i]);
    TempLimPixx = positions[i];
    TempLim = PixelXToPlotValue(plot, TempLimPixx, WindXExt);
    InvertVertLine(TempLimPixx, true, GrabPlotNumber);
  }
  free_ivector(positions, 1, count);
  free_vector(times, 1, count);
  if (!keyPressed) return;
  if (key == kKeyTab || key == kKeyEnter) {
    bMouseSlidingCaught = true;
    GrabLineConfirmBoxAction(true);
  } else if (key == kKeyEscape) {
    bMouseSlidingCaught = true;
    GrabLineConfirmBoxAction(false);
  }
}

void TXLAWindow::CmMouseSlideToggle() { bMouseunidirbounce = !bMouseunidirbounce; }
