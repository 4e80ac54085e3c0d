// The hybrid species list: grids, layout, links, the negative-signal position, the
// fluorescence layout and the rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "support/testing.h"

namespace {

class MCDListsTest : public testing_support::VelcaroTest {
 protected:
  // The lists count from 1, so entry 0 is dropped. Call this only after a build that gave entries:
  // an empty build leaves MCDSlist null.
  static std::vector<double> S() { return std::vector<double>(MCDSlist + 1, MCDSlist + 1 + nMCDlist); }
  // linlog 1 spaces the points evenly, 0 logarithmically. The settings reach the lists only with
  // the next MakeGlobalMCDLists.
  static void Segment1(int n, float smin, float smax, int linlog) {
    nMCDspecies1 = n;
    MCDsmin1 = smin;
    MCDsmax1 = smax;
    MCDlinlog1 = linlog;
  }
};

TEST_F(MCDListsTest, SegmentGrids) {
  // Three logarithmic points from 1 to 100 have a constant ratio of 10, giving 1, 10, 100.
  Segment1(3, 1, 100, 0);
  MakeGlobalMCDLists();
  ASSERT_EQ(nMCDlist, 3);
  EXPECT_DOUBLE_EQ(MCDSlist[1], 1);
  EXPECT_NEAR(MCDSlist[2], 10, 1e-12);
  EXPECT_NEAR(MCDSlist[3], 100, 1e-12);
  // Twenty linear points have 19 intervals: (4 - 0.2) / 19 = 0.2.
  Segment1(20, 0.2f, 4, 1);
  MakeGlobalMCDLists();
  for (int j = 2; j <= 20; ++j) EXPECT_NEAR(MCDSlist[j] - MCDSlist[j - 1], 0.2, 1e-6);
  EXPECT_FLOAT_EQ(MCDcont1S[20], 4.0f);
  // One point holds smin, linear or logarithmic, whatever smax.
  for (int linlog : {1, 0}) {
    Segment1(1, 2.5f, 9, linlog);
    MakeGlobalMCDLists();
    ASSERT_EQ(nMCDlist, 1);
    EXPECT_DOUBLE_EQ(MCDSlist[1], 2.5);
  }
  // A logarithmic range with a limit at or below 0 stays finite.
  Segment1(5, 0, 4, 0);
  MakeGlobalMCDLists();
  for (int j = 1; j <= 5; ++j) EXPECT_TRUE(std::isfinite(MCDSlist[j]) && std::isfinite(MCDDlist[j]));
}

TEST_F(MCDListsTest, DiscreteSpeciesComeFirstInSpeciesOrder) {
  for (int i : {2, 5, 7}) {
    MCDSpecExistArray[i] = 1;
    MCDglobS[i] = static_cast<float>(i);
    MCDglobM[i] = 10000.0f * i;
  }
  // The switch alone makes no negative species: while species 1 is absent, nMCDnegspecies must
  // stay 0, or species 2 at position 1 would be taken for it.
  bMCDfloatSpec1 = true;
  Segment1(4, 1, 4, 1);
  MakeGlobalMCDLists();
  ASSERT_EQ(nMCDlist, 7);
  EXPECT_EQ(MCDnactivedisc, 3);
  EXPECT_EQ(S(), (std::vector<double>{2, 5, 7, 1, 2, 3, 4}));
  EXPECT_EQ(nMCDnegspecies, 0);
  // D follows the Svedberg relation: D·M/s is the same for every entry.
  const double k = MCDDlist[1] * 20000 / 2;
  // Species i has s = i and M = 10000 i, so list entry 2 is species 5 with M 50000.
  EXPECT_NEAR(MCDDlist[2] * 50000 / 5, k, 1e-6 * k);
  // The segment's own arrays count from 1, while its list entries follow the three discrete
  // species, hence the offset of 3.
  for (int j = 1; j <= 4; ++j)
    EXPECT_NEAR(MCDDlist[3 + j] * MCDcont1M[j] / MCDcont1S[j], k, 1e-5 * k);
  // Species 1 on: it holds position 1 and carries the negative signal.
  MCDSpecExistArray[1] = 1;
  MCDglobS[1] = 1;
  MakeGlobalMCDLists();
  EXPECT_EQ(nMCDnegspecies, 1);
  EXPECT_DOUBLE_EQ(MCDSlist[1], 1);
}

TEST_F(MCDListsTest, LinksAndMolarMassZero) {
  const float s[] = {0, 5, 2, 3, 4};
  for (int i = 1; i <= 4; ++i) {
    MCDSpecExistArray[i] = 1;
    MCDglobS[i] = s[i];
    MCDglobM[i] = i == 3 ? 0.0f : 50000.0f;
  }
  bMCDlinkS = true;
  // Species 2 to 4 now hold factors of the s of species 1: 5 * 2, 5 * 3 and 5 * 4 give 10, 15 and
  // 20.
  nMCDlinkSBase = 1;
  nMCDlinkSfrom = 2;
  nMCDlinkSto = 4;
  MakeGlobalMCDLists();
  EXPECT_EQ(S(), (std::vector<double>{5, 10, 15, 20}));
  EXPECT_EQ(MCDDlist[3], 0.0);  // M = 0
  EXPECT_GT(MCDDlist[2], 0.0);
  // A base inside its own range is multiplied by its own value; one outside 1..10 is ignored.
  nMCDlinkSfrom = 1;
  MakeGlobalMCDLists();
  // The base value is taken before any product is stored: species 1 becomes 5 * 5 = 25, yet
  // species 2 is still 5 * 2 = 10 and not 25 * 2.
  EXPECT_EQ(S(), (std::vector<double>{25, 10, 15, 20}));
  for (int base : {0, 11, -3}) {
    nMCDlinkSBase = base;
    MakeGlobalMCDLists();
    // The unscaled values come back, so the earlier builds wrote their products to the list and
    // left MCDglobS as it was.
    EXPECT_EQ(S(), (std::vector<double>{5, 2, 3, 4}));
  }
}

TEST_F(MCDListsTest, FluorescenceLayoutRepeatsEachSegmentPerChannel) {
  bFloMultiContiDisc = true;
  MCDSpecExistArray[1] = MCDSpecExistArray[2] = 1;
  MCDglobS[1] = 2;
  MCDglobS[2] = 9;
  MCDglobM[1] = MCDglobM[2] = 60000;
  Segment1(10, 1, 5, 1);
  nMCDspecies2 = 3;  // carries no channel
  gNMULTIWLCONT1 = 2;
  gNMULTIWLCONT2 = 0;
  MakeGlobalMCDLists();
  // Two discrete species plus 10 points for each of two channels make 22; segment 2 adds nothing
  // without a channel. The short list holds each segment once whatever its channel count, so its 3
  // points do count there.
  ASSERT_EQ(nMCDlist, 22);
  ASSERT_EQ(nMCDShortList, 2 + 10 + 3);
  // Entries 3 to 12 are the first channel's copy of segment 1 and 13 to 22 the second's, so equal
  // points lie 10 apart.
  for (int j = 3; j <= 12; ++j) {
    EXPECT_EQ(MCDSlist[j], MCDSlist[j + 10]);
    EXPECT_EQ(MCDDlist[j], MCDDlist[j + 10]);
    EXPECT_EQ(MCDShortSlist[j], MCDSlist[j]);
  }
  nMCDspecies2 = 0;
  MakeGlobalMCDLists();
  EXPECT_EQ(nMCDShortList, 12);
}

TEST_F(MCDListsTest, RebuildIsBitIdenticalAndEmptyListBuildsNothing) {
  MCDSpecExistArray[3] = 1;
  MCDglobS[3] = 4.2f;
  MCDglobM[3] = 81000;
  Segment1(7, 0.5f, 12, 0);
  nMCDspecies3 = 4;
  MakeGlobalMCDLists();
  const std::vector<double> s = S(), d(MCDDlist + 1, MCDDlist + 1 + nMCDlist);
  MakeGlobalMCDLists();
  // Compared exactly, without a tolerance: a second build from unchanged settings must not
  // accumulate or drift.
  EXPECT_EQ(S(), s);
  EXPECT_EQ(std::vector<double>(MCDDlist + 1, MCDDlist + 1 + nMCDlist), d);
  for (int j = 1; j <= 7; ++j) EXPECT_EQ(PriorProb1P[j], 1.0);
  MCDSpecExistArray[3] = 0;
  nMCDspecies1 = nMCDspecies3 = 0;
  MakeGlobalMCDLists();
  EXPECT_EQ(nMCDlist, 0);
  // The pointer is checked directly, as S() would do arithmetic on a null list.
  EXPECT_EQ(MCDSlist, nullptr);
}

}  // namespace
