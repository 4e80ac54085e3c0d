// Reader of the experiment file: positional, one item per line in the order of the line table;
// each item is the leading number of its line (blanks and empty lines before it skipped), the
// rest of the line is dropped. Items missing at the end of an older, shorter file take their
// defaults or are asked for, and the file is then written again in the current format.
// Rules of the reader, for sound results and safety:
// - A checked value (the temperature) outside its range, or whose line holds no finite number
//   (also one that runs into other text, as "0x19" or "25abc"), is named in a message and not
//   taken; the rest of the file is read.
// - Every data file line 3 names is loaded, whatever group size the load commands use.
// - Line 3 names that could reach outside the data folder are refused with a message.
// - Counts read from the file are checked before anything is made from them; every value a block
//   announces is required (a file cut inside a block is refused).
// - Program-wide values (vbar and hydration, the titration corrections) change only when the
//   whole file was read, so a refused file leaves them as they were.
// - Spectral-change pairs announced by the count line are read for every type (stored where the
//   experiment keeps spectral changes), so no later line is read out of place.
// - A titration comes back as its entry left it: raw heats made from the normalised heats as the
//   entry makes them, and, when its concentrations are recalculated from the volumes, the molar
//   ratios recalculated as the entry shows and fits them, the file's fitting limits taken
//   against those ratios (the data file's own ratio column and float products would give other
//   heats and other fitted points).
// - Data files that cannot be loaded are reported by the caller (AddExperiment) alone, not twice.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/command_window.h"
#include "experiment/data_text.h"
#include "experiment/experiment.h"
#include "experiment/loading_dispatch.h"
#include "experiment/ragged_arrays.h"
#include "experiment/text_sizes.h"
#include "experiment/titration_heats.h"
#include "experiment/xp_data_files.h"
#include "experiment/xp_line_table.h"
#include "itc/state.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/physical_ranges.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"

using namespace xpfile;

namespace {

constexpr const char* kCaption = "LOADING EXPERIMENT";
// Characters of line 2 kept at most.
constexpr size_t kCommentKept = 98;
// Spectral-change pairs read at most.
constexpr int kMaxSpectralPairs = 100;
constexpr float kDefaultPathlength = 1.2f;  // cm

bool IsXpCommentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr(" _#/\\:,.", c) != nullptr);
}

// A line of the file as a message shows it: at most 40 characters, each byte that is no
// printable ASCII character shown as "?".
std::string Shown(const std::string& line) {
  constexpr size_t kShownChars = 40;
  std::string out;
  for (char c : line.substr(0, kShownChars))
    out.push_back(c >= 32 && c < 127 ? c : '?');
  return line.size() > kShownChars ? out + "..." : out;
}

bool FitsInt(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }
bool FitsFloat(double v) { return std::fabs(v) <= FLT_MAX; }

// Position in the file text (line ends already LF).
class Cursor {
 public:
  explicit Cursor(std::string text) : text_(std::move(text)) {}

  // The next line whole, without its line end; false at the end of the text.
  bool Line(std::string* line) {
    if (p_ >= text_.size()) return false;
    const size_t lf = text_.find('\n', p_);
    const size_t stop = lf == std::string::npos ? text_.size() : lf;
    *line = text_.substr(p_, stop - p_);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    p_ = lf == std::string::npos ? text_.size() : lf + 1;
    return true;
  }

  // The leading number of the next line that is not blank; the rest of that line goes to *rest
  // and is consumed. False, with nothing consumed, at the end of the text or when that line does
  // not begin with a finite number.
  // With whole set, a number that runs into other text ("0x19", "25abc") is none.
  bool Number(double* value, std::string* rest = nullptr, bool whole = false) {
    const char* q = text_.data() + p_;
    const char* end = text_.data() + text_.size();
    double v = 0;
    const bool scanned =
        whole ? ScanDecimalWord(q, end, &v) : datatext::ScanNumber(q, end, &v);
    if (!scanned || !std::isfinite(v)) return false;
    const char* lf = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(end - q)));
    const char* stop = lf ? lf : end;
    if (rest) rest->assign(q, stop);
    p_ = static_cast<size_t>((lf ? lf + 1 : end) - text_.data());
    *value = v;
    return true;
  }

  // The next line that is not blank, consumed whole (without its line end): what stands where
  // Number found no number. False at the end of the text.
  bool NonNumberLine(std::string* line) {
    while (p_ < text_.size() && std::strchr(" \t\r\n\f\v", text_[p_]) && text_[p_] != 0) ++p_;
    return Line(line);
  }

  // An integer item: the number rounded down; false when there is none or it exceeds int.
  bool Integer(int* value, std::string* rest = nullptr) {
    const size_t keep = p_;
    double v = 0;
    if (!Number(&v, rest)) return false;
    v = std::floor(v);
    if (!FitsInt(v)) {
      p_ = keep;
      return false;
    }
    *value = static_cast<int>(v);
    return true;
  }

 private:
  std::string text_;
  size_t p_ = 0;
};

// Program-wide values the file sets; applied once the whole file was read.
struct PendingGlobals {
  bool vbar = false;
  float vbar20 = 0, hydration = 0;
  bool corrections = false;
  bool cell = false, syringe = false;
  float cellCorrection = 0, syringeCorrection = 0;
  int varyCell = 0, varySyringe = 0;
};

class XpFileReader {
 public:
  XpFileReader(CExperiment& x, platform::AppWindow* window, const std::string& path, Cursor& in)
      : x_(x), window_(window), path_(path), in_(in) {}

  // Reads the file; false when it is refused.
  bool Run();
  // What follows a complete read: titration heats, limits, program-wide values, the re-save and
  // the titration axis.
  bool Finish();

 private:
  bool Head();
  bool Item(const Line& line);
  bool Value(const Line& line);
  bool After(const Line& line);
  bool FileCount();
  bool BlockA();
  bool GlobalVbar();
  void Pathlength();
  void Rotor();
  void StretchFlag(bool& flag, bool applies, const char* question);
  void StretchTI();
  void StretchMC();
  bool ExtraBlocks();
  bool Spectral();
  bool Excluded();
  void TitrationHeats();
  void TitrationAxis();
  void InjectionAxis();
  void Commit();

  platform::Answer Ask(const char* text) {
    return platform::MessageBox(text, kCaption, platform::Buttons::YesNo, platform::Icon::None,
                                window_);
  }
  void Tell(const char* text) {
    platform::MessageBox(text, kCaption, platform::Buttons::Ok, platform::Icon::None, window_);
  }
  // "save change?" unless the file is to be written again anyway.
  void OfferResave(const char* question) {
    if (!resave_ && Ask(question) == platform::Answer::Yes) resave_ = true;
  }

  CExperiment& x_;
  platform::AppWindow* window_;
  std::string path_;
  Cursor& in_;
  bool resave_ = false;
  bool noBackdiffusionRead_ = false;  // block C was absent: its line held this flag
  // The fitting limits as the file gives them (before they are fitted to the loaded data).
  std::optional<float> readLeftLimit_, readRightLimit_;
  PendingGlobals pending_;
};

bool XpFileReader::Head() {
  int type = 0;
  if (!in_.Integer(&type)) return false;
  x_.ExperimentType = static_cast<EXPERIMENTTYPE>(type);

  std::string comment;
  if (!in_.Line(&comment)) return false;
  comment.resize(std::min(comment.size(), kCommentKept));
  size_t keep = 0;
  while (keep < comment.size() && IsXpCommentChar(comment[keep])) ++keep;
  comment.resize(keep);
  std::snprintf(x_.Comment, experiment_storage::kCommentChars, "%s", comment.c_str());

  std::string line3;
  if (!in_.Line(&line3)) return false;
  DataFileList list;
  std::string refused;
  if (!ParseDataFileList(line3, path_, &list, &refused)) {
    const std::string text = "refused data file name " + refused + " in " + path_ +
                             "\n(the data files must lie in one folder)";
    platform::MessageBox(text, "LOADING FAILED", platform::Buttons::Ok, platform::Icon::None,
                         window_);
    return false;
  }
  if (list.directory.size() >= static_cast<size_t>(experiment_storage::kPathChars) ||
      list.names.size() >= static_cast<size_t>(experiment_storage::kLoadNamesChars))
    return false;
  x_.bExPathIsRelative = list.besideFile;

  // Every file the list names is loaded.
  const int group = nskipfiles;
  nskipfiles = 1;
  x_.bNoLimitError = true;
  const bool loaded = x_.LoadData(window_, list.directory.c_str(), list.names.c_str(),
                                  x_.ExperimentType);
  nskipfiles = group;
  // Data that cannot be loaded: the caller (AddExperiment) says so, once.
  if (!loaded) return false;
  return true;
}

bool XpFileReader::Run() {
  if (!Head()) return false;
  int chosenSlot = 0;
  for (const Line& line : Lines()) {
    if (line.slot <= 3 || line.slot == chosenSlot) continue;
    if (!ServesType(line.serves, x_.ExperimentType)) continue;
    chosenSlot = line.slot;
    if (!Item(line)) return false;
  }
  return true;
}

bool XpFileReader::Finish() {
  if (x_.ExperimentType == ITC) {
    TitrationHeats();
    TitrationAxis();
  }
  if (x_.ExperimentType == MULTISEDEQ) x_.CalculateStretch();
  x_.SetFitLeftLimIndices();
  x_.SetFitRightLimIndices();
  Commit();
  if (resave_) x_.SaveExperiment(window_, path_.c_str());
  if (x_.ExperimentType == ITC && x_.ITCInicellconc == 0) InjectionAxis();
  return true;
}

bool XpFileReader::Item(const Line& line) {
  switch (line.special) {
    case Special::kFileCount:
      return FileCount();
    case Special::kBlockA:
      return BlockA();
    case Special::kGlobalVbar:
      return GlobalVbar();
    case Special::kPathlength:
      Pathlength();
      return true;
    case Special::kRotor:
      Rotor();
      return true;
    case Special::kStretchTI:
      StretchTI();
      return true;
    case Special::kStretchMC:
      StretchMC();
      return true;
    case Special::kExtraBlocks:
      return ExtraBlocks();
    case Special::kSpectral:
      return Spectral();
    case Special::kExcluded:
      return Excluded();
    default:
      return Value(line);
  }
}

bool XpFileReader::Value(const Line& line) {
  if (line.set == nullptr) return true;
  if (noBackdiffusionRead_ && std::strcmp(line.label, "bContainsNoBackdiffusion") == 0)
    return true;
  double v = 0;
  std::string rest;
  // A checked value is read whole: a number glued to other text is no number.
  bool present = in_.Number(&v, &rest, line.rangeError != nullptr);
  if (present) {
    if (line.positiveFlag)
      v = v > 0 ? 1 : 0;
    else if (line.form == Form::kInteger)
      v = std::floor(v);
    const bool keeps = line.minusOneKeeps && v == -1;
    const std::string why = line.rangeError && !keeps ? line.rangeError(v) : std::string();
    if (!why.empty()) {
      Tell((why + " - the value in the file is not taken").c_str());
      return After(line);
    }
    if (!keeps && !line.set(x_, v)) present = false;
  }
  // A checked item whose line is there but holds no finite number ("nan", "1e999", an empty
  // field) is named and passed over, as a value out of its range is.
  std::string there;
  if (!present && line.rangeError && in_.NonNumberLine(&there)) {
    Tell(("the " + std::string(line.label) + " line of the file holds no number (\"" +
          Shown(there) + "\") - the value in the file is not taken")
             .c_str());
    return After(line);
  }
  if (!present) {
    if (line.missing == Missing::kRequired) return false;
    resave_ = true;
    if (line.missing == Missing::kValue)
      line.set(x_, line.fallbackFrom ? line.fallbackFrom(x_) : line.fallback);
  }
  return After(line);
}

bool XpFileReader::After(const Line& line) {
  switch (line.after) {
    case After::kNothing:
      break;
    case After::kDataTypeChecked: {
      constexpr int kAccepted[] = {6, 7, 8, 9, 10, 13, 14, 15, 17, 18};
      const int t = x_.DataType;
      if (std::find(std::begin(kAccepted), std::end(kAccepted), t) == std::end(kAccepted))
        x_.DataType = SWISOTHERMDATA;
      if (x_.ExperimentType == SURFBIND) x_.DataType = SURFTITRATION;
      x_.MakePlot();
      break;
    }
    case After::kMeniscusCleared:
      x_.Meniscus = 0;
      break;
    case After::kLeftLimit:
      readLeftLimit_ = x_.FitLeftLim;
      x_.SetFitLeftLimIndices();
      break;
    case After::kRightLimit:
      readRightLimit_ = x_.FitRightLim;
      x_.SetFitRightLimIndices();
      break;
    case After::kLimitsDone:
      x_.bNoLimitError = false;
      break;
    case After::kStoredConcs:
      x_.bITCStoredConcs = !x_.bITCRecalcConcs;
      break;
    case After::kMolarRatio:
      if (x_.ABCMolarRatios && x_.pLocalConcentrations && x_.pLocalConcentrations[1] > 0)
        x_.ABCMolarRatios[1] = x_.pLocalConcentrations[2] / x_.pLocalConcentrations[1];
      break;
    case After::kBoundaryFitCheck:
      if (x_.bPartialBoundaryFit && x_.bCorrectRotorStretchTI) {
        Tell("bPartialBoundaryFit not consistent with stretch TI noise settings\n"
             "Switching partial boundary fit off.");
        x_.bPartialBoundaryFit = false;
      }
      break;
    case After::kComponentC:
      if (x_.bAllComponentCZero) x_.ExpandComponentCIsZero();
      break;
    case After::kLocalEnthalpyFlag:
      if (x_.ExperimentType != ITC) x_.VarydeltaHapplocal = 0;
      break;
    case After::kGlobalCorrections: {
      pending_.corrections = true;
      pending_.cell = x_.bFitITCCellConcCorrGlobal;
      pending_.cellCorrection = x_.ITCCellConcCorrFactor;
      pending_.syringe = x_.bFitITCSyringConcCorrGlobal;
      pending_.syringeCorrection = x_.ITCSyringConcCorrFactor;
      bool anySyringe = x_.ExperimentType == ITC && x_.bFitITCSyringConcCorrGlobal;
      bool anyCell = x_.ExperimentType == ITC && x_.bFitITCCellConcCorrGlobal;
      if (ppAllExperiments)
        for (int i = 1; i <= iMaxExp; ++i) {
          const CExperiment* e = ppAllExperiments[i];
          if (!e || e == &x_ || e->ExperimentType != ITC) continue;
          anySyringe = anySyringe || e->bFitITCSyringConcCorrGlobal;
          anyCell = anyCell || e->bFitITCCellConcCorrGlobal;
        }
      pending_.varySyringe = anySyringe ? 1 : 0;
      pending_.varyCell = anyCell ? 1 : 0;
      break;
    }
    case After::kSyringeReference:
      if (!(x_.ITCsyingeconcIniRef > 0)) x_.ITCsyingeconcIniRef = x_.ITCsyringconc;
      break;
  }
  return true;
}

bool XpFileReader::FileCount() {
  int n = 0;
  if (!in_.Integer(&n)) return false;
  if (n != x_.NFILES) {
    platform::MessageBox("inconsistent #files in ppMultiLocalConcentrations", "LOADING FAILED",
                         platform::Buttons::Ok, platform::Icon::None, window_);
    return false;
  }
  return true;
}

bool XpFileReader::BlockA() {
  int marker = 0;
  if (!in_.Integer(&marker)) return false;
  if (marker != 1 && marker != 2) return true;
  const int per = marker == 2 ? 8 : 4;
  if (!x_.ppMultiLocalConcentrations)
    x_.ppMultiLocalConcentrations = experiment_loading::FilledMatrix(std::max(x_.NFILES, 1), 8, 0.0f);
  for (int i = 1; i <= x_.NFILES; ++i) {
    for (int k = 1; k <= 8; ++k) {
      double v = 0;
      if (k <= per && !in_.Number(&v)) return false;
      if (!FitsFloat(v)) return false;
      x_.ppMultiLocalConcentrations[i][k] = k <= per ? static_cast<float>(v) : 0.0f;
    }
  }
  return true;
}

bool XpFileReader::GlobalVbar() {
  double vbar = 0, hydration = 0;
  if (!in_.Number(&vbar) || !in_.Number(&hydration)) return false;
  if (!FitsFloat(vbar) || !FitsFloat(hydration)) return false;
  const float v = static_cast<float>(vbar), h = static_cast<float>(hydration);
  const std::string why = VbarRangeError("global vbar (VBAR20)", vbar);
  if (!why.empty()) {
    Tell((why + " - the value in the file is not taken").c_str());
    return true;
  }
  if (v != VBAR20 && h != HYDRATION &&
      Ask("overwrite global VBAR20 and HYDRATION?") == platform::Answer::Yes) {
    pending_.vbar = true;
    pending_.vbar20 = v;
    pending_.hydration = h;
  }
  return true;
}

void XpFileReader::Pathlength() {
  double v = 0;
  if (in_.Number(&v) && FitsFloat(v)) {
    x_.Pathlength = static_cast<float>(v);
    return;
  }
  Tell("old xp format - please enter pathlength");
  float entered = kDefaultPathlength;
  if (!GetFloat(window_, &entered, kDefaultPathlength, true, kCaption, "Pathlength"))
    entered = kDefaultPathlength;
  x_.Pathlength = entered;
  OfferResave("save change?");
}

void XpFileReader::Rotor() {
  int rotor = 0;
  if (in_.Integer(&rotor)) {
    x_.Rotor = static_cast<ROTORTYPE>(rotor);
    return;
  }
  switch (x_.ExperimentType) {
    case DLS:
    case ELECTROPHORESIS:
    case ISOTHERM:
    case ITC:
    case SURFBIND:
    case SPRSOLCOMP:
    case FLUORESCENCEBIND:
    case ANISOTROPY:
      x_.Rotor = NOROTOR;
      break;
    default: {
      Tell("old xp format - please enter rotor type (0/4/8)");
      float entered = 0;
      if (!GetCount(window_, &entered, 0, true, kCaption, "Rotor Type (0/4/8)")) entered = 0;
      x_.Rotor = entered == 4 ? FOURHOLE : entered == 8 ? EIGHTHOLE : NOROTOR;
      break;
    }
  }
  OfferResave("old format - update?");
}

// A rotor-stretch flag; when missing, asked for where it applies, else cleared.
void XpFileReader::StretchFlag(bool& flag, bool applies, const char* question) {
  int value = 0;
  if (in_.Integer(&value)) {
    flag = value != 0;
    return;
  }
  flag = applies && Ask(question) == platform::Answer::Yes;
  OfferResave("save change?");
}

void XpFileReader::StretchTI() {
  StretchFlag(x_.bCorrectRotorStretchTI,
              x_.ExperimentType == MULTISEDEQ && x_.blocalFitTimeIndepNoise,
              "old xp format - correct TI for rotor stretching?");
}

void XpFileReader::StretchMC() {
  StretchFlag(x_.bCorrectRotorStretchMC, x_.ExperimentType == MULTISEDEQ,
              "old xp format - correct mass balance for rotor stretching?");
}

bool XpFileReader::ExtraBlocks() {
  int n = 0;
  if (!in_.Integer(&n)) {
    resave_ = true;  // an older file: neither block follows
    return true;
  }
  if (n != NEXTRACONCS) resave_ = true;
  n = std::max(n, 0);
  // Reads n values of one set into row[1 .. NEXTRACONCS]; the others become 0, values beyond
  // the capacity are dropped.
  auto readSet = [&](float* row) {
    for (int k = 1; k <= n; ++k) {
      double v = 0;
      if (!in_.Number(&v) || !FitsFloat(v)) return false;
      if (k <= NEXTRACONCS) row[k] = static_cast<float>(v);
    }
    for (int k = n + 1; k <= NEXTRACONCS; ++k) row[k] = 0;
    return true;
  };
  if (!x_.pLocalExtraConcs) x_.pLocalExtraConcs = vector(1, NEXTRACONCS);
  if (!readSet(x_.pLocalExtraConcs)) return false;

  const bool perFile = ExtraParametersPerFile(x_.ExperimentType);
  if (!x_.ppMultiLocalExtraConcs)
    x_.ppMultiLocalExtraConcs =
        experiment_loading::FilledMatrix(perFile ? std::max(x_.NFILES, 1) : 1, NEXTRACONCS, 0.0f);
  if (perFile) {
    for (int i = 1; i <= x_.NFILES; ++i)
      if (!readSet(x_.ppMultiLocalExtraConcs[i])) return false;
    return true;
  }
  // One set, whose first line tells whether the block is there at all.
  double first = 0;
  std::string rest;
  if (!in_.Number(&first, &rest)) return false;
  if (rest.find("(bContainsNoBackdiffusion)") != std::string::npos) {
    x_.bContainsNoBackdiffusion = std::floor(first) != 0;
    noBackdiffusionRead_ = true;
    return true;
  }
  if (!FitsFloat(first)) return false;
  float* row = x_.ppMultiLocalExtraConcs[1];
  if (NEXTRACONCS >= 1) row[1] = static_cast<float>(first);
  for (int k = 2; k <= n; ++k) {
    double v = 0;
    if (!in_.Number(&v) || !FitsFloat(v)) return false;
    if (k <= NEXTRACONCS) row[k] = static_cast<float>(v);
  }
  for (int k = n + 1; k <= NEXTRACONCS; ++k) row[k] = 0;
  return true;
}

bool XpFileReader::Spectral() {
  int count = 0;
  if (!in_.Integer(&count)) {
    resave_ = true;
    return true;
  }
  const bool spectroscopy = x_.ExperimentType == FLUORESCENCEBIND || x_.ExperimentType == ANISOTROPY;
  if (spectroscopy && count != NMAXSpectralChanges) Tell("inconsistent # spectral changes found!");
  if (spectroscopy && !x_.pSpectralChanges) {
    x_.pSpectralChanges = vector(1, NMAXSpectralChanges);
    x_.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
    for (int k = 1; k <= NMAXSpectralChanges; ++k) {
      x_.pSpectralChanges[k] = 0;
      x_.piFitSpectralChanges[k] = 0;
    }
  }
  const bool store = x_.pSpectralChanges && x_.piFitSpectralChanges;
  const int pairs = std::min(std::max(count, 0), kMaxSpectralPairs);
  int k = 1;
  for (int read = 0; read < pairs;) {
    double flag = 0, value = 0;
    std::string rest;
    if (!in_.Number(&flag, &rest)) return false;
    const char* p = rest.data();
    const bool complete = datatext::ScanNumber(p, p + rest.size(), &value) && std::isfinite(value) &&
                          FitsFloat(value) && FitsInt(std::floor(flag));
    if (store && k <= NMAXSpectralChanges) {
      x_.pSpectralChanges[k] = complete ? static_cast<float>(value) : 0.0f;
      if (complete) x_.piFitSpectralChanges[k] = static_cast<int>(std::floor(flag));
    }
    if (complete) ++read;
    ++k;
  }
  if (store)
    for (; k <= NMAXSpectralChanges; ++k) x_.pSpectralChanges[k] = 0;
  return true;
}

bool XpFileReader::Excluded() {
  int n = 0;
  if (!in_.Integer(&n)) {
    resave_ = true;
    return true;
  }
  if (n <= 0) return true;
  std::vector<int> list(1, 0);  // 1-based
  for (int k = 1; k <= n; ++k) {
    int index = 0;
    if (!in_.Integer(&index)) return false;
    list.push_back(index);
  }
  x_.UpdateExcludedIsothermDataPoints(list.data(), n, false);
  return true;
}

// Raw injection heats from the heats per mole of injectant, made as the entry of the syringe
// concentration makes them, then the heats renormalised with the corrected syringe
// concentration.
void XpFileReader::TitrationHeats() {
  CExperiment& x = x_;
  RebuildTitrationRawHeats(x);
  x.ReNormalizeInjectionHeats(x.ITCSyringConcCorrFactor * x.ITCsyringconc);
  if (x.blocalAutoVaryBaseline) {
    x.blocalAutoVaryBaseline = false;
    x.VaryITCBaseline = true;
  }
}

// A titration whose concentrations are recalculated from the volumes was shown and fitted
// against the molar ratios the entry recalculated, not those of its data file: the same again,
// with the fitting limits the file gives taken against them.
void XpFileReader::TitrationAxis() {
  if (!x_.bITCRecalcConcs || x_.ITCInicellconc == 0 || !(x_.ITCcellvolume > 0) ||
      !(x_.ITCSyringConcCorrFactor * x_.ITCsyringconc > 0))
    return;
  x_.RecalculatePlotMolarRatio();
  if (readLeftLimit_) x_.FitLeftLim = *readLeftLimit_;
  if (readRightLimit_) x_.FitRightLim = *readRightLimit_;
}

// A titration without initial cell concentration is shown against the injection number.
void XpFileReader::InjectionAxis() {
  CExperiment& x = x_;
  if (x.NFILES < 1 || !x.ppRData) return;
  for (int f = 1; f <= x.NFILES; ++f)
    if (x.ppRData[f])
      for (int i = 1; i <= x.NDAT[f]; ++i) x.ppRData[f][i] = static_cast<float>(i);
  x.Meniscus = 1;
  x.Bottom = static_cast<float>(x.NDAT[1]);
  x.IsothermCMin = 1;
  x.IsothermCMax = static_cast<float>(x.NDAT[1]);
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  x.UpdateDataMF(true);
  x.UpdateResMF(true);
  if (window_) {
    if (CommandWindow* commands = Commands(window_)) commands->CmDataRange();
    window_->ExPaint();
  }
}

void XpFileReader::Commit() {
  if (pending_.vbar) {
    VBAR20 = pending_.vbar20;
    HYDRATION = pending_.hydration;
  }
  if (pending_.corrections) {
    if (pending_.cell) GlobalITCCellConcCorrection = pending_.cellCorrection;
    if (pending_.syringe) GlobalITCSyringConcCorrection = pending_.syringeCorrection;
    VaryGlobalITCSyringConcCorrection = pending_.varySyringe;
    VaryGlobalITCCellConcCorrection = pending_.varyCell;
  }
}

}  // namespace

bool CExperiment::ReloadExperiment(platform::AppWindow* window, const char* path) {
  if (!path) return false;
  std::snprintf(ExperimentFileName, experiment_storage::kPathChars, "%s", path);
  bKnowExperimentFileName = true;
  bExPathIsRelative = false;

  std::string text;
  if (!datatext::ReadText(path, &text)) {
    platform::MessageBox(std::string("could not open ") + path, "ERROR", platform::Buttons::Ok,
                         platform::Icon::None, window);
    return false;
  }
  Cursor in(std::move(text));
  XpFileReader reader(*this, window, path, in);
  const bool read = reader.Run();
  bNoLimitError = false;
  return read && reader.Finish();
}
