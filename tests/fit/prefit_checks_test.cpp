// Pre-fit checks: the repair of fit limits, meniscus and bottom with its messages, the copy of a
// linked meniscus and bottom, and the global floating flags derived from local settings.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "fit/prefit_checks.h"
#include "itc/state.h"

namespace catalogue_test {
namespace {

constexpr XpSpec kPrefitVelocity{SEDVELOCITY, ABSORBANCE, 5};

class PrefitChecksTest : public CatalogueTest {
 protected:
  // Reading the message log also clears it, so each call returns the texts sent since the call
  // before. Every message box must have an empty caption.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const platform::LogEntry& e : ui().LogOf("messagebox")) {
      EXPECT_EQ(e.caption, "");
      texts.push_back(e.text);
    }
    ui().ClearLog();
    return texts;
  }
};

// Both limits start at 0, and all four repairs follow from that. The two bounds are set from the
// limits already repaired: MINBOTTOM becomes (bottom - 0.001) + 0.001, the bottom itself, and
// MAXMENISCUS likewise becomes the meniscus. With the order reversed they would be derived from
// the zeros.
TEST_F(PrefitChecksTest, OneExperimentRaisesFourRepairsInOrderOnceOnly) {
  CExperiment& x = Add(1, kPrefitVelocity);
  x.FitLeftLim = 0;
  x.FitRightLim = 0;
  EXPECT_TRUE(FitCheckLimits(nullptr));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"xp#1: setting left fit limit to meniscus + 0.001",
                                      "xp#1: setting right fit limit to bottom - 0.001",
                                      "xp#1: setting MINBOTTOM to FitRightLim+0.001 ",
                                      "xp#1: setting MAXMENISCUS to FitLeftLim-0.001 "}));
  EXPECT_FLOAT_EQ(x.FitLeftLim, kMeniscus + 0.001f);
  EXPECT_FLOAT_EQ(x.FitRightLim, kBottom - 0.001f);
  EXPECT_FLOAT_EQ(x.MINBOTTOM, kBottom);
  EXPECT_FLOAT_EQ(x.MAXMENISCUS, kMeniscus);
  // The next fit finds everything in order.
  FitCheckLimits(nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PrefitChecksTest, LimitsAtTheCellEdgesAreKeptAndNonCellTypesLeftAlone) {
  CExperiment& x = Add(1, kPrefitVelocity);
  x.FitLeftLim = kMeniscus;  // exactly at the meniscus: kept
  x.FitRightLim = kBottom;   // exactly at the bottom: kept
  // These two bounds lie outside the fit limits, so they need no repair and any message would have
  // to come from the limits at the edges.
  x.MINBOTTOM = 7.25f;
  x.MAXMENISCUS = 5.95f;
  CExperiment& t = Add(2, {ITC, TITRATION, 1});
  // The same zeros that set off repairs in a velocity experiment must pass through a titration
  // untouched.
  t.FitLeftLim = t.FitRightLim = t.MINBOTTOM = t.MAXMENISCUS = 0;
  FitCheckLimits(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(x.FitLeftLim, kMeniscus);
  EXPECT_EQ(x.FitRightLim, kBottom);
  EXPECT_EQ(t.FitLeftLim, 0);
  EXPECT_EQ(t.MINBOTTOM, 0);
}

TEST_F(PrefitChecksTest, LinkedMeniscusAndBottomAreCopiedBeforeTheLimits) {
  Add(1, kPrefitVelocity);
  CExperiment& b = Add(2, kPrefitVelocity);
  CExperiment& c = Add(3, kPrefitVelocity);
  c.Meniscus = 6.1f;
  c.Bottom = 7.25f;
  // Experiment 2 takes meniscus and bottom from experiment 3. Its left limit was in order for its
  // old meniscus, so the repair to 6.1 + 0.001 = 6.101 appears only if the copy is made before the
  // limits are checked.
  iLINKMENBOTS[2] = 3;
  FitCheckLimits(nullptr);
  EXPECT_EQ(b.Meniscus, 6.1f);
  EXPECT_EQ(b.Bottom, 7.25f);
  // Its left limit now lies below its new meniscus.
  EXPECT_EQ(Messages().front(), "xp#2: setting left fit limit to meniscus + 0.001");
  EXPECT_FLOAT_EQ(b.FitLeftLim, 6.101f);
}

TEST_F(PrefitChecksTest, LinksToEmptyOrImpossibleSlotsAreTheOwnLink) {
  Add(1, kPrefitVelocity);
  CExperiment& b = Add(2, kPrefitVelocity);
  // No experiment sits in any of these slots: zero, a negative number, a slot not filled here, the
  // first number past iMaxExp and one far beyond. The meniscus is set again on each pass so that a
  // copy made for one entry cannot hide behind the next.
  for (int entry : {0, -3, 17, iMaxExp + 1, 1000}) {
    iLINKMENBOTS[2] = entry;
    b.Meniscus = 6.02f;
    FitCheckLimits(nullptr);
    EXPECT_EQ(b.Meniscus, 6.02f) << entry;
  }
}

TEST_F(PrefitChecksTest, RangesOfAFloatingMeniscusAreAskedOnceForOwnLinksOnly) {
  CExperiment& a = Add(1, kPrefitVelocity);
  CExperiment& b = Add(2, kPrefitVelocity);
  for (CExperiment* x : {&a, &b}) {
    x->MAXMENISCUS = 0;
    x->blocalVaryMeniscus = true;
  }
  // Experiment 2 now follows experiment 1, so its own meniscus range does not matter and its
  // warned flag stays clear, although both have the same settings.
  iLINKMENBOTS[2] = 1;
  FitCheckLimits(nullptr);
  EXPECT_TRUE(a.blocalVaryMeniscusWarned);
  EXPECT_FALSE(b.blocalVaryMeniscusWarned);
}

// A fraction flag survives only if some active experiment lacks the local setting, a correction
// flag only if some active experiment asks for it. In "one not local" the second experiment keeps
// A floating, while B is local in both and is cleared. With no active experiment all four are
// cleared.
TEST_F(PrefitChecksTest, GlobalFlagsFromLocalSettings) {
  struct Xp {
    bool active, localA, localB, cellGlobal, syringeGlobal;
  };
  struct Case {
    const char* what;
    std::vector<Xp> xps;
    int fractA, fractB;  // floating flags after (both set before)
    int cell, syringe;   // global correction flags after (both set before)
  };
  const Case cases[] = {
      {"all local A",
       {{true, true, false, false, false}, {true, true, false, false, false}},
       0,
       1,
       0,
       0},
      {"one not local",
       {{true, true, true, false, false}, {true, false, true, false, false}},
       1,
       0,
       0,
       0},
      {"inactive ones do not count",
       {{true, true, false, true, false}, {false, false, false, false, true}},
       0,
       1,
       1,
       0},
      {"none active", {{false, false, false, true, true}}, 0, 0, 0, 0},
      {"one asks for both corrections",
       {{true, false, false, true, true}, {true, false, false, false, false}},
       1,
       1,
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases hold one or two experiments, so one left over from the case before would count in the
    // next.
    Fresh();
    int e = 1;
    for (const Xp& x : c.xps) {
      CExperiment& r = Add(e++, {ITC, TITRATION, 1}, x.active);
      r.bITCLocalIncompA = x.localA;
      r.bITCLocalIncompB = x.localB;
      r.bFitITCCellConcCorrGlobal = x.cellGlobal;
      r.bFitITCSyringConcCorrGlobal = x.syringeGlobal;
    }
    // All flags start set, because the check is expected to clear flags and a cleared start would
    // hide that.
    VaryIncompetentFractA = VaryIncompetentFractB = 1;
    VaryGlobalITCCellConcCorrection = VaryGlobalITCSyringConcCorrection = 1;
    CheckGlobalLocalIncomp();
    EXPECT_EQ(VaryIncompetentFractA, c.fractA);
    EXPECT_EQ(VaryIncompetentFractB, c.fractB);
    EXPECT_EQ(VaryGlobalITCCellConcCorrection, c.cell);
    EXPECT_EQ(VaryGlobalITCSyringConcCorrection, c.syringe);
  }
  // A flag that is clear stays clear.
  Fresh();
  // An active experiment without the local setting would keep a set flag, but it must not switch
  // on a flag that was clear.
  Add(1, {ITC, TITRATION, 1}).bITCLocalIncompC = false;
  VaryIncompetentFractC = 0;
  CheckGlobalLocalIncomp();
  EXPECT_EQ(VaryIncompetentFractC, 0);
}

}  // namespace
}  // namespace catalogue_test
