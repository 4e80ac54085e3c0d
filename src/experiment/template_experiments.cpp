// Template experiments: settings copied between records, and synthetic data structures for a
// record without data (grids of radii for velocity and multi-speed scans, of concentrations for
// the isotherm-like kinds and titrations), so that the evaluation code runs on them unchanged.
// Arrays of the target that a copy or the synthetic structures replace are released here, not
// left to the caller; the molar-ratio vector has at least its four entries; scan kinds, which
// have no confidence limits, are not switched to weighting by them.
#include "experiment/template_experiments.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/owned_objects.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "shell/state.h"

using namespace experiment_storage;

namespace {

constexpr float kTemplateMeniscus = 6.2f;  // cm, for a template without meniscus
constexpr float kTemplateBottom = 7.2f;    // cm, for a template without bottom
constexpr float kGridOverhang = 0.01f;     // cm the grid reaches beyond meniscus and bottom
// Close to the square of the angular velocity at 50000 rpm: 50000 · 2π / 60 is about 5236 rad/s,
// squared about 27.4 million. It has to change together with kTemplateRpm.
constexpr double kOmega2tPerSecond = 27415000;  // ω²t per second at the template speed
constexpr float kTemplateRpm = 50000;
constexpr float kTemplateTemperature = 20;  // °C
constexpr float kTemplateWavelength = 100;  // nm
constexpr int kMolarRatioEntries = 4;

// Copies the listed members by plain assignment. One call handles one member type, which is why
// the lists below are grouped by type; a pointer member must not be put in such a list, as both
// records would then hold the same array.
template <class T>
void CopyFields(const CExperiment& from, CExperiment& to, std::initializer_list<T CExperiment::*> fields) {
  for (T CExperiment::*f : fields) to.*f = from.*f;
}

// Both arrays count from 1 and v must hold n entries. For n = 0 one entry is still allocated, but
// its value is not set.
float* Copy(const float* v, int n) {
  float* out = vector(1, std::max(n, 1));
  std::copy(v + 1, v + n + 1, out + 1);
  return out;
}

// Unlike Copy, it also sets the single entry that n = 0 allocates, so no entry is left without a
// value.
float* Filled(int n, float value) {
  float* v = vector(1, std::max(n, 1));
  std::fill(v + 1, v + std::max(n, 1) + 1, value);
  return v;
}

// A null row gives a CVector without data instead of a null pointer; the curves built later still
// receive an object when no abscissa flag is set.
CVector* TemplateRowView(float* row, int n) {
  CVector* v = new CVector();
  if (row) v->UseNRCArray(row, static_cast<unsigned>(n), 1);
  return v;
}

// Sets and layout of the synthetic structures.
enum class TemplateLayout { kScans, kIsotherm, kTitration };

// The three-component test comes first and wins if both tests hold; a model that passes neither
// counts as one component.
int ComponentsOfModel() {
  if (IsThreeComponentInteractingSystem()) return 3;
  if (IsTwoComponentInteractingSystem()) return 2;
  return 1;
}

}  // namespace

// Copies settings and scalar concentrations but none of the injection arrays (ITCinjvol,
// ITCinjconc, ITCcellconc), so the target's injections stay as they are. Does nothing if either
// record is null.
void CopyXpITCParameters(CExperiment* from, CExperiment* to) {
  if (!from || !to) return;
  CopyFields<bool>(*from, *to,
                   {&CExperiment::bBufferCorrectionsMade, &CExperiment::bDataIsOriginal,
                    &CExperiment::bITCTitrateBintoA, &CExperiment::bITCTitrateAintoB,
                    &CExperiment::bITCTitrateCintoAB, &CExperiment::bITCTitrateABintoC,
                    &CExperiment::bITCTitrateBintoAC, &CExperiment::bITCTitrateAintoBC,
                    &CExperiment::bITCTitrateACintoB, &CExperiment::bITCTitrateBCintoA,
                    &CExperiment::bITCTitrateBCintoAC, &CExperiment::bITCTitrateCintoA,
                    &CExperiment::bITCTitrateAintoC, &CExperiment::bITCTitrateBintoC,
                    &CExperiment::bITCTitrateCintoB, &CExperiment::bFitITCSyringConcCorrGlobal,
                    &CExperiment::bFitITCSyringConcCorrLocal, &CExperiment::bFitITCCellConcCorrLocal,
                    &CExperiment::bFitITCCellConcCorrGlobal, &CExperiment::bITCRecalcConcs,
                    &CExperiment::bITCStoredConcs, &CExperiment::bITCUnmixedNeck,
                    &CExperiment::bITCwasSIM, &CExperiment::bITCLocalIncompA,
                    &CExperiment::bITCLocalIncompB, &CExperiment::bITCLocalIncompC,
                    &CExperiment::VaryITCBaseline, &CExperiment::blocalAutoVaryBaseline,
                    &CExperiment::bUseMonteCarloNoise, &CExperiment::bUseMonteCarloResiduals,
                    &CExperiment::bMultiplyWeightSqrtNxN1, &CExperiment::bAllComponentCZero});
  CopyFields<float>(*from, *to,
                    {&CExperiment::ITCTripleIniCtoARatio, &CExperiment::ITCTripleIniCtoBRatio,
                     &CExperiment::ITCTripleIniBtoARatio, &CExperiment::ITCTripleIniCtoBSyringeRatio,
                     &CExperiment::ITCcellvolume, &CExperiment::ITCInicellconc,
                     &CExperiment::ITCsyringconc, &CExperiment::ITCSyringConcCorrFactor,
                     &CExperiment::ITCCellConcCorrFactor, &CExperiment::ITCLocalMaxIncomp,
                     &CExperiment::ITCLocalIncompA, &CExperiment::ITCLocalIncompB,
                     &CExperiment::ITCLocalIncompC, &CExperiment::ITCBaselineSlope,
                     &CExperiment::ITCBaseline, &CExperiment::xBaseline, &CExperiment::fRT,
                     &CExperiment::fAverageTemperature, &CExperiment::fBufferIonizationEnthalpy,
                     &CExperiment::fBufferIonizationHeatCapacity, &CExperiment::fpH,
                     &CExperiment::fCosolventConc, &CExperiment::deltaHapplocal,
                     &CExperiment::nProtonslocal, &CExperiment::logKapplocal});
  CopyFields<int>(*from, *to,
                  {&CExperiment::FitITCLocalIncompA, &CExperiment::FitITCLocalIncompB,
                   &CExperiment::FitITCLocalIncompC, &CExperiment::FitITCBaselineSlope,
                   &CExperiment::VarydeltaHapplocal});
  CopyFields<double>(*from, *to,
                     {&CExperiment::WeightExperiment, &CExperiment::ExperimentalNoise,
                      &CExperiment::MonteCarloNoise, &CExperiment::flocextraweightfact});
}

// Brings the settings of one record into another and leaves its data rows, NDAT and NFILES alone;
// CreateDummyDataStructures can then build rows to match. Both records must exist and must differ:
// arrays of the target are freed before those of the source are read, so a copy onto itself would
// read freed memory.
void CopyXpParametersButNoDataNoPlots(CExperiment* from, CExperiment* to) {
  CExperiment& f = *from;
  CExperiment& t = *to;
  CopyFields<bool>(f, t, {&CExperiment::bPaintFit, &CExperiment::bShowExperiment,
                          &CExperiment::bBufferCorrectionsMade, &CExperiment::bExperimentalInitial,
                          &CExperiment::bConstantInitial, &CExperiment::bFirstIsIni,
                          &CExperiment::bNormalizeSpectroscopyData});
  t.DataType = f.DataType;
  t.ExperimentType = f.ExperimentType;

  // Calibration: one set of its own.
  if (f.CalibNDAT) {
    // The rows are counted by the target's own NFILES, with at least one, because a record without
    // data sets can still hold the single calibration row that this function makes. A source
    // without calibration leaves the target's in place.
    FreeFloatRows(t.ppCalibAnalyteConc, std::max(t.NFILES, 1));
    FreeFloatRows(t.ppCalibSignal, std::max(t.NFILES, 1));
    FreeIVec(t.CalibNDAT);
    // Only set 1 of the source is taken, however many sets it has; the new tables have one row to
    // match.
    const int n = f.CalibNDAT[1];
    t.CalibNDAT = ivector(1, 1);
    t.CalibNDAT[1] = n;
    t.ppCalibAnalyteConc = NewTable<float>(1);
    t.ppCalibSignal = NewTable<float>(1);
    if (f.ppCalibAnalyteConc && f.ppCalibAnalyteConc[1])
      t.ppCalibAnalyteConc[1] = Copy(f.ppCalibAnalyteConc[1], n);
    if (f.ppCalibSignal && f.ppCalibSignal[1]) t.ppCalibSignal[1] = Copy(f.ppCalibSignal[1], n);
  }

  // Scan headers: the conditions of each scan.
  if (!f.pAllParams || f.NFILES < 1) {
    // A source without scan headers also removes those of the target, so that no conditions from
    // an earlier experiment remain and serve as the pattern for synthetic scans.
    delete[] t.pAllParams;
    t.pAllParams = nullptr;
  } else if (!t.pAllParams) {
    // Headers already in the target are kept unchanged; copies are made only where there are none.
    // The array has NFILES + 1 elements because it is indexed from 1, and the parentheses zero it,
    // so the fields not copied below, such as Meniscus and commentline, are 0.
    t.pAllParams = new XLAPARAMETER[f.NFILES + 1]();
    for (int i = 1; i <= f.NFILES; ++i) {
      const XLAPARAMETER& a = f.pAllParams[i];
      XLAPARAMETER& b = t.pAllParams[i];
      b.cell = a.cell;
      b.Temperature = a.Temperature;
      b.Omega = a.Omega;
      b.ElapsedSeconds = a.ElapsedSeconds;
      b.OmegaSquareT = a.OmegaSquareT;
      b.RealTime = a.RealTime;
      b.Accelerationdwdt = a.Accelerationdwdt;
      b.AccelerationTime = a.AccelerationTime;
      b.Wavelength = a.Wavelength;
      b.nAverages = a.nAverages;
      b.nPoints = a.nPoints;
      b.ScanType = a.ScanType;
      b.couldreadftime = a.couldreadftime;
    }
  }

  CopyXpITCParameters(from, to);
  t.ITCsyingeconcIniRef = f.ITCsyingeconcIniRef;
  t.QFluorescenceRatio = f.QFluorescenceRatio;

  CopyFields<bool>(f, t, {&CExperiment::bAIsAbzissa, &CExperiment::bBIsAbzissa,
                          &CExperiment::bCIsAbzissa, &CExperiment::bPlotIsothermInLogUnits,
                          &CExperiment::bSwIsothermAInvisible, &CExperiment::SurfCompBindFreeA,
                          &CExperiment::SurfCompBindFreeB, &CExperiment::SurfCompBindFreeC});
  CopyFields<float>(f, t, {&CExperiment::IsothermCMin, &CExperiment::IsothermCMax,
                           &CExperiment::IsothermLogCMin, &CExperiment::IsothermLogCMax,
                           &CExperiment::IsothermYMin, &CExperiment::IsothermYMax,
                           &CExperiment::IsothermLogYMin, &CExperiment::IsothermLogYMax});
  CopyFields<int>(f, t, {&CExperiment::PCIsoNComp, &CExperiment::PCIsoNSpec});

  CopyFields<float>(f, t, {&CExperiment::fBufferDensity, &CExperiment::fBufferViscosity,
                           &CExperiment::fBufferRelativeViscosity, &CExperiment::VBAR,
                           &CExperiment::INIEXTRADISTFACT, &CExperiment::FitLeftLim,
                           &CExperiment::FitRightLim, &CExperiment::Meniscus, &CExperiment::Bottom,
                           &CExperiment::xConcentrationFactor, &CExperiment::Pathlength,
                           &CExperiment::fmaxStretch, &CExperiment::PBFsmin, &CExperiment::PBFsmax});
  CopyFields<bool>(f, t, {&CExperiment::bBufferStandardConditionsWarned,
                          &CExperiment::bContainsNoBackdiffusion, &CExperiment::bNoLimitError,
                          &CExperiment::bCorrectRotorStretchTI, &CExperiment::bCorrectRotorStretchMC,
                          &CExperiment::bPartialBoundaryFit});
  CopyFields<int>(f, t, {&CExperiment::IniPolOrder, &CExperiment::iStretchRefSet,
                         &CExperiment::imaxStretch});
  t.Centerpiece = f.Centerpiece;
  t.Rotor = f.Rotor;

  CopyFields<float>(f, t, {&CExperiment::xExtinctionCoeffA, &CExperiment::xExtinctionCoeffB,
                           &CExperiment::xExtinctionCoeffC, &CExperiment::MAXMENISCUS,
                           &CExperiment::MINMENISCUS, &CExperiment::MAXBOTTOM,
                           &CExperiment::MINBOTTOM, &CExperiment::fFitAbsTotal,
                           &CExperiment::nFitTotal});
  CopyFields<bool>(f, t, {&CExperiment::bVaryExtinctionCoeffA, &CExperiment::bVaryExtinctionCoeffB,
                          &CExperiment::bVaryExtinctionCoeffC, &CExperiment::bMenBotConstraintWarned});
  CopyFields<int>(f, t, {&CExperiment::iCommonGridLeftLimInd, &CExperiment::iCommonGridRightLimInd});

  CopyFields<bool>(f, t, {&CExperiment::blocalFitTimeIndepNoise, &CExperiment::blocalFitRINoise,
                          &CExperiment::blocalVaryMeniscus, &CExperiment::blocalVaryBottom,
                          &CExperiment::blocalVaryMeniscusWarned});

  // Only the choice of species and the number of points are copied, not the curves.
  // AllocateVisualizeFree makes the arrays for the target from nVisualizePoints and the fit
  // limits, and for a titration with data takes the count from NDAT[1] instead.
  CopyFields<bool>(f, t, {&CExperiment::VisualizeA, &CExperiment::VisualizeB, &CExperiment::VisualizeC,
                          &CExperiment::VisualizeAB, &CExperiment::VisualizeABB,
                          &CExperiment::VisualizeABBB, &CExperiment::VisualizeAABB,
                          &CExperiment::VisualizeAAB, &CExperiment::VisualizeAA,
                          &CExperiment::VisualizeBB, &CExperiment::VisualizeAAAA,
                          &CExperiment::VisualizeABC, &CExperiment::VisualizeBA,
                          &CExperiment::VisualizeBAB, &CExperiment::VisualizeAC,
                          &CExperiment::VisualizeCB, &CExperiment::VisualizeBC,
                          &CExperiment::VisualizeBCB, &CExperiment::VisualizeCA,
                          &CExperiment::VisualizeCAC, &CExperiment::VisualizeBAC,
                          &CExperiment::VisualizeCAB, &CExperiment::VisualizeSyringe});
  t.nVisualizePoints = f.nVisualizePoints;

  // Needs both source arrays; otherwise, and for other data types, the target keeps its own. The
  // old pair is released first because the two pointers are overwritten next.
  if ((f.DataType == FLUORQUENCHISOTHERM || f.DataType == ANISOTROPISOTHERM) && f.pSpectralChanges &&
      f.piFitSpectralChanges) {
    t.ReleaseSpectralChanges();
    t.pSpectralChanges = vector(1, NMAXSpectralChanges);
    t.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
    for (int k = 1; k <= NMAXSpectralChanges; ++k) {
      t.pSpectralChanges[k] = f.pSpectralChanges[k];
      t.piFitSpectralChanges[k] = f.piFitSpectralChanges[k];
    }
  }
  t.SpecDataModel = f.SpecDataModel;
  t.bNoIsothermAveragingForSpectroscopy = f.bNoIsothermAveragingForSpectroscopy;
  t.bAnisotropyIsothermAveraging = f.bAnisotropyIsothermAveraging;

  CopyFields<int>(f, t, {&CExperiment::XPMAXSEDREACT, &CExperiment::XPMAXSEDREACTCOMPONENTS,
                         &CExperiment::XPNSEDREACTSPECIES, &CExperiment::XPNSEDREACTCOMPONENTS,
                         &CExperiment::XPCurrentComponent});

  CopyFields<bool>(f, t, {&CExperiment::bUseMonteCarloNoise, &CExperiment::bUseMonteCarloResiduals,
                          &CExperiment::bWithHDExchange, &CExperiment::bConcCorrectionLocalAllowed,
                          &CExperiment::bFitDLSCoherenceAreas, &CExperiment::bIsFieldACF});
  t.MonteCarloNoise = f.MonteCarloNoise;
  t.HDExchangeDmolfract = f.HDExchangeDmolfract;
  t.DLSCoherenceAreas = f.DLSCoherenceAreas;
}

// Replaces the record's data by synthetic sets in a fixed order: choose the layout, save what is
// needed from the old data, release it, allocate the tables, fill each set, then set limits and
// display ranges. False is returned only before the first release, so a refused call leaves the
// record as it was. ca, cb and cc may be null; otherwise they count from 1 and hold npts entries.
bool CExperiment::CreateDummyDataStructures(int nfiles, long npts, float* ca, float* cb, float* cc) {
  // The upper bound keeps n + 1, used for sizes below, well within int.
  if (npts < 1 || npts > INT_MAX / 2) return false;
  const int n = static_cast<int>(npts);

  // Number of sets and layout by type and data type; other combinations are refused.
  TemplateLayout layout = TemplateLayout::kIsotherm;
  int sets = 1;
  // Kept in locals until the request is accepted; kinds that do not set them below carry on with
  // the record's present values.
  int components = PCIsoNComp, species = PCIsoNSpec;
  const EXPERIMENTTYPE type = ExperimentType;
  const DATATYPE kind = DataType;
  if (type == SPRSOLCOMP && kind == SURFCOMPISOTHERM) {
    components = 2;
  } else if (type == SURFBIND && kind == SURFTITRATION) {
    components = 2;
  } else if ((type == FLUORESCENCEBIND && kind == FLUORQUENCHISOTHERM) ||
             (type == ANISOTROPY && kind == ANISOTROPISOTHERM)) {
    components = ComponentsOfModel();
  } else if (type == ISOTHERM && (kind == GILBERTPOPISO || kind == SWCOMPLEXISOTHERM)) {
    // The present number of sets is the fallback for a model with neither two nor three
    // components; for a record without sets it is 0, and the request is refused below.
    sets = NFILES;
    if (IsTwoComponentInteractingSystem()) {
      components = 2, species = 2, sets = 2;
    } else if (IsThreeComponentInteractingSystem()) {
      components = 3, species = 2, sets = 3;
    }
  } else if (type == ISOTHERM && kind == PPOPISOTHERM) {
    components = ComponentsOfModel();
    // One set for each macroscopic species of the model, so species and sets are the same number
    // here.
    species = InteractingModelMacroscopicSpeciesNumber;
    sets = species;
  } else if (type == ISOTHERM) {
    components = ComponentsOfModel();
  } else if (type == ITC && kind == TITRATION) {
    layout = TemplateLayout::kTitration;
  } else if ((type == SEDVELOCITY || type == MULTISEDEQ) && kind == ABSORBANCE) {
    layout = TemplateLayout::kScans;
    // The only layout in which nfiles counts; elsewhere the number of sets follows from the kind
    // and the model.
    sets = nfiles;
  } else {
    return false;
  }
  if (sets < 1) return false;
  const bool scans = layout == TemplateLayout::kScans;

  // Working concentrations: the given ones or 1, 2, ..., npts.
  std::vector<float> conc[3];
  float* given[3] = {ca, cb, cc};
  for (int c = 0; c < 3; ++c) {
    conc[c].resize(static_cast<size_t>(n) + 1);
    // Without given values, npts = 3 yields 1, 2, 3. The copy is made before the release below, so
    // the arguments may point into rows of this same record.
    for (int j = 1; j <= n; ++j) conc[c][static_cast<size_t>(j)] = given[c] ? given[c][j] : static_cast<float>(j);
  }

  // What the record held goes; the first scan header is the pattern of the new ones.
  // (Headers exist only for at least one scan: loaded, or copied by
  // CopyXpParametersButNoDataNoPlots from an experiment with scans.)
  const bool withPattern = scans && pAllParams;
  // Copied by value now, because the header array may be gone once the old data are released.
  XLAPARAMETER pattern{};
  if (withPattern) pattern = pAllParams[1];
  // Remembered here because CalibNDAT no longer tells, after the release, whether the record had a
  // calibration; the rebuild below depends on it.
  const bool calibrated = type == ISOTHERM && CalibNDAT;
  if (NFILES > 0) {
    FreeData();
  } else {
    ReleaseScanData();
    if (calibrated) {
      // A record without sets holds at most the one calibration row made by
      // CopyXpParametersButNoDataNoPlots, hence the count 1. For types other than ISOTHERM this
      // branch does not touch the calibration.
      FreeFloatRows(ppCalibAnalyteConc, 1);
      FreeFloatRows(ppCalibSignal, 1);
      FreeIVec(CalibNDAT);
    }
  }
  ReleaseLocalConcentrations();
  ReleaseFitLimitIndices();
  ReleaseStretch();
  // An isotherm that had a calibration gets tables with a slot for each new set and 0 points in
  // each; the old calibration values are not carried over.
  if (type == ISOTHERM && calibrated) {
    CalibNDAT = ivector(1, sets);
    std::fill(CalibNDAT + 1, CalibNDAT + sets + 1, 0);
    ppCalibAnalyteConc = NewTable<float>(sets);
    ppCalibSignal = NewTable<float>(sets);
  }
  PCIsoNComp = components;
  PCIsoNSpec = species;
  if (type == FLUORESCENCEBIND) bDataIsOriginal = true;
  if (type == ANISOTROPY) bAnisotropyIsothermAveraging = true;

  // Has to follow the releases above, and precede the loop below, which writes to the per-set
  // tables at indices 1 to sets.
  AllocateSetTables(*this, sets);
  if (!scans) {
    // Scan headers belong to the scan layout alone; for the other kinds the pointer is set to null
    // so that code testing pAllParams sees no scans.
    delete[] pAllParams;
    pAllParams = nullptr;
  }
  std::snprintf(pDataDirectory, kPathChars, "%s", TEMPPATH.c_str());
  pLocalConcentrations = Filled(4, 0);
  pLocalExtraConcs = Filled(NEXTRACONCS, 0);
  ppMultiLocalConcentrations = experiment_loading::FilledMatrix(sets, 8, 0);
  ppMultiLocalExtraConcs = experiment_loading::FilledMatrix(sets, NEXTRACONCS, 0);
  // The larger of the two counts: 2 sets give 4 entries, 6 sets give 6.
  ABCMolarRatios = Filled(std::max(sets, kMolarRatioEntries), 0);
  if (layout == TemplateLayout::kTitration) {
    // The injection arrays have one entry more than there are data points: 20 points give entries
    // 1 to 21.
    ITCinjvol = Filled(n + 1, 0);
    ITCinjconc = Filled(n + 1, 0);
    ITCcellconc = Filled(n + 1, 0);
  }
  // These tables serve the concentration-based layouts, titrations included; the scan branch of
  // the loop never fills them.
  if (!scans) {
    for (float*** rows : {&ppCAData, &ppCBData, &ppCCData, &ppPrettyCAData, &ppPrettyCBData,
                          &ppPrettyCCData, &ppPrettyFit, &ppADataConfidenceLimitUp,
                          &ppADataConfidenceLimitDown})
      *rows = NewTable<float>(sets);
    PrettyNDAT = ivector(1, sets);
    ppCXPretty = NewTable<CVector>(sets);
  }

  // Radii of the scan kinds: 0.01 cm before the meniscus to 0.01 cm beyond the bottom.
  if (scans) {
    // Exactly 0 means not set; any other value, including one copied from a template, is kept and
    // determines the radii.
    if (Meniscus == 0) Meniscus = kTemplateMeniscus;
    if (Bottom == 0) Bottom = kTemplateBottom;
  }
  const float r0 = Meniscus - kGridOverhang;
  // With 6.2, 7.2 and n = 103, dr is 1.02 / 102 = 0.01 and the radii run from 6.19 to 7.21. A
  // single point gets step 0, which avoids a division by zero and puts it at r0.
  const float dr = n > 1 ? (Bottom - Meniscus + 2 * kGridOverhang) / static_cast<float>(n - 1) : 0.0f;

  for (int i = 1; i <= sets; ++i) {
    ppDataFileNames[i] = new char[kFileNameChars]();
    std::snprintf(ppDataFileNames[i], kFileNameChars, "dummy%d.0", i);
    NDAT[i] = n;
    // The sets are created in time order, so the order table is the identity.
    CTIMEORDER[i] = i;
    ppAData[i] = Filled(n, 0);
    if (scans) {
      ppRData[i] = vector(1, n);
      for (int j = 1; j <= n; ++j) ppRData[i][j] = r0 + static_cast<float>(j - 1) * dr;
      ppADataRef[i] = Filled(n, 0);
      // Zeroed first, so the fields that the two branches leave out stay 0, for example
      // AccelerationTime when a pattern is used.
      XLAPARAMETER h{};
      std::snprintf(h.commentline, sizeof h.commentline, "synthetic");
      // With a pattern, every synthetic scan gets the same conditions, including the same elapsed
      // time and ω²t; the times do not advance from scan to scan.
      if (withPattern) {
        h.cell = pattern.cell;
        h.Temperature = pattern.Temperature;
        h.Omega = pattern.Omega;
        h.ElapsedSeconds = pattern.ElapsedSeconds;
        h.OmegaSquareT = pattern.OmegaSquareT;
        h.RealTime = pattern.RealTime;
        h.Accelerationdwdt = pattern.Accelerationdwdt;
        h.Wavelength = pattern.Wavelength;
        h.nAverages = pattern.nAverages;
        h.nPoints = pattern.nPoints;
        h.ScanType = pattern.ScanType;
        h.couldreadftime = pattern.couldreadftime;
        h.Meniscus = pattern.Meniscus;
      } else {
        h.cell = 1;
        h.Temperature = kTemplateTemperature;
        h.Omega = kTemplateRpm;
        // Without a pattern, scan i is placed i seconds into the run, at constant speed: scan 3
        // gets 3 s and ω²t = 82245000.
        h.ElapsedSeconds = i;
        h.OmegaSquareT = i * kOmega2tPerSecond;
        h.RealTime = h.ElapsedSeconds;
        h.Wavelength = kTemplateWavelength;
        h.nAverages = 1;
        h.Meniscus = kTemplateMeniscus;
        h.nPoints = n;
        h.ScanType = 'R';
        h.couldreadftime = 0;
      }
      pAllParams[i] = h;
      // The scan branch ends here, leaving the remaining rows of the set to this call; the code
      // below the continue applies to concentration-based layouts only and would index tables that
      // were not made for scans.
      FinishSetRows(*this, i, true);
      continue;
    }

    if (layout == TemplateLayout::kTitration) {
      ppRData[i] = vector(1, n);
      ppADataRef[i] = vector(1, n);
      // The injection number serves as the x value and is also stored as the reference data: 1, 2,
      // ..., n in both.
      for (int j = 1; j <= n; ++j) ppRData[i][j] = ppADataRef[i][j] = static_cast<float>(j);
    }
    // Each set receives its own copy of the same concentrations, so the rows can be changed or
    // freed set by set.
    ppCAData[i] = Copy(conc[0].data(), n);
    ppCBData[i] = Copy(conc[1].data(), n);
    ppCCData[i] = Copy(conc[2].data(), n);
    // The smooth curve uses the data grid itself, so PrettyNDAT equals NDAT and the calculated
    // curve has a value at each data point.
    ppPrettyCAData[i] = Copy(conc[0].data(), n);
    ppPrettyCBData[i] = Copy(conc[1].data(), n);
    ppPrettyCCData[i] = Copy(conc[2].data(), n);
    PrettyNDAT[i] = n;
    // The data are all 0, so the limits are plus and minus the noise: a noise of 0.01 gives 0.01
    // and -0.01.
    ppADataConfidenceLimitUp[i] = Filled(n, static_cast<float>(ExperimentalNoise));
    ppADataConfidenceLimitDown[i] = Filled(n, static_cast<float>(-ExperimentalNoise));
    ppPrettyFit[i] = Filled(n, 0);
    ppAFit[i] = Filled(n, 0);
    ppAFittmp[i] = Filled(n, 0);
    ppARes[i] = Filled(n, 0);
    // The flags are tried in the order A, B, C and the first one set decides. The same order is
    // used for the smooth grid and for the display range below, and has to stay the same in all
    // three. With no flag set, x is null and the vectors stay empty.
    float* x = bAIsAbzissa ? ppCAData[i] : bBIsAbzissa ? ppCBData[i] : bCIsAbzissa ? ppCCData[i] : nullptr;
    float* px = bAIsAbzissa   ? ppPrettyCAData[i]
                : bBIsAbzissa ? ppPrettyCBData[i]
                : bCIsAbzissa ? ppPrettyCCData[i]
                              : nullptr;
    ppCX[i] = TemplateRowView(x, n);
    ppCXPretty[i] = TemplateRowView(px, n);
    ppCY[i] = TemplateRowView(ppAData[i], n);
    // The fit curve is drawn from ppPrettyFit over the smooth grid, not from ppAFit, which holds
    // the fit at the data points.
    ppCYFit[i] = TemplateRowView(ppPrettyFit[i], n);
    ppCYRes[i] = TemplateRowView(ppARes[i], n);
    // Data and residual curves are built on the same x vector ppCX[i]; replacing or deleting it
    // affects both.
    ppCurves[i] = new CCurve(ppCX[i], ppCY[i]);
    ppFitCurves[i] = new CCurve(ppCXPretty[i], ppCYFit[i]);
    ppResCurves[i] = new CCurve(ppCX[i], ppCYRes[i]);
  }

  // Fit range, stretch range and boundary range all start as the whole row, points 1 to n.
  for (int i = 1; i <= sets; ++i) {
    pFitLeftLimInd[i] = pStretchFitLeftLimInd[i] = iVelBoundMin[i] = 1;
    pFitRightLimInd[i] = pStretchFitRightLimInd[i] = iVelBoundMax[i] = n;
  }

  if (type == FLUORESCENCEBIND && kind == FLUORQUENCHISOTHERM) {
    // Keeps an unaltered copy of the signal as the reference; for this kind there is a single set,
    // so row 1 is the whole of it.
    ppADataRef[1] = Copy(ppAData[1], n);
    bDataIsOriginal = true;
    bNoIsothermAveragingForSpectroscopy = true;
  }
  if (kind == ANISOTROPISOTHERM) bAnisotropyIsothermAveraging = true;
  // Spectral changes already present, such as those copied from a template, are kept; otherwise
  // both arrays are made together, with all values 0 and nothing marked for fitting.
  if ((kind == ANISOTROPISOTHERM || kind == FLUORQUENCHISOTHERM) && !pSpectralChanges) {
    pSpectralChanges = Filled(NMAXSpectralChanges, 0);
    piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
    std::fill(piFitSpectralChanges + 1, piFitSpectralChanges + NMAXSpectralChanges + 1, 0);
  }

  if (!scans) {
    const float* abscissa = bAIsAbzissa ? ppCAData[1] : bBIsAbzissa ? ppCBData[1] : bCIsAbzissa ? ppCCData[1] : nullptr;
    if (abscissa) {
      // The range is read from the first and last points, not searched for, so given
      // concentrations must be in ascending order for the minimum to lie below the maximum. The
      // fields for the logarithmic plot receive the same concentrations, not their logarithms.
      // Without an abscissa the old range stays.
      IsothermLogCMin = IsothermCMin = abscissa[1];
      IsothermLogCMax = IsothermCMax = abscissa[n];
    }
    IsothermLogYMin = 1;
    IsothermLogYMax = 10;
    bWeightWithDataConfidenceLimit = true;
    // The full width between the two limits set above: a noise of 0.01 gives 0.01 - (-0.01) =
    // 0.02.
    DataConfidenceLimitAverage = static_cast<float>(2 * ExperimentalNoise);
    xBaseline = 0;
    // Synthetic data contain no baseline or systematic noise, so the local baseline and noise fits
    // that a template may have switched on are turned off.
    blocalAutoVaryBaseline = blocalFitRINoise = blocalFitTimeIndepNoise = false;
  }
  return true;
}
