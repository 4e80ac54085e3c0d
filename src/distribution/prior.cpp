/*
 * Turns lists of peaks into prior distributions on the segment grids, and loads, saves and resets
 * those lists. An array that is built starts at 1 everywhere; the peaks of its list are added on
 * top if its switch is on, as a Gaussian or, at width 0, as a spike shared by two neighbouring
 * grid points. The segment-and-spectrum arrays live here, and MWLMapPrior publishes pointers into
 * them by component. It therefore has to run after MWLMakePriorProb, and again after each rebuild,
 * because a rebuild may move the storage.
 */
#include "distribution/prior.h"

#include <array>
#include <cmath>
#include <limits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "experiment/data_text.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"
#include "numeric/root_finding.h"
#include "platform/files.h"

bool bWithPriorProbMWLSeg11 = false, bWithPriorProbMWLSeg12 = false,
     bWithPriorProbMWLSeg13 = false, bWithPriorProbMWLSeg21 = false,
     bWithPriorProbMWLSeg22 = false, bWithPriorProbMWLSeg23 = false,
     bWithPriorProbMWLSeg31 = false, bWithPriorProbMWLSeg32 = false,
     bWithPriorProbMWLSeg33 = false;

namespace {

// Slot 0 belongs to no prior: PriorList returns it for a number out of range, so the caller still
// gets a valid reference.
PriorPeakList gLists[kPriorLists + 1];
// The nine segment-and-spectrum priors ([segment][spectrum], 1-based values).
std::vector<double> gMWLPriors[4][4];
// Indexed by component, not by spectrum as gMWLPriors is; MWLMapPrior translates between the two.
bool gMapSwitch[4][4] = {};

// Root-search state shared with TwoPointIntegrateFun.
double TPIs0, TPIs1, TPIs2, TPIs3, TPIcavg, TPIsw;

constexpr int kFileLines = kPriorLists * kPriorPeaks;
constexpr char kLoadError[] = "could not load prior file";

// Adds the peaks of one list to P[1..n] on the grid s[1..n].
void ApplyPeaks(const double* location, const double* width, const double* amplitude,
                const float* s, int n, double* P, bool stopAtUnused) {
  for (int p = 1; p <= kPriorPeaks; ++p) {
    const double L = location[p], w = width[p], A = amplitude[p];
    // Location 0, width -1 or amplitude 0 each mark an unused peak. With stopAtUnused a gap also
    // hides the peaks behind it; otherwise it is just skipped.
    if (L == 0 || w == -1 || A == 0) {
      if (stopAtUnused) return;
      continue;
    }
    // The width is the distance at which the Gaussian has fallen to 1/e of its height A: A = 2 and
    // w = 0.5 add 2 at L and about 0.74 at L + 0.5.
    if (w != 0) {
      for (int j = 1; j <= n; ++j) P[j] += A * std::exp(-(L - s[j]) * (L - s[j]) / (w * w));
      continue;
    }
    int j = 0;
    // The spike needs a grid point on either side of its interval, s[j - 1] and s[j + 2], hence
    // the bound n - 2 here and the test j < 2 below.
    for (int i = 1; i <= n - 2 && j == 0; ++i)
      if (s[i] <= L && L < s[i + 1]) j = i;
    if (j < 2) continue;  // first interval, last interval or outside the grid
    TPIs0 = s[j - 1];
    TPIs1 = s[j];
    TPIs2 = s[j + 1];
    TPIs3 = s[j + 2];
    const double c = A / (double(s[j + 1]) - s[j]);
    TPIcavg = c;
    TPIsw = L;
    // On an evenly spaced grid this is the end x = c of the search below, with the whole 2c on
    // s[j].
    if (L == s[j]) {
      P[j] += 2 * c;
      continue;
    }
    // Shifts weight between the two points until the centre of mass lies at L; their sum stays 2c
    // for every x. On the grid 1, 2, 3, 4 with A = 1 and L = 2.25, c is 1 and x comes out near
    // 0.5, so point 2 gains 1.5 and point 3 gains 0.5. The TPI variables must be set before the
    // call, as the searched function receives only x.
    const double x = zbrent(TwoPointIntegrateFun, -c, c, 1e-4);
    P[j] += c + x;
    P[j + 1] += c - x;
  }
}

int SegmentPoints(int k) { return k == 1 ? nMCDspecies1 : k == 2 ? nMCDspecies2 : nMCDspecies3; }
const float* SegmentS(int k) { return k == 1 ? MCDcont1S : k == 2 ? MCDcont2S : MCDcont3S; }

// Returns a reference to the global pointer itself, so that assigning to the result sets it. Both
// indices must be 1 to 3; the zero entries are null.
double*& MapPointer(int segment, int component) {
  double** maps[4][4] = {{},
                         {nullptr, &MapPriorProbMWLSeg11P, &MapPriorProbMWLSeg12P,
                          &MapPriorProbMWLSeg13P},
                         {nullptr, &MapPriorProbMWLSeg21P, &MapPriorProbMWLSeg22P,
                          &MapPriorProbMWLSeg23P},
                         {nullptr, &MapPriorProbMWLSeg31P, &MapPriorProbMWLSeg32P,
                          &MapPriorProbMWLSeg33P}};
  return *maps[segment][component];
}

// A number a peak can hold (finite, within single precision).
bool FitsFloat(double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// The three numbers at the start of a prior file line; false when there are fewer, one is beyond
// single precision or the third runs into other characters.
bool ReadLine(std::string_view line, double v[3]) {
  const char* p = line.data();
  const char* end = p + line.size();
  // The comparison in FitsFloat is false for NaN too, so NaN is refused along with infinity.
  for (int i = 0; i < 3; ++i)
    if (!datatext::ScanNumber(p, end, &v[i]) || !FitsFloat(v[i])) return false;
  return p == end || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f';
}

}  // namespace

PriorPeakList& PriorList(int list) { return gLists[list >= 1 && list <= kPriorLists ? list : 0]; }

// Lists 1 to 3 are the segments, 4 to 12 the segment and spectrum pairs row by row; list 8 is
// segment 2, spectrum 2. Writing through any other number changes only a shared dummy.
bool& PriorSwitch(int list) {
  static bool none = false;
  bool* switches[kPriorLists + 1] = {
      &none,
      &bWithPriorProb1,        &bWithPriorProb2,        &bWithPriorProb3,
      &bWithPriorProbMWLSeg11, &bWithPriorProbMWLSeg12, &bWithPriorProbMWLSeg13,
      &bWithPriorProbMWLSeg21, &bWithPriorProbMWLSeg22, &bWithPriorProbMWLSeg23,
      &bWithPriorProbMWLSeg31, &bWithPriorProbMWLSeg32, &bWithPriorProbMWLSeg33};
  return *switches[list >= 1 && list <= kPriorLists ? list : 0];
}

// Null until MWLMakePriorProb has built the array, and again after ResetPriors.
double* PriorProbMWLSeg(int segment, int spectrum) {
  if (segment < 1 || segment > 3 || spectrum < 1 || spectrum > 3) return nullptr;
  std::vector<double>& v = gMWLPriors[segment][spectrum];
  return v.empty() ? nullptr : v.data();
}

bool& MapWithPriorProbMWLSeg(int segment, int component) {
  static bool none = false;
  if (segment < 1 || segment > 3 || component < 1 || component > 3) return none;
  return gMapSwitch[segment][component];
}

void IniMaxEntPriorLists() {
  for (int l = 1; l <= kPriorLists; ++l) {
    PriorPeakList& list = gLists[l];
    for (int p = 1; p <= kPriorPeaks; ++p) {
      list.S[p] = 0;
      list.FWH[p] = -1;
      list.Amplitude[p] = 0;
    }
    PriorSwitch(l) = false;
  }
  bPriorListsEmpty = true;
}

void MCDMakePriorProb() {
  double* priors[3] = {PriorProb1P, PriorProb2P, PriorProb3P};
  for (int k = 1; k <= 3; ++k) {
    double* P = priors[k - 1];
    const int n = SegmentPoints(k);
    if (!P) continue;
    for (int j = 1; j <= n; ++j) P[j] = 1;
    const PriorPeakList& l = gLists[k];
    if (PriorSwitch(k) && SegmentS(k))
      ApplyPeaks(l.S, l.FWH, l.Amplitude, SegmentS(k), n, P, false);
  }
}

void MWLMakePriorProbToArrays(const double* location, const double* width,
                              const double* amplitude, const float* s, int n, double* P) {
  for (int j = 1; j <= n; ++j) P[j] = 1;
  ApplyPeaks(location, width, amplitude, s, n, P, true);
}

void MWLMakePriorProb() {
  for (int S = 1; S <= 3; ++S) {
    const int n = SegmentPoints(S);
    for (int k = 1; k <= 3; ++k) {
      std::vector<double>& v = gMWLPriors[S][k];
      // One element more than the grid has, for 1-based use. An empty grid leaves the vector
      // empty, which PriorProbMWLSeg reports as null.
      v.assign(size_t(n > 0 ? n + 1 : 0), 1.0);
      const int list = MWLPriorList(S, k);
      if (n > 0 && PriorSwitch(list) && SegmentS(S)) {
        const PriorPeakList& l = gLists[list];
        MWLMakePriorProbToArrays(l.S, l.FWH, l.Amplitude, SegmentS(S), n, v.data());
      }
    }
  }
}

void MWLMapPrior() {
  const int* order[4] = {nullptr, Cont1Indx, Cont2Indx, Cont3Indx};
  for (int S = 1; S <= 3; ++S)
    for (int c = 1; c <= 3; ++c) {
      // The spectrum shown by component c. Outside 1 to 3 the pointer becomes null and the switch
      // false. The switch is a copy, so a later change of PriorSwitch shows only after another
      // call.
      const int k = order[S][c];
      MapPointer(S, c) = PriorProbMWLSeg(S, k);
      gMapSwitch[S][c] = k >= 1 && k <= 3 && PriorSwitch(MWLPriorList(S, k));
    }
}

// Centre of mass of the piecewise linear curve through the four points, zero at the outer two,
// minus the wanted location. F sums the area and G the first moment, using the line a + m s on
// each interval; neighbouring grid points must differ.
double TwoPointIntegrateFun(double x) {
  const double xs[4] = {TPIs0, TPIs1, TPIs2, TPIs3};
  const double ys[4] = {0, TPIcavg + x, TPIcavg - x, 0};
  double F = 0, G = 0;
  for (int i = 0; i < 3; ++i) {
    const double sl = xs[i], sr = xs[i + 1], yl = ys[i], yr = ys[i + 1];
    const double m = (yr - yl) / (sr - sl), a = yl - m * sl;
    F += (sr - sl) * (yl + yr) / 2;
    G += a * (sr * sr - sl * sl) / 2 + m * (sr * sr * sr - sl * sl * sl) / 3;
  }
  return G / F - TPIsw;
}

bool WritePriorToFile(const char* path) {
  std::string text;
  char buffer[64];
  // One line per peak, list by list, the order in which ReadPriorFromFile assigns the rows.
  for (int l = 1; l <= kPriorLists; ++l)
    for (int p = 1; p <= kPriorPeaks; ++p) {
      const PriorPeakList& list = gLists[l];
      for (double v : {list.S[p], list.FWH[p], list.Amplitude[p]}) {
        std::snprintf(buffer, sizeof buffer, "\t%f", v);
        text += buffer;
      }
      text += '\n';
    }
  // Saved with a configuration: the configuration's stamp.
  if (platform::WriteFileAtomically(path ? path : "", text, true)) return true;
  ErrorMessage(std::string("could not write ") + (path ? path : ""), 0);
  return false;
}

// Everything is parsed into rows first, so a failed load leaves lists and switches as they were.
bool ReadPriorFromFile(const char* path, bool setUse) {
  std::string text;
  std::vector<std::array<float, 3>> rows;
  bool ok = datatext::ReadText(path ? path : "", &text);
  if (ok) {
    std::vector<std::string_view> lines = datatext::SplitLines(text);
    // A newline at the end of the text yields an empty last piece, which would spoil the line
    // count.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (int(lines.size()) == kFileLines) {
      for (std::string_view line : lines) {
        double v[3];
        if (!(ok = ReadLine(line, v))) break;
        rows.push_back({float(v[0]), float(v[1]), float(v[2])});
      }
    } else if (lines.size() == 3) {
      // The earlier layout: locations, widths and amplitudes as three lines of 120 numbers.
      rows.assign(kFileLines, {});
      for (int r = 0; ok && r < 3; ++r) {
        // Room for one number too many, so that a line of 121 fails the count.
        std::vector<double> v(kFileLines + 1);
        ok = datatext::ScanNumbers(lines[size_t(r)], kFileLines + 1, v.data()) == kFileLines;
        for (int c = 0; ok && c < kFileLines; ++c) {
          ok = FitsFloat(v[size_t(c)]);
          rows[size_t(c)][size_t(r)] = float(v[size_t(c)]);
        }
      }
    } else {
      ok = false;
    }
  }
  if (!ok) {
    ErrorMessage(kLoadError, 0);
    return false;
  }
  for (int l = 1; l <= kPriorLists; ++l)
    for (int p = 1; p <= kPriorPeaks; ++p) {
      const std::array<float, 3>& r = rows[size_t((l - 1) * kPriorPeaks + p - 1)];
      gLists[l].S[p] = r[0];
      gLists[l].FWH[p] = r[1];
      gLists[l].Amplitude[p] = r[2];
    }
  // Only switches on, never off: a list is used once one of its peaks has a width of 0 or more.
  // The mode decides whether the segment lists or the segment and spectrum lists are considered.
  if (setUse) {
    const bool multi = bMultiWLContiDisc || bFloMultiContiDisc;
    for (int l = multi ? 4 : 1; l <= (multi ? kPriorLists : 3); ++l)
      for (int p = 1; p <= kPriorPeaks; ++p)
        if (gLists[l].FWH[p] >= 0) PriorSwitch(l) = true;
  }
  return true;
}

void ResetPriors() {
  IniMaxEntPriorLists();
  // Has to follow the call above, which sets this flag to true.
  bPriorListsEmpty = false;
  for (auto& row : gMWLPriors)
    for (std::vector<double>& v : row) v.clear();
  for (auto& row : gMapSwitch)
    for (bool& b : row) b = false;
}
