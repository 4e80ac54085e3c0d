// Run driver of the Lamm solver: load-flag checks, rotor-speed history, method and grid choice,
// initial loading, the analytic no-diffusion paths, the time evolution with its retries under
// more robust settings, and the accumulation of the temporary rows into the caller's rows.
//
// Rules of the run, with their reasons:
// - The refused D = 0 combinations (concentration-dependent models, inhomogeneous solvent) and a
//   no-diffusion solution refused under a speed schedule return code 4, not 0: no scan was
//   written, so the caller must not take the rows as valid.
// - Every retry clamps its grid size to the grid limits before the grid is built (a size of 0
//   from a run whose automatic grid size never ran would otherwise leave no vectors), and an
//   attempt without allocated vectors returns code 1 and never writes through them.
// - A run with neither method chosen (both method flags cleared, automatic choice off) returns
//   code 4, as the other refused settings do, and never reports success without any scan.
// - Every evolution is checked for soundness whenever a scan is due (solution_check.cpp): an
//   unsound one is a discretisation failure, so the retries run and, when all fail, the run
//   returns code 2, never scans that are plainly wrong.
// - A moving-hat retry whose scans stand leaves the method flags on the moving hat; they return
//   to Claverie only when the retry failed (and the next retry needs them).
// - Such a switch of method is never silent: CLbSwitchedToMovingHat tells the run's caller, and
//   its message is shown once per command (ForgetLammRunReports).
#include <atomic>
#include <cmath>
#include <cstring>

#include "experiment/scan_file.h"
#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
#include "lamm/step_hold.h"
#include "lamm/text_format.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/regrid.h"
#include "numeric/state.h"
#include "platform/backend.h"

namespace {
// Messages shown once per command (any thread may run the solver): the switch to the moving
// hat, the flotation outflow that an inhomogeneous solvent cannot take.
std::atomic<bool> gMethodSwitchReported{false};
std::atomic<bool> gFlotationOutflowReported{false};
constexpr double kSlowAccelerationLow = 0.0001;  // rpm/s
constexpr double kSlowAccelerationHigh = 150;    // rpm/s
constexpr double kTinyValue = 1e-100;
constexpr double kHugeValue = 1e100;
}  // namespace

int CLammIdeal::CLRunSedimentation() {
  LammEdgeBlend blend(*this);  // near a held cell's edge: blended with the neighbours' runs
  return blend.Finish(CLRunOneDiscretisation());
}

int CLammIdeal::CLRunOneDiscretisation() {
  if (bCLDebugArrays) CLDebugFileWrite(nullptr);
  if (bExpIniDist || bTestGeometry || bLammLinear || bExternalLoad || bConstantForceLamm) {
    ErrorMessage("can't do special geometries in CLammIdeal", 0);
    return kLammInvalidSettings;
  }
  if (!bCLSimParamsLoadOK) {
    ErrorMessage(bCLSimParamsLoadMeniscusOK
                     ? "invalid geometry or s, D parameters loaded in CLammIdeal"
                     : "meniscus or bottom parameters in conflict with fitting limits in CLammIdeal",
                 0);
    static const char* const kReasons[] = {nullptr, "meniscus or bottom <= 0 loaded in CLammIdeal",
                                           "c0 < 0 loaded in CLammIdeal",
                                           "diffcoeff < 0 loaded in CLammIdeal"};
    if (CLParamsLoadErrorType >= 1 && CLParamsLoadErrorType <= 3)
      ErrorMessage(kReasons[CLParamsLoadErrorType], 0);
    return kLammInvalidSettings;
  }
  struct FlagCheck {
    bool CLammIdeal::*flag;
    const char* message;
    int code;
  };
  static const FlagCheck kChecks[] = {
      {&CLammIdeal::bCLOutputParamsLoadOK, "invalid output parameters loaded in CLammIdeal",
       kLammInvalidSettings},
      {&CLammIdeal::bCLGlobalModelLoadOK, "model not set properly in CLammIdeal",
       kLammInvalidSettings},
      {&CLammIdeal::bCLLammDiscLoadOK, "Lamm discretization parameters not loaded in CLammIdeal",
       kLammInvalidSettings},
      {&CLammIdeal::bCLSelfAssocLoadOK,
       "self-association parameters not loaded properly in CLammIdeal", kLammInvalidSettings},
      {&CLammIdeal::bCLNonidLoadOK, "non-ideality parameters not loaded properly in CLammIdeal",
       kLammNonidealSettings},
  };
  for (const FlagCheck& c : kChecks) {
    if (!(this->*c.flag)) {
      ErrorMessage(c.message, 0);
      return c.code;
    }
  }
  if (CLbRampOmega && CLbCheckRotorAcceleration) {
    const double a = pXLADataToSimulate[FileOfPosition(1)].Accelerationdwdt;
    if (a > kSlowAccelerationLow && a < kSlowAccelerationHigh) {
      ErrorMessage("too slow rotor acceleration", 0);
      BKBINTERRUPT = true;
      return kLammSlowAcceleration;
    }
  }

  CLbSwitchedToMovingHat = false;
  CLCalculateRotorSpeedProfile();
  CLSelectLammAlgorithm();
  HoldLammMethod(*this);
  CLAdjustRampdt();
  CLSetGridSize();
  if (!CLitervecalloc) return kLammNoVectors;
  CLInitializeConcentrations();

  if (CLDiffcoeff == 0) {
    if (CLbSelfAssociation || CLbNonIdealInteract) {
      ErrorMessage("D = 0 or s = 0 models are not implemented yet for concentration dependent "
                   "sedimentation models",
                   0);
      return kLammInvalidSettings;
    }
    if (CLSedcoeff == 0) {
      CLbNoSed = true;
      if (!CLSimulateNoSedNoDiff()) return kLammInvalidSettings;
    } else {
      CLbNoSed = false;
      if (CLbInhomogeneousSolvent && !CLbCompressibleSolvent) {
        ErrorMessage("D = 0 or s = 0 models are not implemented yet for inhomogeneous solvent", 0);
        return kLammInvalidSettings;
      }
      if (!CLSimulateNoDiff()) return kLammInvalidSettings;
    }
  } else {
    CLbNoSed = false;
    int code = CLSimulateLamm();
    if (code == 0 && (CLDiscretizationError || CLTriDiagError)) code = CLRetryFailedEvolution();
    CLAddTemporaryRows();
    if (code != 0) return code;
  }
  if (CLDiscretizationError) return kLammDiscretization;
  if (CLTriDiagError) return kLammTriDiag;
  return kLammOK;
}

int CLammIdeal::CLRetryFailedEvolution(const std::function<int()>& evolve) {
  auto failed = [this] { return CLDiscretizationError != 0 || CLTriDiagError != 0; };
  // Every retry starts from scratch on the grid it was given.
  auto attempt = [this, &evolve]() -> int {
    if (!CLitervecalloc) return kLammNoVectors;
    if (bCLDebugArrays) {
      CLErrorString = PrintfText("\nretry with the %s on %d nodes",
                                 CLbMovingGrid ? "moving hat" : "Claverie grid", CLnGridSize);
      CLDebugFileWrite(CLErrorString.c_str());
    }
    CLCalculateRotorSpeedProfile();
    CLAdjustRampdt();
    CLInitializeConcentrations();
    return evolve ? evolve() : CLSimulateLamm();
  };
  if (!failed()) return 0;
  RetryHeldLammRun();
  if (CLbSelfAssociation || CLbNonIdealInteract) {
    CLbCNNfixF1Instability = true;
    CLChangeNGrid(CLClampGridSize(std::floor(CLfMinClaverieGridSize)));
    const int code = attempt();
    CLbCNNfixF1Instability = false;
    return code;
  }
  const bool savedLowLimCutOff = CLbWithLowLimCutOffIfPossible;
  CLbWithLowLimCutOffIfPossible = false;
  // 1: same method and grid, without the lower cut-off.
  int code = attempt();
  // 2: a failed Claverie run tries the moving hat.
  if (code == 0 && failed() && CLbClaverieCN) {
    AbandonHeldLammRun();
    CLbClaverieCN = false;
    CLbMovingGrid = true;
    CLChangeNGrid(CLClampGridSize(std::floor(CLfMinMovingHatGridSize)));
    code = attempt();
    // The flags keep naming the moving hat when its scans stand.
    if (code != 0 || failed()) {
      CLbClaverieCN = true;
      CLbMovingGrid = false;
      CLbFixedDt = false;
    } else {
      CLbSwitchedToMovingHat = true;
      if (!gMethodSwitchReported.exchange(true)) {
        const double rpm = pXLADataToSimulate && CLNFILES >= 1
                               ? pXLADataToSimulate[FileOfPosition(CLNFILES)].Omega
                               : 0.0;
        ErrorMessage(PrintfText("Lamm equation: the Claverie solution failed (s = %g S, %g rpm); "
                                "the moving-hat method was used instead",
                                CLSedcoeff, rpm),
                     0);
      }
    }
  }
  // 3: Claverie with the meniscus correction, on the dynamic grid where it is allowed.
  if (code == 0 && failed()) {
    AbandonHeldLammRun();
    CLbCNNfixF1Instability = true;
    CLbClaverieCN = true;
    CLbMovingGrid = false;
    CLbFixedDt = false;
    const int size = CLClampGridSize(std::floor(CLfMinClaverieGridSize));
    if (CLbOptimizeClaverieGrid && CLTestNoBackDiffusion(CLSedcoeff, CLDiffcoeff) &&
        !CLbBandAnalysis && !CLbSynthBoundStepAnalysis) {
      CLnGridSize = size;
      CLMakeClaverieGridDynamic(CLfMinClaverieMinr);
    } else {
      CLChangeNGrid(size);
    }
    code = attempt();
    CLbCNNfixF1Instability = false;
  }
  CLbWithLowLimCutOffIfPossible = savedLowLimCutOff;
  return code;
}

void CLammIdeal::CLResetEvolutionState() {
  CLrunning = 1;
  CLNumberOfIterations = 0;
  CLElapsedTime = CLStartSimTime;
  CLnextcurve = 1;
  CLnextcurvetime = ScanTimeOfPosition(1);
  CLINTERRUPT = false;
  CLtimeron = 1;
  CLtimert = CLnextcurvetime;
  CLdt = CLuserdefdt;
  CLMaxRelativeIncrease = CLUserRelativeIncrease;
  CLMinRelativeIncrease = 0.05 * CLUserRelativeIncrease;
  CLDesiredRelativeIncrease = 0.2 * CLUserRelativeIncrease;
  CLbAccuCopying = false;
  CLiScanTimeGridIndexAccumulated = 0;
  CLScanTimeAccumulated = 0;
  CLiScanTimeUpdatesMade = 0;
  CLCheckLevel = 0;
}

int CLammIdeal::CLSimulateLamm() {
  CLResetEvolutionState();
  int code;
  if (CLbLocalSandD) {
    code = MoDiEvolution();
  } else if (CLbClaverieCN) {
    code = CLCCNCompleteEvolution();
  } else if (CLbMovingGrid) {
    code = CLMHCompleteEvolution();
    if (code == 0) CLMapCurrentGrid();
  } else {
    code = kLammInvalidSettings;  // no method chosen: no scan written
  }
  if (code != 0) return code;
  if (CLINTERRUPT) BKBINTERRUPT = true;
  if (bCLwithFloMagGradient || bCLWithFloMagShadow || bCLwithFloConvolution || bCLwithFloMagDrift)
    CLApplyCorrectionsToAllScans();
  if (CLbDepletionStopped) CLFillScansAfterEarlyStop();
  return 0;
}

void CLammIdeal::CLApplyCorrectionsToAllScans() {
  for (int f = 1; f <= CLNFILES; ++f) {
    float* row = CLTargetRow(f);
    const float* radii = CLTargetRadii(f);
    if (row && radii) CLApplyFluorescenceCorrections(f, row, radii, CLTargetCount(f));
  }
}

void CLammIdeal::CLFillScansAfterEarlyStop() {
  for (int k = CLnextcurve; k <= CLNFILES; ++k) {
    const int f = FileOfPosition(k);
    float* row = CLTargetRow(f);
    const int n = CLTargetCount(f);
    if (!row || n < 1) continue;
    if (bCLWithVariableOutputGrid || bCLAddToSameOutputGrid || CLnextcurve < 2) {
      std::memset(row + 1, 0, sizeof(float) * size_t(n));
    } else {
      const float* last = CLppOutputArray[FileOfPosition(CLnextcurve - 1)];
      std::memcpy(row + 1, last + 1, sizeof(float) * size_t(n));
    }
  }
}

void CLammIdeal::CLLoadInitialShape(double c0, double* target, bool allowMeasured) {
  const int N = CLnGridSize;
  const double edge = CLGrid[1] + double(CLbandthickness);
  if (CLbBandAnalysis && !CLbInvertBand) {
    for (int i = 1; i <= N; ++i) target[i] = CLGrid[i] <= edge ? c0 : 0;
  } else if (CLbBandAnalysis) {
    for (int i = 1; i <= N; ++i) target[i] = CLGrid[i] < edge ? 0 : c0;
  } else if (CLbSynthBoundStepAnalysis) {
    for (int i = 1; i <= N; ++i) target[i] = CLGrid[i] < edge ? CLpresteppercent * c0 : c0;
  } else {
    // Uniform loading; a measured profile is interpolated over it (the interpolation leaves
    // the uniform values where it cannot work).
    for (int i = 1; i <= N; ++i) target[i] = c0;
    if (allowMeasured && CLbSpatialNonuniformInitial && CLnInitialConcentrationProfileGridN >= 1)
      O1LinearMapToNewGrid(N, CLGrid, target, CLnInitialConcentrationProfileGridN,
                           CLdInitialConcentrationProfileGrid, CLdInitialConcentrationProfile);
  }
}

void CLammIdeal::CLInitializeConcentrations() {
  if (!CLitervecalloc) return;
  if (!bPolyNonid) {
    CLLoadInitialShape(CLIniUniConc, CLFree, true);
    return;
  }
  const int N = CLnGridSize;
  for (int i = 1; i <= N; ++i) CLFree[i] = 0;
  if (!bCLNonidSpecArraysAllocated) return;
  for (int k = 1; k <= iCLPolyNonidConcLengh; ++k) {
    CLLoadInitialShape(dCLPolyNonidConcArray[k], CLFreeMassSigNonidSpecArray[k], false);
    for (int i = 1; i <= N; ++i) {
      CLFreeNonidSpecArray[k][i] = CLFreeMassSigNonidSpecArray[k][i] * dCLPolyNonidExtincArray[k];
      CLFree[i] += CLFreeNonidSpecArray[k][i];
    }
  }
}

bool CLammIdeal::CLSetSpatialNonuniformInitialParams(int n, const float* r, const float* c) {
  CLbSpatialNonuniformInitial = false;
  if (bPolyNonid || !r || !c || n < 1) return false;
  if (r[1] > CLMeniscus || r[n] < CLBottom) return false;
  ReleaseInitialProfile();
  CLdInitialConcentrationProfileGrid = dvector(1, n);
  CLdInitialConcentrationProfile = dvector(1, n);
  for (int i = 1; i <= n; ++i) {
    CLdInitialConcentrationProfileGrid[i] = r[i];
    CLdInitialConcentrationProfile[i] = c[i];
  }
  CLnInitialConcentrationProfileGridN = n;
  CLbSpatialNonuniformInitial = true;
  return true;
}

bool CLammIdeal::CLWinKbHit() {
  if (CLINOWNTHREAD) return false;
  return WinKbHit();
}

bool CLammIdeal::CLStopRequested() {
  if (CLINOWNTHREAD && !platform::IsWindowThread()) return LammListKeyStop();
  if (!WinKbHit()) return false;
  if (CLINOWNTHREAD) SetLammListKeyStop();  // the window thread's share of a list
  return true;
}

namespace {
bool CheckRange(const double* v, int n, bool* error) {
  if (!v) return true;
  for (int i = 1; i <= n; ++i) {
    const double a = std::fabs(v[i]);
    if ((a > 0 && a < kTinyValue) || a > kHugeValue) {
      *error = true;
      return false;
    }
  }
  return true;
}
}  // namespace

// No caller in the program (nor CLCheckOneArrayC2): the range check of one grid vector.
bool CLammIdeal::CLCheckOneArray(const double* v) {
  return CheckRange(v, CLnGridSize, &CLbCheckOneArrayError);
}

bool CLammIdeal::CLCheckOneArrayC2(const double* v) {
  return CheckRange(v, CLC2nGridSize, &CLbCheckOneArrayError);
}

bool CLammIdeal::CLCheckArrays(const char* place, bool flag) {
  CLbCheckOneArrayError = false;
  if (flag) {
    CLErrorString = PrintfText("\n error at %f sec (dt = %f, it#%d): %s ...", CLElapsedTime, CLdt,
                               int(CLNumberOfIterations), place ? place : "");
    CLDebugFileWrite(CLErrorString.c_str());
    bCLDebugStop = true;
  }
  return CLbCheckOneArrayError;
}

void CLammIdeal::CLReportFlotationOutflowWithSolvent() {
  if (!gFlotationOutflowReported.exchange(true))
    ErrorMessage("CLbShutOffBackDiffusion for flotation with inhomogeneous solvent not implemented", 0);
}

void ForgetLammRunReports() {
  gMethodSwitchReported = false;
  gFlotationOutflowReported = false;
}
