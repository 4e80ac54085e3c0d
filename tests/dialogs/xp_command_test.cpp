// The per-experiment parameter command: Cancel and an unchanged OK on every experiment type, the
// loop over experiments, links, temperatures, comments, rotor stretch, and the sedimentation and
// light-scattering fields.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "experiment/dls_parameter.h"
#include "experiment/text_sizes.h"
#include "numeric/nrutil.h"

namespace {

// The settings the command reads and writes, by name, for comparisons before and after a run.
using Fingerprint = std::vector<std::pair<std::string, double>>;

// Every setting becomes a double, so bools show as 0 or 1 and enums as their number. The slot must
// hold an experiment, as the pointer is dereferenced unchecked. The comment counts only by its
// length, so a different text of the same length passes as unchanged.
Fingerprint Print(int s) {
  const CExperiment& x = *ExperimentInSlot(s);
  Fingerprint f = {
      {"bIsActive", x.bIsActive}, {"bShowExperiment", x.bShowExperiment}, {"VBAR", x.VBAR},
      {"fBufferViscosity", x.fBufferViscosity}, {"fBufferDensity", x.fBufferDensity},
      {"xConcentrationFactor", x.xConcentrationFactor}, {"WeightExperiment", x.WeightExperiment},
      {"ExperimentalNoise", x.ExperimentalNoise}, {"MonteCarloNoise", x.MonteCarloNoise},
      {"bUseMonteCarloNoise", x.bUseMonteCarloNoise},
      {"bUseMonteCarloResiduals", x.bUseMonteCarloResiduals},
      {"bMultiplyWeightSqrtNxN1", x.bMultiplyWeightSqrtNxN1},
      {"fAverageTemperature", x.fAverageTemperature},
      {"blocalAutoVaryBaseline", x.blocalAutoVaryBaseline}, {"xBaseline", x.xBaseline},
      {"blocalFitRINoise", x.blocalFitRINoise},
      {"blocalFitTimeIndepNoise", x.blocalFitTimeIndepNoise},
      {"blocalVaryMeniscus", x.blocalVaryMeniscus}, {"blocalVaryBottom", x.blocalVaryBottom},
      {"Meniscus", x.Meniscus}, {"Bottom", x.Bottom}, {"xExtinctionCoeffA", x.xExtinctionCoeffA},
      {"xExtinctionCoeffB", x.xExtinctionCoeffB}, {"xExtinctionCoeffC", x.xExtinctionCoeffC},
      {"bVaryExtinctionCoeffA", x.bVaryExtinctionCoeffA},
      {"bVaryExtinctionCoeffB", x.bVaryExtinctionCoeffB},
      {"bVaryExtinctionCoeffC", x.bVaryExtinctionCoeffC}, {"Centerpiece", x.Centerpiece},
      {"Pathlength", x.Pathlength}, {"Rotor", x.Rotor},
      {"bCorrectRotorStretchTI", x.bCorrectRotorStretchTI},
      {"bCorrectRotorStretchMC", x.bCorrectRotorStretchMC}, {"DataType", x.DataType},
      {"bPlotIsothermInLogUnits", x.bPlotIsothermInLogUnits},
      {"bConcCorrectionLocalAllowed", x.bConcCorrectionLocalAllowed},
      {"bSwIsothermAInvisible", x.bSwIsothermAInvisible},
      {"QFluorescenceRatio", x.QFluorescenceRatio},
      {"bNormalizeSpectroscopyData", x.bNormalizeSpectroscopyData},
      {"bDataIsOriginal", x.bDataIsOriginal}, {"SurfCompBindFreeA", x.SurfCompBindFreeA},
      {"SurfCompBindFreeB", x.SurfCompBindFreeB}, {"PBFsmin", x.PBFsmin}, {"PBFsmax", x.PBFsmax},
      {"bPartialBoundaryFit", x.bPartialBoundaryFit},
      {"bContainsNoBackdiffusion", x.bContainsNoBackdiffusion},
      {"bWithHDExchange", x.bWithHDExchange}, {"HDExchangeDmolfract", x.HDExchangeDmolfract},
      {"DLSCoherenceAreas", x.DLSCoherenceAreas}, {"ITCBaseline", x.ITCBaseline},
      {"VaryITCBaseline", x.VaryITCBaseline}, {"ITCBaselineSlope", x.ITCBaselineSlope},
      {"ITCInicellconc", x.ITCInicellconc}, {"ITCsyringconc", x.ITCsyringconc},
      {"ITCcellvolume", x.ITCcellvolume}, {"fpH", x.fpH}, {"fCosolventConc", x.fCosolventConc},
      {"fBufferIonizationEnthalpy", x.fBufferIonizationEnthalpy},
      {"fBufferIonizationHeatCapacity", x.fBufferIonizationHeatCapacity},
      {"ITCLocalIncompA", x.ITCLocalIncompA}, {"ITCLocalMaxIncomp", x.ITCLocalMaxIncomp},
      {"ITCCellConcCorrFactor", x.ITCCellConcCorrFactor},
      {"bITCTitrateBintoA", x.bITCTitrateBintoA}, {"deltaHapplocal", x.deltaHapplocal},
      {"linkMenBot", iLINKMENBOTS[size_t(s)]}, {"linkExtA", iLINKEXTCOEFFA[size_t(s)]},
      {"linkExtB", iLINKEXTCOEFFB[size_t(s)]}, {"linkExtC", iLINKEXTCOEFFC[size_t(s)]},
      {"comment", double(std::string(x.Comment).size())},
  };
  // The spectral arrays are optional and one-based, and add 24 entries (3 for each of 8 changes)
  // at the end. They stay last so that prints with and without them still match position by
  // position in Changes.
  if (x.pSpectralChanges)
    for (int n = 1; n <= 8; ++n) {
      f.push_back({"change" + std::to_string(n), x.pSpectralChanges[n]});
      f.push_back({"fitChange" + std::to_string(n), x.piFitSpectralChanges[n]});
      f.push_back({"linkChange" + std::to_string(n), ppiLINKSPECCHANGES[size_t(s)][size_t(n)]});
    }
  return f;
}

// Differences of two prints, as "name: before -> after" (relative tolerance 1e-6).
std::vector<std::string> Changes(const Fingerprint& a, const Fingerprint& b) {
  std::vector<std::string> out;
  // Entries pair by position, not by name, and the extra tail of a longer print is not compared.
  // The divisor never drops below 1, so values under 1 get an absolute tolerance of 1e-6, while
  // 200 may move by 0.0002.
  for (size_t k = 0; k < a.size() && k < b.size(); ++k)
    if (std::fabs(a[k].second - b[k].second) > 1e-6 * std::max(1.0, std::fabs(a[k].second)))
      out.push_back(a[k].first + ": " + std::to_string(a[k].second) + " -> " +
                    std::to_string(b[k].second));
  return out;
}

// A record with distinctive settings that an unchanged OK keeps for its type.
CExperiment* Distinct(int s, EXPERIMENTTYPE type, DATATYPE data) {
  CExperiment* x = DialogTest::Put(s, type, data);
  // These values have more digits than a rounded field would keep: a viscosity that came back as
  // 0.001 instead of 0.0010123 is off by 1.2e-5 and gets reported.
  x->VBAR = 0.7312f;
  x->fBufferViscosity = 0.0010123f;
  x->fBufferDensity = 1.004321f;
  x->xConcentrationFactor = 1.25f;
  x->WeightExperiment = 2.5f;
  x->ExperimentalNoise = 0.0123f;
  x->MonteCarloNoise = 0.0045f;
  x->bUseMonteCarloResiduals = true;
  x->bMultiplyWeightSqrtNxN1 = true;
  x->fAverageTemperature = 21.5f;
  x->Meniscus = 6.0123f;
  x->Bottom = 7.1234f;
  // The three coefficients differ from each other, so an OK that stored one of them in the place
  // of another would show up.
  x->xExtinctionCoeffA = 1.5f;
  x->xExtinctionCoeffB = 0.25f;
  x->xExtinctionCoeffC = 0.125f;
  x->Centerpiece = SIXCHANNEL;
  x->Pathlength = 1.2f;
  // The expected texts for a cleared baseline spell this value out as 0.050000, so the two must
  // change together.
  x->xBaseline = 0.05f;
  std::snprintf(x->Comment, experiment_storage::kCommentChars, "sample 7");
  return x;
}

// One row of the table, checked in two stages: `prepared` lists what differs after Cancel,
// `okChanges` what an OK then alters on top of that. An empty list means that nothing in the print
// may move.
struct TypeCase {
  EXPERIMENTTYPE type;
  DATATYPE data;
  // Settings the preparation writes at once, so that Cancel keeps them too.
  std::vector<std::string> prepared;
  // Settings an unchanged OK changes by the type's rules.
  std::vector<std::string> okChanges;
};

// Each type gets a record in slot 1 with the flags its dialog handles, is printed, run once with
// Cancel and once with an unchanged OK, and is then removed. Settings that belong to one type are
// set only for that type, since an OK may reset them on others.
TEST_F(DialogTest, CancelAndUnchangedOkOnEveryType) {
  // These strings must match the output of Changes exactly: six decimals from std::to_string, in
  // the order in which Print lists the settings.
  const std::vector<std::string> clearedBaseline = {"blocalAutoVaryBaseline: 1.000000 -> 0.000000",
                                                    "xBaseline: 0.050000 -> 0.000000"};
  const TypeCase cases[] = {
      {SEDVELOCITY, ABSORBANCE, {}, {}},
      {ELECTROPHORESIS, ELECTROPHORESISDATA, {}, {}},
      {SEDEQUILIBRIUM, ABSORBANCE, {}, {}},
      {MULTISEDEQ, INTERFERENCE, {}, {}},
      // DLS: the extinction coefficients always float; the amplitude is the path length.
      {DLS,
       AUTOCORRELATIONFCT,
       {},
       {"bVaryExtinctionCoeffA: 0.000000 -> 1.000000", "bVaryExtinctionCoeffB: 0.000000 -> 1.000000",
        "bVaryExtinctionCoeffC: 0.000000 -> 1.000000", "Pathlength: 1.200000 -> 1.000000"}},
      {ISOTHERM, SWISOTHERMDATA, {}, {}},
      {SURFBIND, SURFTITRATION, {}, {}},
      {SPRSOLCOMP, SURFCOMPISOTHERM, clearedBaseline, {}},
      {FLUORESCENCEBIND, FLUORQUENCHISOTHERM, clearedBaseline, {}},
      {ANISOTROPY, ANISOTROPISOTHERM, clearedBaseline, {}},
      {ITC, TITRATION, {}, {}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    CExperiment* x = Distinct(1, c.type, c.data);
    // The flag is on for the other types, which gives the 1.000000 that the cleared-baseline rows
    // expect to fall to 0.
    x->blocalAutoVaryBaseline = c.type != ITC;  // a titration keeps its baseline flag elsewhere
    if (c.type == SEDVELOCITY || c.type == ELECTROPHORESIS || c.type == MULTISEDEQ)
      x->blocalFitRINoise = x->blocalFitTimeIndepNoise = true;
    if (c.type == SEDVELOCITY || c.type == MULTISEDEQ) x->blocalVaryMeniscus = true;
    // The stretch flags outlast an OK only with a rotor chosen, and the time-independent one also
    // needs the matching noise fit, which was turned on just above. Without either, the empty
    // `okChanges` of this row would fail.
    if (c.type == MULTISEDEQ) {
      x->Rotor = EIGHTHOLE;
      x->bCorrectRotorStretchMC = x->bCorrectRotorStretchTI = true;
    }
    if (c.type == SURFBIND || c.type == ISOTHERM) x->bPlotIsothermInLogUnits = false;
    if (c.type == ISOTHERM) x->bBufferStandardConditionsWarned = true;
    if (c.type == SPRSOLCOMP) x->SurfCompBindFreeB = true;
    // The arrays have to exist before the first print. Allocated later, their entries would lie
    // past the end of `before` and Changes would skip them.
    if (c.type == FLUORESCENCEBIND || c.type == ANISOTROPY) {
      x->pSpectralChanges = vector(1, NMAXSpectralChanges);
      x->piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
      x->QFluorescenceRatio = 3;
      x->bDataIsOriginal = false;
    }
    if (c.type == DLS) {
      // The amplitude of 1.0 is what the OK copies into the path length, hence the expected step
      // from 1.2 to 1. The coefficient flags start at false so that their forced switch to true is
      // visible.
      x->DLSCoherenceAreas = 1.0;
      x->bVaryExtinctionCoeffA = x->bVaryExtinctionCoeffB = x->bVaryExtinctionCoeffC = false;
    }
    // The concentrations agree with each other: the syringe value equals its reference and both
    // correction factors are 1. The row expects 20 and 200 to come through the OK as they are.
    if (c.type == ITC) {
      x->ITCBaseline = 0.2f;
      x->ITCBaselineSlope = -0.01f;
      x->ITCInicellconc = 20;
      x->ITCsyringconc = 200;
      x->ITCsyingeconcIniRef = 200;
      x->ITCcellvolume = 1400;
      x->fpH = 7.5f;
      x->fCosolventConc = 0.15f;
      x->fBufferIonizationEnthalpy = 2.5f;
      x->fBufferIonizationHeatCapacity = -0.012f;
      x->ITCLocalIncompA = 0.1f;
      x->ITCLocalMaxIncomp = 0.5f;
      x->ITCCellConcCorrFactor = 1;
      x->ITCSyringConcCorrFactor = 1;
      x->bITCTitrateBintoA = true;
      x->deltaHapplocal = -3.5f;
      x->bITCRecalcConcs = true;
    }
    const Fingerprint before = Print(1);

    // Answers are queued before the command runs, because the dialog opens and closes inside the
    // call and takes its answer from the queue.
    AnswerCancel();
    window->CmModifyExperiment(1);
    EXPECT_EQ(Changes(before, Print(1)), c.prepared);

    // A second print becomes the new starting point, so that what the preparation already changed
    // is not counted against the OK.
    const Fingerprint prepared = Print(1);
    Edit(1, {});
    EXPECT_EQ(Changes(prepared, Print(1)), c.okChanges);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    // The slot is emptied before the record is deleted, so the global table does not keep a
    // dangling pointer into the next case.
    ppAllExperiments[1] = nullptr;
    delete x;
    ui().ClearLog();
  }
}

// The loop is tried with no experiment, with one and with four, since the number prompt appears
// only when there is a choice to make.
TEST_F(DialogTest, LoopAsksForEachExperimentInTurn) {
  window->CmModifyExperiments();  // none loaded: nothing happens
  EXPECT_TRUE(ui().Log().empty());
  EXPECT_FALSE(window->bModifiedExperiments);

  Put(1, SEDVELOCITY);
  AnswerCancel();
  window->CmModifyExperiments();  // one: its dialog at once
  EXPECT_TRUE(ui().LogOf("prompt").empty());
  EXPECT_EQ(ui().LogOf("dialog").size(), 1u);
  // The flag is set although the dialog was cancelled: it records that the command ran on an
  // experiment, not that a value changed.
  EXPECT_TRUE(window->bModifiedExperiments);

  for (int s = 2; s <= 4; ++s) Put(s, SEDVELOCITY);
  // Answers in turn: a number for the prompt ("" cancels it), "dialog" for a dialog that opens.
  struct Case {
    std::vector<std::string> answers;
    size_t prompts, dialogs;
  };
  // The typed number is cut to an integer to pick the slot, but the next suggestion adds 1 to the
  // number as typed. So 3.5 opens experiment 3 and then ends the loop, as 4.5 is above the count
  // of 4. Entries that cut to 0, are negative or exceed the count end it without a dialog.
  const Case cases[] = {
      {{"2.7", "dialog", "3.7", "dialog"}, 2, 2},  // 2, then 3 (3.7); 4.7 passes the count
      {{"2.7", "dialog", ""}, 2, 1},
      {{"3.5", "dialog"}, 1, 1},
      {{"0"}, 1, 0},
      {{"0.5"}, 1, 0},
      {{"-1"}, 1, 0},
      {{"31"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    ui().ClearLog();
    // Cancel serves both kinds of window, with different effects: in a prompt it ends the loop, in
    // a dialog it only closes that experiment and the loop moves on to the next number.
    for (const std::string& a : c.answers)
      if (a == "dialog" || a.empty()) AnswerCancel();
      else AnswerText(a);
    window->CmModifyExperiments();
    // A leftover answer would mean that the loop stopped earlier than the case describes.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    auto prompts = ui().LogOf("prompt");
    // This has to be a fatal check, because the lines below index into the list.
    ASSERT_EQ(prompts.size(), c.prompts);
    EXPECT_EQ(prompts[0].caption, "EDIT EXPERIMENTAL PARAMETERS");
    EXPECT_EQ(prompts[0].text, "edit experiment#\n1");
    if (c.prompts == 2) {
      EXPECT_EQ(prompts[1].text, "edit experiment#\n3.700000");
    }
    EXPECT_EQ(ui().LogOf("dialog").size(), c.dialogs);
  }
  // An empty slot ends the loop.
  delete ppAllExperiments[4];
  // Four is in range by number, so here it is the null pointer alone that stops the dialog from
  // opening.
  ppAllExperiments[4] = nullptr;
  ui().ClearLog();
  AnswerText("4");
  window->CmModifyExperiments();
  EXPECT_TRUE(ui().LogOf("dialog").empty());
}

// The title joins slot number, data kind and experiment type. For a pairing without a title, such
// as intensity data on electrophoresis, only the number and a space remain. The file name field
// ends in a space too.
TEST_F(DialogTest, TitleLineAndFileNames) {
  CExperiment* x = Put(3, MULTISEDEQ, INTERFERENCE);
  std::snprintf(x->ExperimentFileName, experiment_storage::kPathChars, "run.xp");
  AnswerCancel();
  window->CmModifyExperiment(3);
  EXPECT_STREQ(window->XPTransferStruct.xptypeEdit, "(3) INTERFERENCE data for MULTISPEED EQ");
  EXPECT_STREQ(window->XPTransferStruct.fnameEdit, "run.xp ");
  x->ExperimentType = ELECTROPHORESIS;
  x->DataType = INTENSITY;
  AnswerCancel();
  window->CmModifyExperiment(3);
  EXPECT_STREQ(window->XPTransferStruct.xptypeEdit, "(3) ");
}

// The cut happens on an OK even when no field was edited, so opening and confirming a record with
// a longer comment shortens it for good.
TEST_F(DialogTest, CommentIsCutTo199Characters) {
  CExperiment* x = Put(1, SEDVELOCITY);
  const std::string comment(250, 'k');
  std::snprintf(x->Comment, experiment_storage::kCommentChars, "%s", comment.c_str());
  Edit(1, {});
  EXPECT_EQ(std::string(x->Comment), comment.substr(0, 199));
}

// A refused entry leaves the stored value alone. The three bad entries are a hexadecimal number, a
// number with trailing letters and a decimal comma; a plain 0.05 at the end shows that the same
// field does accept input.
TEST_F(DialogTest, PlainDecimalEntriesOnly) {
  CExperiment* x = Put(1, SEDVELOCITY);
  const float noise = x->ExperimentalNoise, weight = x->WeightExperiment;
  // Refused (Invalid Entry), not read as their leading 0 and 0.5.
  Edit(1, {{id::noise, "0x10"}});
  Edit(1, {{id::weights, "0.5abc"}});
  Edit(1, {{id::noise, "0,05"}});
  EXPECT_EQ(x->ExperimentalNoise, noise);
  EXPECT_EQ(x->WeightExperiment, weight);
  Edit(1, {{id::noise, "0.05"}});
  EXPECT_EQ(x->ExperimentalNoise, 0.05f);
}

TEST_F(DialogTest, ChangedTemperatureRewritesEveryScan) {
  CExperiment* x = Put(1, SEDVELOCITY);
  x->NFILES = 3;
  // Scans are numbered from 1, so three scans need four elements and element 0 stays unused.
  x->pAllParams = new XLAPARAMETER[4];
  x->fAverageTemperature = 20;
  // The scans get 20.5, 21.5 and 22.5, none of them equal to the stored average of 20. If an
  // unchanged OK rewrote them, the difference would show at once.
  for (int i = 1; i <= 3; ++i) x->pAllParams[i].Temperature = 19.5f + float(i);
  Edit(1, {});
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(x->pAllParams[i].Temperature, 19.5f + float(i));
  Edit(1, {{id::temperature, "4.0"}});
  EXPECT_EQ(x->fAverageTemperature, 4.0f);
  // RT follows the new temperature in kelvin, with the gas constant in erg per mole and kelvin:
  // 277.15 times 8.314472e7 is about 2.304e10.
  EXPECT_NEAR(x->fRT, (4.0 + 273.15) * 8.314472e7, 1e3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(x->pAllParams[i].Temperature, 4.0f);

  CExperiment* d = Put(2, DLS, AUTOCORRELATIONFCT);  // light scattering: its curve headers
  d->NFILES = 2;
  d->pAllDLSParams = new DLSPARAMETER[3];
  Edit(2, {{id::temperature, "37.0"}});
  EXPECT_EQ(d->pAllDLSParams[1].Temperature, 37.0f);
  EXPECT_EQ(d->pAllDLSParams[2].Temperature, 37.0f);
}

// An experiment whose link entry holds its own number is not linked. A link is accepted only to a
// filled slot that is not itself linked elsewhere, and only if the meniscus or the bottom floats.
TEST_F(DialogTest, MeniscusAndBottomLinks) {
  for (int s = 1; s <= 3; ++s) Put(s, SEDVELOCITY);
  iLINKMENBOTS[2] = 3;  // experiment 2 uses 3's meniscus and bottom
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> entries;
    int link;
    bool meniscus, bottom;
    std::vector<std::string> boxes;
  };
  // A refused link leaves the flags as typed, while an accepted one floats both ends even if only
  // the meniscus was ticked. The entry 3.9 is cut to 3. With nothing floating, the link is dropped
  // without a message.
  const Case cases[] = {
      {"a chained link", {{id::VaryMen, "1"}, {id::redirmenbotCh, "1"}, {id::redirmenbotEdit, "2"}},
       1, true, false, {"invalid redirection (will be ignored)"}},
      {"an empty slot", {{id::VaryMen, "1"}, {id::redirmenbotCh, "1"}, {id::redirmenbotEdit, "9"}},
       1, true, false, {"invalid redirection (will be ignored)"}},
      {"only the meniscus floats",
       {{id::VaryMen, "1"}, {id::redirmenbotCh, "1"}, {id::redirmenbotEdit, "3.9"}},
       3, true, true, {"note: both meniscus and bottom will be dependent on exp #3"}},
      {"nothing floats", {{id::redirmenbotCh, "1"}, {id::redirmenbotEdit, "3"}}, 1, false, false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().ClearLog();
    CExperiment* x = ExperimentInSlot(1);
    // All cases share one record, so the flags and the link are put back to the unlinked state
    // first.
    x->blocalVaryMeniscus = x->blocalVaryBottom = false;
    iLINKMENBOTS[1] = 1;
    Edit(1, c.entries);
    EXPECT_EQ(iLINKMENBOTS[1], c.link);
    EXPECT_EQ(x->blocalVaryMeniscus, c.meniscus);
    EXPECT_EQ(x->blocalVaryBottom, c.bottom);
    EXPECT_EQ(Boxes(), c.boxes);
  }
  // A link that no longer floats anything is broken with the fixed values.
  ui().ClearLog();
  CExperiment* x = ExperimentInSlot(1);
  x->Meniscus = 5.9f;
  x->Bottom = 7.2f;
  // The link is written straight into the table, since the cases above ended with experiment 1
  // unlinked.
  iLINKMENBOTS[1] = 3;
  Edit(1, {{id::VaryMen, "0"}, {id::VaryBot, "0"}});
  EXPECT_EQ(iLINKMENBOTS[1], 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"redirection for meniscus and bottom broken, \nuse "
                                              "fixed meniscus = 5.9000 and bottom = 7.2000"});
}

// A meniscus floated for the first time asks for its range around the meniscus typed in the same
// dialog, at least 0.03 cm either side of it, not around the one the loader took (the first
// radius of the scans, here 0.04 cm inside the typed one); Cancel keeps each suggestion.
TEST_F(DialogTest, MeniscusRangeSurroundsTheTypedMeniscus) {
  CExperiment* x = Put(1, SEDVELOCITY);
  x->Meniscus = 6.02f;
  x->Bottom = 7.13f;
  // The suggestions are the typed values plus and minus 0.03: 6.06 gives 6.09 and 6.03, 7.2 gives
  // 7.23 and 7.17. Built on the stored 6.02, the upper limit would be 6.05, below the typed
  // meniscus.
  AnswerDialog({{id::VaryMen, "1"}, {id::VaryBot, "1"}, {id::men, "6.06"}, {id::bot, "7.2"}});
  // The four prompts follow the dialog in a fixed order, upper then lower limit, first for the
  // meniscus and then for the bottom.
  for (int k = 0; k < 4; ++k) AnswerCancel();
  window->CmModifyExperiment(1);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 4u);
  const std::string suggested[] = {"enter upper limit\n6.090000", "enter lower limit\n6.030000",
                                   "enter upper limit\n7.230000", "enter lower limit\n7.170000"};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(prompts[k].text, suggested[k]);
  EXPECT_NEAR(x->MAXMENISCUS, 6.09, 1e-6);
  EXPECT_NEAR(x->MINMENISCUS, 6.03, 1e-6);
  EXPECT_NEAR(x->MAXBOTTOM, 7.23, 1e-6);
  EXPECT_NEAR(x->MINBOTTOM, 7.17, 1e-6);
  EXPECT_FLOAT_EQ(x->Meniscus, 6.06f);
  // Asked once: the next OK with the meniscus still floating asks nothing.
  ui().ClearLog();
  // The new meniscus of 6.05 still lies between the limits of 6.03 and 6.09 stored by the first
  // run.
  Edit(1, {{id::men, "6.05"}});
  EXPECT_TRUE(ui().LogOf("prompt").empty());
}

// Unlike the meniscus link, a link for an extinction coefficient does not need the coefficient to
// float beforehand; setting the link turns the flag on.
TEST_F(DialogTest, ExtinctionLinksFloatTheCoefficient) {
  Put(1, SEDVELOCITY);
  Put(2, SEDVELOCITY);
  Put(3, SURFBIND, SURFTITRATION);
  Edit(1, {{id::redirextBCh, "1"}, {id::redirextBEdit, "2"}});
  EXPECT_EQ(iLINKEXTCOEFFB[1], 2);
  EXPECT_TRUE(ExperimentInSlot(1)->bVaryExtinctionCoeffB);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"note: extinction coefficient B will be dependent on "
                                              "exp #2"});
  ui().ClearLog();
  Edit(3, {{id::redirextACh, "1"}, {id::redirextAEdit, "2"}});  // surface binding takes none
  EXPECT_EQ(iLINKEXTCOEFFA[3], 3);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"invalid redirection (will be ignored)"});
}

TEST_F(DialogTest, RotorStretchSurvivesOnlyOnMultiSpeedWithRotor) {
  struct Case {
    EXPERIMENTTYPE type;
    const char* rotor;
    bool tiNoise;
    bool mc, ti;  // after the run
    bool message;
  };
  // With a rotor chosen on multi-speed data, the mass-conservation flag stays, and the
  // time-independent one stays only along with its noise fit. A missing rotor clears both with a
  // message; the other experiment types lose both silently.
  const Case cases[] = {
      {MULTISEDEQ, "8", true, true, true, false}, {MULTISEDEQ, "4", false, true, false, false},
      {MULTISEDEQ, "0", true, false, false, true}, {SEDEQUILIBRIUM, "8", true, false, false, false},
      {SEDVELOCITY, "4", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " rotor " + c.rotor);
    ui().ClearLog();
    CExperiment* x = Put(1, c.type);
    Edit(1, {{id::rotor, c.rotor},
             {id::corrStretchMC, "1"},
             {id::corrStretchTI, "1"},
             {id::TINoise, c.tiNoise ? "1" : "0"}});
    EXPECT_EQ(x->bCorrectRotorStretchMC, c.mc);
    EXPECT_EQ(x->bCorrectRotorStretchTI, c.ti);
    EXPECT_EQ(Boxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(Boxes()[0], "for rotor stretch models, you need to enter rotor type (4/8)");
      EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "entry FAILED");
    }
    ppAllExperiments[1] = nullptr;
    delete x;
  }
}

// The limits are typed in reverse, 40 before 10, and must be stored as minimum 10 and maximum 40.
// The entries go through fields that serve as isotherm kinds on other types, so the data type is
// checked as well.
TEST_F(DialogTest, PartialBoundaryLimitsAreOrdered) {
  CExperiment* x = Put(1, SEDVELOCITY);
  Edit(1, {{id::BintoA, "1"}, {id::CtoB, "40"}, {id::CtoA, "10"}, {id::MwIso, "1"}});
  EXPECT_TRUE(x->bPartialBoundaryFit);
  EXPECT_EQ(x->PBFsmin, 10.0f);
  EXPECT_EQ(x->PBFsmax, 40.0f);
  EXPECT_TRUE(x->bContainsNoBackdiffusion);
  EXPECT_EQ(x->DataType, ABSORBANCE);  // "no backdiffusion" is no isotherm kind
}

// On sedimentation velocity data the fields of spectral change 7 carry the deuterium switch and
// fraction. The fraction must not remain in the transfer structure, where 0.45 would read as a
// link target.
TEST_F(DialogTest, DeuteriumFieldsGiveTheSpectralLinkBack) {
  CExperiment* x = Put(1, SEDVELOCITY);
  XTransferStruct& b = window->XPTransferStruct;
  Edit(1, {{id::RedirSpec7Ch, "1"}, {id::RedirSpec7Edit, "0.45"}});
  EXPECT_TRUE(x->bWithHDExchange);
  EXPECT_EQ(x->HDExchangeDmolfract, 0.45f);
  // What the shared filling put there: no link, the experiment's own number.
  EXPECT_EQ(b.RedirSpecChange7Ch, 0u);
  EXPECT_STREQ(b.RedirSpecChange7Edit, "1");
}

TEST_F(DialogTest, LightScatteringSwitchesTheCorrelationOnce) {
  testing_support::TempDir data;
  data.Write("a.dlsdat",
             "curve\nA 20 100 1000 1.33 0.01 90 6.328e-07\n   1.0e-06  0.9 \n   1.0e-05  0.5 \n");
  CExperiment* x = Put(1, DLS, AUTOCORRELATIONFCT);
  // Both conditions are fatal if missed: the checks below read the loaded data array and count on
  // starting from the field correlation.
  ASSERT_TRUE(x->LoadDLSData(nullptr, data.path().string().c_str(), "a.dlsdat"));
  ASSERT_TRUE(x->bIsFieldACF);
  XTransferStruct& b = window->XPTransferStruct;
  // One OK changes two things: the correlation kind and the amplitude, whose single field fills
  // both the coherence areas and the path length.
  Edit(1, {{id::GilbertSw, "1"}, {id::pathlength, "0.75"}});
  EXPECT_FALSE(x->bIsFieldACF);
  // The file holds g(2) - 1, loaded as g(1): converted once, the file's values come back.
  EXPECT_NEAR(x->ppAData[1][1], 0.9f, 1e-6);
  EXPECT_NEAR(x->ppAData[1][2], 0.5f, 1e-6);
  EXPECT_EQ(x->DLSCoherenceAreas, 0.75);
  EXPECT_EQ(x->Pathlength, 0.75f);
  EXPECT_EQ(b.GilbertSwCh, 0u);  // the kind fields do not stay as an isotherm kind
  EXPECT_EQ(x->DataType, AUTOCORRELATIONFCT);

  AnswerCancel();  // the next opening shows the intensity choice
  window->CmModifyExperiment(1);
  // The buttons are filled anew from the record at each opening, which is why the choice is back
  // although the previous OK had cleared it.
  EXPECT_EQ(b.GilbertSwCh, 1u);
  EXPECT_EQ(b.GilbertPopCh, 0u);
  // Confirming with the intensity choice already shown must leave the data alone, since the
  // conversion depends on a change of kind and not on the button being set.
  Edit(1, {});
  EXPECT_NEAR(x->ppAData[1][1], 0.9f, 1e-6);
}

}  // namespace
