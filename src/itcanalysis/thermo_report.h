// The thermodynamic report of the current model: per complex its constant, free energy and
// half-point concentration or cooperativity, with a titration loaded its enthalpy and entropy,
// and for the linked A + B <-> AB models the reference values and structural estimates. Written
// beside the configuration and opened in the text editor (command 963).
#pragma once
#include <string>
#include <vector>

#include "massaction/hetero_models.h"
#include "model/state.h"

namespace platform {
class AppWindow;
}

// Command 963 "Display Thermodynamic Information": the report written and opened in the editor.
void DisplayThermoInfoCommand(platform::AppWindow* window);

// Splits CurrentConfigPath into confdrive, confdir, confname, confext and makes thermoinfofile:
// "<name>_<extension>_thermo_results.txt" in the configuration's folder.
void MakeThermoFilename();

// Structural estimates from ΔCp (kcal/(mol K)), ΔH and ΔG (kcal/mol) at the reference
// temperature: buried non-polar and polar surface areas (Å²) by two empirical relations,
// solvation and conformational entropy (cal/(mol K)), residues in linked folding and residues
// made inaccessible. Each output is written when its pointer is not null.
void ASAnpASAp(float deltaCp25, float deltaH25, float deltaG25, float* asanpRel1,
               float* asapRel1, float* asanpRel2, float* asapRel2, float* deltaSsolv,
               float* deltaSconf, float* Nfold, float* Nsinac);

// The whole report text for the current model state (header included); thermoinfofile must
// be made first.
std::string ThermoReportText();

namespace thermo {

// One printf argument of a report line.
struct Arg {
  bool isInt = false;
  double d = 0;
  int i = 0;
  Arg(double v) : d(v) {}
  Arg(int v) : isInt(true), i(v) {}
};
using Args = std::vector<Arg>;

// Everything a line's values are computed from.
struct Context {
  float T = 0, RT = 0;  // K, kcal/mol
  bool withITC = false;
  // Structural estimates at the reference temperature (linked models).
  float asanpRel1 = 0, asapRel1 = 0, asanpRel2 = 0, asapRel2 = 0, deltaSsolv = 0,
        deltaSconf = 0, Nfold = 0, Nsinac = 0;
  // ΔG (kcal/mol) of a decimal exponent: −RT ln(10) x.
  double DG(double x) const;
};

// A line of a section: its format and values; enthalpy lines only with a titration loaded.
struct Line {
  const char* format;
  Args (*values)(const Context&);
  bool onlyWithITC = false;
};

// The second line of a block.
enum class Second {
  HalfPoint,         // 1/K: concentration at which complex and constituents are equal
  MicroscopicKd,     // 3/K
  Cooperativity,     // 10^f and its ΔG
  StepDissociation,  // 10^−f
};

// A block type of the multi-site sections: its three formats.
struct BlockKind {
  const char* first;
  const char* second;
  const char* enthalpy;
  Second kind;
};

// A block: the complex's exponent x, the cooperativity exponent f, the enthalpy (of the
// complex for a pair block, of the cooperativity otherwise); the ring form replaces kind and x
// while bHetAABBCC2SiteClosure is set.
struct Block {
  const BlockKind* kind;
  hetero::LogSum x{}, f{};
  double (*h)(const GlobalModelState&) = nullptr;
  const BlockKind* ringKind = nullptr;
  hetero::LogSum ringX{};
};

enum class SectionKind { Lines, Blocks, Isodesmic, NotImplemented };

struct Section {
  bool GlobalModelState::*flag;
  SectionKind kind;
  bool atReferenceTemperature = false;  // the linked models compute at ITC_REFTEMPERATURE
  std::vector<Line> lines;              // (blocks: written before the blocks)
  std::vector<Block> blocks;
};

// The sections in the order the model flags are tested.
const std::vector<Section>& Sections();

// printf of one line from its values.
std::string Format(const char* format, const Args& args);

}  // namespace thermo
