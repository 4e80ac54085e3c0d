// Set-up of generated velocity and equilibrium experiments: the radial grid, one scan header per
// scan (speed, time, ∫ω²dt with a linear acceleration at 200 rpm/s), the limits, and for
// equilibrium the three rotor speeds proposed from the molar masses of the model.
// A velocity run so long that ω²t of its last scan is no finite number, a series of scans whose
// generation the memory estimate refuses (generate_memory.cpp) and an equilibrium rotor speed
// not above 0 or above 100000 rpm abandon the generation with a message, before its scans are
// made.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "explorer/generate.h"
#include "explorer/generate_internal.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

using generate_detail::Ask;
using generate_detail::Tell;

constexpr double kTwoR = 166290200;      // 2 R, erg/(mol K)
constexpr float kAcceleration = 200;      // rpm/s
constexpr double kEquilibriumTime = 1e5;  // s
constexpr const char* kSV = "simulate SV xp";
constexpr const char* kSE = "simulate SE xp";
// The highest rotor speed of a generated experiment, rpm.
constexpr float kMaxRpm = 100000;

double Omega(double rpm) { return 2 * M_PI * rpm / 60; }

// Template fields of both kinds (before the dialog).
void CommonFields(CExperiment& t, float meniscus, float bottom) {
  t.Meniscus = meniscus;
  t.Bottom = bottom;
  t.bCorrectRotorStretchTI = false;
  t.xBaseline = 0;
  t.ExperimentalNoise = 0.005;
  t.bBufferStandardConditionsWarned = true;
  t.blocalAutoVaryBaseline = t.blocalFitRINoise = t.blocalFitTimeIndepNoise = false;
}

// Scans and radii: n points from meniscus − 0.01 cm at interval cm.
bool MakeScans(CExperiment& t, int nscans, int n, float meniscus, float interval) {
  if (!t.CreateDummyDataStructures(nscans, n, nullptr, nullptr, nullptr)) return false;
  for (int i = 1; i <= t.NFILES; ++i) {
    float r = meniscus - 0.01f;
    for (int j = 1; j <= n; ++j, r += interval) t.ppRData[i][j] = r;
    XLAPARAMETER& h = t.pAllParams[i];
    h = XLAPARAMETER{};
    std::snprintf(h.commentline, sizeof h.commentline, "synthetic");
    h.ScanType = 'R';
    h.cell = 1;
    h.Wavelength = 100;
    h.nAverages = 1;
    h.nPoints = n;
    h.couldreadftime = 0;
  }
  return true;
}

void Limits(platform::AppWindow* w, CExperiment& t, float rightLimit) {
  generate_detail::ModifyTemplate(w);
  t.MAXMENISCUS = t.Meniscus + 0.01f;
  t.MINMENISCUS = t.Meniscus - 0.01f;
  t.MAXBOTTOM = t.Bottom + 0.01f;
  t.MINBOTTOM = t.Bottom - 0.01f;
  t.FitLeftLim = t.Meniscus + 0.01f;
  t.FitRightLim = rightLimit < 0 ? t.Bottom - 0.06f : rightLimit;
  t.MakeCommonData();
  t.SetFitLeftLimIndices();
  t.SetFitRightLimIndices();
}

// Abandons after a refused or cancelled prompt.
void Abandon(platform::AppWindow* w, const char* why) {
  if (why) Tell(w, why);
  FinishWithoutSimulations(w);
}

// Molar mass of the largest complex of a two-component model (0: not listed).
float LargestComplexMass() {
  if (!pSIMParameterTemplateXP) return 0;
  CXConcPlaneIsotherm plane;
  plane.AddXpTemplate(pSIMParameterTemplateXP);
  plane.bPiggyBackSpeciesSignalsToMass = true;
  plane.SpeciesRelativeSignals(nullptr, 1, nullptr, nullptr, true);
  return plane.largestcomplexmass;
}

}  // namespace

namespace generate_math {

float InjectionVolume(float cellVolume) {
  return static_cast<float>(std::floor(double(cellVolume) * 10 * 0.04 / 3) * 0.1);
}

int RadialPoints(float meniscus, float bottom, double interval) {
  if (!(interval > 0)) return 0;
  const double span = (double(bottom) + 0.01) - (double(meniscus) - 0.01);
  const double n = std::floor(span / interval) + 1;
  return n < 1 || n > 1e7 ? 0 : static_cast<int>(n);
}

VelocityScan VelocityScanAt(int i, double dt, float rpm) {
  VelocityScan s;
  const double t = i * dt, ta = rpm / kAcceleration;
  s.elapsed = t;
  if (t >= ta) {
    const double w2 = Omega(rpm) * Omega(rpm);
    s.accelerationTime = ta;
    s.rpm = rpm;
    s.omegaSquareT = w2 * (t - ta) + w2 * ta / 3;
  } else {
    s.accelerationTime = t;
    s.rpm = static_cast<float>(kAcceleration * t);
    s.omegaSquareT = Omega(s.rpm) * Omega(s.rpm) * t / 3;
  }
  return s;
}

double VelocityScanInterval(float hours, float scans) {
  // The run length as it was typed: the shortest decimal text of the float (0.01 h, not the
  // float's 0.0099999998 h, which would put 36 scans 0.99999998 s apart).
  double typed = double(hours);
  WholeDecimal(ExactDecimal(hours), &typed);
  return 3600.0 * typed / double(scans);
}

std::string VelocitySeriesError(float meniscus, float bottom, float interval, float hours,
                                float scans) {
  // s: 1 s apart, less what the decimal arithmetic of the interval leaves over.
  constexpr double kLeastScanInterval = 1 - 1e-9;
  constexpr double kRadiusUnit = 1e-4;  // cm: the last decimal of a radius in a scan file
  constexpr float kMostScans = 10000;   // scans of a generated velocity experiment at most
  if (interval > 0 && interval < static_cast<float>(kRadiusUnit))
    return PrintfText("the radial interval of %s cm is finer than a scan file holds: it writes "
                      "radii to 4 decimals, so the interval must be at least 0.0001 cm",
                      ExactDecimal(interval).c_str());
  const int n = RadialPoints(meniscus, bottom, interval);
  if (interval > 0 && meniscus > 0 && meniscus < bottom && n >= 2) {
    // The radii as MakeScans makes them, each as the scan file rounds it (to even on a tie).
    float r = meniscus - 0.01f;
    double before = std::nearbyint(double(r) / kRadiusUnit);
    for (int j = 2; j <= n; ++j) {
      const float next = r + interval;
      const double units = std::nearbyint(double(next) / kRadiusUnit);
      if (!(units > before))
        return PrintfText("with a radial interval of %s cm the radii %.4f and %.4f cm read back "
                          "alike from a scan file (it writes radii to 4 decimals): take a larger "
                          "interval",
                          ExactDecimal(interval).c_str(), double(r), double(next));
      r = next;
      before = units;
    }
  }
  const double dt = VelocityScanInterval(hours, scans);
  if (hours > 0 && scans >= 1 && scans <= kMostScans && !(dt >= kLeastScanInterval)) {
    // The shortest run length (as it is typed, a float) whose scans lie 1 s apart.
    float least = static_cast<float>(double(scans) / 3600.0);
    while (!(VelocityScanInterval(least, scans) >= kLeastScanInterval))
      least = std::nextafter(least, HUGE_VALF);
    return PrintfText("the run length of %s h is too short for %.0f scans: a scan file holds "
                      "times in whole seconds, so the scans must lie at least 1 s apart (a run "
                      "length of at least %s h)",
                      ExactDecimal(hours).c_str(), double(scans), ExactDecimal(least).c_str());
  }
  return "";
}

double SectorMean(double s, double m, double b) {
  if (s == 0) return 1;
  return (std::exp(s * (b * b - 49)) - std::exp(s * (m * m - 49))) / (s * (b * b - m * m));
}

std::array<float, 3> EquilibriumSpeeds(double T, double rho, double vbar, double m, double b,
                                       double M1, double M2) {
  const double buoyancy = 1 - rho * vbar, kelvin = T + 273.15;
  const double K = kelvin * kTwoR / ((b * b - m * m) * buoyancy);
  auto speed = [&](double factor, double M) {
    const double omega = std::sqrt(std::log(factor) * K / M);
    return static_cast<float>(100 * std::floor(omega * 60 / (2 * M_PI) / 100));
  };
  std::array<float, 3> v{speed(7, M2), speed(10, M1), 0};
  for (int j = 1; j <= 60; ++j) {
    const double rpm = 1000.0 * j, k = Omega(rpm) * Omega(rpm) / (kelvin * kTwoR);
    const double s = buoyancy * M1 * k;
    if (std::exp(s * (m * m - 49)) / SectorMean(s, m, b) <= 0.01) {
      v[2] = static_cast<float>(rpm);
      break;
    }
  }
  return v;
}

}  // namespace generate_math

void GetSVSimulationPrepared(platform::AppWindow* w) {
  bXpContainSVEL = true;
  if (CommandWindow* c = Commands(w)) c->CmFitParams();
  if (!generate_detail::ChooseExperimentPath(w, "SimSV")) return;
  if (!PrepareSimulationXp()) return;
  CExperiment& t = *pSIMParameterTemplateXP;
  float hours = 5, scans = 50, meniscus = 6.1f, rpm = 50000, interval = 0.002f;
  const float bottom = 7.2f;
  Ask(w, &hours, "run length (h)", kSV);
  if (!bXPSimStandardParams) {
    Ask(w, &scans, "number of scans:", kSV);
    scans = std::floor(scans);
    if (!Ask(w, &meniscus, "meniscus (cm)", kSV) || !Ask(w, &rpm, "rotor speed (rpm)", kSV) ||
        !Ask(w, &interval, "radial data interval", kSV))
      return Abandon(w, nullptr);
  }
  const int n = generate_math::RadialPoints(meniscus, bottom, interval);
  if (scans < 1 || scans > 10000 || !(hours > 0) || !(interval > 0) || !(rpm > 0) ||
      rpm > kMaxRpm || !(meniscus > 0) || meniscus >= bottom || n < 2)
    return Abandon(w, "no usable scan series: at least 1 scan, a run length, speed (at most "
                      "100000 rpm) and radial interval above 0 and a meniscus below the bottom "
                      "(7.2 cm) are needed");
  // The scans' times and ω²t must be finite numbers of a scan file.
  const double w2t = Omega(rpm) * Omega(rpm) * 3600.0 * double(hours);
  if (!(w2t <= double(FLT_MAX)))
    return Abandon(w, "the run length is too long: w2t of the last scan is beyond what a scan "
                      "file holds");
  const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
      PrintfText("a velocity experiment of %.0f scans of %d points", double(scans), n),
      double(scans) * double(n), generate_detail::GenerationStage::kTemplate,
      generate_detail::ConcentrationPlaneBytes());
  if (!tooLarge.empty()) return Abandon(w, tooLarge.c_str());
  // Radii and times that a scan file would not hold apart.
  const std::string unstorable =
      generate_math::VelocitySeriesError(meniscus, bottom, interval, hours, scans);
  if (!unstorable.empty()) return Abandon(w, unstorable.c_str());
  t.DataType = ABSORBANCE;
  t.ExperimentType = SEDVELOCITY;
  const double dt = generate_math::VelocityScanInterval(hours, scans);
  if (!MakeScans(t, static_cast<int>(scans), n, meniscus, interval))
    return Abandon(w, "could not make the scans");
  for (int i = 1; i <= t.NFILES; ++i) {
    const generate_math::VelocityScan s = generate_math::VelocityScanAt(i, dt, rpm);
    XLAPARAMETER& h = t.pAllParams[i];
    h.Temperature = 20;
    h.Omega = s.rpm;
    h.ElapsedSeconds = h.RealTime = s.elapsed;
    h.OmegaSquareT = s.omegaSquareT;
    h.Accelerationdwdt = kAcceleration;
    h.AccelerationTime = s.accelerationTime;
  }
  CommonFields(t, meniscus, bottom);
  t.fBufferDensity = 1.005f;
  t.VBAR = 0.73f;
  t.fAverageTemperature = 20;
  generate_detail::SetRT(t);
  Limits(w, t, 7.1f);
}

void GetSESimulationPrepared(platform::AppWindow* w) {
  if (!bSedEqMassConservation) bSedEqMassConservation = true;
  if (!generate_detail::ChooseExperimentPath(w, "SimSE")) return;
  if (!PrepareSimulationXp()) return;
  CExperiment& t = *pSIMParameterTemplateXP;
  t.DataType = ABSORBANCE;
  t.ExperimentType = MULTISEDEQ;
  float count = 3, meniscus = 6.7f;
  const float bottom = 7.2f, T = 4.0f;
  std::vector<float> speeds;
  if (!bXPSimStandardParams) {
    Ask(w, &count, "number of rotor speeds:", kSE);
    count = std::floor(count);
    Tell(w, "for predicting meniscus position, consider in 12 mm centerpieces\n130 ul -> ~6.8 cm\n"
            "170 ul -> ~6.65 cm\n200 ul -> ~6.55",
         "CALCULATE MINIMUM TIME TO EQ");
    if (!Ask(w, &meniscus, "meniscus (cm)", kSE)) return Abandon(w, nullptr);
    if (count < 1 || count > 1000 || !(meniscus > 0) || meniscus >= bottom)
      return Abandon(w, "no usable scan series: at least 1 rotor speed and a meniscus below the "
                        "bottom (7.2 cm) are needed");
    float previous = 10000;
    for (int i = 1; i <= static_cast<int>(count); ++i) {
      char prompt[40];
      std::snprintf(prompt, sizeof prompt, "rotor speed #%d:", i);
      float v = previous;
      Ask(w, &v, prompt, kSE);
      if (!(v > 0) || v > kMaxRpm)
        return Abandon(w, "no usable scan series: every rotor speed must lie above 0 and at most "
                          "100000 rpm");
      speeds.push_back(v);
      previous = v;
    }
  } else {
    float M1 = 0, M2 = 0;
    if (IsTwoComponentInteractingSystem()) {
      M1 = std::min(AssocMassA, AssocMassB);
      M2 = LargestComplexMass();
      if (!(M2 > 0)) {
        Tell(w, "the largest complex of this model is not known - please enter it");
        M2 = AssocMassA + AssocMassB;
        Ask(w, &M2, "max Mw of interest:", kSE);
      }
    } else {
      M1 = AssocMassA;
      M2 = AssocMassA + AssocMassB + AssocMassC;
      Ask(w, &M1, "min Mw of interest:", kSE);
      Ask(w, &M2, "max Mw of interest:", kSE);
    }
    if (!(M1 > 0) || !(M2 > 0))
      return Abandon(w, "the molar masses must be above 0 to propose rotor speeds");
    const auto v = generate_math::EquilibriumSpeeds(T, 1.005, 0.73, meniscus, bottom, M1, M2);
    speeds.assign(v.begin(), v.end());
  }
  const int n = generate_math::RadialPoints(meniscus, bottom, 0.001);
  const std::string tooLarge = generate_detail::GenerationMemoryRefusal(
      PrintfText("an equilibrium experiment of %d scans of %d points", int(speeds.size()), n),
      double(speeds.size()) * double(n), generate_detail::GenerationStage::kTemplate,
      IsTwoComponentInteractingSystem() ? generate_detail::ConcentrationPlaneBytes()
                                        : generate_detail::ConcentrationVolumeBytes(
                                              ConcentrationVolumePoints(false)));
  if (!tooLarge.empty()) return Abandon(w, tooLarge.c_str());
  if (!MakeScans(t, static_cast<int>(speeds.size()), n, meniscus, 0.001f))
    return Abandon(w, "could not make the scans");
  for (int i = 1; i <= t.NFILES; ++i) {
    XLAPARAMETER& h = t.pAllParams[i];
    h.Temperature = T;
    h.Omega = speeds[size_t(i - 1)];
    h.ElapsedSeconds = h.RealTime = kEquilibriumTime;
    h.OmegaSquareT = Omega(h.Omega) * Omega(h.Omega) * kEquilibriumTime;
  }
  CommonFields(t, meniscus, bottom);
  Limits(w, t, -1);
}
