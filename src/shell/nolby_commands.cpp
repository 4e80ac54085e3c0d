// The three commands that export to the external plotting program: data, fit and residuals of one
// experiment in the format of its type (592), a size distribution of the hybrid or multi-signal
// models (593), and both in turn (594).
//
// The exchange file is complete (written through a temporary name) before the program starts on it,
// and the program gets the mode and the file as two arguments. A concatenated segment with no
// segment written before it in this command gets the separator, not a joint line (there is no
// s-value to join).
#include <cstdio>
#include <string>
#include <vector>

#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/external_programs.h"
#include "shell/main_window.h"
#include "shell/nolby_files.h"
#include "shell/state.h"

namespace {

constexpr const char* kNolbyCaption = "NOLBY";
constexpr const char* kDistCaption = "NOLBY DISTRIBUTION";
// The data-set prompt of the hybrid distribution export keeps its caption as it has always read.
constexpr const char* kDistSetCaption = "NOLBY DISTRIBUTIUON";

bool AskNolby(TXLAWindow* w, const std::string& text, const char* caption = kNolbyCaption) {
  return platform::MessageBox(text, caption, platform::Buttons::YesNo, platform::Icon::Question,
                              w) == platform::Answer::Yes;
}

std::string Formatted(const char* format, int a, int b = 0) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The plotting program's path; false after the message when it is not installed.
bool FindNolby(TXLAWindow* w) {
  NolbyPath = NolbyProgramPath();
  if (platform::FileExists(NolbyPath)) return true;
  platform::MessageBox("Can't seem to find NOLBY script at " + NolbyPath + " - Sorry!",
                       kNolbyCaption, platform::Buttons::Ok, platform::Icon::None, w);
  return false;
}

bool IsIsothermType(EXPERIMENTTYPE t) {
  return t == ISOTHERM || t == SURFBIND || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY;
}

// The component in the abscissa of an experiment when the user does not keep the marks: one or
// two questions, naming the experiment file when it is known.
int AskAbscissa(TXLAWindow* w, const CExperiment& x, bool threeComponents) {
  const int n = x.iExperimentNumber;
  const auto ask = [&](const char* verb, char component) {
    std::string text = std::string(verb) + " component " + component + " in absizza of xp#" +
                       std::to_string(n);
    if (x.bKnowExperimentFileName && x.ExperimentFileName)
      text += std::string(" (") + x.ExperimentFileName + ")";
    return AskNolby(w, text + "?");
  };
  if (x.bAIsAbzissa) {
    if (ask("keep", 'A')) return 1;
    if (!threeComponents) return 2;
    return ask("use", 'B') ? 2 : 3;
  }
  if (x.bBIsAbzissa) {
    if (ask("keep", 'B')) return 2;
    if (!threeComponents) return 1;
    return ask("use", 'A') ? 1 : 3;
  }
  if (x.bCIsAbzissa && threeComponents) {
    if (ask("keep", 'C')) return 3;
    return ask("use", 'A') ? 1 : 2;
  }
  return 1;
}

int MarkedAbscissa(const CExperiment& x) {
  if (x.bAIsAbzissa) return 1;
  if (x.bBIsAbzissa) return 2;
  if (x.bCIsAbzissa) return 3;
  return 1;
}

void ExportIsotherms(TXLAWindow* w, CExperiment& x) {
  std::vector<CExperiment*> list{&x};
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* other = ExperimentInSlot(s);
    if (other && other != &x && other->ExperimentType == x.ExperimentType &&
        AskNolby(w, Formatted("include isotherm data from xp#%d in same plot?", s)))
      list.push_back(other);
  }
  const bool two = IsTwoComponentInteractingSystem();
  const bool three = IsThreeComponentInteractingSystem();
  bool keepMarks = true;
  if (two || three) keepMarks = AskNolby(w, "keep component plotted in absizzas?");
  float factor = 1;
  if (!AskNolby(w, "keep concentration plot factor at 1.0?") &&
      !GetFloat(w, &factor, 1.0f, true, "concentration factor", kNolbyCaption))
    factor = 1;
  std::vector<nolby::IsothermEntry> entries;
  for (CExperiment* e : list)
    entries.push_back({e, keepMarks ? MarkedAbscissa(*e) : AskAbscissa(w, *e, three)});
  const bool population = x.DataType == PPOPISOTHERM || x.DataType == GILBERTPOPISO;
  ExportToNolby(w, "isothermdata.dat", nolby::IsothermText(entries, factor, NPRETTY),
                population ? "--svpopisotherm" : "--svisotherm");
}

void ExportTitrations(TXLAWindow* w, CExperiment& x) {
  std::vector<const CExperiment*> list{&x};
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* other = ExperimentInSlot(s);
    if (other && other != &x && other->ExperimentType == ITC &&
        AskNolby(w, Formatted("include ITC data from xp#%d in same plot?", s)))
      list.push_back(other);
  }
  const std::string text = nolby::TitrationText(list, [w](int slot, int) {
    return AskNolby(w, Formatted("include thermogram of experiment %d in NOLBY plot", slot));
  });
  ExportToNolby(w, "itcdata.dat", text, "--itc");
}

// ---- The distribution file ----

struct DistSegment {
  int n;
  const float* s;
};

// Segment k's grid as the species list holds it.
DistSegment DistSegmentOf(int k) {
  const MCDGrid g = MCDGridOf(k);
  return {g.n, g.s};
}

// Whether amounts made for `made` points fit a grid of n; else says so (the result was computed
// for another resolution and is not written).
bool MadeForGrid(TXLAWindow* w, int made, int n, const std::string& what) {
  if (made == n) return true;
  platform::MessageBox(what + " was computed for " + std::to_string(made) + " points, not the " +
                           std::to_string(n) + " the model has now - run the model again to "
                           "plot it",
                       kDistCaption, platform::Buttons::Ok, platform::Icon::None, w);
  return false;
}

// What the distribution file holds so far, and the last s-value of a segment written.
struct DistWriter {
  std::string text;
  bool written = false;
  bool haveLastS = false;
  float lastS = 0;

  void Segment(const DistSegment& seg, const float* concs) {
    text += nolby::DistributionLines(seg.s, concs, seg.n);
    written = true;
    if (seg.s && seg.n > 0) {
      lastS = seg.s[seg.n];
      haveLastS = true;
    }
  }
  // Before segment k > 1: the joint line when asked for (and a segment was written before it),
  // else the separator.
  void Join(TXLAWindow* w, int k, const DistSegment& seg) {
    const bool join = haveLastS && seg.s && seg.n > 0 &&
                      AskNolby(w, "concatenate segment " + std::to_string(k) + "?", kDistCaption);
    text += join ? nolby::JointLine(lastS, seg.s[1]) : nolby::kEndSet;
  }
  void Discrete(TXLAWindow* w, const float* concs, int made) {
    if (MCDnactivedisc <= 0 || !AskNolby(w, "include discrete species ?", kDistCaption)) return;
    if (concs && !MadeForGrid(w, made, MCDnactivedisc, "the discrete species")) return;
    text += nolby::DistributionLines(MCDactivesdiscS, concs, MCDnactivedisc);
    text += nolby::kEndDiscrete;
    text += nolby::kEndSet;
    written = true;
  }
};


bool HybridDistribution(TXLAWindow* w, DistWriter& d) {
  int slot = 1;
  if (GetNExpAllocated() != 1) {
    float answer = 1;
    if (!GetCount(w, &answer, 1.0f, true, "Data Set #", kDistSetCaption)) return false;
    slot = TruncToInt(answer);
  }
  const CExperiment* x = ExperimentInSlot(slot);
  if (!x) return false;
  d.Discrete(w, x->MCDlocDiscConcs, x->allocdisc);
  for (int k = 1; k <= 3; ++k) {
    const DistSegment seg = DistSegmentOf(k);
    if (seg.n <= 0 ||
        !AskNolby(w, "include continuous segment " + std::to_string(k) + "?", kDistCaption))
      continue;
    if (x->MCDSegmentConcs(k) &&
        !MadeForGrid(w, x->MCDSegmentPointsMade(k), seg.n, "segment " + std::to_string(k)))
      continue;
    if (k > 1) d.Join(w, k, seg);
    d.Segment(seg, x->MCDSegmentConcs(k));
  }
  d.text += nolby::kEndSet;
  return true;
}

bool MultiSignalDistribution(TXLAWindow* w, DistWriter& d) {
  int n = 1;
  if (gNSETS != 1) {
    float answer = 1;
    if (!GetCount(w, &answer, 1.0f, true, "Multi-WL Set #", kDistCaption)) return false;
    n = FloorToInt(answer);
  }
  const CmwlXSet* set = ComputedMultiWLSet(n);
  if (!set) return false;
  d.Discrete(w, set->MultiWLDiscConcs, set->MultiWLndiscalloc);
  do {
    for (int k = 1; k <= 3; ++k) {
      const DistSegment seg = DistSegmentOf(k);
      if (seg.n <= 0 ||
          !AskNolby(w, "include continuous segment " + std::to_string(k) + "?", kDistCaption))
        continue;
      float** concs = set->SegmentConcs(k);
      if (concs &&
          !MadeForGrid(w, set->SegmentPointsMade(k), seg.n, "segment " + std::to_string(k)))
        continue;
      if (k > 1) d.Join(w, k, seg);
      for (int c = 1; c <= gNMULTIWLVEL && c <= NMAXWL; ++c) {
        if (AskNolby(w,
                     "include chromophore " + std::to_string(c) + " of segment " +
                         std::to_string(k) + ", MSSV set " + std::to_string(n) + "?",
                     kDistCaption)) {
          d.Segment(seg, concs ? concs[c] : nullptr);
          break;
        }
      }
    }
    d.text += nolby::kEndSet;
  } while (AskNolby(w, "assemble another ck(s) curve to include?", kDistCaption));
  return true;
}

}  // namespace

// Dispatches an experiment to the writer of its type and starts the plotting program on it.
void XpNolbydfr(CExperiment& x, TXLAWindow* w) {
  if (x.NFILES == 0) return;
  switch (x.ExperimentType) {
    case SEDVELOCITY:
    case ELECTROPHORESIS:
      ExportToNolby(nullptr, "svdfrdata.dat", nolby::VelocityText(x), "--svdfr");
      break;
    case SEDEQUILIBRIUM:
    case MULTISEDEQ:
      ExportToNolby(nullptr, "SEdata.dat", nolby::EquilibriumText(x), "--sedfr");
      break;
    case DLS:
      ExportToNolby(nullptr, "dlsdata.dat", nolby::CorrelationText(x),
                    x.bIsFieldACF ? "--dls" : "--idls");
      break;
    case ITC:
      ExportTitrations(w, x);
      break;
    default:
      if (IsIsothermType(x.ExperimentType)) ExportIsotherms(w, x);
      break;
  }
}

void TXLAWindow::CmNolbydfr() {
  if (!FindNolby(this)) return;
  const int n = GetNExpAllocated();
  if (n == 0) return;
  int slot = 1;
  if (n > 1) {
    float answer = 1;
    if (!GetCount(this, &answer, 1.0f, true, "plot experiment #", kNolbyCaption)) return;
    if (!(answer > 0) || answer > static_cast<float>(iMaxExp)) return;
    slot = FloorToInt(answer);
  }
  if (CExperiment* x = ExperimentInSlot(slot)) XpNolbydfr(*x, this);
}

void TXLAWindow::CmNolbydist() {
  const bool hybrid = bMixContiDisc || bGlobMixContiDisc;
  const bool multi = bMultiWLContiDisc || bFloMultiContiDisc;
  if (!hybrid && !multi) return;
  if (!FindNolby(this)) return;
  DistWriter d;
  if (!(hybrid ? HybridDistribution(this, d) : MultiSignalDistribution(this, d))) return;
  const std::string path = TempFolder() + "dist.txt";
  if (!WriteExchangeFile(path, d.text)) return;
  if (d.written && platform::FileExists(NolbyPath))
    StartExchangeProgram(this, NolbyPath, {"--cofs", path}, "cannot start NOLBY");
}

void TXLAWindow::CmNolbyAll() {
  if (AskNolby(this, "NOLBY for data, fit, and residuals?")) CmNolbydfr();
  if ((bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc) &&
      AskNolby(this, "NOLBY for distribution?"))
    CmNolbydist();
}
