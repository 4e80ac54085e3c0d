// OK without edits on every template: each parameter keeps its value bit for bit (a field shows
// it rounded to its digits, and reads back as the value it was filled with while its text is
// unchanged), and no floating flag or option changes beyond the rules that follow
// every OK (the parameter constraints, present species float in species analysis, the boundary
// model's concentrations stop floating, interacting models clear the species block's flags, the
// non-ideal model's s box is not species 1's).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "dialogs/lamm_settings.h"
#include "model/parameter_checks.h"
#include "distribution/state.h"
#include "fit/state.h"
#include "global_dialog_fixture.h"

namespace {

struct Case {
  int templateId;
  bool* model;
  bool fitMandS;
  bool nonParti;
};

// Awkward values: more digits than any field shows.
void Perturb(const ParamRow& r) {
  if (r.use == RowUse::FillOnly || r.value.b || r.value.s || !r.format) return;
  if (r.conversion == Conversion::Floor) return;
  double v = r.value.Get();
  if (r.conversion == Conversion::Unit)
    v = 0.3123456;
  else
    v = v + 0.123456789 * (std::fabs(v) > 1000 ? 1000 : 1);
  r.value.Set(v);
}

class RoundTripTest : public GlobalDialogTest {};

TEST_F(RoundTripTest, OkWithoutEditsKeepsEveryParameterWithinItsShownDigits) {
  const Case setups[] = {
      {400, &bSpeciesAnalysis, false, false},  {306, &bSpeciesAnalysis, true, false},
      {932, &bVelBoundSlope, false, false},    {933, &bVelBoundSlope, true, false},
      {316, &bSpeciesMassBalance, true, false}, {308, &bDiscreteDistribution, false, false},
      {307, &bDiscreteDistribution, true, false}, {320, &bContinuousSDistribution, false, false},
      {317, &b2dDistMFFAnalysis, false, false}, {318, &b2dDistSFFAnalysis, false, false},
      {319, &b2dDistSRAnalysis, false, false},  {315, &bNonIdealSedimentation, false, false},
      {705, &bHomoNAssoc, false, true},         {398, &bHomoNAssoc, false, false},
      {907, &bIASingleSpec, false, false},      {934, &bConfChangeKin, false, false},
      {706, &bMonoDimer, false, true},          {321, &bMonoDimer, false, false},
      {707, &bMonoTrimer, false, true},         {322, &bMonoTrimer, false, false},
      {708, &bMonoDimerTetramer, false, true},  {323, &bMonoDimerTetramer, false, false},
      {710, &bMonoMmerNmer, false, true},       {325, &bMonoMmerNmer, false, false},
      {709, &bMonoTetraOctamer, false, true},   {324, &bMonoTetraOctamer, false, false},
      {564, &b2StepIsodesmic, false, true},     {565, &b2StepIsodesmic, false, false},
  };
  for (const Case& s : setups) {
    SCOPED_TRACE(s.templateId);
    FreeExperimentArray();
    testing_support::ResetAllState();
    AllocateExperimentArray();
    Select(*s.model);
    bFitMandS = s.fitMandS;
    bWithNonPartiSpec = s.nonParti;
    bSedEqMassConservation = true;
    IncompetentFractA = 0.3f;
    Add(1, SEDVELOCITY);
    ppAllExperiments[1]->pLocalConcentrations[1] = 2.5e-6f;
    for (int i = 1; i <= 4; ++i) {
      piComponentExist[i] = i != 4;
      pfConcentration[i] = 0.123456789f * i;
      pfSed[i] = 1.23456789f * i;
      pfDiffCoeff[i] = s.fitMandS ? 12345.678f * i : 0.0123456789f * i;
    }
    FITTOL = 0.0123456f;
    MaxRelativeIncrease = 0.123456789;
    const ModelBranch* branch = CurrentModelBranch();
    ASSERT_NE(branch, nullptr);
    ASSERT_EQ(branch->templateId(), s.templateId);
    for (const ParamRow& r : branch->rows()) {
      Perturb(r);
      if (r.check) r.flag.Set(1);
    }

    // Cancel: the prologue's changes and the filled buffer.
    AnswerCancel();
    window->CmFitParams();
    const GlobalModelState before = TheGlobalModelState();
    const DistributionState dist = TheDistributionState();
    const float fittol = FITTOL;
    const double maxInc = MaxRelativeIncrease;
    const TTransferStruct shown = Buffer();

    Ok();
    window->CmFitParams();
    ASSERT_EQ(ui().LogOf("dialog").back().answer, "ok");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];

    // The branch's parameters: unchanged, then set aside.
    GlobalModelState after = TheGlobalModelState();
    DistributionState afterDist = TheDistributionState();
    std::set<const char*> ownFields;
    for (const ParamRow& r : branch->rows()) {
      const FieldRef f = r.field(Buffer());
      if (f.text) ownFields.insert(f.text);
      // The self-association templates show experiment 1's signal coefficient there.
      if (IsOneComponentInteractingSystem()) ownFields.insert(Buffer().s1Edit);
      if (!f.text || r.use == RowUse::FillOnly || r.value.b || r.value.s) continue;
      const double now = r.value.Get();
      TheGlobalModelState() = before;
      TheDistributionState() = dist;
      const double was = r.value.Get();
      TheGlobalModelState() = after;
      TheDistributionState() = afterDist;
      EXPECT_EQ(now, was) << f.text << " " << r.format;
      r.value.Set(was);
      after = TheGlobalModelState();
      afterDist = TheDistributionState();
    }
    // The species block: values unchanged unless the template uses the edit.
    const bool masses =
        bFitMandS && !(bIASingleSpec || bMonoDimer || bConfChangeKin || bMonoTrimer || bContinuous);
    for (int i = 1; i <= 4; ++i) {
      const struct {
        float* now;
        float was;
        const char* field;
        const char* format;
      } values[] = {
          {&after.pfConcentration[i], before.pfConcentration[i], ConcEdit(Buffer(), i),
           i <= 2 ? "%.3e" : "%.5f"},
          {&after.pfDiffCoeff[i], before.pfDiffCoeff[i], DiffEdit(Buffer(), i),
           masses ? "%.0f" : "%.5f"},
          {&after.pfSed[i], before.pfSed[i], SedEdit(Buffer(), i), "%.5f"},
      };
      for (const auto& v : values) {
        if (!ownFields.count(v.field)) {
          EXPECT_EQ(*v.now, v.was) << i << " " << v.format;
        }
        *v.now = v.was;
      }
    }
    EXPECT_EQ(FITTOL, fittol);
    EXPECT_EQ(MaxRelativeIncrease, maxInc);

    // The flags: the boxes as filled, and the rules after OK.
    GlobalModelState expected = before;
    const bool interacting = IsInteractingSystem();
    TTransferStruct b = shown;
    for (int i = 1; i <= 4; ++i) {
      // Species 4 is absent, and its box an option where a template uses it for one.
      expected.piComponentExist[i] = i != 4 && CompCh(b, i);
      if (interacting) {
        expected.piVaryConc[i] = expected.piVaryDiffCoeff[i] = expected.piVarySed[i] = 0;
      } else {
        expected.piVaryConc[i] = ConcCh(b, i);
        expected.piVaryDiffCoeff[i] = DiffCh(b, i);
        expected.piVarySed[i] = SedCh(b, i);
      }
    }
    if (bNonIdealSedimentation) expected.piVarySed[1] = 0;
    if (!expected.bWithNonPartiSpec)
      expected.bFitNonPartiMass = expected.bFitNonPartiVbar = expected.bFitNonPartiS =
          expected.bFitNonPartiConc = false;
    if (bIASingleSpec) {  // the single species switches the family's other features off
      expected.VarylogKaMoDi = expected.VarySedDi = expected.VarylogHetkoff = 0;
      expected.VaryIncompetentFractA = 0;
      expected.IncompetentFractA = 0;
      expected.logKaMoDi = 0;
    }
    expected.bConclocal = after.bConclocal;
    // Set by the model predicates as they answer.
    expected.InteractingModelMacroscopicSpeciesNumber = after.InteractingModelMacroscopicSpeciesNumber;
    // The parameter constraints (tested on their own) on what the boxes gave.
    TheGlobalModelState() = expected;
    ConstrainParameters(nullptr);
    expected = TheGlobalModelState();
    TheGlobalModelState() = after;
    if (bSpeciesAnalysis) {
      for (int i = 1; i <= 4; ++i)
        if (expected.piComponentExist[i]) expected.piVaryConc[i] = 1;
      expected.bAutoVaryConc = true;
    }
    if (bVelBoundSlope)
      for (int i = 1; i <= 4; ++i) expected.piVaryConc[i] = 0;
    EXPECT_TRUE(after == expected);
    EXPECT_TRUE(afterDist == dist);
  }
}

}  // namespace
