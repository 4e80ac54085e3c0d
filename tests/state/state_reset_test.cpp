// Every Reset...State() of the numeric, plotting, shell, Lamm, global-solver, mass-action and
// isotherm state: after writes of arbitrary values through the program-wide names (class-wide names
// included), the reset restores the values a fresh process had.
#include <random>
#include <string>
#include <vector>

#include "globalsolver/state.h"
#include "isotherm/state.h"
#include "lamm/state.h"
#include "massaction/state.h"
#include "numeric/nrutil.h"
#include "numeric/random.h"
#include "numeric/sounds.h"
#include "numeric/state.h"
#include "plot/screen_button.h"
#include "plot/slider.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "support/state_reset.h"
#include "support/testing.h"

namespace {

using testing_support::EqualsSnapshot;
using testing_support::ResetRow;

// Taken before any test runs: the values of a fresh process.
const NumericState kNumericAtStart = TheNumericState();
// Each snapshot here is declared as a value, not a reference, so it is a copy. A reference would
// follow the later writes, and comparing the state with it would then prove nothing.
const PlotState kPlotAtStart = ThePlotState();
const ShellState kShellAtStart = TheShellState();
const LammState kLammAtStart = TheLammState();
const GlobalSolverState kGlobalSolverAtStart = TheGlobalSolverState();
const MassActionContext kMassActionAtStart = DefaultMassActionContext();
const IsodesmicState kIsodesmicAtStart = TheIsodesmicState();
const IsothermState kIsothermAtStart = TheIsothermState();
const std::string kMassActionTempPathAtStart = MassActionTempPath;

// Arbitrary values, different from every built-in one.
std::mt19937 g_random(14);
// Yields 1000 to 1999, for example 1037 for a remainder of 37. It is never zero or negative, so
// negating it always gives a negative number.
int AnyInt() { return 1000 + int(g_random() % 1000); }
// Ranges from 1000 to about 15285.6; a remainder of 700 gives 1100.
double AnyReal() { return 1e3 + double(g_random() % 100000) / 7.0; }

using StateResetTest = testing_support::VelcaroTest;

TEST_F(StateResetTest, EveryResetRestoresTheValuesOfAFreshProcess) {
  // The two interrupt flags are tested by name beside the state comparison, and fresh means both
  // are false.
  const auto numericFresh = [] {
    return TheNumericState() == kNumericAtStart && !BKBINTERRUPT && !GLOBALKBHIT;
  };
  // One reset answers for both states, the path and the two warning flags, so a single leftover
  // among them fails the row.
  const auto massActionFresh = [] {
    return DefaultMassActionContext() == kMassActionAtStart &&
           TheIsodesmicState() == kIsodesmicAtStart &&
           MassActionTempPath == kMassActionTempPathAtStart && !zbrenthiprecwarned &&
           !centerpiecewarned;
  };
  // The accessor is passed uncalled, so the state can be read when the check runs and not while
  // the table is built.
  const auto plot = EqualsSnapshot(ThePlotState, kPlotAtStart);
  const auto shell = EqualsSnapshot(TheShellState, kShellAtStart);
  // Static storage lets the capture-less lambda below name the buffer, and keeps the pointer it
  // stores valid after that lambda has returned.
  static char buffer[8];
  // A row holds its name, the writes, the reset to call and the check. Rows that share a reset
  // also share its check, which covers more than the values that row wrote.
  const std::vector<ResetRow> rows = {
      {"interrupt flags", [] { BKBINTERRUPT = true; GLOBALKBHIT = true; }, ResetNumericState,
       numericFresh},
      {"sounds",
       [] {
         SoundFile = "/s/error2.wav";
         SoundFileReady = true;
         nErrorSounds = AnyInt();
         nBeerSounds = AnyInt();
         fprobab = 0.7f;
         SetSoundClock([]() -> std::int64_t { return 5; });
       },
       ResetNumericState, numericFresh},
      {"rich text", [] { pEditTextBuffer = buffer; iEditTextBufferLen = 8; pInitext = "x"; },
       ResetNumericState, numericFresh},
      {"F-statistics and hydrodynamics",
       [] {
         bAlternateFStatistics = false;
         DEGFREE1 = AnyReal();
         CONFIDENCELEVEL = 0.95;
         bbetaierror = true;
         VBAR20 = 0.5f;
         COMPRESSIBILITY = 1e-3f;
         // The rounding to float is harmless: the check compares with the start value, not with
         // the number written here.
         fVaryVBARSmax = float(AnyReal());
       },
       ResetNumericState, numericFresh},
      {"random numbers",
       [] {
         (void)gausdev(1.0f);  // seeds its generator and keeps the second deviate
         // A negative seed makes ran1 initialize itself. The seed is a local variable because ran1
         // updates it through the pointer.
         long seed = -AnyInt();
         (void)ran1(&seed);  // fills the shuffle table
         // Marks the last entry directly, so a reset that clears only the front of the table is
         // noticed.
         ran1Table[kRan1TableSize - 1] = AnyInt();
       },
       ResetNumericState, numericFresh},
      {"plot values",
       [] {
         RescaleNecessary = 1;
         bdashshowdot = false;
         currcol = 0x123456;
         nCaptionHeight = AnyInt();
         bScaleColorTime = false;
         WindXExt = float(AnyInt());
       },
       ResetPlotState, plot},
      {"plot class-wide values",
       [] {
         CWINPlot::MinorTickSize = AnyInt();
         CWINPlot::TmpLogTicks = 1;
         CWINPlot::hYLabelFont.escapement = 0;
         CWINPlot::hCaptionFont.face = "Arial";
         CScreenSlider::sliderhalfwidthsizefraction = 4.0f;
         // Static because the class-wide pointer set next outlives this lambda; a local font would
         // leave it dangling.
         static const platform::Font font;
         CScreenButton::hBoldButtonFont = &font;
       },
       ResetPlotState, plot},
      {"shell paths and start data",
       [] {
         static char window;  // any address: the state only refers to the window
         pMainWindow = reinterpret_cast<platform::AppWindow*>(&window);
         VELCAROPATH = "/p/";
         TEMPPATH = "/p/temp/";
         SOUNDFILEBYE = "/p/sounds/bye.wav";
         tempfilenb = AnyInt();
         StartupConfig = "/d/run.velcaro";
         bFirstTimeStartUp = true;
       },
       ResetShellState, shell},
      {"shell zoom history (owned) and menus",
       [] {
         // Both indexes of these matrices start at 1. The lambda keeps no other pointer to them,
         // so once stored they belong to the shell state.
         PrevXMin = matrix(1, kZoomSlots, 1, kZoomLevels);
         PrevYMax = matrix(1, kZoomSlots, 1, kZoomLevels);
         // Slots count from 1, so kZoomSlots is the last valid index, not one past the end.
         PrevRangeIndex[kZoomSlots] = 3;
         SelectRange[1] = true;
         bVisualizeITCBufferDependenceModelMenu = true;
       },
       ResetShellState, shell},
      {"preferences and painting",
       [] {
         bWITHMULTITHREAD = true;
         iNUMBEROFLAMMTHREADS = AnyInt();
         NPRETTY = AnyInt();
         PRETTYDIST = float(AnyReal());
         bPaintResiduals = false;
         TempLim = float(AnyReal());
         DataFileDirectory = "/d";
         bFilePathDropped = true;
       },
       ResetShellState, shell},
      {"Lamm switches",
       [] {
         bCLAMMDEBUG = true;
         bTHREADDEBUGFILEOUT = false;
       },
       ResetLammState, EqualsSnapshot(TheLammState, kLammAtStart)},
      {"global solver",
       [] {
         ExtLoadOilCutR = AnyReal();
         bSedReactSpecTableAllocated = true;
       },
       ResetGlobalSolverState,
       EqualsSnapshot(TheGlobalSolverState, kGlobalSolverAtStart)},
      {"mass action",
       [] {
         bMCABBExtControl = true;
         MCABBPrecision = 1e-3;
         mbctot = AnyReal();
         zbrenthiprecwarned = true;
         centerpiecewarned = true;
         MassActionTempPath = "/t/";
         IsodesPrecision = 1e-3;
         // Lengthens the list instead of changing an entry, so the reset has to restore its size
         // as well.
         TheIsodesmicState().piOligomerSizes.push_back(AnyInt());
       },
       ResetMassActionState, massActionFresh},
      {"isotherm switches and search",
       [] {
         bPartialPop = true;
         bPseudoParticleIsotherm = false;
         GilbertFilenameCount = AnyInt();
         zbK2cum = AnyReal();
       },
       ResetIsothermState, EqualsSnapshot(TheIsothermState, kIsothermAtStart)},
  };
  // Building the table ran none of the writes; they are only handed over here as callables.
  testing_support::ExpectResetsRestoreStart(rows);
}

TEST_F(StateResetTest, TheTemporaryFolderStandsInUntilThePathsAreBuilt) {
  EXPECT_TRUE(TEMPPATH.empty());
  EXPECT_EQ(TempFolder(), DefaultTempPath());
  // Once set, this path must win over the default.
  TEMPPATH = "/p/temp/";
  EXPECT_EQ(TempFolder(), "/p/temp/");
}

}  // namespace
