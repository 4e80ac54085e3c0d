// Experiment parameters of isotherm, surface and spectroscopic experiments: templates by model,
// signal changes shown as ratios, their links, the buffer notice, and the type's own fields.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/xp_run.h"
#include "numeric/constants.h"
#include "numeric/nrutil.h"

namespace {

// Builds on the fixture's Put and adds the two arrays that the tests index directly. Both are
// allocated for indices 1 to NMAXSpectralChanges, so element 0 must not be touched. ANISOTROPY
// gets its own data type; every other type passed in gets FLUORQUENCHISOTHERM.
CExperiment* Spectral(int s, EXPERIMENTTYPE type = FLUORESCENCEBIND) {
  CExperiment* x =
      DialogTest::Put(s, type, type == ANISOTROPY ? ANISOTROPISOTHERM : FLUORQUENCHISOTHERM);
  x->pSpectralChanges = vector(1, NMAXSpectralChanges);
  x->piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
  return x;
}

TEST_F(DialogTest, SpectralTemplatesByModel) {
  struct Case {
    bool* model;
    int spectroscopy, anisotropy;
  };
  // Each row gives a model flag and the template number expected for fluorescence and for
  // anisotropy. The nullptr row runs with no flag set and expects the same pair as bMonoDimer, 328
  // and 169.
  const Case cases[] = {
      {&bHetABC, 329, 326},          {&bHetABC2Site, 330, 327},
      {&bHetABTrimer, 1011, 169},    {&bHetABC_comp, 351, 353},
      {&bHetABC2Site_comp, 352, 354}, {&bHetABC2Site_compMACRO, 554, 555},
      {&bHetABC2Site_comp2, 490, 495}, {&bHetABC2Site_indep, 360, 361},
      {&bMonoDimer, 328, 169},       {nullptr, 328, 169},
  };
  for (const Case& c : cases) {
    if (c.model) *c.model = true;
    EXPECT_EQ(SpectralTemplate(FLUORESCENCEBIND), c.spectroscopy) << c.spectroscopy;
    EXPECT_EQ(SpectralTemplate(ANISOTROPY), c.anisotropy) << c.anisotropy;
    // The flags are globals, so each is cleared again before the next row; otherwise two models
    // would be on at once.
    if (c.model) *c.model = false;
  }
}

TEST_F(DialogTest, CompetitionChangesShowAsRatios) {
  bHetABC2Site_comp = true;
  CExperiment* x = Spectral(1);
  XTransferStruct& b = window->XPTransferStruct;
  x->pSpectralChanges[1] = 2;  // AB
  x->pSpectralChanges[2] = 3;  // BA
  x->pSpectralChanges[4] = 0;  // CB absent: BC/CB shows BC itself
  x->pSpectralChanges[5] = 7;
  // The answer is queued before the dialog opens. Cancel still leaves the transfer buffer filled
  // from the experiment, which is what the next check reads.
  AnswerCancel();
  window->CmModifyExperiment(1);
  // BA/AB = 3 / 2.
  EXPECT_STREQ(b.SpecChange2Edit, "1.500e+00");
  Edit(1, {{id::Spec2, "2.000e+00"}});
  EXPECT_STREQ(b.SpecChange2Edit, "2.000e+00");
  EXPECT_EQ(x->pSpectralChanges[2], 4.0f);  // 2 x AB
  // Field 5 was not edited. With change 4 at 0 it holds the plain value, which must come back as 7
  // and not as 7 x 0.
  EXPECT_EQ(x->pSpectralChanges[5], 7.0f);

  AnswerCancel();
  window->CmModifyExperiment(1);
  EXPECT_STREQ(b.SpecChange2Edit, "2.000e+00");  // BA/AB = 4 / 2
  EXPECT_STREQ(b.SpecChange5Edit, "7.000e+00");

  // With AB at 0 there is no ratio to undo, so the entry is stored as typed: 5, not 5 x 0.
  x->pSpectralChanges[1] = 0;
  Edit(1, {{id::Spec2, "5.000e+00"}});
  EXPECT_EQ(x->pSpectralChanges[2], 5.0f);
}

TEST_F(DialogTest, MacroscopicCompetitionHasNoChangesTwoAndFive) {
  bHetABC2Site_compMACRO = true;
  CExperiment* x = Spectral(1);
  // Starting from non-zero values and fit flags shows that the edit clears them, rather than
  // merely ignoring what is typed into fields 2 and 5.
  x->pSpectralChanges[2] = x->pSpectralChanges[5] = 3;
  x->piFitSpectralChanges[2] = x->piFitSpectralChanges[5] = 1;
  Edit(1, {{id::Spec2, "4"}, {id::VarySpec2, "1"}, {id::Spec5, "6"}, {id::VarySpec5, "1"},
           {id::Spec1, "1.5"}});
  EXPECT_EQ(x->pSpectralChanges[1], 1.5f);
  EXPECT_EQ(x->pSpectralChanges[2], 0.0f);
  EXPECT_EQ(x->pSpectralChanges[5], 0.0f);
  EXPECT_EQ(x->piFitSpectralChanges[2], 0);
  EXPECT_EQ(x->piFitSpectralChanges[5], 0);
}

TEST_F(DialogTest, SpectralLinksOnlyToTheSameType) {
  bHetABC = true;
  CExperiment* x = Spectral(1);
  Spectral(2, ANISOTROPY);
  Spectral(3);
  // Experiment 2 is an anisotropy experiment, so the link from a fluorescence experiment is
  // refused and the entry stays at experiment 1 itself.
  Edit(1, {{id::RedirSpec1Ch, "1"}, {id::RedirSpec1Edit, "2"}});
  EXPECT_EQ(ppiLINKSPECCHANGES[1][1], 1);
  EXPECT_EQ(x->piFitSpectralChanges[1], 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "invalid redirection of spectral changes");
  EXPECT_EQ(boxes[0].caption, "ATTENTION");

  ui().ClearLog();
  Edit(1, {{id::RedirSpec1Ch, "1"}, {id::RedirSpec1Edit, "3"}});
  EXPECT_EQ(ppiLINKSPECCHANGES[1][1], 3);
  // An accepted link also switches the fit flag on, although the edit never ticks the vary box.
  EXPECT_EQ(x->piFitSpectralChanges[1], 1);
  EXPECT_TRUE(Boxes().empty());
  AnswerCancel();  // the next opening shows the link
  window->CmModifyExperiment(1);
  EXPECT_EQ(window->XPTransferStruct.RedirSpecChange1Ch, 1u);
  EXPECT_STREQ(window->XPTransferStruct.RedirSpecChange1Edit, "3");
}

TEST_F(DialogTest, SpectroscopySwitchesAndTheHiddenRatio) {
  CExperiment* x = Spectral(1);
  x->QFluorescenceRatio = 2.7f;
  x->bDataIsOriginal = true;
  Edit(1, {{id::baseline, "1"}, {id::TINoise, "1"}});
  // The edit does not mention the ratio, yet 2.7 comes back as 2.0. Rounding to the nearest whole
  // number would have given 3.
  EXPECT_EQ(x->QFluorescenceRatio, 2.0f);
  EXPECT_TRUE(x->bNormalizeSpectroscopyData);
  EXPECT_FALSE(x->bDataIsOriginal);  // "plot signal difference"
  EXPECT_FALSE(x->blocalAutoVaryBaseline);

  CExperiment* c = Put(2, SPRSOLCOMP, SURFCOMPISOTHERM);
  c->QFluorescenceRatio = 2.7f;
  c->SurfCompBindFreeB = true;
  AnswerCancel();
  window->CmModifyExperiment(2);
  EXPECT_EQ(window->XPTransferStruct.MwIsoCh, 1u);
  // The three binding choices exclude each other: picking C has to clear the B set above.
  Edit(2, {{id::PCIso, "1"}});
  EXPECT_FALSE(c->SurfCompBindFreeA || c->SurfCompBindFreeB);
  EXPECT_TRUE(c->SurfCompBindFreeC);
  EXPECT_EQ(c->QFluorescenceRatio, 2.0f);
}

TEST_F(DialogTest, IsothermKindLogUnitsAndCorrections) {
  CExperiment* x = Put(1, ISOTHERM, SWISOTHERMDATA);
  // Marks the buffer notice as already given, so it does not come up during these edits.
  x->bBufferStandardConditionsWarned = true;
  x->bPlotIsothermInLogUnits = true;
  // VaryMen serves isotherms as the switch for concentration corrections, hence the checks that
  // the correction flags go on while the meniscus flag stays off.
  Edit(1, {{id::MwIso, "1"}, {id::baseline, "0"}, {id::VaryMen, "1"}});
  EXPECT_EQ(x->DataType, MWISOTHERMDATA);
  EXPECT_FALSE(x->bPlotIsothermInLogUnits);
  EXPECT_TRUE(x->bConcCorrectionLocalAllowed);
  EXPECT_TRUE(bIsoConcCorrectionUsed);
  EXPECT_FALSE(x->blocalVaryMeniscus);  // isotherms keep no meniscus

  AnswerCancel();
  window->CmModifyExperiment(1);
  EXPECT_STREQ(window->XPTransferStruct.xptypeEdit, "(1) Mw ISOTHERM data for ISOTHERM");
  // No kind chosen: the data type stays.
  Edit(1, {{id::MwIso, "0"}});
  EXPECT_EQ(x->DataType, MWISOTHERMDATA);
}

TEST_F(DialogTest, SwIsothermInvisibleAKeepsItsField) {
  CExperiment* x = Put(1, ISOTHERM, SWISOTHERMDATA);
  x->bBufferStandardConditionsWarned = true;
  x->bSwIsothermAInvisible = true;
  x->bConcCorrectionLocalAllowed = false;
  // An edit without entries still accepts the dialog, so whatever its fields show is written back
  // to the experiment.
  Edit(1, {});
  EXPECT_TRUE(x->bSwIsothermAInvisible);  // borrowed for the corrections, then given back
  EXPECT_FALSE(x->bConcCorrectionLocalAllowed);
}

TEST_F(DialogTest, IsothermBufferNoticeOncePerExperiment) {
  CExperiment* standard = Put(1, ISOTHERM, SWISOTHERMDATA);
  standard->fBufferDensity = STANDARDDENSITY;
  // Both experiments have the same viscosity, so the density alone decides which of the two
  // notices appears.
  standard->fBufferViscosity = 0.0011f;
  CExperiment* buffer = Put(2, ISOTHERM, SWISOTHERMDATA);
  buffer->fBufferDensity = 1.01f;
  buffer->fBufferViscosity = 0.0011f;
  Edit(1, {});
  // Each experiment is accepted twice; two boxes in total, not four, show that the notice is not
  // repeated.
  Edit(1, {});
  Edit(2, {});
  Edit(2, {});
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "ATTENTION");
  EXPECT_EQ(boxes[0].text.substr(0, 70),
            "density and/or viscosity left at standard conditions in xp#1 - THIS SW");
  EXPECT_EQ(boxes[1].caption, "CONFIRM");
  EXPECT_EQ(boxes[1].text.substr(0, 45), "Note - buffer corrections switched ON in xp#2");
}

TEST_F(DialogTest, SurfaceBindingBaselineAndAmplitudes) {
  CExperiment* x = Put(1, SURFBIND, SURFTITRATION);
  x->xBaseline = 0.3f;
  x->blocalAutoVaryBaseline = true;
  // Unticking RINoise does two things: it stops the baseline from varying and resets the stored
  // 0.3 to 0.
  Edit(1, {{id::RINoise, "0"}, {id::extA, "2.5"}, {id::extB, "0.5"}});
  EXPECT_FALSE(x->blocalAutoVaryBaseline);
  EXPECT_EQ(x->xBaseline, 0.0f);
  EXPECT_EQ(x->xExtinctionCoeffA, 2.5f);
  EXPECT_EQ(x->xExtinctionCoeffB, 0.5f);
  Edit(1, {{id::RINoise, "1"}});
  EXPECT_TRUE(x->blocalAutoVaryBaseline);
}

}  // namespace
