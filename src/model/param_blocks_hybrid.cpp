// Parameter-file block of the hybrid, multi-wavelength and fluorescence models. Its reader
// recognises files written before some runs of lines existed by the label of their first line.
#include <string>

#include "distribution/mcd_plot.h"
#include "distribution/mcd_lists.h"
#include "evaluation/hybrid_normal_equations.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/param_table_builders.h"
#include "model/state.h"
#include "multiwavelength/fluorescence_channels.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"

namespace paramtables {
namespace {

// Largest number of points of one continuous segment a file may give.
constexpr int kMaxSegmentPoints = 1000;

// The fluorescence model counts as one with spectra, so it gets the spectra and
// total-concentration lines as well as its fluorophore list. The partial-specific-volume lines go
// to the IsHybrid models alone.
bool HasSpectra() { return bMultiWLContiDisc || bFloMultiContiDisc; }
bool IsHybrid() { return bMixContiDisc || bGlobMixContiDisc; }
bool IsFluorescence() { return bFloMultiContiDisc; }

// Runs ahead of all lines so that a set exists by the time the fluorophore list is reached. A set
// that is already there is kept, and other models get none.
void CreateFluorophoreSet(ReadContext&) {
  if (!bFloMultiContiDisc || pFLUOROPHORES) return;
  pFLUOROPHORES = new CAllFluorophores();
  pFLUOROPHORES->Allocate(3);
}
// The key in the file tells how many wavelengths were entered; with any other key the number stays
// as it was.
void WavelengthsEntered(ReadContext& c) {
  if (c.fileKey == multiwl1key) nMultiWLParametersEntered = 1;
  if (c.fileKey == multiwl2key) nMultiWLParametersEntered = 2;
  if (c.fileKey == multiwl3key) nMultiWLParametersEntered = 3;
}
// Used when the file has no lines for the third segment's chromophores: none of the three is then
// switched on, rather than keeping the flags of the previous model.
void NoThirdChromophoreSegment() { WithCont3Chroms[1] = WithCont3Chroms[2] = WithCont3Chroms[3] = 0; }
// A file without the third segment must not inherit its resolution from earlier settings, since
// this count goes into the storage allocation below.
void NoThirdSegment() { nMCDspecies3 = 0; }
// The lists of the parameters read, and the distribution plot's range widened to them (a plot
// made before the read would otherwise keep its first range, 0 .. 1 S).
void RebuildSpeciesLists(ReadContext&) {
  MakeGlobalMCDLists();
  SetMCDFullRange();
}

// The experiments' storage for the new species lists; a failed allocation is reported.
void ReallocateExperimentStorage(ReadContext& c) {
  // Without an experiment array there is nothing to resize, and the read still succeeds.
  if (!ppAllExperiments) return;
  // Set once ahead of the loop, because the allocation per experiment below is given no size of
  // its own.
  if (bFloMultiContiDisc && pFLUOROPHORES) FloSetgNMULTIContiMwls(pFLUOROPHORES->GetNFLOs());
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    bool ok = true;
    if (bFloMultiContiDisc) {
      ok = AllocateLocalFloLammAndNormalEqs(x);
    } else {
      // Storage is renewed only when its recorded size differs from the new list: with 120
      // recorded and 150 needed it is allocated again, with 150 and 150 it is kept.
      if (x->MCDLammFitnmws != nMCDlist) {
        ok = AllocateMCDLammFitData(x, nMCDlist, MCDnactivedisc, nMCDspecies1, nMCDspecies2,
                                    nMCDspecies3) && ok;
        if (IsHybrid()) x->MCDCalculateNew = true;
      }
      if (x->MCDNormalEquationnmws != nMCDlist) {
        // The call stands left of && so that it runs even when the allocation above has failed;
        // the other order would skip it.
        ok = MCDAllocateNormalEquationData(x, nMCDlist) && ok;
        if (IsHybrid()) x->MCDCalculateNew = true;
      }
    }
    // The loop carries on after a failure, so each further experiment still gets its storage or
    // its own message, while c.failed marks the read as a whole.
    if (!ok) {
      ErrorMessage("could not allocate the distribution storage of experiment #" +
                       std::to_string(i),
                   0);
      c.failed = true;
    }
  }
}

// Link indices lie within the discrete species while their link is on.
bool ValidateHybridLinks(const StagedValues& value, std::string* problem) {
  struct Link {
    const bool* on;
    const int* indices[3];
    const char* name;
  };
  // The variables themselves serve as keys: value() returns the staged number belonging to each,
  // so the check works on what was read and not on the settings in force.
  const Link links[] = {
      {&bMCDlinkM, {&nMCDlinkMBase, &nMCDlinkMfrom, &nMCDlinkMto}, "nMCDlinkM"},
      {&bMCDlinkS, {&nMCDlinkSBase, &nMCDlinkSfrom, &nMCDlinkSto}, "nMCDlinkS"},
  };
  for (const Link& l : links) {
    // The indices of a link that is off are not looked at, so a 0 there is accepted.
    if (value(*l.on) == 0) continue;
    for (const int* index : l.indices) {
      const double v = value(*index);
      // An index of 0 with bMCDlinkM on gives "nMCDlinkM: species index outside 1 to 10" and ends
      // the check at this first problem. The upper bound in the message is fixed text and has to
      // follow MAXMIXCONTIDISC.
      if (v < 1 || v > MAXMIXCONTIDISC) {
        *problem = std::string(l.name) + ": species index outside 1 to 10";
        return false;
      }
    }
  }
  return true;
}

// The file holds the runs one after another: all values of MCDglobM, then all existence flags, and
// so on, not species by species. The resolutions are limited to 0 .. kMaxSegmentPoints because
// they determine the size of the lists and of the experiments' storage.
Lines HybridHead() {
  Lines l = {
      Range(IntT("resolution c(s) #1", nMCDspecies1), 0, kMaxSegmentPoints),
      F("MCDsmin1", MCDsmin1),
      F("MCDsmax1", MCDsmax1),
      Fl("MCDlinlog1", MCDlinlog1),
      F("ff0 c(s) #1", MCDff01),
      Fl("MCDfitff01", MCDfitff01),
      Range(IntT("resolution c(s) #2", nMCDspecies2), 0, kMaxSegmentPoints),
      F("MCDsmin2", MCDsmin2),
      F("MCDsmax2", MCDsmax2),
      Fl("MCDlinlog2", MCDlinlog2),
      F("ff0 c(s) #2", MCDff02),
      Fl("MCDfitff02", MCDfitff02),
      Fl("MCDWithTikhReg", MCDWithTikhReg),
      F("MCDWPval", MCDWPval),
      Fl("MCDbNormalize", MCDbNormalize),
  };
  const auto flt = [](const std::string& s, float& v) { return F(s, v); };
  const auto flag = [](const std::string& s, int& v) { return Fl(s, v); };
  AddRun(l, "MCDglobM #%d", MCDglobM, MAXMIXCONTIDISC, flt);
  AddRun(l, "exist #%d", MCDSpecExistArray, MAXMIXCONTIDISC, flag);
  AddRun(l, "MCDglobS #%d", MCDglobS, MAXMIXCONTIDISC, flt);
  AddRun(l, "MCDfitM #%d", MCDfitM, MAXMIXCONTIDISC, flag);
  AddRun(l, "MCDfitS #%d", MCDfitS, MAXMIXCONTIDISC, flag);
  const Lines links = {
      Fl("bMCDlinkM", bMCDlinkM),         IntT("nMCDlinkMBase", nMCDlinkMBase),
      IntT("nMCDlinkMfrom", nMCDlinkMfrom), IntT("nMCDlinkMto", nMCDlinkMto),
      Fl("bMCDlinkS", bMCDlinkS),         IntT("nMCDlinkSBase", nMCDlinkSBase),
      IntT("nMCDlinkSfrom", nMCDlinkSfrom), IntT("nMCDlinkSto", nMCDlinkSto),
  };
  l.insert(l.end(), links.begin(), links.end());
  return l;
}
const Lines kHybridHead = HybridHead();

// The arrays have one element more than NMAXWL because the indices count from 1; row and column 0
// have no line.
Lines MatrixLines(const char* format, float (&m)[NMAXWL + 1][NMAXWL + 1]) {
  Lines l;
  AddMatrix(l, format, m, NMAXWL, NMAXWL);
  return l;
}
const Lines kExtCont3 = MatrixLines("MultiWLExtCont3[%d][%d]", MultiWLExtCont3);
Lines DiscMultiplesLines() {
  Lines l;
  AddRun(l, "bExtInChromMultiplesDisc[%d]", bExtInChromMultiplesDisc, MAXMIXCONTIDISC,
         [](const std::string& s, int& v) { return Fl(s, v); });
  return l;
}
const Lines kDiscMultiples = DiscMultiplesLines();
// The first line has no default because its label is what shows that the run is present; the other
// two fall back to 0.
const Lines kWithCont3 = {
    IntD("WithCont3Chroms[1]", WithCont3Chroms[1]),
    Missing(IntD("WithCont3Chroms[2]", WithCont3Chroms[2]), 0),
    Missing(IntD("WithCont3Chroms[3]", WithCont3Chroms[3]), 0),
};
// Uses kExtCont3 and kDiscMultiples, so both must be defined above kSpectra: constants of one file
// are initialised from top to bottom.
Lines SpectraLines() {
  Lines l;
  AddMatrix(l, "MultiWLExtDisc[%d][%d]", MultiWLExtDisc, MAXMIXCONTIDISC, NMAXWL);
  AddMatrix(l, "MultiWLExtCont1[%d][%d]", MultiWLExtCont1, NMAXWL, NMAXWL);
  AddMatrix(l, "MultiWLExtCont2[%d][%d]", MultiWLExtCont2, NMAXWL, NMAXWL);
  l.push_back(Presence("MultiWLExtCont3", kExtCont3));
  l.push_back(ReuseIf(Fl("bExtInChromophoreMultiples", bExtInChromophoreMultiples),
                      "bExtInChromophoreMultiples"));
  l.push_back(Presence("bExtInChromMultiplesDisc", kDiscMultiples));
  Lines chromo = MatrixLines("MultiWLChromoExt[%d][%d]", MultiWLChromoExt);
  // Only the first element carries the label check, since the label of its first line identifies
  // the whole run.
  chromo[0] = ReuseIf(chromo[0], "MultiWLChromoExt[1][1]");
  l.insert(l.end(), chromo.begin(), chromo.end());
  // Lines missing for the first two segments default to 1, switching all their chromophores on,
  // whereas those of the third default to 0.
  for (int (*with)[NMAXWL + 1] : {&WithCont1Chroms, &WithCont2Chroms}) {
    const char* name = with == &WithCont1Chroms ? "WithCont1Chroms[%d]" : "WithCont2Chroms[%d]";
    for (int c = 1; c <= NMAXWL; ++c) l.push_back(Missing(IntD(Indexed(name, c), (*with)[c]), 1));
  }
  l.push_back(Presence("WithCont3Chroms", kWithCont3, NoThirdChromophoreSegment));
  bool* fits[] = {&bFitChromo1WL1, &bFitChromo1WL2, &bFitChromo1WL3,
                  &bFitChromo2WL1, &bFitChromo2WL2, &bFitChromo2WL3,
                  &bFitChromo3WL1, &bFitChromo3WL2, &bFitChromo3WL3};
  // The index gives both numbers of the label: k = 5 yields 5 / 3 + 1 = 2 and 5 % 3 + 1 = 3, so
  // bFitChromo2WL3, which is also the sixth pointer. The order of fits has to keep to this scheme.
  for (int k = 0; k < 9; ++k) {
    ParamLine fit = Fl(Indexed("bFitChromo%dWL", k / 3 + 1) + std::to_string(k % 3 + 1), *fits[k]);
    l.push_back(k == 0 ? ReuseIf(fit, "bFitChromo1WL1") : fit);
  }
  l.push_back(Act(WavelengthsEntered));
  return l;
}
const Lines kSpectra = SpectraLines();
// The first label must match the one given to Presence in kHybridFamily, as it is what identifies
// the segment in the file.
const Lines kThirdSegment = {
    Range(IntT("resolution c(s) #3", nMCDspecies3), 0, kMaxSegmentPoints),
    F("MCDsmin3", MCDsmin3),
    F("MCDsmax3", MCDsmax3),
    Fl("MCDlinlog3", MCDlinlog3),
    F("ff0 c(s) #3", MCDff03),
    Fl("MCDfitff03", MCDfitff03),
};
// In a file without these lines the regularisation is off, the tolerance is 0.01 and the s range
// is 0.3 to 10.
const Lines kTotalConcentration = {
    Missing(Fl("bWithMultWLTotalConcReg", bWithMultWLTotalConcReg), 0),
    Missing(Fl("bAutoAdjustWLTotalConcRegAlpha", bAutoAdjustWLTotalConcRegAlpha), 0),
    Missing(D("dMultiWLTotalConcRegAlpha", dMultiWLTotalConcRegAlpha), 0),
    Missing(E("dMultiWLTotalConc1", dMultiWLTotalConc1), 0),
    Missing(E("dMultiWLTotalConc2", dMultiWLTotalConc2), 0),
    Missing(E("dMultiWLTotalConc3", dMultiWLTotalConc3), 0),
    Missing(Fl("bAutoAdjustWLTotalConcTolerance", bAutoAdjustWLTotalConcTolerance), 0),
    Missing(D("dMultiWLTotalConcTolerance", dMultiWLTotalConcTolerance), 0.01),
    Missing(Fl("bTotalConcConstraintRelative", bTotalConcConstraintRelative), 0),
    Missing(F("fMultiWLTotalConcSMIN", fMultiWLTotalConcSMIN), 0.3),
    Missing(F("fMultiWLTotalConcSMAX", fMultiWLTotalConcSMAX), 10),
};
// The defaults leave all the options off, with an s range of 0 to 100, 0.73 for the alternative
// value and 1.0155 for HDExchangeMax.
const Lines kPartialSpecificVolume = {
    Missing(Fl("bVaryVBAR", bVaryVBAR), 0),
    Missing(F("fVaryVBARSmin", fVaryVBARSmin), 0),
    Missing(F("fVaryVBARSmax", fVaryVBARSmax), 100),
    Missing(F("VBAR20alt", VBAR20alt), 0.73),
    Missing(Fl("bVaryVBAR20alt", bVaryVBAR20alt), 0),
    Missing(Fl("bUseVBAR20alt", bUseVBAR20alt), 0),
    Missing(Fl("bInvariantParticleVBARoverwrite", bInvariantParticleVBARoverwrite), 0),
    Missing(F("HDExchangeMax", HDExchangeMax), 1.0155),
};
// The order of the actions matters. The species lists are rebuilt only after the third segment has
// been read or set to zero, and the experiments' storage comes last because it needs both the new
// lists and the fluorophores.
const Lines kHybridFamily = {
    Act(CreateFluorophoreSet),
    Group(kHybridHead),
    When(Group(kSpectra), HasSpectra),
    Presence("resolution c(s) #3", kThirdSegment, NoThirdSegment),
    ReuseAny(Kind(LineKind::Optimiser)),
    Missing(Fl("bMCDfloatSpec1", bMCDfloatSpec1), 0),
    When(Group(kTotalConcentration), HasSpectra),
    When(Group(kPartialSpecificVolume), IsHybrid),
    Act(RebuildSpeciesLists),
    Group(kConcCorrection),
    When(Kind(LineKind::FluorophoreList), IsFluorescence),
    Act(ReallocateExperimentStorage),
};

bool HybridSelected() { return IsHybrid() || bMultiWLContiDisc || bFloMultiContiDisc; }

}  // namespace

ParamBlock HybridBlock() {
  return {"hybrid", HybridSelected, kHybridFamily, nullptr, nullptr, ValidateHybridLinks};
}

}  // namespace paramtables
