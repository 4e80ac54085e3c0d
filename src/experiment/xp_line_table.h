// The experiment file (.xp) as a table: one row per line (or per block of lines), in file order,
// with its label, the field it holds, its number form, the experiments it serves, what the reader
// does when it is missing and what it does after it. The writer (xp_writer.cpp) and the reader
// (xp_reader.cpp) walk this one table.
//
// Every line but 2 and 3 is a number, one blank and the label in parentheses. Rows with the same
// slot are alternatives: the first whose experiments include the current type is the line.
// Everything up to the line of the global hydration is required; later lines were appended over
// the years, so a shorter file lacks the tail, and the reader fills each missing item.
#pragma once

#include <span>
#include <string>

#include "experiment/experiment_types.h"

class CExperiment;

namespace xpfile {

// Number forms: "%f", "%e", "%d".
enum class Form { kFixed, kExponent, kInteger };

// The experiments a row serves.
enum class Serves {
  kAll,
  kTitration,           // ITC
  kIsotherms,           // ISOTHERM, SURFBIND, SPRSOLCOMP, FLUORESCENCEBIND, ANISOTROPY
  kSurfaceCompetition,  // SPRSOLCOMP
  kSpectroscopy,        // FLUORESCENCEBIND
};

// What the reader does when the item is missing.
enum class Missing {
  kRequired,  // the file is refused
  kValue,     // the field takes the row's fallback
  kKeep,      // the field keeps its value
};

// Rows the writer and the reader treat by their own rules (blocks, questions, paths).
enum class Special {
  kPlain,
  kType,           // line 1: type and its label
  kComment,        // line 2
  kDataFileList,   // line 3, followed by the loading of the data files
  kDataType,       // line 7 of the isotherm types: data type and its label
  kFileCount,      // NFILES, checked against the files loaded
  kBlockA,         // marker and the local concentrations per file
  kGlobalVbar,     // the global VBAR20 and HYDRATION (two lines)
  kPathlength,     // asked for when missing
  kRotor,          // rotor type and its label; asked for when missing
  kStretchTI,      // rotor-stretch correction of the TI noise; asked for when missing
  kStretchMC,      // rotor-stretch correction of the mass balance; asked for when missing
  kExtraBlocks,    // count of extra parameters, blocks B and C
  kSpectral,       // count of spectral changes and block D
  kExcluded,       // count of excluded points and block E
};

// What the reader does after the item (present or missing).
enum class After {
  kNothing,
  kDataTypeChecked,    // data type limited to the isotherm kinds, plots rebuilt
  kMeniscusCleared,    // titration: Meniscus = 0
  kLeftLimit,          // bNoLimitError set before, left index set after
  kRightLimit,         // right index set
  kLimitsDone,         // bNoLimitError cleared
  kStoredConcs,        // bITCStoredConcs = !bITCRecalcConcs
  kMolarRatio,         // ABCMolarRatios[1] from the local concentrations
  kBoundaryFitCheck,   // partial boundary fit switched off with stretch TI correction
  kComponentC,         // ExpandComponentCIsZero when set
  kLocalEnthalpyFlag,  // not fitted outside titrations
  kGlobalCorrections,  // titration concentration corrections of the set
  kSyringeReference,   // 0 or less (or missing): ITCsyringconc
};

struct Line {
  int slot;
  Serves serves;
  Form form;
  const char* label;
  double (*get)(const CExperiment&);
  // Stores a value already converted by form (integers rounded down); false when the value does
  // not fit the field (then nothing is stored).
  bool (*set)(CExperiment&, double);
  bool wide = false;  // the field is a double (otherwise float or integer)
  Missing missing = Missing::kRequired;
  double fallback = 0;
  // With Missing::kValue: the fallback is this field's value instead of `fallback`.
  double (*fallbackFrom)(const CExperiment&) = nullptr;
  bool positiveFlag = false;  // a flag that is true only for a number greater than 0
  bool minusOneKeeps = false; // the value -1 leaves the field unchanged
  // A value outside the field's physical range: the message (the field is kept); "" inside.
  std::string (*rangeError)(double) = nullptr;
  After after = After::kNothing;
  Special special = Special::kPlain;
};

// The rows in file order.
std::span<const Line> Lines();

// True when the row serves experiments of that type.
bool ServesType(Serves serves, EXPERIMENTTYPE type);

// Labels of the type line (" SEDVELOCITY)" ...), the rotor line (" FOURHOLE)" ...) and the data
// type of line 7 ("SWISOTHERMDATA" ...); null for values that have none.
const char* TypeLabel(int type);
const char* RotorLabel(int rotor);
const char* DataTypeLabel(int dataType);

// True for the types whose extra parameters (block C) are kept per data file; the others keep
// one set, that of file 1.
bool ExtraParametersPerFile(EXPERIMENTTYPE type);

// The text of the experiment file of x as the writer produces it for the file at xpPath
// (line 3 in the form the program-wide flags and the experiment's path flag choose).
std::string ExperimentFileText(const CExperiment& x, const std::string& xpPath);

// Titration direction code 0 .. 13 of the direction flags (the first flag set), and the flags of
// a code (all cleared, then the code's flag set; 0 or a code above 13 sets none).
int TitrationCode(const CExperiment& x);
void SetTitrationCode(CExperiment& x, int code);
// Competition code 0 .. 3 (free A, B, C); a code 1 .. 3 sets its flag and clears the others,
// any other code changes nothing.
int CompetitionCode(const CExperiment& x);
void SetCompetitionCode(CExperiment& x, int code);

}  // namespace xpfile
