// What OK of the multi-wavelength dialog does once the buffer is read back: the settings made
// consistent for the number of wavelengths, in a fixed order (stoichiometries of absent
// chromophores, chromophore fit flags, component lists, working extinctions and their check,
// species lists and storage, plot range, chromophore discrimination).
#include <algorithm>
#include <cstdio>

#include "dialogs/multiwl_dialog.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "multiwavelength/flo_calculators.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"
#include "numeric/sort.h"

namespace {

using AttentionNotice = std::function<void(const std::string&)>;
using SegmentMatrix = float (*)[NMAXWL + 1];

SegmentMatrix EnteredSegment(int k) {
  SegmentMatrix m[] = {MultiWLExtCont1, MultiWLExtCont2, MultiWLExtCont3};
  return m[k - 1];
}
int* SegmentChroms(int k) {
  int* m[] = {WithCont1Chroms, WithCont2Chroms, WithCont3Chroms};
  return m[k - 1];
}
int* SegmentIndex(int k) {
  int* m[] = {Cont1Indx, Cont2Indx, Cont3Indx};
  return m[k - 1];
}
int& SegmentCount(int k) {
  int* m[] = {&gNMULTIWLCONT1, &gNMULTIWLCONT2, &gNMULTIWLCONT3};
  return *m[k - 1];
}
int& SegmentPoints(int k) {
  int* m[] = {&nMCDspecies1, &nMCDspecies2, &nMCDspecies3};
  return *m[k - 1];
}

bool ChromophoreAbsent(int c) {
  return MultiWLChromoExt[c][1] == 0 && MultiWLChromoExt[c][2] == 0 &&
         MultiWLChromoExt[c][3] == 0;
}

std::string AbsentText(int c, const std::string& where) {
  char text[200];
  std::snprintf(text, sizeof text,
                "Stoichiometry of non-existent chromophore #%d must be zero.  Setting this to zero "
                "in %s. Please double-check!",
                c, where.c_str());
  return text;
}

// Steps 1 and 2: chromophore numbers that refer to an absent chromophore are set to 0.
void ClearAbsentChromophores(const AttentionNotice& attention) {
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (MCDSpecExistArray[i] != 1 || bExtInChromMultiplesDisc[i] == 0) continue;
    if (i == 1 && bExtInChromMultiplesDiscExcept1) continue;
    for (int c = 1; c <= 3; ++c)
      if (ChromophoreAbsent(c) && MultiWLExtDisc[i][c] != 0) {
        attention(AbsentText(c, "discrete species #" + std::to_string(i)));
        MultiWLExtDisc[i][c] = 0;
      }
  }
  if (!bExtInChromophoreMultiples) return;
  for (int c = 1; c <= 3; ++c) {
    if (!ChromophoreAbsent(c)) continue;
    for (int k = 1; k <= 3; ++k) {
      SegmentMatrix m = EnteredSegment(k);
      if (m[1][c] == 0 && m[2][c] == 0 && m[3][c] == 0) continue;
      attention(AbsentText(c, "segment " + std::to_string(k)));
      m[1][c] = m[2][c] = m[3][c] = 0;
    }
  }
}

// Steps 3 to 5: the fit flags of the chromophore extinctions.
void SetChromophoreFitFlags(const MultiWLTransferStruct& b, int n, const AttentionNotice& attention) {
  bool* f[4][4] = {{},
                   {nullptr, &bFitChromo1WL1, &bFitChromo1WL2, &bFitChromo1WL3},
                   {nullptr, &bFitChromo2WL1, &bFitChromo2WL2, &bFitChromo2WL3},
                   {nullptr, &bFitChromo3WL1, &bFitChromo3WL2, &bFitChromo3WL3}};
  const CheckState box[4][4] = {{},
                                {0, b.FitChromo1WL1, b.FitChromo1WL2, b.FitChromo1WL3},
                                {0, b.FitChromo2WL1, b.FitChromo2WL2, b.FitChromo2WL3},
                                {0, b.FitChromo3WL1, b.FitChromo3WL2, b.FitChromo3WL3}};
  for (int c = 1; c <= 3; ++c)
    for (int w = 1; w <= 3; ++w) *f[c][w] = box[c][w] != 0;
  if (n < 3) {
    for (int k = 1; k <= 3; ++k) SegmentChroms(k)[3] = 0;
    *f[1][3] = *f[2][3] = *f[3][1] = *f[3][2] = *f[3][3] = false;
  }
  if (n < 2) {
    for (int k = 1; k <= 3; ++k) SegmentChroms(k)[2] = 0;
    *f[1][1] = *f[1][2] = *f[2][1] = *f[2][2] = false;
  }
  for (int c = 1; c <= 3; ++c) {
    const bool all = (n == 2 && c <= 2 && *f[c][1] && *f[c][2]) ||
                     (n == 3 && *f[c][1] && *f[c][2] && *f[c][3]);
    if (!all) continue;
    attention("cannot fit all extinction parameters of chromophore " + std::to_string(c));
    *f[c][1] = false;
  }
}

// Step 6: each segment's component count and order; a segment without components is off.
void MakeComponentLists() {
  for (int k = 1; k <= 3; ++k) {
    const int* on = SegmentChroms(k);
    int* indx = SegmentIndex(k);
    int place = 0;
    for (int s = 1; s <= 3; ++s)
      if (on[s] != 0) indx[++place] = s;
    SegmentCount(k) = place;
    for (int s = 1; s <= 3; ++s)
      if (on[s] == 0) indx[++place] = s;
    if (SegmentCount(k) == 0) SegmentPoints(k) = 0;
  }
}

float Det2Rows(const float* a, const float* b) {
  float ra[NMAXWL + 1], rb[NMAXWL + 1];
  for (int j = 0; j <= NMAXWL; ++j) ra[j] = a[j], rb[j] = b[j];
  float* rows[] = {nullptr, ra, rb};
  return det2(rows);
}
float Det3Rows(const float* a, const float* b, const float* c) {
  float ra[NMAXWL + 1], rb[NMAXWL + 1], rc[NMAXWL + 1];
  for (int j = 0; j <= NMAXWL; ++j) ra[j] = a[j], rb[j] = b[j], rc[j] = c[j];
  float* rows[] = {nullptr, ra, rb, rc};
  return det3(rows);
}

bool SameSpecies(int i, int j) { return MCDglobM[i] == MCDglobM[j] && MCDglobS[i] == MCDglobS[j]; }

// Non-zero rows that cannot be told apart over wavelengths 1..n: their Gram determinant, in
// double, is below 1e-10 of the product of their squared norms. Typed spectra that are
// proportional in decimals are seldom exactly so in binary, hence the relative bound. (Rows of
// zeros are left to the checks above and to the run, which refuses chromophores without
// extinctions.)
bool DependentRows(const float* const* rows, int count, int n) {
  double g[NMAXWL][NMAXWL] = {}, norms = 1;
  for (int a = 0; a < count; ++a)
    for (int b = 0; b < count; ++b)
      for (int w = 1; w <= n; ++w) g[a][b] += double(rows[a][w]) * rows[b][w];
  for (int a = 0; a < count; ++a) norms *= g[a][a];
  if (!(norms > 0)) return false;
  double det = g[0][0];
  if (count == 2) det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
  if (count == 3)
    det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
          g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
          g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  return det <= 1e-10 * norms;
}

// Step 8: working extinctions that are 0 or cannot separate the species (exact comparisons).
bool ExtinctionsInvalid(int n) {
  bool invalid = false;
  const auto& E = RealMultiWLExtDisc;
  auto on = [](int i) { return MCDSpecExistArray[i] == 1; };
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    if (!on(i)) continue;
    if (n == 1) {
      if (E[i][1] == 0) {
        invalid = true;
        break;
      }
    } else if (n == 2) {
      if (E[i][1] == 0 && E[i][2] == 0) {
        invalid = true;
        break;
      }
      for (int j = i + 1; j <= MAXMIXCONTIDISC; ++j)
        if (on(j) && SameSpecies(i, j) && Det2Rows(E[i], E[j]) == 0) {
          invalid = true;
          break;
        }
    } else {
      if (E[i][1] == 0 && E[i][2] == 0 && E[i][3] == 0) {
        invalid = true;
        break;
      }
      for (int j = i + 1; j <= MAXMIXCONTIDISC; ++j) {
        if (!on(j) || !SameSpecies(i, j)) continue;
        for (int l = j + 1; l <= MAXMIXCONTIDISC; ++l)
          if (on(l) && SameSpecies(i, l) && Det3Rows(E[i], E[j], E[l]) == 0) {
            invalid = true;
            break;
          }
      }
    }
  }
  const SegmentMatrix real[] = {RealMultiWLExtCont1, RealMultiWLExtCont2, RealMultiWLExtCont3};
  for (int k = 1; k <= 3; ++k) {
    if (SegmentPoints(k) <= 0) continue;
    const SegmentMatrix m = EnteredSegment(k);
    const int count = SegmentCount(k);
    if (n == 1) {
      if (real[k - 1][1][1] == 0) invalid = true;
    } else if (n == 2) {
      if (count == 2 && Det2Rows(m[1], m[2]) == 0) invalid = true;
    } else if (count == 3) {
      if (Det3Rows(m[1], m[2], m[3]) == 0) invalid = true;
    } else if (count == 2) {
      const float* a = m[SegmentIndex(k)[1]];
      const float* b = m[SegmentIndex(k)[2]];
      if (a[1] == 0 && b[1] == 0) {
        if (a[3] * b[2] - b[3] * a[2] == 0) invalid = true;
      } else if (a[1] != 0 && b[1] != 0) {
        if (a[2] * b[1] - b[2] * a[1] == 0 && a[3] * b[1] - b[3] * a[1] == 0) invalid = true;
      }
    }
    // Components in chromophore multiples: independent numbers of chromophores still give
    // spectra that cannot be separated when the chromophores' own spectra cannot.
    if (bExtInChromophoreMultiples && n >= 2 && count >= 2) {
      const float* rows[NMAXWL];
      for (int c = 1; c <= count && c <= NMAXWL; ++c) rows[c - 1] = real[k - 1][SegmentIndex(k)[c]];
      if (DependentRows(rows, std::min(count, n), n)) invalid = true;
    }
  }
  return invalid;
}

}  // namespace

bool MultiWLExtinctionsValid(int n) {
  const MultiWavelengthState spectra = TheMultiWavelengthState();
  const DistributionState species = TheDistributionState();
  MakeComponentLists();
  MakeRealWLExt();
  const bool valid = MCDGetTotalSpecs() > 0 && !ExtinctionsInvalid(n);
  TheMultiWavelengthState() = spectra;
  TheDistributionState() = species;
  return valid;
}

bool ApplyMultiWLSettings(const MultiWLTransferStruct& b, int n, const AttentionNotice& attention) {
  ClearAbsentChromophores(attention);
  SetChromophoreFitFlags(b, n, attention);
  MakeComponentLists();
  MakeRealWLExt();
  const bool invalid = ExtinctionsInvalid(n);
  MakeGlobalMCDLists();
  SizeActiveHybridStorage();
  SetMCDFullRange();
  if (invalid) attention("invalid extinction data (0 or linearly dependent)");
  bChromophoresUsed = bExtInChromMultiplesDisc[1] != 0 || bExtInChromophoreMultiples;
  dMultiWLDNorm = bChromophoresUsed ? ChromophoreDNorm(MultiWLChromoExt, n) : 0.0;
  return !invalid;
}
