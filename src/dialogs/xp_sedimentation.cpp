// Experiment parameters of sedimentation velocity, electrophoresis, sedimentation equilibrium,
// multi-speed equilibrium and light scattering: their templates, the fields they add to the
// shared ones and the first reading after OK.
#include "dialogs/xp_run.h"
#include "experiment/experiment.h"

namespace {

// The H-D exchange fields borrow the seventh spectral-change link and give it back.
void PrepareDeuterium(XPRun& r) {
  // Both contents are saved before the next lines overwrite them; ReadDeuterium puts them back
  // from the same run.
  r.keptRedirSpec7Ch = r.b.RedirSpecChange7Ch;
  r.keptRedirSpec7Edit = r.b.RedirSpecChange7Edit;
  r.b.RedirSpecChange7Ch = Checked(r.x->bWithHDExchange);
  SetNumber(r.b.RedirSpecChange7Edit, "%.4f", double(r.x->HDExchangeDmolfract));
}

// Needs PrepareDeuterium to have run on this XPRun, or the empty defaults would land in the link
// fields. The experiment takes its values first, since the restore overwrites them.
void ReadDeuterium(XPRun& r) {
  r.x->bWithHDExchange = r.b.RedirSpecChange7Ch != 0;
  r.x->HDExchangeDmolfract = XPValue(r.b.RedirSpecChange7Edit);
  r.b.RedirSpecChange7Ch = r.keptRedirSpec7Ch;
  SetField(r.b.RedirSpecChange7Edit, r.keptRedirSpec7Edit);
}

}  // namespace

// Loads the type's values into buffer fields that other experiment types use for other things, and
// returns the template id. SedimentationFirstReading must branch on the same types to read them
// back.
int SedimentationPrepare(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  switch (x.ExperimentType) {
    case DLS:
      SetNumber(b.pathlengthEdit, "%f", x.DLSCoherenceAreas);
      // The two checks form a pair: exactly one starts set, intensity in the first and field in
      // the second.
      b.GilbertSwCh = Checked(!x.bIsFieldACF);
      b.GilbertPopCh = Checked(x.bIsFieldACF);
      return 694;
    case MULTISEDEQ:
      PrepareDeuterium(r);
      return 692;
    case SEDEQUILIBRIUM:
      PrepareDeuterium(r);
      return 693;
    default:
      b.MwIsoCh = Checked(x.bContainsNoBackdiffusion);
      b.ITCTitrateBintoACh = Checked(x.bPartialBoundaryFit);
      SetNumber(b.ITCTripleIniCtoBRatioEdit, "%.2f", double(x.PBFsmin));
      SetNumber(b.ITCTripleIniCtoARatioEdit, "%.2f", double(x.PBFsmax));
      PrepareDeuterium(r);
      return 399;
  }
}

void SedimentationFirstReading(XPRun& r) {
  CExperiment& x = *r.x;
  XTransferStruct& b = r.b;
  switch (x.ExperimentType) {
    case DLS:
      x.DLSCoherenceAreas = FieldNumber(b.pathlengthEdit);
      // Converts only when the checked form differs from the one the data have, so confirming an
      // unchanged dialog leaves the data alone.
      if (x.bIsFieldACF && b.GilbertSwCh)
        x.XpDLSConvertFieldToIntensityAutocorrelation();
      else if (!x.bIsFieldACF && b.GilbertPopCh)
        x.XpDLSConvertIntensityToFieldAutocorrelation();
      // Cleared rather than restored, as no earlier contents were kept.
      b.GilbertSwCh = b.GilbertPopCh = 0;
      return;
    case MULTISEDEQ:
    case SEDEQUILIBRIUM:
      ReadDeuterium(r);
      return;
    default:
      ReadDeuterium(r);
      x.bContainsNoBackdiffusion = b.MwIsoCh != 0;
      b.MwIsoCh = 0;  // not an isotherm kind
      x.bPartialBoundaryFit = b.ITCTitrateBintoACh != 0;
      b.ITCTitrateBintoACh = 0;
      x.PBFsmin = XPValue(b.ITCTripleIniCtoBRatioEdit);
      x.PBFsmax = XPValue(b.ITCTripleIniCtoARatioEdit);
      // Limits typed in reverse are put in order: 8.5 and 2 become 2 and 8.5.
      if (x.PBFsmax < x.PBFsmin) std::swap(x.PBFsmin, x.PBFsmax);
      return;
  }
}
