// Writer and reader of the global parameter file: a model line, a count line and the value lines
// of the selected model's block (model/param_blocks.cpp), walked by one loop in both directions.
//
// The writer writes the values the reader's checks give some variables whatever the file says (so
// save, read and save again give the same bytes); the reader takes the whole file first, checks
// every number and size, and only then stores (a file that fails midway stores nothing); it reads a
// file only into the block of its own model or of a model whose block is the same line for line,
// never another model's lines by position after a declined or refused switch; a number followed by
// text other than white space ("1,5", "0x10") is no number.
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "experiment/data_text.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"
#include "model/model_catalogue.h"
#include "model/model_commands.h"
#include "model/param_lines.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/model_selection.h"
#include "shell/state.h"

namespace {

constexpr const char* kParamLoadCaption = "LOAD GLOBAL PARAMETERS";
constexpr const char* kSelectorLabel = "bNonidealSelfAssoc||bNonidealHeteroAssoc";

// ---- Writing ----

void WriteLines(FILE* f, const ParamBlock& block, const std::vector<ParamLine>& lines) {
  for (const ParamLine& l : lines) {
    if (l.when && !l.when()) continue;
    const std::string label = LineLabel(block, l);
    const char* text = label.c_str();
    switch (l.kind) {
      case LineKind::Group:
      case LineKind::Presence:
        WriteLines(f, block, *l.group);
        break;
      case LineKind::Action:
        break;
      case LineKind::SelectorSelf:
      case LineKind::SelectorHetero:
        std::fprintf(f, "%d (%s)\n", bNonidealSelfAssoc ? 1 : bNonidealHeteroAssoc ? 2 : 0,
                     kSelectorLabel);
        break;
      case LineKind::Optimiser:
        if (bMarquardLevenbergMin)
          std::fprintf(f, "1 (bMarquardLevenbergMin)\n");
        else if (bSimAnnealMin)
          std::fprintf(f, "2 (bSimAnnealMin)\n");
        else
          std::fprintf(f, "0 (simplex)\n");
        break;
      case LineKind::FluorophoreList: {
        // As the reader leaves the set: recovery levels straightened out.
        CAllFluorophores set = *pFLUOROPHORES;
        set.StraightenOutRecoveryLevels();
        const std::vector<float> list = set.CreateListofTotalNumberOfParametersToBeSaved();
        for (size_t k = 1; k < list.size(); ++k)
          std::fprintf(f, "%s (flopars# %d)\n", ExactDecimal(list[k]).c_str(), static_cast<int>(k));
        break;
      }
      default: {
        double v = 0;
        if (l.writeValue) {
          v = l.writeValue();
        } else {
          switch (l.type) {
            case VarType::Int: v = *static_cast<const int*>(l.target); break;
            case VarType::Bool: v = *static_cast<const bool*>(l.target) ? 1 : 0; break;
            case VarType::Float: v = *static_cast<const float*>(l.target); break;
            case VarType::Double: v = *static_cast<const double*>(l.target); break;
            case VarType::None: break;
          }
        }
        switch (l.kind) {
          case LineKind::Flag: std::fprintf(f, "%d (%s)\n", v != 0 ? 1 : 0, text); break;
          case LineKind::IntD:
          case LineKind::IntTrunc:
            std::fprintf(f, "%d (%s)\n", static_cast<int>(v), text);
            break;
          case LineKind::FitTol: std::fprintf(f, "%f (%s)\n", 100.0 * v, text); break;
          case LineKind::IntF: std::fprintf(f, "%f (%s)\n", v, text); break;
          default: {
            // The shortest text that reads back as the same value of the variable's type.
            const std::string number = l.type == VarType::Double
                                           ? ExactDecimal(v)
                                           : ExactDecimal(static_cast<float>(v));
            std::fprintf(f, "%s (%s)\n", number.c_str(), text);
            break;
          }
        }
      }
    }
  }
}

// ---- Reading ----

// The file's lines as the reader takes them: a number (white space and empty lines before it
// skipped) and the rest of its line.
class LineCursor {
 public:
  explicit LineCursor(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}
  enum Result { Ok, NoNumber, Nonsense };
  Result Next(ParsedLine* out) {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r' || *p_ == '\f' ||
                         *p_ == '\v')) {
      if (*p_ == '\n') ++line_;
      ++p_;
    }
    out->fileLine = line_;
    double v = 0;
    // "1,5", "5abc" or "0x10" is no number (not 1, 5 or 0).
    if (!ScanDecimalWord(p_, end_, &v)) return NoNumber;
    const float f = ToFloat(v);
    const char* eol = p_;
    while (eol < end_ && *eol != '\n') ++eol;
    out->label.assign(p_, eol);
    out->value = f;
    out->exact = v;
    p_ = eol;
    return std::isfinite(f) ? Ok : Nonsense;
  }

 private:
  const char* p_;
  const char* end_;
  int line_ = 1;
};

std::string LineText(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// One walk of a block over the file's lines: a dry walk stages every value and checks it; the
// storing walk writes the variables and runs the actions at their places.
class BlockWalk {
 public:
  BlockWalk(const ParamBlock& block, const std::vector<ParsedLine>& lines, long nparams,
            bool commit, ReadContext& context)
      : block_(block), lines_(lines), nparams_(nparams), commit_(commit), context_(context) {}

  void Walk(const std::vector<ParamLine>& lines) {
    for (const ParamLine& l : lines) {
      if (!problem.empty()) return;
      if (l.when && !l.when()) continue;
      switch (l.kind) {
        case LineKind::Group: Walk(*l.group); break;
        case LineKind::Presence: WalkPresence(l); break;
        case LineKind::Action:
          if (commit_) l.action(context_);
          break;
        case LineKind::FluorophoreList: WalkFluorophores(); break;
        case LineKind::SelectorSelf:
        case LineKind::SelectorHetero:
          if (const ParsedLine* line = Take(l); line && commit_) Selector(l.kind, line->value);
          break;
        case LineKind::Optimiser:
          if (const ParsedLine* line = Take(l); line && commit_) Optimiser(line->value);
          break;
        default: WalkValue(l); break;
      }
    }
  }

  const std::map<const void*, double>& staged() const { return staged_; }
  std::string problem;  // the first value the dry walk refused

 private:
  // The next line of the file when it lies within the count; null otherwise.
  const ParsedLine* Next() {
    ++countparams_;
    if (countparams_ > nparams_ || countparams_ > static_cast<long>(lines_.size())) return nullptr;
    return &lines_[static_cast<size_t>(countparams_ - 1)];
  }

  // The line a value line takes: the one its group was recognised by, the one a failed presence
  // test read when the line may take it, or the next one.
  const ParsedLine* Take(const ParamLine& l) {
    if (const ParsedLine* forced = forced_) {
      forced_ = nullptr;
      return forced;
    }
    if (const ParsedLine* pending = pending_) {
      pending_ = nullptr;
      if (l.reuse == Reuse::Any ||
          (l.reuse == Reuse::IfLabel && pending->label.find(l.key) != std::string::npos))
        return pending;
    }
    return Next();
  }

  void WalkPresence(const ParamLine& l) {
    pending_ = nullptr;
    const ParsedLine* test = Next();
    if (test && test->label.find(l.key) != std::string::npos) {
      forced_ = test;
      Walk(*l.group);
      return;
    }
    // Absent (also when the test lies beyond the count): a line read for the test serves the
    // next line that may take it.
    pending_ = test;
    if (commit_ && l.absent) l.absent();
  }

  void WalkValue(const ParamLine& l) {
    const ParsedLine* line = Take(l);
    if (!line) {
      if (l.missing) Set(l, *l.missing);
      return;
    }
    double v = 0;
    if (!Convert(l, *line, &v)) return;
    Set(l, v);
    if (commit_ && l.afterRead) l.afterRead();
  }

  bool Convert(const ParamLine& l, const ParsedLine& line, double* v) {
    const float f = line.value;
    switch (l.kind) {
      case LineKind::Flag: *v = f == 1.0f ? 1 : 0; return true;
      case LineKind::FitTol: *v = f * 0.01f; return true;
      case LineKind::IntF:
      case LineKind::IntD:
      case LineKind::IntTrunc: {
        const double r = l.kind == LineKind::IntTrunc ? std::trunc(f) : std::floor(f);
        const double lo = l.range ? l.range->first : std::numeric_limits<int>::min();
        const double hi = l.range ? l.range->second : std::numeric_limits<int>::max();
        if (r < lo || r > hi) {
          problem = LineText(line.fileLine, LineLabel(block_, l) + " out of range");
          return false;
        }
        *v = r;
        return true;
      }
      default: *v = l.type == VarType::Double ? line.exact : f; return true;
    }
  }

  void Set(const ParamLine& l, double v) {
    if (!commit_) {
      staged_[l.target] = v;
      return;
    }
    switch (l.type) {
      case VarType::Int: *static_cast<int*>(l.target) = static_cast<int>(v); break;
      case VarType::Bool: *static_cast<bool*>(l.target) = v != 0; break;
      case VarType::Float: *static_cast<float*>(l.target) = static_cast<float>(v); break;
      case VarType::Double: *static_cast<double*>(l.target) = v; break;
      case VarType::None: break;
    }
  }

  void Selector(LineKind kind, float v) {
    bNonidealSelfAssoc = v == 1.0f;
    bNonidealHeteroAssoc = v == 2.0f;
    const bool self = kind == LineKind::SelectorSelf;
    if (self ? !bNonidealHeteroAssoc : !bNonidealSelfAssoc) return;
    const char* question = self ? "switch bNonidealHeteroAssoc to bNonidealSelfAssoc?"
                                : "switch bNonidealSelfAssoc to bNonidealHeteroAssoc?";
    if (platform::MessageBox(question, kParamLoadCaption, platform::Buttons::YesNo,
                             platform::Icon::None, context_.window) == platform::Answer::Yes) {
      bNonidealSelfAssoc = self;
      bNonidealHeteroAssoc = !self;
    }
  }

  void Optimiser(float v) {
    bSimAnnealMin = v == 2.0f;
    bMarquardLevenbergMin = v == 1.0f;
  }

  void WalkFluorophores() {
    const int n = FluorophoreListLength();
    std::vector<float> list(static_cast<size_t>(n) + 1, 0.0f);
    int read = 0;
    for (int k = 1; k <= n; ++k)
      if (const ParsedLine* line = Next()) {
        list[static_cast<size_t>(k)] = line->value;
        ++read;
      }
    if (read == 0) return;  // a file without the list leaves the set as it is
    if (commit_) {
      pFLUOROPHORES->RestoreListofTotalNumberOfParametersToBeSaved(list.data(), n);
      return;
    }
    CAllFluorophores fresh;
    fresh.Allocate(3);
    const CAllFluorophores& set = pFLUOROPHORES ? *pFLUOROPHORES : fresh;
    if (!set.FitsListofTotalNumberOfParametersToBeSaved(list.data(), n))
      problem = "wrong number of parameters in "
                "CFluorophore::RestoreListofTotalNumberOfParametersToBeSaved";
  }

  const ParamBlock& block_;
  const std::vector<ParsedLine>& lines_;
  const long nparams_;
  const bool commit_;
  ReadContext& context_;
  long countparams_ = 0;
  const ParsedLine* forced_ = nullptr;
  const ParsedLine* pending_ = nullptr;
  std::map<const void*, double> staged_;
};

// Models whose blocks are the same line for line: a file of one reads into another.
bool ShareBlock(int a, int b) {
  static const std::vector<std::vector<int>> families = {
      {moteoctkey, moditekey},
      {modikey, cfkey, motrikey},
      {specieskey, speciesMBkey, discdistMBkey},
      {abcsaltkey, abctempkey, abctempphbufkey, abcbufkey},
      {abbctriplcompkey, abbctriplcompMacrokey},
      {hybkey, hybkeyglob},
      {multiwl1key, multiwl2key, multiwl3key},
  };
  if (a == b) return true;
  for (const std::vector<int>& f : families) {
    bool hasA = false, hasB = false;
    for (int k : f) {
      hasA = hasA || k == a;
      hasB = hasB || k == b;
    }
    if (hasA && hasB) return true;
  }
  return false;
}

}  // namespace

bool TXLAWindow::SaveGlobalParams(const char* filename) {
  const std::string path = filename ? filename : "";
  platform::SafeFile f(path);
  if (!f) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, this);
    return false;
  }
  f.StampInSet();  // saved with a configuration: the configuration's stamp
  MakeModelString();
  std::fprintf(f.get(), "%s \n", tmpmodelstr.c_str());
  if (bFloMultiContiDisc && !pFLUOROPHORES) {
    pFLUOROPHORES = new CAllFluorophores();
    pFLUOROPHORES->Allocate(3);
  }
  if (const ParamBlock* block = SelectedParamBlock()) {
    // Written as the reader will leave the state, which is then put back as it was: a save of
    // the file read back is the same file.
    const GlobalModelState before = TheGlobalModelState();
    ApplyReaderFixedValues();
    std::fprintf(f.get(), block->countLine ? block->countLine() : kCountLine,
                 CountParamLines(*block));
    WriteLines(f.get(), *block, block->lines);
    TheGlobalModelState() = before;
  } else if (!savingBackup) {
    // Said to the user who saves; a fit's backup copies at each stage stay quiet (else the box
    // would come at every stage of a c(s) fit, and the desktop's fit would wait for each).
    platform::MessageBox("not implemented for this model yet", "Save Current Global Parameters",
                         platform::Buttons::Ok, platform::Icon::None, this);
  }
  if (!f.Commit()) {
    platform::MessageBox("could not write file " + path, "ERROR", platform::Buttons::Ok,
                         platform::Icon::Error, this);
    return false;
  }
  return true;
}

bool TXLAWindow::ReadGlobalParams(const char* filename, bool withwarning) {
  const std::string path = filename ? filename : "";
  if (path.empty() || !platform::FileExists(path)) {
    if (withwarning)
      platform::MessageBox("could not find file " + path, "Read Global Parameters From File",
                           platform::Buttons::Ok, platform::Icon::None, this);
    return false;
  }
  std::string text;
  if (!datatext::ReadText(path.c_str(), &text)) return false;
  auto refuse = [this, &path](const std::string& why) {
    platform::MessageBox(path + "\n" + why + " - nothing read", kParamLoadCaption,
                         platform::Buttons::Ok, platform::Icon::None, this);
    return false;
  };

  // Model line and the offer to switch to the file's model.
  LineCursor cursor(text);
  ParsedLine head;
  if (cursor.Next(&head) != LineCursor::Ok) return refuse("not a global parameter file");
  const float keyValue = std::floor(head.value);
  const ModelCatalogueEntry* model = nullptr;
  for (const ModelCatalogueEntry& e : ModelCatalogue())
    if (static_cast<float>(e.key) == keyValue) model = &e;
  if (!model) {
    platform::MessageBox("model key not recognized", kParamLoadCaption, platform::Buttons::Ok,
                         platform::Icon::None, this);
    return false;
  }
  if (!IsSelected(*model) &&
      platform::MessageBox(model->switchPrompt, kParamLoadCaption, platform::Buttons::YesNo,
                           platform::Icon::None, this) == platform::Answer::Yes) {
    if (const ModelCommand* command = ModelCommandOfKey(model->key)) {
      bDontLoadDefaults = true;
      SelectModel(*this, *command);
      bDontLoadDefaults = false;
    }
  }
  const ParamBlock* block = SelectedParamBlock();
  if (!block) {
    platform::MessageBox("not implemented for this model yet", "Read Global Parameters",
                         platform::Buttons::Ok, platform::Icon::None, this);
    return false;
  }
  const ModelCatalogueEntry* selected = SelectedModel();
  if (!selected || !ShareBlock(selected->key, model->key))
    return refuse("the file holds the parameters of model " + std::to_string(model->key) +
                  ", which do not fit the current model");

  // Count line, then the counted lines, no more than the block can use.
  ParsedLine countLine;
  const LineCursor::Result counted = cursor.Next(&countLine);
  if (counted != LineCursor::Ok) return refuse(LineText(countLine.fileLine, "no count of lines"));
  const int capacity = CountParamLines(*block);
  const double count = std::trunc(static_cast<double>(countLine.value));
  const long nparams = count < 0 ? 0 : count > capacity ? capacity : static_cast<long>(count);
  std::vector<ParsedLine> lines(static_cast<size_t>(nparams));
  for (ParsedLine& line : lines) {
    const LineCursor::Result r = cursor.Next(&line);
    if (r == LineCursor::NoNumber) return refuse(LineText(line.fileLine, "no number"));
    if (r == LineCursor::Nonsense) return refuse(LineText(line.fileLine, "number out of range"));
  }

  ReadContext context{this, model->key, false};
  BlockWalk check(*block, lines, nparams, false, context);
  check.Walk(block->lines);
  std::string problem = check.problem;
  if (problem.empty() && block->validate) block->validate(StagedValues(check.staged()), &problem);
  if (!problem.empty()) return refuse(problem);

  bWithNonPartiSpec = false;
  BlockWalk store(*block, lines, nparams, true, context);
  store.Walk(block->lines);
  return !context.failed;
}
