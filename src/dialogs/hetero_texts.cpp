// Model lines of the two-component models A + B with one, two or three B sites, and of the four
// global titration linkage models.
#include "dialogs/parameter_texts.h"
#include "dialogs/state.h"
#include "model/state.h"

namespace {

using G = GlobalModelState;

// A log10 dissociation rate above this is shown (with kinetic data).
constexpr float kRateShownAbove = -10.0f;
// Heat capacities are stored in kcal/(mol K) and shown in cal/(mol K).
constexpr double kCalPerKcal = 1000.0;

// Takes a log10 association constant: log10(Ka) = 6 means a Kd of 1 uM. Later sites go through
// KdOfRatio, which first adds their log ratio to logHetKa, so 6 with a ratio of -1 gives 5, a
// tenfold weaker site.
double Kd(float logKa) { return KdMicromolar(logKa); }
// Kd of a later site stored as a log ratio to the first constant.
double KdOfRatio(float logRatio) { return KdMicromolar(double(logHetKa) + double(logRatio)); }

// First-line variants: titration data with and without the rate, rate only, neither.
enum { kItcRate, kItc, kRate, kNeither };

// One model's texts. The flag is a member pointer, tested against the current model state, and the
// values sit in functions, so the globals are read when a line is made and not when the table is
// built. The entries of first must stand in the order of the enum above, which indexes them.
struct SiteModel {
  bool G::*flag;
  TextLine aniso;  // no format: the method line stays
  bool (*rateShown)();
  TextLine first[4];
  TextLine velocity, noVelocity;
};

bool Kinetics() { return bXpContansKinetics; }

// The first entry whose flag is set wins, so the order matters if two flags are ever set together.
// In each line the values must match the format's placeholders in number and order. The three-site
// model leaves its anisotropy line empty, which keeps the method line as it was.
const SiteModel kSiteModels[] = {
    {&G::bHetABC,
     {"Aniso A = %.3f, Aniso B = %.3f, AnisoAB = %.3f",
      [] { return TextArgs{AnisoA, AnisoB, AnisoAB}; }},
     [] { return Kinetics() && logHetkoff > kRateShownAbove; },
     {{"log10(Ka) = %.3f, Kd[uM] = %.5f, dH[kcal/Mol] = %.2f, log10(koff) = %.3f",
       [] { return TextArgs{logHetKa, Kd(logHetKa), HetEnthalpyAB, logHetkoff}; }},
      {"log10(Ka) = %.3f, Kd[uM] = %.5f, dH[kcal/Mol] = %.2f",
       [] { return TextArgs{logHetKa, Kd(logHetKa), HetEnthalpyAB}; }},
      {"log10(Ka) = %.3f, Kd[uM] = %.5f, log10(koff) = %.3f",
       [] { return TextArgs{logHetKa, Kd(logHetKa), logHetkoff}; }},
      {"log10(Ka) = %.3f, Kd[uM] = %.5f", [] { return TextArgs{logHetKa, Kd(logHetKa)}; }}},
     {"MA=%.0f, MB=%.0f, sA=%.3f, sB=%.3f, sAB=%.3f",
      [] { return TextArgs{AssocMassA, AssocMassB, SHetA, SHetB, SHetAB}; }},
     {"MA=%.0f, MB=%.0f", [] { return TextArgs{AssocMassA, AssocMassB}; }}},
    {&G::bHetABC2Site,
     {"Aniso A = %.3f, Aniso B = %.3f, AnisoAB = %.3f, AnisoABB = %.3f",
      [] { return TextArgs{AnisoA, AnisoB, AnisoAB, AnisoABB}; }},
     [] { return Kinetics() && (logHetkoff > kRateShownAbove || logHetkoff2 > kRateShownAbove); },
     {{"log10(Ka) = %.3f, Kd1[uM] = %.5f, dH[kcal/Mol] = %.2f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = "
       "%.5f, dH2[kcal/Mol] = %.2f, lg(koff1) = %.3f, lg(koff2/koff1) = %.3f",
       [] {
         // The second site's affinity is given both as the stored log ratio and as a worked-out
         // Kd, but its rate just as the stored ratio, as the label lg(koff2/koff1) says.
         return TextArgs{logHetKa,     Kd(logHetKa),   HetEnthalpyAB, logKa2Ka1ratio,
                         KdOfRatio(logKa2Ka1ratio), HetEnthalpyABB, logHetkoff, logHetkoff2};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, dH[kcal/Mol] = %.2f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = "
       "%.5f, dH2[kcal/Mol] = %.2f",
       [] {
         return TextArgs{logHetKa,       Kd(logHetKa),              HetEnthalpyAB,
                         logKa2Ka1ratio, KdOfRatio(logKa2Ka1ratio), HetEnthalpyABB};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = %.5f, lg(koff1) = "
       "%.3f, lg(koff2/koff1) = %.3f",
       [] {
         // Without titration data the enthalpies drop out, so the rates follow the second Kd
         // directly.
         return TextArgs{logHetKa,   Kd(logHetKa), logKa2Ka1ratio, KdOfRatio(logKa2Ka1ratio),
                         logHetkoff, logHetkoff2};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = %.5f",
       [] {
         return TextArgs{logHetKa, Kd(logHetKa), logKa2Ka1ratio, KdOfRatio(logKa2Ka1ratio)};
       }}},
     {"Ma = %.0f, Mb = %.0f, sA=%.3f, sB=%.3f, sAB=%.3f, sABB=%.3f",
      [] { return TextArgs{AssocMassA, AssocMassB, SHetA, SHetB, SHetAB, SHetABB}; }},
     {"Ma = %.0f, Mb = %.0f", [] { return TextArgs{AssocMassA, AssocMassB}; }}},
    {&G::bHetABTrimer,
     {},
     [] {
       // Either of these two values above the threshold brings in all three rates, logHetkoff3
       // with them.
       return Kinetics() && (logHetkoff > kRateShownAbove || logHetkoff2trimer > kRateShownAbove);
     },
     {{"log10(Ka) = %.3f, Kd1[uM] = %.5f, dH[kcal/Mol] = %.2f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = "
       "%.5f, dH2[kcal/Mol] = %.2f, log10(Ka3/Ka1) = %.3f, Kd3[uM] = %.5f, dH3[kcal/Mol] = %.2f, "
       "lg(koff1) = %.3f, lg(koff2/koff1) = %.3f, lg(koff3/koff1) = %.3f",
       [] {
         // Both later sites are stored relative to the first, not to the site before: with
         // logHetKa = 6 and logKa3Ka1ratio = -0.5 the third Kd comes from 5.5, whatever the second
         // ratio is. The second site's ratios have their own trimer variables here, while
         // logHetKa, logHetkoff, HetEnthalpyAB and HetEnthalpyABB are shared with the two-site
         // model.
         return TextArgs{logHetKa,       Kd(logHetKa),
                         HetEnthalpyAB,  logKa2Ka1ratiotrimer,
                         KdOfRatio(logKa2Ka1ratiotrimer), HetEnthalpyABB,
                         logKa3Ka1ratio, KdOfRatio(logKa3Ka1ratio),
                         HetEnthalpyABBB, logHetkoff,
                         logHetkoff2trimer, logHetkoff3};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, dH[kcal/Mol] = %.2f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = "
       "%.5f, dH2[kcal/Mol] = %.2f, log10(Ka3/Ka1) = %.3f, Kd3[uM] = %.5f, dH3[kcal/Mol] = %.2f",
       [] {
         return TextArgs{logHetKa,       Kd(logHetKa),
                         HetEnthalpyAB,  logKa2Ka1ratiotrimer,
                         KdOfRatio(logKa2Ka1ratiotrimer), HetEnthalpyABB,
                         logKa3Ka1ratio, KdOfRatio(logKa3Ka1ratio),
                         HetEnthalpyABBB};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = %.5f, log10(Ka3/Ka1) "
       "= %.3f, Kd3[uM] = %.5f, lg(koff1) = %.3f, lg(koff2/koff1) = %.3f, lg(koff3/koff1) = %.3f",
       [] {
         return TextArgs{logHetKa,       Kd(logHetKa),
                         logKa2Ka1ratiotrimer, KdOfRatio(logKa2Ka1ratiotrimer),
                         logKa3Ka1ratio, KdOfRatio(logKa3Ka1ratio),
                         logHetkoff,     logHetkoff2trimer,
                         logHetkoff3};
       }},
      {"log10(Ka) = %.3f, Kd1[uM] = %.5f, log10(Ka2/Ka1) = %.3f, Kd2[uM] = %.5f, log10(Ka3/Ka1) "
       "= %.3f, Kd3[uM] = %.5f",
       [] {
         return TextArgs{logHetKa,       Kd(logHetKa),
                         logKa2Ka1ratiotrimer, KdOfRatio(logKa2Ka1ratiotrimer),
                         logKa3Ka1ratio, KdOfRatio(logKa3Ka1ratio)};
       }}},
     {"Ma = %.0f, Mb = %.0f, sA=%.3f, sB=%.3f, sAB=%.3f, sABB=%.3f, sABBB=%.3f",
      [] { return TextArgs{AssocMassA, AssocMassB, SHetA, SHetB, SHetAB, SHetABB, SHetABBB}; }},
     {"Ma = %.0f, Mb = %.0f", [] { return TextArgs{AssocMassA, AssocMassB}; }}},
};

// Up to three lines for one model, bound for Dtext, Stext and Ctext in that order.
struct GlobalTitrationModel {
  bool G::*flag;
  TextLine first, second, third;
};

// The same variables appear under different labels: logKa25 is the constant at 25 degrees, an
// apparent one or the one at the reference salt concentration, and pKafree is shown as nH+ by the
// buffer model. In the salt format, "%.f" prints the concentration without decimals and the "mM"
// after it is plain text.
const GlobalTitrationModel kGlobalTitrationModels[] = {
    {&G::bHetABCGlobalITCTemp,
     {"log10(Ka25) = %.3f, dH25 = %.2f kcal/Mol, dCp25 = %.2f cal/MolK",
      [] { return TextArgs{logKa25, deltaH25, kCalPerKcal * HeatCapacity25}; }},
     {},
     {}},
    {&G::bHetABCGlobalITCBuffer,
     {"log10(app) = %.3f, dH(app) = %.2f kcal/Mol, nH+ = %.2f ",
      [] { return TextArgs{logKa25, deltaH25, pKafree}; }},
     {},
     {}},
    {&G::bHetABCGlobalITCSalt,
     {"log10(Ka@%.fmM) = %.3f, nbind = %.2f",
      [] { return TextArgs{ReferenceSaltConc, logKa25, nlinkedion}; }},
     {},
     {}},
    {&G::bHetABCGlobalITCTempPHBuffer,
     {"log10(Ka25int) = %.3f, dH25int = %.2f kcal/Mol, dCp25int = %.2f cal/MolK",
      [] { return TextArgs{logKa25, deltaH25, kCalPerKcal * HeatCapacity25}; }},
     {"pKafree = %.2f, dHpfree = %.2f kcal/Mol, dCppfree = %.2f cal/MolK",
      [] {
        // Just the heat capacity is scaled, so a stored 0.2 is shown as 200 cal/MolK while the
        // enthalpy stays in kcal.
        return TextArgs{pKafree, deltaHprotonationfree, kCalPerKcal * deltaCpprotonationfree};
      }},
     {"DpKa(complex-free)= %.2f, DdHp(complex-free) = %.2f kcal/Mol, DdCpp(complex-free) = %.2f "
      "cal/MolK",
      [] {
        return TextArgs{deltapKacomplex_free, deltadeltaHHprotonationcomplex_free,
                        kCalPerKcal * deltadeltaCpprotonationcomplex_free};
      }}},
};

}  // namespace

void AppendHeteroKsText() {
  if (bNonidealHeteroAssoc) AppendLine(Ctext, ", log10(ks) = %.3f", {logkcdepsmgml});
}

// Writes the lines of the first flagged site model and leaves the texts alone when none is
// flagged. It replaces the method line for anisotropy data, so it has to run after that line is
// made, as MakeDisplayStringsGlobal does by calling MakeMethodLine before MakeModelLines.
void MakeSiteModelLines() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const SiteModel& m : kSiteModels) {
    if (!(g.*m.flag)) continue;
    if (bXpContainAnisotropy && m.aniso.fmt) SetTableLine(RUNStext, m.aniso);
    const bool rate = m.rateShown();
    // Titration data choose between the first two variants and the last two, the rate within each
    // pair: titration with a shown rate takes entry 0, neither takes entry 3.
    SetTableLine(Dtext, m.first[bXpContainITC ? (rate ? kItcRate : kItc) : (rate ? kRate : kNeither)]);
    SetTableLine(Stext, bXpContainSVEL ? m.velocity : m.noVelocity);
    // A fraction being varied is shown even while it is 0; a fixed one appears when it is not 0.
    if (VaryIncompetentFractA != 0 || IncompetentFractA != 0)
      AppendLine(Ctext, "incompetent A = %.3f", {IncompetentFractA});
    if (VaryIncompetentFractB != 0 || IncompetentFractB != 0)
      AppendLine(Ctext, "incompetent B = %.3f", {IncompetentFractB});
    AppendHeteroKsText();
    return;
  }
}

// Works like the site models, with one match at most, but sets all three lines without asking
// which data are loaded.
void MakeGlobalTitrationLines() {
  const GlobalModelState& g = TheGlobalModelState();
  for (const GlobalTitrationModel& m : kGlobalTitrationModels) {
    if (!(g.*m.flag)) continue;
    SetTableLine(Dtext, m.first);
    SetTableLine(Stext, m.second);
    SetTableLine(Ctext, m.third);
    return;
  }
}
