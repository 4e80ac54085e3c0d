// Co-sedimentation movie: the plot, the synchronous playback and the end.
// - The particle model is computed before the plot is made: a point where a divisor of its
//   formulas vanishes shows why under the explorer's caption and the map comes back, so that no
//   movie starts with infinite speeds and lifetimes.
// - The key poll takes only key messages (WinKbHitKeysOnly): paint, close and mouse messages
//   that arrive during the movie stay queued and are served after it, none dropped.
// - The frame interval is tested with a tolerance of a nanosecond on the clock's fraction of a
//   millisecond, so that two reads of the stepped clock of a headless run make one frame.
#include "explorer/ept_movie_play.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/keypoll.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/metafile.h"
#include "platform/services.h"
#include "plot/state.h"
#include "plot/symbol.h"
#include "plot/winplot.h"

namespace {

constexpr platform::Color Acolor = platform::Rgb(0, 255, 0);
constexpr platform::Color Bcolor = platform::Rgb(0, 0, 255);
constexpr platform::Color Bundcolor = platform::Rgb(150, 150, 255);
constexpr platform::Color ABcolor = platform::Rgb(255, 0, 0);
constexpr platform::Color PPcolor = platform::Rgb(100, 100, 100);
constexpr int iShowUndistLim = 300;      // above this many undisturbed molecules none are drawn
constexpr int kMovieUndistSymbolLim = 100;  // up to this many drawn as symbols, then as dots
constexpr double kMovieFrameSecs = 1.0 / 60;
constexpr double kMovieFrameTolSecs = 1e-9;
constexpr int np1points = 5;

// The curve is given raw pointers to the two vectors, and the plot one to the curve. Members are
// destroyed in reverse order of declaration, so the plot goes first and the vectors last; keep
// this order when adding members.
struct PPMovieStore {
  PPMovieModel model;
  PPMovieRecord record;
  // Both arrays are 1-based: element 0 is unused, and point 5 repeats point 1, which closes a
  // small square from 0.25 to 0.75.
  float px1[np1points + 1] = {0, 0.25f, 0.75f, 0.75f, 0.25f, 0.25f};
  float py1[np1points + 1] = {0, 0.25f, 0.25f, 0.75f, 0.75f, 0.25f};
  std::unique_ptr<CVector> px1V, py1V;
  std::unique_ptr<CCurve> p1Curve;
  std::unique_ptr<CWINPlot> plot;
};
PPMovieStore& MovieStore() {
  static PPMovieStore s;
  return s;
}

// Clears the shared plot pointer before deleting the plot behind it, then frees plot, curve and
// vectors in that order. The record is kept, so PPMovieLastRun still describes a movie that has
// ended.
void MovieFree() {
  PPMovieStore& s = MovieStore();
  pPPMoviePlot = nullptr;
  s.plot.reset();
  s.p1Curve.reset();
  s.px1V.reset();
  s.py1V.reset();
  s.model.Release();
  bShowPPMovie = false;
}

// The window's canvas mapping on a context of the client size.
void MovieMapping(platform::DC& dc, platform::Size client) {
  dc.SetMapMode(platform::MapMode::Anisotropic);
  dc.SetWindowOrg({0, 0});
  dc.SetWindowExt(PlotCanvasExtent());
  dc.SetViewportOrg({0, 0});
  dc.SetViewportExt(client);
}

// Takes over the handle: it is deleted once played, so a caller must not use it again. A null
// handle, which PPPlayFrame passes for an empty set, draws nothing.
void MoviePlay(platform::DC& dc, platform::Size client, platform::MetafileHandle mf) {
  if (!mf) return;
  platform::PlayMetafileMapped(dc, *mf, client);
  platform::DeleteMetafile(mf);
}

void MakeMoviePlot(float Atot, float Btot, const PPMovieModel& m) {
  PPMovieStore& s = MovieStore();
  s.px1V = std::make_unique<CVector>();
  s.px1V->UseNRCArray(s.px1, np1points, 1);
  s.py1V = std::make_unique<CVector>();
  s.py1V->UseNRCArray(s.py1, np1points, 1);
  s.p1Curve = std::make_unique<CCurve>(s.px1V.get(), s.py1V.get());
  s.plot = std::make_unique<CWINPlot>();
  CWINPlot& p = *s.plot;
  p.SetFrame(PPPFRAMEtop, PPPFRAMEleft, PPPFRAMEbottom, PPPFRAMEright);
  p.SetXLabel("space");
  p.SetYLabel("particle #");
  p.AddCurve(s.p1Curve.get());
  p.SetSymbol(0, LINE);
  p.SetCurveColor(0, ABcolor);
  p.SetRange(0, PPMovieModel::PLOTXMAX, 0, PPMovieModel::PLOTYMAX);
  p.bNoSymbolOnFrame = true;
  if (m.nund > iShowUndistLim) {
    p.AddCaptionText("undisturbed boundary not shown");
    p.SetCaptionYOffset(-10);
  } else {
    // Atot and Btot arrive in the user's order, but with bSwitchAB set the model's A is the user's
    // B. Model A is drawn as circles and model B as squares, so the caption exchanges the symbol
    // names, not the totals.
    const char* format = bSwitchAB
        ? "Atot = %.2f uM (squares), Btot = %.2f uM (circles), complexes in red"
        : "Atot = %.2f uM (circles), Btot = %.2f uM (squares), complexes in red";
    p.AddCaptionText(PrintfText(format, double(Atot), double(Btot)).c_str());
    p.SetCaptionYOffset(-50);
  }
  p.MakeMetaFile();
  pPPMoviePlot = s.plot.get();
}

}  // namespace

PPMovieModel& ThePPMovie() { return MovieStore().model; }
PPMovieRecord& PPMovieLastRun() { return MovieStore().record; }

void SetupPPMovie(platform::AppWindow* w, double Atot, double Btot, double K, double, double,
                  double) {
  PPMovieStore& s = MovieStore();
  MovieFree();
  // The count of starts must survive the fresh record; the other fields return to their defaults.
  const int starts = s.record.starts + 1;
  s.record = PPMovieRecord{};
  s.record.starts = starts;
  PPMovieModel& m = s.model;
  // The model expects the slower partner as A, so speeds and totals must be exchanged together.
  // With SHetA 6, SHetB 4, SHetAB 8 and bSwitchAB set, movieva is 4 / 8 = 0.5, movievb is 6 / 8 =
  // 0.75 and movieAtot takes Btot.
  const float sa = bSwitchAB ? SHetB : SHetA, sb = bSwitchAB ? SHetA : SHetB;
  m.movieAtot = float(bSwitchAB ? Btot : Atot);
  m.movieBtot = float(bSwitchAB ? Atot : Btot);
  m.movieK = float(K);
  m.movieva = sa / SHetAB;
  m.movievb = sb / SHetAB;
  m.movievab = 1;
  std::string why;
  if (!m.SetPPMovieParams(&why)) {
    platform::MessageBox("the co-sedimentation movie cannot be shown for this point: " + why,
                         kPPCaption, platform::Buttons::Ok, platform::Icon::Information,
                         AsPlatformWindow(w));
    KillPPMovie(w);
    return;
  }
  s.record.nund = m.nund;
  MakeMoviePlot(float(Atot), float(Btot), m);
  bShowPPMovie = true;
  RepaintMainWindow(w);
  PPPlayMovie(w);
}

void PPPlayFrame(platform::DC& dc, platform::Size client) {
  PPMovieStore& s = MovieStore();
  PPMovieModel& m = s.model;
  CWINPlot* p = s.plot.get();
  if (!p) return;
  constexpr int size = PPMovieModel::PLOTSYMBSIZE;
  platform::MetafileHandle bs = p->GetExternCurveMetafile(m.pBx.data(), m.pBy.data(),
                                                          PPMovieModel::nBAll, Bcolor,
                                                          SOLIDSQUARE, size);
  platform::MetafileHandle abs =
      m.nABused > 0 ? p->GetExternCurveMetafile(m.pABx.data(), m.pABy.data(), m.nABused, ABcolor,
                                                SOLIDSQUARE, size)
                    : nullptr;
  platform::MetafileHandle as =
      m.nAAll > 0 ? p->GetExternCurveMetafile(m.pAx.data(), m.pAy.data(), m.nAAll, Acolor,
                                              FULLCIRCLE, size)
                  : nullptr;
  platform::MetafileHandle und = nullptr;
  s.record.undisturbedDrawn = 0;
  // 100 molecules are drawn as open symbols, 101 to 300 as dots of size 1, and 301 not at all,
  // which matches the caption chosen in MakeMoviePlot. Dots of B take the full blue instead of the
  // pale one used for its squares.
  if (m.nund > 0 && m.nund <= iShowUndistLim && (m.undistA || m.undistB)) {
    float* ux = m.undistA ? m.AundX.data() : m.BundX.data();
    float* uy = m.undistA ? m.AundY.data() : m.BundY.data();
    const bool symbols = m.nund <= kMovieUndistSymbolLim;
    const SYMBOL symbol = symbols ? (m.undistA ? OPENCIRCLE : SQUARE) : DOT;
    und = p->GetExternCurveMetafile(ux, uy, m.nund,
                                    m.undistA ? Acolor : (symbols ? Bundcolor : Bcolor), symbol,
                                    symbols ? size : 1);
    s.record.undisturbedDrawn = m.nund;
    s.record.undisturbedSymbol = symbol;
  }
  MovieMapping(dc, client);
  dc.SelectBrush(platform::WhiteBrush());
  dc.SelectPen(platform::WhitePen());
  // Wipes the previous frame's particles. The rectangle stays just inside the plot frame because
  // the frame and labels are drawn only once, before the first frame.
  dc.Rectangle(int(std::floor(PPPFRAMEleft * xyExtentRatio)) + 1, PPPFRAMEtop + 2,
               int(std::floor(PPPFRAMEright * xyExtentRatio)) - 1, PPPFRAMEbottom - 1);
  // Later sets cover earlier ones. The B set includes the molecules bound in complexes, so the
  // complexes must come last for their red squares to hide the blue ones.
  MoviePlay(dc, client, bs);
  MoviePlay(dc, client, as);
  MoviePlay(dc, client, und);
  MoviePlay(dc, client, abs);
  const struct {
    float x;
    platform::Color c;
  } lines[] = {{m.Areflinex, Acolor}, {m.Breflinex, Bcolor}, {m.ABreflinex, ABcolor},
               {m.PPreflinex, PPcolor}};
  // A reference line that has reached the right edge (x = 50) is dropped, while the others go on.
  for (const auto& l : lines)
    if (l.x < PPMovieModel::PLOTXMAX) MoviePlay(dc, client, p->GetExternVDottedLineMetafile(l.x, l.c));
  ++s.record.frames;
}

void PPPlayMovie(platform::AppWindow* w) {
  PPMovieStore& s = MovieStore();
  if (!w || !s.plot) {
    KillPPMovie(w);
    return;
  }
  platform::SynchronousLoop loop;
  {
    // This block ends the life of the window context before KillPPMovie rebuilds the map.
    const platform::Size client = w->ClientSize();
    auto dc = platform::GetBackend().WindowDC(*w);
    MovieMapping(*dc, client);
    dc->SelectBrush(platform::WhiteBrush());
    dc->SelectPen(platform::WhitePen());
    dc->Rectangle(1, 1, 1400, 1000);
    // The flag is set for this one rebuild and put back at once. The resulting metafile is the
    // fixed background over which the frames are drawn.
    s.plot->MetaFileNoData = true;
    s.plot->MakeMetaFile();
    s.plot->MetaFileNoData = false;
    if (platform::MetafileHandle frame = s.plot->GetHMetaFile())
      platform::PlayMetafileMapped(*dc, *frame, client);
    PPPlayFrame(*dc, client);
    PPMovieModel& m = s.model;
    // With dt at 0, the first pass of the loop advances the model by no time.
    double elapsed = 0, dt = 0, last = platform::NowMsPrecise();
    bool stopped = false;
    while (elapsed < m.totaltimeacross) {
      // Each pass advances the model by the measured length of the previous one, so the speed on
      // screen does not depend on drawing cost: after a pass of 30 ms the particles move by 0.03
      // s, not by 1/60 s.
      m.Propagate3(dt);
      double now = platform::NowMsPrecise();
      dt = (now - last) / 1000;
      while (dt < kMovieFrameSecs - kMovieFrameTolSecs) {
        // A key leaves only this waiting loop. The current frame is still drawn and its shorter dt
        // still added to elapsed before the outer loop ends.
        if (WinKbHitKeysOnly(w)) {
          stopped = true;
          break;
        }
        now = platform::NowMsPrecise();
        dt = (now - last) / 1000;
      }
      PPPlayFrame(*dc, client);
      elapsed += dt;
      last = now;
      if (stopped) break;
    }
    s.record.played = elapsed;
    s.record.stopped = stopped;
  }
  KillPPMovie(w);
}

void KillPPMovie(platform::AppWindow* w) {
  MovieFree();
  MakePPPlot(w);
}

// Unlike SetupPPMovie, this also sets the count of starts back to 0.
void ResetPPMovie() {
  MovieFree();
  MovieStore().record = PPMovieRecord{};
}
