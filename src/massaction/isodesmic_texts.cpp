// The isodesmic model's lines in the thermodynamic report and in the parameter display.
#include <cmath>
#include <cstdio>

#include "experiment/experiment.h"
#include "massaction/isodesmic.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/constants.h"

namespace {
// snprintf cuts a longer line at this size instead of writing past the buffer.
constexpr int kLineBuffer = 10000;
constexpr double kMicromolar = 1e6;
}  // namespace

// Reads the tmpIso constants only after IsodeSetBindingConstants has refreshed them, and turns
// each into a free energy by ΔG = −RT·ln K. The text already in thermotext is kept.
void GetIsodesmicInfoThermoText(std::string& thermotext) {
  // 20 °C stands in when no experiment is loaded; otherwise the first one, at index 1, gives the
  // temperature.
  float T = _ABSOLUTETEMPERATURE_ + 20.0f;
  if (GetNExpAllocated() != 0 && ppAllExperiments && ppAllExperiments[1])
    T = _ABSOLUTETEMPERATURE_ + ppAllExperiments[1]->fAverageTemperature;
  const double RT = static_cast<double>(T) * _GASCONSTANT_KCALMOL_;
  IsodeSetBindingConstants();
  const int n = IsodeFirstStepN, m = IsodeAddN;
  const double ln10 = std::log(10.0);
  // ln K is formed as ln 10·log10 K: K = 1e6 near 20 °C gives about −8.0 kcal/mol.
  const double dG1 = -RT * ln10 * std::log10(tmpIsoKA1);
  // KA2 multiplies c1^m, so it also covers forming the added unit from monomers. For m = n that
  // unit is the n-mer, whose formation the first step already reports, hence 1/KD2 here.
  const double dGiso =
      -RT * ln10 * (m == n ? std::log10(1.0 / tmpIsoKD2) : std::log10(tmpIsoKA2));
  char line[kLineBuffer];
  std::snprintf(line, sizeof line, "step 1: 1 - %d oligomerization, then isodesmic addition of %d\n",
                n, m);
  thermotext += line;
  // KA1 = c_2/c1^n has the unit M^-(n−1), so n = 4 prints M^-3.
  std::snprintf(line, sizeof line,
                "first step Ka1%d = %.3e M^-%d, (Kd1%d = %.3e M)\t deltaG1%d = %.3f kcal/Mol\n", n,
                tmpIsoKA1, n - 1, n, tmpIsoKD1, n, dG1);
  thermotext += line;
  // A step constant of its own needs an added unit that is itself a species, the monomer or the
  // n-mer. With n = 4, m = 2 the model has no dimer, so only the product K12·Kiso is reported.
  if (m == 1 || m == n)
    std::snprintf(line, sizeof line,
                  "isodesmic: Kiso = %.3e M^-1 (Kdiso = %.3e M),\t deltaGiso = %.3f kcal/Mol\n",
                  1.0 / tmpIsoKD2, tmpIsoKD2, dGiso);
  else
    std::snprintf(line, sizeof line,
                  "isodesmic constants indistinguishable from oligomer formation 1-%d: total "
                  "K1%d*Kiso = %.3e M^-1,\t deltaG1%d + deltaGiso = %.3f kcal/Mol\n",
                  m, m, tmpIsoKA2, m, dGiso);
  thermotext += line;
}

// Replaces both strings, whereas the report above appends.
void IsodesMakeKdandMDisplayInfo(std::string& Dtext, std::string& Stext) {
  IsodeSetBindingConstants();
  const int n = IsodeFirstStepN, m = IsodeAddN;
  // Only the label depends on m; the number printed after it is logIsodeKStep2 in either case.
  const char* second = (m == 1 || m == n) ? "log10(Kdiso/Kd1n)" : "log10(Ki*K1m)";
  const double KD1 = kMicromolar * tmpIsoKD1, KD2 = kMicromolar * tmpIsoKD2;
  const double log1 = logIsodeKStep1, log2 = logIsodeKStep2;
  char line[kLineBuffer];
  // The two flags give four formats: bWithEqNonIdeality adds B and drops the Kd values in µM,
  // bNonidealSelfAssoc adds log10(ks).
  if (bWithEqNonIdeality && !bNonidealSelfAssoc)
    std::snprintf(line, sizeof line,
                  "n = %d, log10(Ka1n) = %.3f, iso increment m = %d, %s = %.3f, B [ml/g] = %.2f", n,
                  log1, m, second, log2, static_cast<double>(EqSecondVirialB));
  else if (bWithEqNonIdeality)
    std::snprintf(line, sizeof line,
                  "n = %d, log10(Ka1n) = %.3f, iso increment m = %d, %s = %.3f, B [ml/g] = %.2f, "
                  "log10(ks) = %.3f",
                  n, log1, m, second, log2, static_cast<double>(EqSecondVirialB),
                  static_cast<double>(logkcdepsmgml));
  else if (bNonidealSelfAssoc)
    std::snprintf(line, sizeof line,
                  "n = %d, log10(Ka1n) = %.3f, iso increment m = %d, %s = %.3f, log10(ks) = %.3f "
                  "[Kd1n = %.3f uM, Kdiso = %.3f uM]",
                  n, log1, m, second, log2, static_cast<double>(logkcdepsmgml), KD1, KD2);
  else
    std::snprintf(line, sizeof line,
                  "n = %d, log10(Ka1n) = %.3f, iso increment m = %d, %s = %.3f [Kd1n = %.3f uM, "
                  "Kdiso = %.3f uM]",
                  n, log1, m, second, log2, KD1, KD2);
  // Copied out here because the buffer is reused for the second line.
  Dtext = line;
  if (bXpContainSVEL)
    std::snprintf(line, sizeof line, "M(1) = %.0f, s(1) = %.2f, s(%d) = %.2f, exponent = %.3f",
                  static_cast<double>(AssocMassA), static_cast<double>(IsodeSedcoeff1), n,
                  static_cast<double>(IsodeSedcoeff2), static_cast<double>(IsodeSedcoeffExponent));
  else
    std::snprintf(line, sizeof line, "M(1) = %.0f", static_cast<double>(AssocMassA));
  Stext = line;
}
