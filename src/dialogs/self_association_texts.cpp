// Model lines of the self-association models: the one- and two-step schemes, the two-step
// isodesmic scheme, the single species and the conformational change.
#include <string>

#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "massaction/isodesmic.h"
#include "model/state.h"

namespace {

using G = GlobalModelState;

// First-line variants, in the order they are chosen.
enum Variant { kBandKs, kB, kKs, kKoff, kRapid, kTextPlain, kVariants };

// A log10 rate constant below this shows the rate instead of "(rapid eq.)".
constexpr float kRateShownBelow = -1.0f;

// In this model logKaMoTe148 holds the constant of the first step, monomer to dimer, despite its
// name.
double Kd12() { return KdMicromolar(logKaMoTe148); }
// Dissociation constant of the second step of the monomer-dimer-tetramer model: the stored
// constant is stepwise, or overall from the monomer.
double Kd24() {
  // An overall constant follows K14 = K12² · K24, so the logarithm of the second step is log K14 -
  // 2 log K12: with 14 and 5 stored, 14 - 10 = 4. The conversion to double comes before the
  // subtraction, so that rounds in double precision.
  return Vary148SecondStepDiff ? KdMicromolar(logKaMoOct148)
                               : KdMicromolar(double(logKaMoOct148) - 2.0 * double(logKaMoTe148));
}

// One entry holds all the texts of a model, and its arrays are indexed by Variant. A change in the
// order of that enum must be made in every array here as well, or a format would meet the
// arguments of another variant.
struct SelfAssociationModel {
  bool G::*flag;
  bool twoStep;  // both rate constants decide the koff variant
  // First line per variant: with the second constant overall (Vary148SecondStepDiff 0) and
  // stepwise; the one-step models have one set.
  const char* overall[kVariants];
  // Left empty for the one-step models; the null pointers make MakeSelfAssociationLines fall back
  // to the overall text.
  const char* stepwise[kVariants];
  // Functions, not values, so that the parameters are read when a line is made and not when the
  // table is initialised. One set serves both the overall and the stepwise text, so the two
  // formats of a variant must take the same arguments in the same order.
  TextArgs (*args[kVariants])();
  TextLine velocity, noVelocity;
};

// The first entry whose flag is set is used. The dimer and trimer entries read the same variables,
// logKaMoDi and SedCoeffDi, and differ in their labels only. The number of conversions in a format
// must match its argument list: the first text of monomer-n-mer has three, for the constant, B and
// log ks.
const SelfAssociationModel kModels[] = {
    {&G::bHomoNAssoc, false,
     {"log10(Ka) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f", "log10(Ka) = %.3f, B [ml/g] = %.2f",
      "log10(Ka) = %.3f, log10(ks) = %.3f", "log10(Ka) = %.3f, log10(koff) = %.3f",
      "log10(Ka) = %.3f (rapid eq.)", "log10(Ka) = %.3f"},
     {},
     {[] { return TextArgs{HomoAssocKa, EqSecondVirialB, logkcdepsmgml}; },
      [] { return TextArgs{HomoAssocKa, EqSecondVirialB}; },
      [] { return TextArgs{HomoAssocKa, logkcdepsmgml}; },
      [] { return TextArgs{HomoAssocKa, logHetkoff}; }, [] { return TextArgs{HomoAssocKa}; },
      [] { return TextArgs{HomoAssocKa}; }},
     {"M(1) = %.0f, s(1) = %.2f, n = %.1f, s(n) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo, ihomoassocn, SedCoeffDi}; }},
     {"M(1) = %.0f, n = %.1f", [] { return TextArgs{AssocMassA, ihomoassocn}; }}},
    {&G::bMonoDimer, false,
     {"log10(Ka12) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f",
      "log10(Ka12) = %.3f, B [ml/g] = %.2f", "log10(Ka12) = %.3f, log10(ks) = %.3f",
      "log10(Ka12) = %.3f, log10(koff) = %.3f", "log10(Ka12) = %.3f (rapid eq.)",
      "log10(Ka12) = %.3f"},
     {},
     {[] { return TextArgs{logKaMoDi, EqSecondVirialB, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoDi, EqSecondVirialB}; },
      [] { return TextArgs{logKaMoDi, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoDi, logHetkoff}; }, [] { return TextArgs{logKaMoDi}; },
      [] { return TextArgs{logKaMoDi}; }},
     {"M(1) = %.0f, s(1) = %.2f, s(2) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo, SedCoeffDi}; }},
     {"M(1) = %.0f", [] { return TextArgs{AssocMassA}; }}},
    {&G::bMonoTrimer, false,
     {"log10(Ka13) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f",
      "log10(Ka13) = %.3f, B [ml/g] = %.2f", "log10(Ka13) = %.3f, log10(ks) = %.3f",
      "log10(Ka13) = %.3f, log10(koff) = %.3f", "log10(Ka13) = %.3f (rapid eq.)",
      "log10(Ka13) = %.3f"},
     {},
     {[] { return TextArgs{logKaMoDi, EqSecondVirialB, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoDi, EqSecondVirialB}; },
      [] { return TextArgs{logKaMoDi, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoDi, logHetkoff}; }, [] { return TextArgs{logKaMoDi}; },
      [] { return TextArgs{logKaMoDi}; }},
     {"M(1) = %.0f, s(1) = %.2f, s(3) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo, SedCoeffDi}; }},
     {"M(1) = %.0f", [] { return TextArgs{AssocMassA}; }}},
    {&G::bMonoDimerTetramer, true,
     {"log10(Ka12) = %.3f, log10(Ka14) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f, Kd12 = %.5f "
      "uM, Kd24 = %.5f uM",
      "log10(Ka12) = %.3f, log10(Ka14) = %.3f, B [ml/g] = %.2f, Kd12 = %.5f uM, Kd24 = %.5f uM",
      "log10(Ka12) = %.3f, log10(Ka14) = %.3f, log10(ks) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM",
      "log10(Ka12) = %.3f, log10(Ka14) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM, log10(koff2) = "
      "%.3f, log10(koff4/koff2) = %.3f",
      "log10(Ka12) = %.3f, log10(Ka14) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM (rapid eq.)",
      "log10(Ka12) = %.3f, log10(Ka14) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM"},
     {"log10(Ka12) = %.3f, log10(Ka24) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f, Kd12 = %.5f "
      "uM, Kd24 = %.5fuM",
      "log10(Ka12) = %.3f, log10(Ka24) = %.3f, B [ml/g] = %.2f, Kd12 = %.5f uM, Kd24 = %.5f uM",
      "log10(Ka12) = %.3f, log10(Ka24) = %.3f, log10(ks) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM",
      "log10(Ka12) = %.3f, log10(Ka24) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM, log10(koff2) = "
      "%.3f, log10(koff4/koff2) = %.3f",
      "log10(Ka12) = %.3f, log10(Ka24) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM (rapid eq.)",
      "log10(Ka12) = %.3f, log10(Ka24) = %.3f, Kd12 = %.5f uM, Kd24 = %.5f uM"},
     {[] {
        // The dissociation constants are computed at display time. Kd24 takes account of
        // Vary148SecondStepDiff itself, so this list fits both texts: the second number is the
        // stored constant, labelled Ka14 or Ka24, while the last is the constant of the second
        // step either way.
        return TextArgs{logKaMoTe148, logKaMoOct148, EqSecondVirialB, logkcdepsmgml, Kd12(),
                        Kd24()};
      },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, EqSecondVirialB, Kd12(), Kd24()}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, logkcdepsmgml, Kd12(), Kd24()}; },
      [] {
        // Here the dissociation constants stand before the rates, whereas the variants with B or
        // log ks put them last; the order follows the format. The second rate value is shown as
        // the logarithm of a ratio, koff4/koff2, not as a rate of its own.
        return TextArgs{logKaMoTe148, logKaMoOct148, Kd12(), Kd24(), logHetkoff, logHetkoff2};
      },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, Kd12(), Kd24()}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, Kd12(), Kd24()}; }},
     {"M(1) = %.0f, s(1) = %.2f, s(2) = %.2f, s(4) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo148, SedCoeffTe148, SedCoeffOct148}; }},
     {"M(1) = %.0f", [] { return TextArgs{AssocMassA}; }}},
    {&G::bMonoMmerNmer, true,
     {"m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f, B [ml/g] = %.2f, log10(ks) = "
      "%.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f, B [ml/g] = %.2f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f, log10(ks) = %.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f, log10(koffM) = %.3f, "
      "log10(koffN/koffM) = %.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f (rapid eq.)",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Ka1n) = %.3f"},
     {"m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f, B [ml/g] = %.2f, log10(ks) = "
      "%.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f, B [ml/g] = %.2f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f, log10(ks) = %.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f, log10(koffM) = %.3f, "
      "log10(koffN/koffM) = %.3f",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f (rapid eq.)",
      "m = %.1f, log10(Ka1m) = %.3f, n = %.1f, log10(Kamn) = %.3f"},
     {[] {
        // Each size stands directly before its constant, m with the first and n with the second,
        // as the format names them. TwoStepFollowUp keeps m below n, so the labels read in rising
        // order after the dialog.
        return TextArgs{MoMNassocM, logKaMoTe148, MoMNassocN, logKaMoOct148, EqSecondVirialB,
                        logkcdepsmgml};
      },
      [] {
        return TextArgs{MoMNassocM, logKaMoTe148, MoMNassocN, logKaMoOct148, EqSecondVirialB};
      },
      [] {
        return TextArgs{MoMNassocM, logKaMoTe148, MoMNassocN, logKaMoOct148, logkcdepsmgml};
      },
      [] {
        // As in the other two-step models, logHetkoff2 is the logarithm of the ratio of the two
        // rates.
        return TextArgs{MoMNassocM,    logKaMoTe148, MoMNassocN,
                        logKaMoOct148, logHetkoff,   logHetkoff2};
      },
      [] { return TextArgs{MoMNassocM, logKaMoTe148, MoMNassocN, logKaMoOct148}; },
      [] { return TextArgs{MoMNassocM, logKaMoTe148, MoMNassocN, logKaMoOct148}; }},
     {"M(1) = %.0f, s(1) = %.2f, s(m) = %.2f, s(n) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo148, SedCoeffTe148, SedCoeffOct148}; }},
     {"M(1) = %.0f", [] { return TextArgs{AssocMassA}; }}},
    {&G::bMonoTetraOctamer, true,
     {"log10(Ka14) = %.3f, log10(Ka18) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka18) = %.3f, B [ml/g] = %.2f",
      "log10(Ka14) = %.3f, log10(Ka18) = %.3f, log10(ks) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka18) = %.3f, log10(koff4) = %.3f, log10(koff8/koff4) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka18) = %.3f (rapid eq.)",
      "log10(Ka14) = %.3f, log10(Ka18) = %.3f"},
     {"log10(Ka14) = %.3f, log10(Ka48) = %.3f, B [ml/g] = %.2f, log10(ks) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka48) = %.3f, B [ml/g] = %.2f",
      "log10(Ka14) = %.3f, log10(Ka48) = %.3f, log10(ks) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka48) = %.3f, log10(koff4) = %.3f, log10(koff8/koff4) = %.3f",
      "log10(Ka14) = %.3f, log10(Ka48) = %.3f (rapid eq.)",
      "log10(Ka14) = %.3f, log10(Ka48) = %.3f"},
     {[] { return TextArgs{logKaMoTe148, logKaMoOct148, EqSecondVirialB, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, EqSecondVirialB}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, logkcdepsmgml}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148, logHetkoff, logHetkoff2}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148}; },
      [] { return TextArgs{logKaMoTe148, logKaMoOct148}; }},
     {"M(1) = %.0f, s(1) = %.2f, s(4) = %.2f, s(8) = %.2f",
      [] { return TextArgs{AssocMassA, SedCoeffMo148, SedCoeffTe148, SedCoeffOct148}; }},
     {"M(1) = %.0f", [] { return TextArgs{AssocMassA}; }}},
};

// Non-ideality is tested before kinetics, so while B or log ks is shown the rates are not, even
// with kinetic data loaded. Both options together must be tested before either alone, or kBandKs
// would never be reached.
Variant ChooseVariant(bool twoStep) {
  if (bWithEqNonIdeality && bNonidealSelfAssoc) return kBandKs;
  if (bWithEqNonIdeality) return kB;
  if (bNonidealSelfAssoc) return kKs;
  if (bXpContansKinetics) {
    // One value below the limit is enough in a two-step model: -0.5 and -2 give kKoff there, while
    // a one-step model with -0.5 gives kRapid. The comparison is strict, so exactly -1 counts as
    // rapid.
    const bool rate =
        logHetkoff < kRateShownBelow || (twoStep && logHetkoff2 < kRateShownBelow);
    return rate ? kKoff : kRapid;
  }
  return kTextPlain;
}

// A floating fraction is shown even at 0, so that the line tells the user it takes part in the
// fit.
bool IncompetentFractionShown() { return VaryIncompetentFractA != 0 || IncompetentFractA != 0; }

// The third line of the self-association models.
void MakeIncompetentFractionLine() {
  // Appends, so what Ctext already holds stays in front; with nothing to show the text is left
  // untouched.
  if (IncompetentFractionShown())
    AppendLine(Ctext, "incompetent A = %.3f, n = %.1f", {IncompetentFractA, ihomoassocincompn});
}

}  // namespace

void MakeSelfAssociationLines() {
  // Writes the lines of the first flagged model and returns, so a second flag would have no
  // effect. If none is set, the three texts stay as they are.
  const GlobalModelState& g = TheGlobalModelState();
  for (const SelfAssociationModel& m : kModels) {
    if (!(g.*m.flag)) continue;
    const Variant v = ChooseVariant(m.twoStep);
    // The stepwise text needs both a text in the entry and the switch. For the one-step models the
    // first is null, so a Vary148SecondStepDiff left on from a two-step model does not disturb
    // them.
    const char* fmt = (m.stepwise[v] && Vary148SecondStepDiff) ? m.stepwise[v] : m.overall[v];
    SetLine(Dtext, fmt, m.args[v]());
    // The s-values appear only with velocity data; otherwise the line keeps to the molar mass and,
    // for monomer-n-mer, n.
    SetTableLine(Stext, bXpContainSVEL ? m.velocity : m.noVelocity);
    MakeIncompetentFractionLine();
    return;
  }
}

void MakeIsodesmicLines() {
  // One call fills both strings. They stay alive to the end of the function, so the pointers
  // handed on below are valid while the lines are made.
  std::string first, second;
  IsodesMakeKdandMDisplayInfo(first, second);
  // The finished text goes in as an argument, not as the format, so a percent sign in it would be
  // printed and not interpreted.
  SetLine(Dtext, "%s", {first.c_str()});
  SetLine(Stext, "%s", {second.c_str()});
  MakeIncompetentFractionLine();
}

void MakeSingleSpeciesLines() {
  // Sets Stext alone: one species has no association constant to show. There is no incompetent
  // line either, matching SingleFollowUp, which puts that fraction to 0.
  if (bXpContainSVEL)
    SetLine(Stext, "M(1) = %.0f, s(1) = %.2f", {AssocMassA, SedCoeffMo});
  else
    SetLine(Stext, "M(1) = %.0f", {AssocMassA});
}

// This model borrows the dimer's variables: logKaMoDi is the equilibrium constant between A and
// A*, logHetkoff the logarithm of the rate of change, and SedCoeffDi the s-value of A*. The molar
// mass is the same for both forms, so one is shown.
void MakeConformationalChangeLines() {
  if (bXpContansKinetics) {
    // The same limit as in ChooseVariant: -2 shows the rate, -0.5 shows "(rapid eq.)".
    if (logHetkoff < kRateShownBelow)
      SetLine(Dtext, "log10(Keq(A/A*)) = %.3f, log10(kchange) = %.3f", {logKaMoDi, logHetkoff});
    else
      SetLine(Dtext, "log10(Keq(A/A*)) = %.3f (rapid eq.)", {logKaMoDi});
  }
  if (bXpContainSVEL)
    SetLine(Stext, "M(1) = %.0f, s(A) = %.2f, s(A*) = %.2f", {AssocMassA, SedCoeffMo, SedCoeffDi});
  else
    SetLine(Stext, "M(1) = %.0f", {AssocMassA});
  // Written out here rather than through MakeIncompetentFractionLine, because the text for this
  // model leaves out n. The condition for showing it is the same.
  if (IncompetentFractionShown()) AppendLine(Ctext, "incompetent A = %.3f", {IncompetentFractA});
}
