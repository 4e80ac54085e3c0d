// The global parameter file as data: every model's block is a table of lines (label, variable,
// kind, condition, value when missing, reader action at its place); runs that several blocks
// share are sub-tables. The writer and the reader walk the same tables.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AppWindow;
}

enum class LineKind {
  Flag,            // int or bool flag: written 1/0; read as set only for exactly 1
  Float,           // float, written in its shortest exact text
  Double,          // double, written in its shortest exact text, read as a double
  DoubleE,         // the same as Double (the block's lines of exponent-sized values)
  IntF,            // int, written "%f", read rounded down
  IntD,            // int, "%d", read rounded down
  IntTrunc,        // int, "%d", read truncated toward zero
  FitTol,          // FITTOL, written as 100 times its value, read times 0.01
  SelectorSelf,    // non-ideality selector of the self-association blocks
  SelectorHetero,  // non-ideality selector of the hetero-association blocks
  Optimiser,       // 1 Marquardt-Levenberg, 2 simulated annealing, 0 simplex
  Group,           // a shared run of lines (sub-table)
  Presence,        // reader: a group that older files lack, recognised by its first label
  Action,          // reader: an action at this place, whether or not earlier lines were read
  FluorophoreList, // the fluorophore set's flat list, "%f (flopars# %d)"
};

enum class VarType { None, Int, Bool, Float, Double };

// Where a line may take the line that a failed presence test read.
enum class Reuse { None, IfLabel, Any };

struct ReadContext;

struct ParamLine {
  LineKind kind = LineKind::Float;
  std::string label;  // written between the parentheses; "{S}" stands for the block's token
  void* target = nullptr;
  VarType type = VarType::None;
  bool (*when)() = nullptr;                // the line exists only while this holds
  std::optional<double> missing;           // stored when the line lies beyond the count
  std::optional<std::pair<int, int>> range;  // sizes: the values the reader accepts
  void (*afterRead)() = nullptr;           // after the line was read (not when missing)
  void (*action)(ReadContext&) = nullptr;  // Action lines
  const std::vector<ParamLine>* group = nullptr;  // Group and Presence lines
  std::string key;                         // Presence: the label text that marks the group;
                                           // Reuse::IfLabel: the label text to look for
  void (*absent)() = nullptr;              // Presence: when the group is absent
  Reuse reuse = Reuse::None;
  std::function<double()> writeValue;      // the writer writes this instead of the variable
};

// One line of the file as the reader takes it: its leading number and the rest of the line.
struct ParsedLine {
  float value = 0;
  double exact = 0;  // the number as written, for double variables
  std::string label;
  int fileLine = 0;
};

// What the reader's actions may use.
struct ReadContext {
  platform::AppWindow* window = nullptr;
  int fileKey = 0;       // the model key of the file
  bool failed = false;   // an action failed (reported by the action)
};

// The values variables will have once a file's lines are stored: the staged value, or the
// current one for a variable the file does not change.
class StagedValues {
 public:
  explicit StagedValues(const std::map<const void*, double>& staged) : staged_(staged) {}
  template <typename T>
  double operator()(const T& variable) const {
    auto it = staged_.find(&variable);
    return it == staged_.end() ? static_cast<double>(variable) : it->second;
  }

 private:
  const std::map<const void*, double>& staged_;
};

struct ParamBlock {
  const char* name;
  bool (*selected)();  // the block serves the selected model
  std::vector<ParamLine> lines;
  const char* (*token)() = nullptr;         // replaces "{S}" in labels
  const char* (*countLine)() = nullptr;     // count-line format (default below)
  // Checks values that belong together before anything is stored; fills problem and returns
  // false to refuse the file.
  bool (*validate)(const StagedValues& value, std::string* problem) = nullptr;
};

constexpr const char* kCountLine = "%d (# of parameter follow)\n";

// The blocks of all keyed models.
const std::vector<ParamBlock>& ParamBlocks();
// The block of the selected model; null when it has none.
const ParamBlock* SelectedParamBlock();
// The label of line as written in block (token substituted).
std::string LineLabel(const ParamBlock& block, const ParamLine& line);
// Length of the fluorophore list in a file written now (a new set of three when none exists).
int FluorophoreListLength();
// The number of value lines the block writes in the present state.
int CountParamLines(const ParamBlock& block);

// Gives the variables that the selected model's reader sets whatever a file says the values it
// sets them to: the conformational-change model's fixed values, the one species of the
// empirical boundary model, no floating flags for a species that takes no part (non-interacting
// models) and a floating concentration for every species of the species analysis. The writer
// writes the state so (and puts it back after), so that a saved file reads back to what it says.
void ApplyReaderFixedValues();
