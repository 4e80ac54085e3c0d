// The thermodynamic report: its name beside the configuration, the header, the section of the
// current model written by one loop over the section tables (itcanalysis/thermo_sections.cpp), the
// structural estimates of the linked models, and the command that saves and opens it.
// The report is opened through the platform's editor start with its path as one argument,
// never as part of a command line.
#include "itcanalysis/thermo_report.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "experiment/experiment.h"
#include "itc/state.h"
#include "massaction/isodesmic.h"
#include "model/model_catalogue.h"
#include "numeric/constants.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace {

constexpr float kReportCelsius = 20.0f;  // without an experiment in slot 1

// ΔH carried at constant ΔCp from 25 °C to 60 °C, and the temperature of zero solvation
// entropy (K).
constexpr float kTo60C = 35.0f;
constexpr double kZeroSolvationEntropy = 385.15;
constexpr double k25C = 298.15;
// Rotational and translational entropy (cal/(mol K)), entropy per residue in linked folding, and
// heat capacity per residue made inaccessible (cal/(mol K)).
constexpr float kDeltaSrt = 8.0f;
constexpr float kEntropyPerResidue = -5.6f;
constexpr float kCpPerResidue = 13.9f;

}  // namespace

void MakeThermoFilename() {
  const PathParts p = SplitPath(CurrentConfigPath);
  confdrive = p.drive;
  confdir = p.dir;
  confname = p.name;
  confext = p.ext;
  thermoinfofile = JoinPath(p.drive, p.dir, p.name + "_" + p.ext + "_thermo_results", "txt");
}

void ASAnpASAp(float deltaCp25, float deltaH25, float deltaG25, float* asanpRel1,
               float* asapRel1, float* asanpRel2, float* asapRel2, float* deltaSsolv,
               float* deltaSconf, float* Nfold, float* Nsinac) {
  const float cp = 1000.0f * deltaCp25;                         // cal/(mol K)
  const float h60 = 1000.0f * (deltaH25 + kTo60C * deltaCp25);  // cal/mol
  // Cp = 0.45 x − 0.26 y and H60 = −8.44 x + 31.4 y; then Cp = 0.16 x + 0.12 y and
  // H60 = −1.91 x + 20.54 y, with x, y the buried non-polar and polar areas.
  const float np1 = (31.4f * cp + 0.26f * h60) / 11.9356f;
  const float p1 = (0.45f * h60 + 8.44f * cp) / 11.9356f;
  const float np2 = (20.54f * cp - 0.12f * h60) / 3.5156f;
  const float p2 = (0.16f * h60 + 1.91f * cp) / 3.5156f;
  const float assoc = 1000.0f * (deltaH25 - deltaG25) / (_ABSOLUTETEMPERATURE_ + ITC_REFTEMPERATURE);
  const float solv = cp * static_cast<float>(std::log(k25C / kZeroSolvationEntropy));
  const float conf = assoc - solv - kDeltaSrt;
  const float values[] = {np1, p1, np2, p2, solv, conf, conf / kEntropyPerResidue, cp / kCpPerResidue};
  float* const out[] = {asanpRel1, asapRel1, asanpRel2, asapRel2, deltaSsolv, deltaSconf, Nfold, Nsinac};
  for (int i = 0; i < 8; ++i)
    if (out[i]) *out[i] = values[i];
}

namespace thermo {

std::string Format(const char* format, const Args& args) {
  std::string out;
  size_t next = 0;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* start = p++;
    while (*p && !std::isalpha(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const std::string spec(start, p + 1);
    ++p;
    const Arg a = next < args.size() ? args[next] : Arg(0.0);
    ++next;
    char buffer[512];
    if (a.isInt)
      std::snprintf(buffer, sizeof buffer, spec.c_str(), a.i);
    else
      std::snprintf(buffer, sizeof buffer, spec.c_str(), a.d);
    out += buffer;
  }
  return out;
}

namespace {

void WriteLines(std::string& text, const std::vector<Line>& lines, const Context& c) {
  for (const Line& l : lines)
    if (!l.onlyWithITC || c.withITC) text += Format(l.format, l.values(c));
}

void WriteBlocks(std::string& text, const std::vector<Block>& blocks, const Context& c) {
  const GlobalModelState& g = TheGlobalModelState();
  for (const Block& b : blocks) {
    const bool ring = b.ringKind && bHetAABBCC2SiteClosure;
    const BlockKind& kind = ring ? *b.ringKind : *b.kind;
    const double x = hetero::LogSumValue(ring ? b.ringX : b.x);
    const double f = hetero::LogSumValue(b.f);
    text += Format(kind.first, {std::pow(10.0, x), c.DG(x)});
    bool pair = true;
    switch (kind.kind) {
      case Second::HalfPoint:
        text += Format(kind.second, {std::pow(10.0, -x)});
        break;
      case Second::MicroscopicKd:
        text += Format(kind.second, {3.0 * std::pow(10.0, -x)});
        break;
      case Second::Cooperativity:
        text += Format(kind.second, {std::pow(10.0, f), c.DG(f)});
        pair = false;
        break;
      case Second::StepDissociation:
        text += Format(kind.second, {std::pow(10.0, -f)});
        pair = false;
        break;
    }
    if (!c.withITC) continue;
    const double h = b.h(g), dG = c.DG(pair ? x : f);
    text += Format(kind.enthalpy, {h, h - dG, 1000.0 * (h - dG) / c.T});
  }
}

}  // namespace

}  // namespace thermo

std::string ThermoReportText() {
  using namespace thermo;
  Context c;
  c.T = _ABSOLUTETEMPERATURE_ + kReportCelsius;
  if (GetNExpAllocated() != 0 && ppAllExperiments && ppAllExperiments[1])
    c.T = _ABSOLUTETEMPERATURE_ + ppAllExperiments[1]->fAverageTemperature;
  c.RT = c.T * _GASCONSTANT_KCALMOL_;
  c.withITC = bXpContainITC;

  std::string text = thermoinfofile + "\n";
  MakeModelString();
  text += tmpmodelstr + "\n";
  text += Format("T = %f K, RT = %.3f kcal/Mol\n\n", {double(c.T), double(c.RT)});

  const GlobalModelState& g = TheGlobalModelState();
  for (const Section& s : Sections()) {
    if (!(g.*(s.flag))) continue;
    if (s.atReferenceTemperature) {
      c.T = _ABSOLUTETEMPERATURE_ + ITC_REFTEMPERATURE;
      c.RT = c.T * _GASCONSTANT_KCALMOL_;
      ASAnpASAp(HeatCapacity25, deltaH25, static_cast<float>(c.DG(logKa25)), &c.asanpRel1,
                &c.asapRel1, &c.asanpRel2, &c.asapRel2, &c.deltaSsolv, &c.deltaSconf, &c.Nfold,
                &c.Nsinac);
    }
    switch (s.kind) {
      case SectionKind::Lines:
        WriteLines(text, s.lines, c);
        break;
      case SectionKind::Blocks:
        WriteLines(text, s.lines, c);
        WriteBlocks(text, s.blocks, c);
        break;
      case SectionKind::Isodesmic:
        GetIsodesmicInfoThermoText(text);
        break;
      case SectionKind::NotImplemented:
        text += "not implemented yet";
        break;
    }
    break;
  }
  return text;
}

void DisplayThermoInfoCommand(platform::AppWindow* w) {
  MakeThermoFilename();
  const std::string text = ThermoReportText();
  platform::SafeFile f(thermoinfofile);
  bool written = false;
  if (f) {
    std::fprintf(f.get(), "%s ", text.c_str());
    written = f.Commit();
  }
  if (!written) {
    platform::MessageBox("could not open file " + thermoinfofile + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, w);
    return;
  }
  platform::OpenInEditor(thermoinfofile);
}
