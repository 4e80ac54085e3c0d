// The multi-wavelength run over all sets, the links of the experiments and the working
// extinctions.
//
// A run with more sets than ppmwlXSets holds, and a run whose chromophore extinctions are all zero
// (extinction scale 0 would turn every concentration into NaN), are refused before the sets of the
// last run are replaced; after "CmwlXSets incomplete" only the complete sets are solved. The number
// of wavelengths is checked against the experiments with its whole-number part, the value that is
// used.
#include "multiwavelength/mwl_run.h"

#include <string>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/search_stop.h"
#include "distribution/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/winplot.h"

void StopMultiWLVariation() {
  bFitChromo1WL1 = bFitChromo1WL2 = bFitChromo1WL3 = bFitChromo2WL1 = bFitChromo2WL2 =
      bFitChromo2WL3 = bFitChromo3WL1 = bFitChromo3WL2 = bFitChromo3WL3 = false;
}

namespace {

constexpr const char* kLinkCaption = "INITIALIZE MULTI-WL SVEL";

// Slots outside the vector read as 0. Sets and wavelengths count from 1, so 0 means "not linked",
// and callers can walk up to iMaxExp although the link vectors may be shorter.
int LinkOf(const std::vector<int>& links, int slot) {
  return slot >= 0 && static_cast<size_t>(slot) < links.size() ? links[static_cast<size_t>(slot)] : 0;
}

// Grows the vector on demand and fills the gap with 0. Writing slot 5 into a vector of 3 entries
// makes it 6 long, with slots 3 and 4 unlinked.
void SetLink(std::vector<int>& links, int slot, int value) {
  if (slot < 0) return;
  if (links.size() <= static_cast<size_t>(slot)) links.resize(static_cast<size_t>(slot) + 1, 0);
  links[static_cast<size_t>(slot)] = value;
}

bool Yes(const std::string& text) {
  return platform::MessageBox(text, kLinkCaption, platform::Buttons::YesNo) == platform::Answer::Yes;
}

// Whole-number part of the user's entry; the default when the prompt is cancelled.
int AskWhole(const std::string& prompt, int defaultValue) {
  float value = static_cast<float>(defaultValue);
  GetCount(&value, static_cast<float>(defaultValue), true, prompt.c_str(), kLinkCaption);
  return TruncToInt(value);
}

// Segment k's switches, order and component count.
void DeriveComponents(int (&with)[NMAXWL + 1], int (&order)[NMAXWL + 1], int& count) {
  // The order array ends up as a permutation of 1..NMAXWL, with the switched-on components first
  // and the others behind them. With the switches 1, 0, 1 the order is 1, 3, 2 and the count is 2.
  int place = 0;
  for (int c = 1; c <= NMAXWL; ++c)
    if (with[c]) order[++place] = c;
  // Must be taken between the two passes, because place goes on to NMAXWL in the second one.
  count = place;
  for (int c = 1; c <= NMAXWL; ++c)
    if (!with[c]) order[++place] = c;
}

// Converts one continuous segment. In multiples mode a given row holds the amounts of each
// chromophore, and the result is the matrix product with the chromophore extinctions: a row 1,
// 0.5, 0 with chromophore extinctions 1000 and 400 at w gives 1000 + 200 = 1200. Otherwise the row
// is copied unchanged.
void WorkingRows(const float (&given)[NMAXWL + 1][NMAXWL + 1], float (&real)[NMAXWL + 1][NMAXWL + 1]) {
  for (int c = 1; c <= NMAXWL; ++c)
    for (int w = 1; w <= NMAXWL; ++w) {
      if (!bExtInChromophoreMultiples) {
        real[c][w] = given[c][w];
        continue;
      }
      double sum = 0;
      for (int k = 1; k <= NMAXWL; ++k) sum += double(given[c][k]) * MultiWLChromoExt[k][w];
      real[c][w] = ToFloat(sum);
    }
}

}  // namespace

// Discrete species choose between direct extinctions and chromophore multiples one by one, whereas
// the three continuous segments share the single switch read in WorkingRows. All NMAXWL columns
// are filled whatever the current number of wavelengths, so this can run before GetNWLs.
void MakeRealWLExt() {
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) {
    // Species that are not in use keep whatever working extinctions they had.
    if (MCDSpecExistArray[i] != 1) continue;
    // The "except 1" switch makes species 1 take its extinctions directly even when its own flag
    // asks for multiples.
    const bool given = bExtInChromMultiplesDisc[i] == 0 || (bExtInChromMultiplesDiscExcept1 && i == 1);
    for (int w = 1; w <= NMAXWL; ++w) {
      if (given) {
        RealMultiWLExtDisc[i][w] = MultiWLExtDisc[i][w];
        continue;
      }
      double sum = 0;
      for (int k = 1; k <= NMAXWL; ++k) sum += double(MultiWLExtDisc[i][k]) * MultiWLChromoExt[k][w];
      RealMultiWLExtDisc[i][w] = ToFloat(sum);
    }
  }
  WorkingRows(MultiWLExtCont1, RealMultiWLExtCont1);
  WorkingRows(MultiWLExtCont2, RealMultiWLExtCont2);
  WorkingRows(MultiWLExtCont3, RealMultiWLExtCont3);
}

// Scans all slots for each pair, so a missing link (count 0) and a duplicate (count 2 or more)
// both fail. With gNSETS at 0 there is no pair to check and the result is true, so GetNWLs also
// compares the number of experiments.
bool bMWLSetsComplete() {
  for (int s = 1; s <= gNSETS; ++s)
    for (int w = 1; w <= gNMULTIWLVEL; ++w) {
      int named = 0;
      for (int slot = 1; slot <= iMaxExp; ++slot)
        if (LinkOf(iLINKMWLSET, slot) == s && LinkOf(iLINKMWLWL, slot) == w) ++named;
      if (named != 1) return false;
    }
  return true;
}

bool bUserSetNWLLinks() {
  std::vector<int> listed;
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x || !x->bIsActive) continue;
    if (x->ExperimentType != SEDVELOCITY) break;
    listed.push_back(slot);
  }
  const int n = static_cast<int>(listed.size());
  // Without experiments there is nothing to ask. The state becomes one wavelength and no sets, and
  // the known flag is returned as it stood.
  if (n == 0) {
    gNMULTIWLVEL = 1;
    gNSETS = 0;
    return bNWLLINKSknown;
  }
  int proposal = 0;
  // A multiple of 6 divides by both 2 and 3, so no proposal is made and the user is asked
  // outright. Otherwise 4 experiments propose 2 wavelengths, 9 propose 3 and 5 propose 1.
  if (n % 6 == 0)
    proposal = 0;
  else if (n % 2 == 0)
    proposal = 2;
  else if (n % 3 == 0)
    proposal = 3;
  else
    proposal = 1;
  if (proposal > 0 && Yes(PrintfText("%d wavelengths correct?", proposal))) {
    gNMULTIWLVEL = proposal;
    gNSETS = n / proposal;
  } else {
    int defaultValue = n % 2 == 0 ? 2 : n % 3 == 0 ? 3 : 1;
    for (;;) {
      const int k = AskWhole("# of wavelengths", defaultValue);
      // After the first prompt the default drops to 1, which divides every n, so accepting the
      // default or cancelling ends the loop.
      defaultValue = 1;
      if (k < 1 || k > 3) {
        platform::MessageBox("# of wavelengths must be between 1 and 3", kLinkCaption);
        continue;
      }
      if (n % k != 0) {
        platform::MessageBox(PrintfText("%d wavelength incompatible with %d experiments", k, n),
                             kLinkCaption);
        continue;
      }
      gNMULTIWLVEL = k;
      gNSETS = n / k;
      break;
    }
  }
  if (Yes(PrintfText("%d sets of %d wavelength each in standard configuration?\n(i.e. experiments "
                     "in order of set1/wl1 - set1/wl2 - ... - set2/wl1 - set2/wl2 - ...)",
                     gNSETS, gNMULTIWLVEL))) {
    // Uses the position in the list, not the slot number, so empty or inactive slots between
    // experiments do no harm. With 2 wavelengths, the third listed experiment (i = 2) becomes set
    // 2, wavelength 1.
    for (int i = 0; i < n; ++i) {
      SetLink(iLINKMWLSET, listed[static_cast<size_t>(i)], i / gNMULTIWLVEL + 1);
      SetLink(iLINKMWLWL, listed[static_cast<size_t>(i)], i % gNMULTIWLVEL + 1);
    }
  } else {
    int setDefault = 1, wlDefault = 1;
    for (int slot : listed) {
      const int s = AskWhole(PrintfText("Experiment %d: Set#", slot), setDefault);
      const int w = AskWhole(PrintfText("Experiment %d: WL#", slot), wlDefault);
      SetLink(iLINKMWLSET, slot, s);
      SetLink(iLINKMWLWL, slot, w);
      // The next default follows the user's last answer: the next wavelength of the same set or,
      // past the last wavelength, the first one of the next set. The entries are not range-checked
      // here; the completeness test below catches bad ones.
      wlDefault = w + 1;
      if (wlDefault > gNMULTIWLVEL) {
        wlDefault = 1;
        setDefault = s + 1;
      }
    }
  }
  // An incomplete assignment falls back to one wavelength and no sets. The links stay as entered.
  if (!bMWLSetsComplete()) {
    gNMULTIWLVEL = 1;
    gNSETS = 0;
    return bNWLLINKSknown;
  }
  bNWLLINKSknown = true;
  return true;
}

int GetNWLs() {
  int count = 0;
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x || !x->bIsActive) continue;
    // One active experiment of another type rules the mode out, and the function leaves before the
    // component switches and variant flags are touched.
    if (x->ExperimentType != SEDVELOCITY) {
      bNWLLINKSknown = false;
      return -1;
    }
    ++count;
    const int s = LinkOf(iLINKMWLSET, slot), w = LinkOf(iLINKMWLWL, slot);
    if (s == 0 || s > gNSETS || w == 0 || w > gNMULTIWLVEL) bNWLLINKSknown = false;
  }
  // The count test notices experiments added or removed since the links were made, even where
  // every remaining link is in range.
  if (count != gNSETS * gNMULTIWLVEL || !bMWLSetsComplete()) bNWLLINKSknown = false;
  if (!bNWLLINKSknown) bUserSetNWLLinks();
  // A segment can have no more components than there are wavelengths. The switches themselves are
  // cleared, so going back to three wavelengths does not turn them on again here.
  if (gNMULTIWLVEL < 3) WithCont1Chroms[3] = WithCont2Chroms[3] = WithCont3Chroms[3] = 0;
  if (gNMULTIWLVEL < 2) WithCont1Chroms[2] = WithCont2Chroms[2] = WithCont3Chroms[2] = 0;
  // Must follow the clearing above, because order and count are derived from the switches.
  DeriveComponents(WithCont1Chroms, Cont1Indx, gNMULTIWLCONT1);
  DeriveComponents(WithCont2Chroms, Cont2Indx, gNMULTIWLCONT2);
  DeriveComponents(WithCont3Chroms, Cont3Indx, gNMULTIWLCONT3);
  bMultiWL_1 = gNMULTIWLVEL == 1;
  bMultiWL_2 = gNMULTIWLVEL == 2;
  bMultiWL_3 = gNMULTIWLVEL == 3;
  return gNMULTIWLVEL >= 1 && gNMULTIWLVEL <= 3 ? gNMULTIWLVEL : -1;
}

void MultiWLFirstUseDefaults() {
  MultiWavelengthState& st = TheMultiWavelengthState();
  for (int i = 1; i <= MAXMIXCONTIDISC; ++i) st.bExtInChromMultiplesDisc[i] = 1;
  for (auto& row : st.MultiWLExtDisc) for (float& v : row) v = 0;
  for (auto& row : st.RealMultiWLExtDisc) for (float& v : row) v = 0;
  for (auto* m : {&st.MultiWLExtCont1, &st.MultiWLExtCont2, &st.MultiWLExtCont3, &st.MultiWLChromoExt,
                  &st.RealMultiWLExtCont1, &st.RealMultiWLExtCont2, &st.RealMultiWLExtCont3})
    for (auto& row : *m) for (float& v : row) v = 0;
  for (int c = 1; c <= NMAXWL; ++c) {
    WithCont1Chroms[c] = WithCont2Chroms[c] = WithCont3Chroms[c] = 1;
    Cont1Indx[c] = Cont2Indx[c] = Cont3Indx[c] = c;
  }
}

void InitializeMultiWLContiDiscArrays() {
  // The defaults must come before GetNWLs, which trims the component switches they turn on: with
  // one wavelength only component 1 stays.
  InitializeGlobMixContiDiscArrays();
  if (!bMultiWLFirstUseDone) {
    bMultiWLFirstUseDone = true;
    MultiWLFirstUseDefaults();
  }
  GetNWLs();
}

void InitializeMultiWLPlot() { InitializeMCDPlot(); }

void RunMultiWLContiDisc(platform::AppWindow* window) {
  MakeRealWLExt();
  const int nwl = GetNWLs();
  if (nwl == -1) {
    platform::MessageBox("multi-wavelength mode implemented only for 1, 2, or 3 velocity experiments",
                         "ATTENTION");
    return;
  }
  if (nwl != nMultiWLParametersEntered) {
    platform::MessageBox("multi-wavelength mode has changed", "ATTENTION");
    if (CommandWindow* c = Commands(window)) c->CmFitParams();
  }
  if (gNSETS > 1 && bWithMultWLTotalConcReg) {
    platform::MessageBox("total concentration constraint only possible for single multi-wavelength data set",
                         "ATTENTION");
    return;
  }
  if (!pMCDPlot) return;
  // One legend line per set and wavelength, or none when no segment has species.
  pMCDPlot->nLineLegend = nMCDspecies1 + nMCDspecies2 + nMCDspecies3 > 0 ? gNSETS * nwl : 0;
  if (gNSETS > iMaxmwlXSets) {
    platform::MessageBox(kTooManyMultiWLSets, "ATTENTION");
    return;
  }
  if (bExtInChromophoreMultiples) {
    double sum = 0;
    for (int k = 1; k <= gNMULTIWLVEL; ++k)
      for (int w = 1; w <= gNMULTIWLVEL; ++w) sum += MultiWLChromoExt[k][w];
    // The scale is the mean over the block of wavelengths in use: 1000, 400, 600 and 2000 for two
    // wavelengths give 1000.
    GlobExtScale = sum / (double(gNMULTIWLVEL) * gNMULTIWLVEL);
    if (GlobExtScale == 0) {
      platform::MessageBox(kZeroChromophoreExtinctions, "ATTENTION");
      return;
    }
  } else {
    GlobExtScale = 1;
  }
  // What an earlier search left is said before the sets are made anew.
  SayStoppedWeightSearchesNow();
  // Everything that needs only the settings has been checked by now, since the previous results
  // are lost from here on.
  DeleteMultiWLSets();
  for (int s = 1; s <= gNSETS; ++s) {
    auto* set = new CmwlXSet;
    set->setnb = s;
    set->ExtScale = GlobExtScale;
    StoreMultiWLSet(s, set);
  }
  if (CmwlXSet* first = ppmwlXSets[1]) {
    first->SetMWLMode(gNMULTIWLVEL, gNMULTIWLCONT1, gNMULTIWLCONT2, gNMULTIWLCONT3);
    first->SetNSpec();
  }
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x || !x->bIsActive) continue;
    const int s = LinkOf(iLINKMWLSET, slot);
    // An unlinked slot has set number 0 and gets a null pointer, which ends the run below.
    CmwlXSet* set = s >= 1 && s <= iMaxmwlXSets ? ppmwlXSets[s] : nullptr;
    if (!set) {
      platform::MessageBox("cannot assign experiment to CmwlXSet", "ERROR");
      return;
    }
    set->AssignExperiment(LinkOf(iLINKMWLWL, slot), x);
  }
  for (int s = 1; s <= iMaxmwlXSets; ++s)
    if (ppmwlXSets[s] && !ppmwlXSets[s]->IsComplete()) {
      platform::MessageBox("CmwlXSets incomplete", "ERROR");
      // Several incomplete sets give a single message.
      break;
    }
  for (int s = 1; s <= iMaxmwlXSets; ++s)
    if (ppmwlXSets[s] && ppmwlXSets[s]->IsComplete()) ppmwlXSets[s]->RunMultiWLXSet(window);
  // Reading set 1 is enough, because the constraint was refused above for more than one set.
  if (bWithMultWLTotalConcReg && ppmwlXSets[1]) {
    fFoundWLTotoalConc1 = ToFloat(ppmwlXSets[1]->dFoundTotalConc1);
    fFoundWLTotoalConc2 = ToFloat(ppmwlXSets[1]->dFoundTotalConc2);
    fFoundWLTotoalConc3 = ToFloat(ppmwlXSets[1]->dFoundTotalConc3);
  }
  for (int slot = 1; slot <= iMaxExp; ++slot)
    if (CExperiment* x = ExperimentInSlot(slot); x && x->bIsActive) x->bPaintFit = true;
}
