// The prior from peaks: Gaussian peaks against their closed form, two-point peaks whose
// profile's centroid (integrated here directly) lies at the peak, where a list stops, the maps
// of the multi-wavelength fit, and the prior file with its malformed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "distribution/prior.h"
#include "distribution/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "support/scan_experiments.h"

namespace {

// Builds peak lists in memory, turns them into prior values on small one-based grids, and compares
// these with values worked out in the tests. The multi-wavelength routine is called directly
// through plain arrays, whereas the hybrid and mapping routines read global lists, switches and
// grid pointers that a test must set first. Because those globals outlive a test, the fixture
// resets the lists before each test and clears the borrowed pointers after it. The file tests
// write a file, reset the lists and read it back, so that what they find can only have come from
// the file.
class PriorTest : public eval_test::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    IniMaxEntPriorLists();
  }
  void TearDown() override {
    // These pointers were aimed at vectors local to the test body, which are destroyed by now, so
    // they are cleared before the base class tears down.
    MCDcont1S = nullptr;
    PriorProb1P = nullptr;
    EvaluationTest::TearDown();
  }
  // P[1..n] of one list on the grid, as the multi-wavelength lists make it.
  static std::vector<double> Prior(const PriorPeakList& l, const std::vector<float>& s) {
    // Element 0 is a placeholder in both vectors, so the grid has s.size() - 1 points and P[0]
    // does not belong to the prior.
    std::vector<double> P(s.size());
    MWLMakePriorProbToArrays(l.S, l.FWH, l.Amplitude, s.data(), int(s.size()) - 1, P.data());
    return P;
  }
  static PriorPeakList One(double L, double w, double A) {
    PriorPeakList l;
    // A width of -1 marks a peak unused. Leaving 0 would not do, since 0 is the width of a
    // two-point peak.
    for (int p = 1; p <= kPriorPeaks; ++p) l.FWH[p] = -1;
    l.S[1] = L;
    l.FWH[1] = w;
    l.Amplitude[1] = A;
    return l;
  }
  std::string File(const std::string& name) {
    // The process id keeps test processes that run at the same time from sharing a file.
    return testing::TempDir() + "/prior_" + std::to_string(getpid()) + "_" + name;
  }
};

// Centroid of the piecewise-linear profile through (x[i], y[i]), by the midpoint rule.
double Centroid(const std::vector<double>& x, const std::vector<double>& y) {
  double area = 0, moment = 0;
  for (size_t i = 0; i + 1 < x.size(); ++i) {
    const int steps = 20000;
    const double h = (x[i + 1] - x[i]) / steps;
    for (int k = 0; k < steps; ++k) {
      // Sampling at the middle of each step; the sums approximate the integrals of c and c*s, and
      // their ratio is the centroid. The area must not be 0.
      const double s = x[i] + (k + 0.5) * h;
      const double c = y[i] + (y[i + 1] - y[i]) * (s - x[i]) / (x[i + 1] - x[i]);
      area += c * h;
      moment += c * s * h;
    }
  }
  return moment / area;
}

TEST_F(PriorTest, GaussianPeakAddsItsAmplitudeAtTheGridPoints) {
  // Here s[i] equals i, so an index can be read as a location.
  const std::vector<float> s = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<double> P = Prior(One(5, 1, 2), s);
  EXPECT_NEAR(P[5], 3, 1e-12);
  // The flat prior is 1 and the peak adds A exp(-((s - L) / w)^2): one width from the centre this
  // is 1 + 2 exp(-1) = 1.735759.
  EXPECT_NEAR(P[4], 1.735759, 1e-6);
  EXPECT_NEAR(P[6], 1.735759, 1e-6);
  EXPECT_NEAR(P[1], 1 + 2 * std::exp(-16.0), 1e-12);
  // The hybrid segment's prior from list 1, only while its switch is on.
  std::vector<float> grid = s;
  std::vector<double> hybrid(s.size(), 0);
  MCDcont1S = grid.data();
  nMCDspecies1 = 9;
  PriorProb1P = hybrid.data();
  PriorList(1) = One(5, 1, 2);
  MCDMakePriorProb();
  // List 1 already holds the peak, but with its switch off the prior is flat.
  EXPECT_EQ(hybrid[5], 1);
  bWithPriorProb1 = true;
  MCDMakePriorProb();
  EXPECT_NEAR(hybrid[5], 3, 1e-12);
  EXPECT_NEAR(hybrid[6], 1.735759, 1e-6);
}

TEST_F(PriorTest, TwoPointPeakSharesItsAmountSoThatTheCentroidLiesAtThePeak) {
  const std::vector<float> s = {0, 1, 2, 3.5f, 4, 6, 7, 9};
  for (double L : {3.6, 3.75, 3.95, 2.2, 4.5}) {
    SCOPED_TRACE(L);
    const std::vector<double> P = Prior(One(L, 0, 0.8), s);
    // Finds the interval that holds L. The search has no bound, so each L must lie inside the
    // grid.
    int j = 1;
    while (!(s[size_t(j)] <= L && L < s[size_t(j + 1)])) ++j;
    // The two heights together come to 2A / width: for L = 3.6 the interval is 3.5 to 4, so c =
    // 1.6 and the sum is 3.2, however it is shared.
    const double c = 0.8 / (s[size_t(j + 1)] - s[size_t(j)]);
    EXPECT_NEAR(P[size_t(j)] - 1 + P[size_t(j + 1)] - 1, 2 * c, 1e-12);
    for (size_t i = 1; i < P.size(); ++i) {
      if (int(i) != j && int(i) != j + 1) {
        EXPECT_EQ(P[i], 1) << i;
      }
    }
    // The profile falls linearly to 0 at the grid points on either side of the pair. This needs a
    // neighbour both below and above, which the first and last intervals lack.
    const double centroid = Centroid({s[size_t(j - 1)], s[size_t(j)], s[size_t(j + 1)], s[size_t(j + 2)]},
                                     {0, P[size_t(j)] - 1, P[size_t(j + 1)] - 1, 0});
    EXPECT_NEAR(centroid, L, 1e-4);
  }
  // The midpoint of an even grid: an equal split.
  const std::vector<float> even = {0, 1, 2, 3, 4, 5, 6};
  const std::vector<double> mid = Prior(One(3.5, 0, 1), even);
  EXPECT_NEAR(mid[3], mid[4], 2e-4);
  EXPECT_NEAR(mid[3] - 1, 1, 2e-4);
  // On a grid point: twice the height there only.
  const std::vector<double> on = Prior(One(3.5, 0, 1), s);
  // L = 3.5 is grid point 3 and counts as the start of the interval up to 4, so the whole 2 / 0.5
  // = 4 goes there.
  EXPECT_NEAR(on[3], 1 + 2 / 0.5, 1e-12);
  EXPECT_EQ(on[4], 1);
  // The first and the last interval, and outside the grid: nothing.
  for (double L : {1.5, 8.0, 12.0, 0.5})
    for (double v : Prior(One(L, 0, 1), s)) EXPECT_TRUE(v == 1 || v == 0) << L;
}

TEST_F(PriorTest, UnusedPeakEndsAMultiWavelengthListButIsSkippedInTheHybridOne) {
  const std::vector<float> s = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  PriorPeakList l = One(2, -1, 1);  // peak 1 unused
  l.S[2] = 5;
  l.FWH[2] = 1;
  l.Amplitude[2] = 2;
  // The list ends at the unused peak 1, so peak 2 at 5 is not reached.
  EXPECT_EQ(Prior(l, s)[5], 1);
  std::vector<float> grid = s;
  std::vector<double> hybrid(s.size(), 0);
  MCDcont1S = grid.data();
  nMCDspecies1 = 9;
  PriorProb1P = hybrid.data();
  PriorList(1) = l;
  bWithPriorProb1 = true;
  MCDMakePriorProb();
  EXPECT_NEAR(hybrid[5], 3, 1e-12);
  // A peak with location 0 or amplitude 0 is unused as well.
  for (auto [L, A] : {std::pair{0.0, 2.0}, {5.0, 0.0}}) {
    PriorList(1) = One(L, 1, A);
    MCDMakePriorProb();
    // Exact equality matters here: a peak at 0 with amplitude 2 would still add 2 exp(-25), about
    // 3e-11, at this point.
    EXPECT_EQ(hybrid[5], 1);
  }
}

TEST_F(PriorTest, MapGivesEachComponentThePriorOfTheSpectrumItRepresents) {
  std::vector<float> grid = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MCDcont1S = grid.data();
  nMCDspecies1 = 9;
  PriorList(MWLPriorList(1, 2)) = One(5, 1, 2);
  bWithPriorProbMWLSeg12 = true;
  MWLMakePriorProb();
  // Component 1 represents spectrum 2 and component 2 spectrum 1, so the only peak, in the list of
  // spectrum 2, must turn up under component 1.
  Cont1Indx[1] = 2;
  Cont1Indx[2] = 1;
  Cont1Indx[3] = 3;
  MWLMapPrior();
  ASSERT_NE(MapPriorProbMWLSeg11P, nullptr);
  // Pointer equality: the map refers to the spectrum's own array and holds no copy.
  EXPECT_EQ(MapPriorProbMWLSeg11P, PriorProbMWLSeg(1, 2));
  EXPECT_NEAR(MapPriorProbMWLSeg11P[5], 3, 1e-12);
  EXPECT_EQ(MapPriorProbMWLSeg12P, PriorProbMWLSeg(1, 1));
  EXPECT_EQ(MapPriorProbMWLSeg12P[5], 1);
  EXPECT_TRUE(MapWithPriorProbMWLSeg(1, 1));
  EXPECT_FALSE(MapWithPriorProbMWLSeg(1, 2));
  EXPECT_EQ(PriorProbMWLSeg(2, 1), nullptr);  // segment 2 has no grid
}

TEST_F(PriorTest, FileRestoresEveryPeakAndSwitchesOnTheListsThatHoldOne) {
  for (int l = 1; l <= kPriorLists; ++l)
    for (int p = 1; p <= kPriorPeaks; ++p) {
      PriorList(l).S[p] = 0.5 * l + 0.0131 * p;
      // Lists 2 and 7 hold unused peaks only. Elsewhere peak 1 has width 0, which still counts as
      // a peak.
      PriorList(l).FWH[p] = (l == 2 || l == 7) ? -1 : 0.25 * (p - 1);
      PriorList(l).Amplitude[p] = 1.0 / (l + p);
    }
  const std::string path = File("round.velcaro_PRIOR");
  ASSERT_TRUE(WritePriorToFile(path.c_str()));
  const PriorPeakList saved5 = PriorList(5);
  IniMaxEntPriorLists();
  ASSERT_TRUE(ReadPriorFromFile(path.c_str(), true));
  for (int l = 1; l <= kPriorLists; ++l)
    for (int p = 1; p <= kPriorPeaks; ++p) {
      EXPECT_NEAR(PriorList(l).S[p], 0.5 * l + 0.0131 * p, 1e-6);
      EXPECT_NEAR(PriorList(l).Amplitude[p], 1.0 / (l + p), 1e-6);
    }
  // The width is 0.25 * 2 = 0.5, which a short decimal holds exactly, so no tolerance is needed.
  EXPECT_EQ(PriorList(5).FWH[3], saved5.FWH[3]);
  // The hybrid model: lists 1 and 3 hold peaks, list 2 none; the others stay off.
  EXPECT_TRUE(bWithPriorProb1 && bWithPriorProb3);
  EXPECT_FALSE(bWithPriorProb2 || bWithPriorProbMWLSeg11);
  IniMaxEntPriorLists();
  bMultiWLContiDisc = true;  // the multi-wavelength model: lists 4..12 (7 holds none)
  ASSERT_TRUE(ReadPriorFromFile(path.c_str(), true));
  EXPECT_FALSE(bWithPriorProb1);
  EXPECT_TRUE(bWithPriorProbMWLSeg11 && bWithPriorProbMWLSeg33);
  EXPECT_FALSE(bWithPriorProbMWLSeg21);  // list 7
  IniMaxEntPriorLists();
  // With false as the second argument the switch of list 4 stays off, although that list holds
  // peaks.
  ASSERT_TRUE(ReadPriorFromFile(path.c_str(), false));
  EXPECT_FALSE(bWithPriorProbMWLSeg11);
  std::remove(path.c_str());
}

TEST_F(PriorTest, MalformedFilesAreRefusedAndTheListsKept) {
  std::string good;
  for (int i = 1; i <= 120; ++i) good += "\t" + std::to_string(i) + ".500000\t0.000000\t1.000000\n";
  std::string extra;
  for (int i = 1; i <= 120; ++i) extra += "\t1.0\t2.0\t3.0\t9\tnote\n";
  std::string old;  // the earlier layout: three lines of 120 numbers
  for (int r = 1; r <= 3; ++r) {
    for (int i = 1; i <= 120; ++i) old += "\t" + std::to_string(r + i);
    old += "\n";
  }
  // Copies the good text with line n, counted from 1, replaced. It relies on the text ending in a
  // newline: otherwise find would return npos, to + 1 would wrap to 0 and the loop would not end.
  auto replaceLine = [&](int n, const std::string& line) {
    std::string t;
    int k = 0;
    size_t from = 0;
    while (from < good.size()) {
      const size_t to = good.find('\n', from);
      t += ++k == n ? line : good.substr(from, to - from);
      t += '\n';
      from = to + 1;
    }
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } cases[] = {
      {"good", good, true},
      {"extra columns", extra, true},
      {"earlier layout", old, true},
      {"119 lines", good.substr(0, good.rfind('\n', good.size() - 2) + 1), false},
      {"121 lines", good + "\t1\t2\t3\n", false},
      {"two numbers", replaceLine(40, "\t1.0\t2.0"), false},
      {"nan", replaceLine(3, "\t1.0\tnan\t3.0"), false},
      {"beyond single precision", replaceLine(4, "\t1e39\t2.0\t3.0"), false},
      {"beyond double", replaceLine(4, "\t1.0\t2.0\t1e400"), false},
      {"letter", replaceLine(5, "\t1.0\t2.0\t3.0x"), false},
      {"letter inside", replaceLine(6, "\t1.0\t2.q\t3.0"), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniMaxEntPriorLists();
    // A marker in a list that is otherwise reset: it must be overwritten by a successful read and
    // survive a refused one.
    PriorList(4).S[1] = 77;
    const std::string path = File("case.velcaro_PRIOR");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(path, std::ios::binary) << c.text;
    // Drops messages from earlier steps, so that those counted below come from this read.
    Messages();
    EXPECT_EQ(ReadPriorFromFile(path.c_str(), false), c.ok);
    const std::vector<std::string> boxes = Messages();
    if (c.ok) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_NE(PriorList(4).S[1], 77);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "could not load prior file");
      EXPECT_EQ(PriorList(4).S[1], 77);
      EXPECT_EQ(PriorList(1).FWH[1], -1);
    }
    std::remove(path.c_str());
  }
  EXPECT_FALSE(ReadPriorFromFile(File("missing").c_str(), false));
}

}  // namespace
