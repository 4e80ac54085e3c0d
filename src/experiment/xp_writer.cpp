// Writer of the experiment file: the rows of the line table in order, alternatives chosen by the
// experiment's type, the blocks by what the experiment holds. Lines end in LF.
// The file is written through a temporary name and renamed into
// place; a failed write is reported and returns false; the experiment takes the new file name
// only after the file is in place. Titrations keep their block C per data file, as the reader
// reads it; a comment is written up to its first line end, so it cannot break the line order.
#include <cstdio>
#include <cstring>
#include <string>

#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "experiment/xp_data_files.h"
#include "experiment/xp_line_table.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace xpfile {

namespace {

constexpr const char* kUnknownLabel = " UNKNOWN)";

// Integers as integers; other values in the shortest text that reads back exactly, of the
// field's own precision (float unless wide).
std::string Number(Form form, double v, bool wide = false) {
  if (form != Form::kInteger)
    return wide ? ExactDecimal(v) : ExactDecimal(static_cast<float>(v));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
  return buffer;
}

class Text {
 public:
  // "<number> (<label>)"
  void Item(Form form, double v, const std::string& label, bool wide = false) {
    text_ += Number(form, v, wide) + " (" + label + ")\n";
  }
  void Raw(const std::string& line) { text_ += line + "\n"; }
  std::string& str() { return text_; }

 private:
  std::string text_;
};

std::string Indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }
std::string Indexed(const char* name, int i, int k) {
  return Indexed(name, i) + "[" + std::to_string(k) + "]";
}

ListForm FormOfLine3(const CExperiment& x) {
  if (bMakeAbsolutePathSave) return ListForm::kAbsolute;
  if (bMakeConfigDirsRelative) return ListForm::kNewLayout;
  return x.bExPathIsRelative ? ListForm::kKeptRelative : ListForm::kAbsolute;
}

void WriteExtraBlocks(const CExperiment& x, Text& t) {
  t.Item(Form::kInteger, NEXTRACONCS, "sets of extra parameters follow");
  for (int k = 1; k <= NEXTRACONCS; ++k)
    t.Item(Form::kExponent, x.pLocalExtraConcs ? x.pLocalExtraConcs[k] : 0.0,
           Indexed("pLocalExtraConcs", k));
  if (!x.ppMultiLocalExtraConcs) return;
  const int files = ExtraParametersPerFile(x.ExperimentType) ? x.NFILES : 1;
  for (int i = 1; i <= files; ++i)
    for (int k = 1; k <= NEXTRACONCS; ++k)
      t.Item(Form::kExponent, x.ppMultiLocalExtraConcs[i][k],
             Indexed("ppMultiLocalExtraConcs", i, k));
}

void WriteSpecial(const CExperiment& x, const Line& line, const std::string& xpPath, Text& t) {
  switch (line.special) {
    case Special::kPlain:
    case Special::kFileCount:
    case Special::kPathlength:
    case Special::kStretchTI:
    case Special::kStretchMC:
      t.Item(line.form, line.get(x), line.label, line.wide);
      break;
    case Special::kType: {
      const char* label = TypeLabel(x.ExperimentType);
      t.Raw(Number(Form::kInteger, x.ExperimentType) + " (ExperimentType: " +
            (label ? label : kUnknownLabel));
      break;
    }
    case Special::kComment: {
      std::string comment = x.Comment ? x.Comment : "";
      comment = comment.substr(0, comment.find_first_of("\r\n"));
      t.Raw(comment);
      break;
    }
    case Special::kDataFileList:
      t.Raw(FormatDataFileList(x.LoadFilenamesString, FormOfLine3(x), xpPath));
      break;
    case Special::kDataType: {
      const char* label = DataTypeLabel(x.DataType);
      t.Item(Form::kInteger, x.DataType, label ? label : "UNKNOWN");
      break;
    }
    case Special::kBlockA:
      if (!x.ppMultiLocalConcentrations) {
        t.Raw("0 (no ppMultiLocalConcentrations)");
        break;
      }
      t.Raw("2 (ppMultiLocalConcentrations follow)");
      for (int i = 1; i <= x.NFILES; ++i)
        for (int k = 1; k <= 8; ++k)
          t.Item(Form::kExponent, x.ppMultiLocalConcentrations[i][k],
                 Indexed("ppMultiLocalConcentrations", i, k));
      break;
    case Special::kGlobalVbar:
      t.Item(Form::kFixed, VBAR20, "global VBAR20");
      t.Item(Form::kFixed, HYDRATION, "global HYDRATION");
      break;
    case Special::kRotor: {
      const char* label = RotorLabel(x.Rotor);
      t.Raw(Number(Form::kInteger, x.Rotor) + " (rotor type: " + (label ? label : kUnknownLabel));
      break;
    }
    case Special::kExtraBlocks:
      WriteExtraBlocks(x, t);
      break;
    case Special::kSpectral:
      if (!x.pSpectralChanges) {
        t.Raw("0 (# spectral changes)");
        break;
      }
      t.Item(Form::kInteger, NMAXSpectralChanges, "# spectral changes");
      for (int k = 1; k <= NMAXSpectralChanges; ++k)
        t.Raw(Number(Form::kInteger, x.piFitSpectralChanges ? x.piFitSpectralChanges[k] : 0) +
              " " + Number(Form::kExponent, x.pSpectralChanges[k]) + " (" +
              Indexed("pSpectralChanges", k) + ")");
      break;
    case Special::kExcluded:
      t.Item(Form::kInteger, x.nNumberExcludedIsothermDataPoints,
             "nNumberExcludedIsothermDataPoints");
      for (int k = 1; k <= x.nNumberExcludedIsothermDataPoints; ++k)
        t.Item(Form::kInteger, x.piListExcludedIsothermDataPoints[k],
               "excluded point #" + std::to_string(k));
      break;
  }
}

}  // namespace

std::string ExperimentFileText(const CExperiment& x, const std::string& xpPath) {
  Text t;
  int chosenSlot = 0;
  for (const Line& line : Lines()) {
    if (line.slot == chosenSlot || !ServesType(line.serves, x.ExperimentType)) continue;
    chosenSlot = line.slot;
    WriteSpecial(x, line, xpPath, t);
  }
  return std::move(t.str());
}

}  // namespace xpfile

bool CExperiment::SaveExperiment(platform::AppWindow* window, const char* path) {
  if (NFILES == 0 || !path) return false;
  const std::string text = xpfile::ExperimentFileText(*this, path);
  platform::SafeFile file;
  const bool opened = file.Open(path) != nullptr;
  file.StampInSet();  // saved with a configuration: the configuration's stamp
  const bool written =
      opened && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && file.Commit();
  if (!written) {
    file.Abort();
    const std::string message = std::string(opened ? "could not write " : "could not open ") + path;
    platform::MessageBox(message, "ERROR", platform::Buttons::Ok, platform::Icon::None, window);
    return false;
  }
  if (!bInCopyX && !bDoNotRenameXps) {
    std::snprintf(ExperimentFileName, experiment_storage::kPathChars, "%s", path);
    bKnowExperimentFileName = true;
  }
  return true;
}

bool CExperiment::CopyExperimentToDisk(platform::AppWindow* window, const char* path) {
  bInCopyX = true;
  const bool saved = SaveExperiment(window, path);
  bInCopyX = false;
  return saved;
}
