// The titration series name list, its list files and the results table of the serial analysis.
// The configuration paths are read as whole lines rather than blank-free tokens, so that a series
// in a folder whose path holds blanks can be loaded again.
#include "itcanalysis/series_list.h"

#include <cmath>
#include <cstdio>

#include "config/config_paths.h"
#include "itc/state.h"
#include "numeric/conversions.h"
#include "numeric/cvector.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {

// Keeps a titration series in global arrays counted from 1: configuration paths, one or two
// coordinate lists and the table of confidence limits. A series either grows by one configuration
// at a time and is then saved as a name list with coordinate files, or is loaded back from those
// files. Loading needs the series kind set beforehand, since it decides whether a second
// coordinate file is required. Changing the list empties the results, which belong to the old
// series.
void SeriesListError(const std::string& text) {
  platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::None);
}

// Stops at one character, so that a root "/" stays.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// Writes lines through a temporary file; "could not open %s" when it cannot.
bool WriteSeriesListFile(const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomically(path, text)) return true;
  SeriesListError("could not open " + path);
  return false;
}

// The lines of a text file without their line ends (LF or CR LF).
bool ReadSeriesLines(const std::string& path, std::vector<std::string>* lines) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, &bytes)) return false;
  size_t start = 0;
  // The last line needs no line end, and a final line end adds no empty line: "2\r\na\n" gives "2"
  // and "a".
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
    start = end + 1;
  }
  return true;
}

// Blanks inside the text stay, as a path may contain them.
std::string TrimSeriesBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// One "simparam" file into list (1-based); false after the count message when it holds another
// number of values than count.
bool ReadCoordinateFile(const std::string& path, int count, const std::string& listfile,
                        std::vector<float>* list) {
  // A missing file leaves the vector null and so ends in the same message as a wrong count.
  int nh = 0;
  float* v = platform::FileExists(path) ? FileToNRCVector(path.c_str(), &nh, 1) : nullptr;
  if (!v || nh != count) {
    if (v) free_vector(v, 1, nh);
    SeriesListError("could not find compatible # of points in " + listfile);
    return false;
  }
  // Copies slot 0 along to keep the numbering from 1; it is not a value and is set to 0 next.
  list->assign(v, v + nh + 1);
  (*list)[0] = 0;
  free_vector(v, 1, nh);
  // Concentrations: the map takes their logarithms.
  for (size_t i = 1; i < list->size(); ++i)
    if (!((*list)[i] > 0) || !std::isfinite((*list)[i])) {
      // A NaN lands here too, because its comparison with 0 is false.
      SeriesListError("grid coordinates must be above 0 in " + path);
      return false;
    }
  return true;
}

}  // namespace

// Sets one flag and clears the other two; a number outside 1 to 3 clears all three.
void SetSeriesKind(int dimension) {
  b1dmap = dimension == 1;
  b2dmap = dimension == 2;
  b3dmap = dimension == 3;
}

// Extends copies and moves them back, because the delete in between empties the lists along with
// the results. Any ndim other than 2 drops the second list. nMaxResults is not touched here; it is
// set when the series is chosen for analysis or loaded.
void AddConfigFileName(const std::string& newconf, int ndim, float p1, float p2) {
  std::vector<std::string> names = ppConfigFileNames;
  std::vector<float> list1 = ParamList1, list2 = ndim == 2 ? ParamList2 : std::vector<float>{};
  const int n = nConfigFileNames + 1;
  // Slot 0 stays unused: the first configuration makes n = 1 and a size of 2.
  names.resize(static_cast<size_t>(n) + 1);
  list1.resize(static_cast<size_t>(n) + 1, 0.0f);
  names[static_cast<size_t>(n)] = newconf;
  list1[static_cast<size_t>(n)] = p1;
  if (ndim == 2) {
    list2.resize(static_cast<size_t>(n) + 1, 0.0f);
    list2[static_cast<size_t>(n)] = p2;
  }
  DeleteConfigFileNames();
  ppConfigFileNames = std::move(names);
  ParamList1 = std::move(list1);
  ParamList2 = std::move(list2);
  // Must follow the delete, which sets the count to 0.
  nConfigFileNames = n;
}

void DeleteConfigFileNames() {
  ppConfigFileNames.clear();
  ParamList1.clear();
  ParamList2.clear();
  nConfigFileNames = 0;
  // Null keeps the parameter name while the rows go.
  ResetConfigResults(nullptr);
}

// Goes up two levels: "/data/series/c1/a.cfg" gives "/data/series/c1/", and without its last
// separator that gives "/data/series/". Files of the whole series go there, beside the
// configuration folders.
std::string SeriesFolderOf(const std::string& configfile) {
  return FolderOf(WithoutTrailingSeparators(FolderOf(configfile)));
}

// Writes the count and the paths first, then the coordinate files. It stops at the first failure,
// and files written before that stay.
bool WriteConfigNamesToListFile() {
  if (nConfigFileNames < 1) return false;
  const std::string folder = SeriesFolderOf(ppConfigFileNames[1]);
  char line[64];
  std::string names;
  std::snprintf(line, sizeof line, "%d\n", nConfigFileNames);
  names = line;
  for (int i = 1; i <= nConfigFileNames; ++i) names += ppConfigFileNames[static_cast<size_t>(i)] + "\n";
  if (!WriteSeriesListFile(folder + "confignamelist.dat", names)) return false;
  auto coordinates = [&](const std::vector<float>& list) {
    std::string text;
    for (int i = 1; i <= nConfigFileNames && static_cast<size_t>(i) < list.size(); ++i) {
      // The exponent form keeps small concentrations: 1.5e-7 would print as 0.000000 with %f, and
      // loading refuses a coordinate of 0.
      std::snprintf(line, sizeof line, "%e\n", static_cast<double>(list[static_cast<size_t>(i)]));
      text += line;
    }
    return text;
  };
  if (!ParamList1.empty() &&
      !WriteSeriesListFile(folder + "simparam1.dat", coordinates(ParamList1)))
    return false;
  // Empty for a one-dimensional series, which then gets no second file.
  if (!ParamList2.empty() &&
      !WriteSeriesListFile(folder + "simparam2.dat", coordinates(ParamList2)))
    return false;
  return true;
}

void ComputeSeriesExtremes() {
  auto extremes = [](const std::vector<float>& list, float* lo, float* hi) {
    // A list without values leaves the former extremes in place.
    if (list.size() < 2) return;
    *lo = *hi = list[1];
    for (size_t i = 2; i < list.size(); ++i) {
      if (list[i] < *lo) *lo = list[i];
      if (list[i] > *hi) *hi = list[i];
    }
  };
  extremes(ParamList1, &Param1Min, &Param1Max);
  if (b2dmap || b3dmap) extremes(ParamList2, &Param2Min, &Param2Max);
}

// Reads everything into local lists and fills the globals only when all of it fits together. The
// old series is dropped at the start, so a failure, returned as 0, leaves an empty series and not
// the former one.
int PopulateConfigNames(const std::string& listfile) {
  if (nConfigFileNames > 0) DeleteConfigFileNames();
  std::vector<std::string> lines;
  if (!ReadSeriesLines(listfile, &lines)) {
    SeriesListError("could not open " + listfile);
    return 0;
  }
  if (lines.empty()) return 0;
  double value = 0;
  const std::string head = TrimSeriesBlanks(lines[0]);
  if (ParseDecimal(head.data(), head.data() + head.size(), &value) == 0) return 0;
  // A fraction is cut off, so 3.7 counts as 3.
  const int count = TruncToInt(value);
  if (count <= 0) return 0;
  std::vector<std::string> names(1);
  // Blank lines are skipped and lines beyond the count ignored.
  for (size_t i = 1; i < lines.size() && static_cast<int>(names.size()) <= count; ++i) {
    const std::string path = TrimSeriesBlanks(lines[i]);
    if (!path.empty()) names.push_back(path);
  }
  // A list naming fewer configurations than its count is not a series.
  if (static_cast<int>(names.size()) - 1 != count) {
    SeriesListError("could not find compatible # of points in " + listfile);
    return 0;
  }
  const std::string folder = FolderOf(listfile);
  std::vector<float> list1, list2;
  if (!ReadCoordinateFile(folder + "simparam1.dat", count, listfile, &list1)) return 0;
  if ((b2dmap || b3dmap) &&
      !ReadCoordinateFile(folder + "simparam2.dat", count, listfile, &list2))
    return 0;
  ppConfigFileNames = std::move(names);
  ParamList1 = std::move(list1);
  ParamList2 = std::move(list2);
  // Sets the number of expected results too, so the map has a point for each configuration.
  nConfigFileNames = nMaxResults = count;
  ComputeSeriesExtremes();
  return count;
}

void ResetConfigResults(const char* parametername) {
  ConfigResults.clear();
  nResults = 0;
  if (parametername) ResultParameterName = parametername;
}

// Slot 0 is a filler that keeps rows numbered like the configurations: the first call leaves two
// elements and nResults = 1.
void AddConfigResult(float lowerlim, float upperlim) {
  if (ConfigResults.empty()) ConfigResults.resize(1);
  ConfigResults.push_back({lowerlim, upperlim});
  nResults = static_cast<int>(ConfigResults.size()) - 1;
}

// Turns "a/b" into "a_b", so that a separator in a parameter name does not point into another
// folder.
std::string ParameterFileName(const std::string& parametername) {
  std::string name = parametername;
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  return name;
}

// Writes the whole table anew on each call, so the file holds all rows so far even if the series
// ends early.
bool WriteResultsToFile(const std::string& configfile, const std::string& parametername) {
  const std::string path = SeriesFolderOf(configfile) + ParameterFileName(parametername) + ".dat";
  std::string text;
  char line[160];
  for (int i = 1; i <= nResults; ++i) {
    const auto& r = ConfigResults[static_cast<size_t>(i)];
    // Limits 4.8 and 5.3 give the columns 4.800000, 5.300000 and 0.500000; the map command reads
    // them back as three columns.
    std::snprintf(line, sizeof line, "%f\t%f\t\t%f\n", static_cast<double>(r.lower),
                  static_cast<double>(r.upper), static_cast<double>(r.upper - r.lower));
    text += line;
  }
  if (platform::WriteFileAtomically(path, text)) return true;
  ErrorMessage("\n\aAttention: could not open " + path, 0);
  return false;
}
