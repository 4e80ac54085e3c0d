// The joint normal system of a set against the normal equations of the explicitly stacked
// design [f P e(k, w) L_species(k)] built here from unit signals, the residual sum of squares
// against ||y - D x||², the working extinctions and the density normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "multiwavelength/mwl_local.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "support/testing.h"

namespace {

// Row-pointer storage for 1-based arrays the test owns.
struct Square {
  // Element 0 of each row and row 0 are allocated too, so that `rows[i][j]` works directly with
  // indices 1..n. The row pointers aim into `data`, so a copied Square would still point at the
  // storage of its source.
  explicit Square(int n) : data(size_t(n + 1) * size_t(n + 1), 0.0), rows(size_t(n + 1)) {
    for (int i = 0; i <= n; ++i) rows[size_t(i)] = &data[size_t(i) * size_t(n + 1)];
  }
  std::vector<double> data;
  std::vector<double*> rows;
};

// Fixture whose experiments borrow their normal systems from vectors local to the test. Those
// vectors are gone when TearDown runs, so the borrowed pointers are cleared there. A finished case
// has already released its local matrices, so TearDown releases them a second time and depends on
// that being harmless.
class MwlGlobalSystemTest : public testing_support::VelcaroTest {
 protected:
  void TearDown() override {
    MultiWLactivediscE = nullptr;
    for (CExperiment& x : xs) {
      FreeMultiWLLocMatrices(x);
      x.MCDppNormalEquationsMatrix = nullptr;
      x.MCDpNormalEquationsInhomo = nullptr;
    }
    CmwlXSet::NMULTIWLVEL = CmwlXSet::NMWLCONT1 = CmwlXSet::NMWLCONT2 = CmwlXSet::NMWLCONT3 = 0;
    CmwlXSet::nMultiWLlist = 0;
    VelcaroTest::TearDown();
  }
  CExperiment xs[3];
};

// One layout of the joint system. The unknowns are the discrete species once, then each
// component's points in the segments that carry it: the second case gives 1 + (3 + 2) + 3 = 9, the
// third 2 + (3 + 2 + 2) + (3 + 2) + 3 = 17.
struct GlobalCase {
  int nwl;
  int cont[3];     // components carried by segments 1, 2, 3
  int points[3];   // grid points of segments 1, 2, 3
  int discrete;
};

// Hands the set just each experiment's normal matrix, right side and sum of squares, while the
// test keeps the signals behind them. From those signals it builds the stacked design D, and the
// set must arrive at DᵀD and Dᵀy without having seen a single data row.
TEST_F(MwlGlobalSystemTest, EqualsTheNormalEquationsOfTheStackedDesign) {
  const GlobalCase cases[] = {
      {1, {1, 0, 0}, {4, 0, 0}, 2},
      {2, {2, 1, 0}, {3, 2, 0}, 1},  // segment 2 carries fewer components than wavelengths
      {3, {3, 1, 2}, {3, 2, 2}, 2},
  };
  // A fixed seed makes a failure repeatable. The range starts at 0.1, so no extinction or signal
  // is close to zero and no term of the sums drops out unnoticed.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  for (const GlobalCase& gc : cases) {
    SCOPED_TRACE(gc.nwl);
    MCDnactivedisc = gc.discrete;
    nMCDspecies1 = gc.points[0];
    nMCDspecies2 = gc.points[1];
    nMCDspecies3 = gc.points[2];
    // This counts each species once, whereas the joint list repeats a segment for every component
    // it carries: 9 against 17 in the third case.
    nMCDlist = gc.discrete + gc.points[0] + gc.points[1] + gc.points[2];
    // Working extinctions: discrete rows and segment components (order of segment 1 reversed).
    std::vector<float> discE(size_t(gc.discrete + 1) * (NMAXWL + 1));
    std::vector<float*> discRows(size_t(gc.discrete + 1));
    for (int a = 1; a <= gc.discrete; ++a) {
      discRows[size_t(a)] = &discE[size_t(a) * (NMAXWL + 1)];
      for (int w = 1; w <= NMAXWL; ++w) discRows[size_t(a)][w] = float(u(gen));
    }
    // The global borrows `discRows`, which lives for one case, so it is reset before the vector
    // goes out of scope.
    MultiWLactivediscE = discRows.data();
    float (*real[3])[NMAXWL + 1] = {RealMultiWLExtCont1, RealMultiWLExtCont2, RealMultiWLExtCont3};
    for (auto* m : real)
      for (int c = 1; c <= NMAXWL; ++c)
        for (int w = 1; w <= NMAXWL; ++w) m[c][w] = float(u(gen));
    // Component 1 takes the last extinction row and component NMAXWL the first. The rows hold
    // different random values, so using the component number directly instead of this index would
    // change the matrix.
    for (int c = 1; c <= NMAXWL; ++c) Cont1Indx[c] = NMAXWL + 1 - c;
    CmwlXSet set;
    // A scale other than 1 makes a missing or doubled division by it visible in both the matrix
    // and the right side.
    set.ExtScale = 0.7;
    set.SetMWLMode(gc.nwl, gc.cont[0], gc.cont[1], gc.cont[2]);
    // The order matters: SetNSpec derives the list size from the mode and the species counts set
    // above, and the allocation takes its sizes from the result.
    set.SetNSpec();
    set.AllocateMultiWLGlobalData();
    const int n = CmwlXSet::nMultiWLlist;
    // The list as the record's order defines it: element -> (species, segment, component).
    std::vector<int> sp{0}, seg{0}, comp{0};
    for (int a = 1; a <= gc.discrete; ++a) sp.push_back(a), seg.push_back(0), comp.push_back(0);
    for (int c = 1; c <= gc.nwl; ++c) {
      // Species numbers run through the discrete species and then the three segments, whatever a
      // component carries. In the third case component 2 skips segment 2, yet its points in
      // segment 3 are still species 8 and 9, so the offset has to advance for skipped segments
      // too.
      int offset = gc.discrete;
      for (int g = 0; g < 3; ++g) {
        if (c <= std::min(gc.cont[g], gc.nwl))
          for (int j = 1; j <= gc.points[g]; ++j)
            sp.push_back(offset + j), seg.push_back(g + 1), comp.push_back(c);
        offset += gc.points[g];
      }
    }
    ASSERT_EQ(int(sp.size()) - 1, n);
    const int m = 9;  // data points per experiment
    std::vector<std::vector<double>> D;  // stacked design rows
    std::vector<double> y;
    std::vector<Square> normal;
    std::vector<std::vector<double>> inhomo;
    // The experiments receive raw pointers into these elements; room for three wavelengths keeps
    // the elements in place while the loop adds to them.
    normal.reserve(3);
    for (int w = 1; w <= gc.nwl; ++w) {
      CExperiment& x = xs[w - 1];
      // Path lengths of 1.1, 1.2 and 1.3 differ between the experiments, so a factor taken from
      // the wrong one changes the result.
      x.Pathlength = float(1.0 + 0.1 * w);
      std::vector<std::vector<double>> L(size_t(nMCDlist + 1), std::vector<double>(m));
      for (auto& row : L)
        for (double& v : row) v = u(gen);
      std::vector<double> yw(m);
      for (double& v : yw) v = u(gen);
      normal.emplace_back(nMCDlist);
      inhomo.emplace_back(size_t(nMCDlist + 1), 0.0);
      double sumsq = 0;
      for (int i = 0; i < m; ++i) sumsq += yw[size_t(i)] * yw[size_t(i)];
      // Normal equations of one experiment for unit signals: entry (p, q) is the sum of L_p·L_q
      // over the data points, and the right side is the sum of L_p·y. Extinction, path length and
      // scale are left out here and have to come in through the local extinction matrix.
      for (int p = 1; p <= nMCDlist; ++p) {
        for (int i = 0; i < m; ++i) inhomo.back()[size_t(p)] += L[size_t(p)][size_t(i)] * yw[size_t(i)];
        for (int q = 1; q <= nMCDlist; ++q)
          for (int i = 0; i < m; ++i)
            normal.back().rows[size_t(p)][q] += L[size_t(p)][size_t(i)] * L[size_t(q)][size_t(i)];
      }
      x.MCDppNormalEquationsMatrix = normal.back().rows.data();
      x.MCDpNormalEquationsInhomo = inhomo.back().data();
      // The residual cannot be formed without this sum, because ||y - D x||² = ||y||² - 2 xᵀDᵀy +
      // xᵀDᵀD x and the normal system supplies the last two terms alone.
      x.MCDNormalEquationSumSquareData = sumsq;
      set.ppmwlX[w] = &x;
      AllocateMultiWLLocMatrices(x, n, gc.nwl, gc.cont[0], gc.cont[1], gc.cont[2]);
      MakeLocalExtinctionMatrix(x, w, set.ExtScale);
      for (int i = 0; i < m; ++i) {
        std::vector<double> row(size_t(n + 1), 0.0);
        for (int k = 1; k <= n; ++k) {
          const int g = seg[size_t(k)];
          // Discrete species lead the list, so element k is also discrete species k. A segment
          // element finds its row through the index array of its segment.
          const double e = g == 0 ? discRows[size_t(k)][w]
                                  : real[g - 1][(g == 1 ? Cont1Indx : g == 2 ? Cont2Indx : Cont3Indx)[comp[size_t(k)]]][w];
          row[size_t(k)] = x.Pathlength / set.ExtScale * e * L[size_t(sp[size_t(k)])][size_t(i)];
        }
        D.push_back(row);
        y.push_back(yw[size_t(i)]);
      }
    }
    set.MakeGlobalMultiWLMatrix();
    // In a matrix DᵀD no element is larger in magnitude than the largest diagonal one, so that one
    // sets the tolerance for the whole matrix. The right side is a sum of positive terms without
    // cancellation and is compared relative to itself.
    double scale = 0;
    for (int k = 1; k <= n; ++k) scale = std::max(scale, std::fabs(set.ppMultiWLGlobMatrix[k][k]));
    for (int k = 1; k <= n; ++k) {
      double b = 0;
      for (size_t r = 0; r < D.size(); ++r) b += D[r][size_t(k)] * y[r];
      EXPECT_NEAR(set.pMultiWLGlobInhomo[k], b, 1e-10 * std::fabs(b)) << k;
      for (int l = 1; l <= n; ++l) {
        double a = 0;
        for (const auto& row : D) a += row[size_t(k)] * row[size_t(l)];
        // A mismatch leaves the test at the first wrong element instead of reporting up to n² of
        // them; TearDown then does the clearing that the end of the case would have done.
        ASSERT_NEAR(set.ppMultiWLGlobMatrix[k][l], a, 1e-10 * scale) << k << " " << l;
      }
    }
    // The residual sum of squares of any x is ||y - D x||².
    for (int k = 1; k <= n; ++k) set.MultiWLpNormalEquationsSolution[k] = u(gen);
    double rss = 0;
    for (size_t r = 0; r < D.size(); ++r) {
      double fit = 0;
      for (int k = 1; k <= n; ++k) fit += D[r][size_t(k)] * set.MultiWLpNormalEquationsSolution[k];
      rss += (y[r] - fit) * (y[r] - fit);
    }
    EXPECT_NEAR(set.MultiWLCalculateSOSQ(), rss, 1e-9 * rss);
    // The next case allocates these matrices again with other sizes.
    for (int w = 1; w <= gc.nwl; ++w) FreeMultiWLLocMatrices(xs[w - 1]);
    MultiWLactivediscE = nullptr;
  }
}

// Chromophore counts (2, 0, 1) give twice chromophore 1 plus chromophore 3 at every wavelength;
// species 1 keeps its row with the exception flag; without multiples the given rows are used.
TEST_F(MwlGlobalSystemTest, WorkingExtinctions) {
  const float chromo[4][4] = {{0, 0, 0, 0}, {0, 1.0f, 0.3f, 0.5f}, {0, 0.2f, 0.8f, 0.1f}, {0, 0.7f, 0.05f, 2.0f}};
  for (int k = 1; k <= 3; ++k)
    for (int w = 1; w <= 3; ++w) MultiWLChromoExt[k][w] = chromo[k][w];
  MCDSpecExistArray[1] = MCDSpecExistArray[2] = 1;
  for (int i : {1, 2}) {
    MultiWLExtDisc[i][1] = 2;
    MultiWLExtDisc[i][2] = 0;
    MultiWLExtDisc[i][3] = 1;
  }
  // The count of chromophore 2 is not written here; the last check below expects it to be 0.
  MultiWLExtCont2[3][1] = 2;
  MultiWLExtCont2[3][3] = 1;
  MakeRealWLExt();
  for (int w = 1; w <= 3; ++w) {
    // By wavelength this gives 2·1.0 + 0.7 = 2.7, 2·0.3 + 0.05 = 0.65 and 2·0.5 + 2.0 = 3.0.
    const float expected = 2 * chromo[1][w] + chromo[3][w];
    EXPECT_FLOAT_EQ(RealMultiWLExtDisc[1][w], expected);
    EXPECT_FLOAT_EQ(RealMultiWLExtDisc[2][w], expected);
    EXPECT_FLOAT_EQ(RealMultiWLExtCont2[3][w], expected);
  }
  bExtInChromMultiplesDiscExcept1 = true;
  MakeRealWLExt();
  EXPECT_EQ(RealMultiWLExtDisc[1][1], 2.0f);
  EXPECT_EQ(RealMultiWLExtDisc[1][2], 0.0f);
  EXPECT_FLOAT_EQ(RealMultiWLExtDisc[2][2], 2 * chromo[1][2] + chromo[3][2]);
  bExtInChromMultiplesDiscExcept1 = false;
  // Discrete species follow their own flags and the segments follow the general one: species 2 now
  // uses its given row (2, 0, 1), while species 1 is still combined to 0.65 at wavelength 2
  // although the general flag is off.
  bExtInChromMultiplesDisc[2] = 0;
  bExtInChromophoreMultiples = false;
  MakeRealWLExt();
  EXPECT_EQ(RealMultiWLExtDisc[2][3], 1.0f);
  EXPECT_FLOAT_EQ(RealMultiWLExtDisc[1][2], 2 * chromo[1][2] + chromo[3][2]);
  EXPECT_EQ(RealMultiWLExtCont2[3][1], 2.0f);
  EXPECT_EQ(RealMultiWLExtCont2[3][2], 0.0f);
}

// Grid 1, 2, 4: values (1, 1, 1) become densities (2, 2/3, 1); rows of every component.
TEST_F(MwlGlobalSystemTest, NormalisationTurnsAmountsIntoDensities) {
  std::vector<float> s{0, 1, 2, 4};
  MCDcont1S = s.data();
  nMCDspecies1 = 3;
  nMCDspecies2 = nMCDspecies3 = MCDnactivedisc = 0;
  CmwlXSet set;
  set.SetMWLMode(2, 2, 0, 0);
  set.SetNSpec();
  set.AllocateMultiWLGlobalData();
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 3; ++j) set.MultiWLCont1Concs[c][j] = 1;
  // Each amount is divided by the width its grid point stands for, half the distance between its
  // neighbours, or half the single interval at an end. The widths are 0.5, (4 - 1)/2 = 1.5 and 1,
  // hence 2, 2/3 and 1.
  set.MultiWLContiNormalization();
  for (int c = 1; c <= 2; ++c) {
    EXPECT_FLOAT_EQ(set.MultiWLCont1Concs[c][1], 2.0f);
    EXPECT_FLOAT_EQ(set.MultiWLCont1Concs[c][2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(set.MultiWLCont1Concs[c][3], 1.0f);
  }
  MCDcont1S = nullptr;
}

}  // namespace
