// Parser of configuration files: reads the whole file into a ParsedConfig before anything
// changes, so a line that cannot be read refuses the whole file with a message naming file and
// line, and no block before it is applied. A constraint's name is everything before the line's
// last three numbers (names hold blanks); slot numbers outside 1..iMaxExp and float-store
// positions outside 1..NFLOATSTORE refuse the file; a settings count above 34 skips the surplus
// lines; "CALL " chains stop at a file already being read.
#include "config/config_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "config/config_paths.h"
#include "config/set_check.h"
#include "experiment/data_text.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr int kReadSpectralWidth = 10;   // NMAXSpectralChanges
constexpr size_t kPathLineMax = 259;     // characters of a path line
constexpr int kLinkColumns = 9;

// The lines of a file and the one being read (1-based numbers in messages).
class Lines {
 public:
  explicit Lines(const std::string& text) {
    for (std::string_view l : datatext::SplitLines(text)) lines_.emplace_back(l);
    // A text ending in a line end has an empty last line: no line of its own.
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The next line (consumed); false at the end.
  bool Take(std::string& line) {
    if (AtEnd()) return false;
    line = lines_[next_++];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  int Number() const { return int(next_); }  // of the line taken last

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Numbers at the start of a line (at most max), as a "%f %f ..." scan takes them.
int Numbers(std::string_view line, int max, double* v) {
  return datatext::ScanNumbers(line, max, v);
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  datatext::TokenStream stream(line);
  std::string_view t;
  while (stream.Next(&t)) tokens.push_back(t);
  return tokens;
}

bool OneNumber(std::string_view line, float* v) {
  double d = 0;
  if (Numbers(line, 1, &d) != 1) return false;
  *v = ToFloat(d);
  return true;
}

class Parser {
 public:
  Parser(platform::AppWindow* w, const std::string& path, Lines& lines, ParsedConfig& out)
      : w_(w), path_(path), in_(lines), c_(out) {}

  // False at the first line that cannot be read; Failed() then names it.
  bool Run();
  int failedLine = 0;

 private:
  bool Fail() {
    if (failedLine == 0) failedLine = std::max(in_.Number(), 1);
    return false;
  }
  // The next line; at the end of the file the missing line is the one that fails.
  bool Line(std::string& l) {
    if (in_.Take(l)) return true;
    failedLine = in_.Number() + 1;
    return false;
  }
  bool Experiments();
  bool Settings(std::string& modelLine);
  bool Links();
  bool Spectral();
  bool Constraints();
  bool Groups();

  platform::AppWindow* w_;
  const std::string& path_;
  Lines& in_;
  ParsedConfig& c_;
};

bool Parser::Experiments() {
  std::string l;
  for (;;) {
    if (!Line(l)) return false;
    const char* p = l.data();
    const char* end = p + l.size();
    double a = 0, b = 0;
    if (!datatext::ScanNumber(p, end, &a) || !datatext::ScanNumber(p, end, &b)) return Fail();
    if (a == -1 && b == 0) return true;
    // The path runs from behind the blank after the flag to the end of the line.
    std::string entry = p < end ? std::string(p + 1, end) : std::string();
    if (entry.empty() || entry.size() > kPathLineMax) return Fail();
    if (int(c_.experiments.size()) >= iMaxExp) return Fail();
    ParsedExperimentRow row;
    if (a >= 1 && a <= iMaxExp) row.slot = int(a);
    row.active = b != 0;
    row.relative = !IsAbsoluteEntry(entry);
    row.path = ResolveEntry(path_, entry);
    c_.experiments.push_back(std::move(row));
  }
}

// The settings block; leaves in modelLine the line that holds the model key.
bool Parser::Settings(std::string& modelLine) {
  std::string l;
  if (!Line(l)) return false;
  SettingsValues& s = c_.settings;
  if (l.empty() || l[0] != 'g') {
    // No block: this was the "model:" header.
    s.present = false;
    return Line(modelLine);
  }
  float count = 0;
  if (!OneNumber(std::string_view(l).substr(1), &count)) return Fail();
  const int n = FloorToInt(count);
  s.present = true;
  s.lines = std::clamp(n, 0, kSettingsLines);
  for (int k = 1; k <= s.lines; ++k)
    if (!Line(l) || !ParseSettingsLine(k, l, s)) return Fail();
  for (int k = kSettingsLines + 1; k <= n; ++k)  // surplus lines of a longer block
    if (!Line(l)) return false;
  if (n > 0 && !Line(l)) return false;  // the "model:" header
  return Line(modelLine);
}

bool Parser::Links() {
  std::string l;
  float rows = 0, columns = 0;
  if (!Line(l)) return false;  // "links:"
  if (!Line(l) || !OneNumber(l, &rows)) return Fail();
  if (!Line(l) || !OneNumber(l, &columns)) return Fail();
  const int m = FloorToInt(rows), cols = FloorToInt(columns);
  if (m < 0) return Fail();
  c_.linkColumns = cols;
  c_.linkRows = std::min(m, iMaxExp);
  c_.links.assign(iMaxExp + 1, std::vector<int>(kLinkColumns + 1, 0));
  const int read = cols >= 8 ? 9 : cols >= 6 ? 7 : 5;
  for (int r = 1; r <= m; ++r) {
    if (!Line(l)) return false;
    if (r > iMaxExp) continue;
    double v[kLinkColumns];
    if (Numbers(l, read, v) != read) return Fail();
    std::vector<int>& row = c_.links[r];
    // Written order: A, B, C, meniscus and bottom, signal A, B, C, set, wavelength.
    static constexpr int kSeven[] = {1, 2, 4, 5, 6, 8, 9};
    static constexpr int kFive[] = {1, 2, 4, 5, 6};
    for (int k = 0; k < read; ++k) {
      const int column = read == 9 ? k + 1 : read == 7 ? kSeven[k] : kFive[k];
      row[column] = FloorToInt(v[k]);
    }
    if (read < 9) row[3] = row[7] = r;
    for (int column : {1, 2, 3, 4, 5, 6, 7})
      if (row[column] < 1 || row[column] > iMaxExp) return Fail();
    if (row[8] < 0 || row[9] < 0) return Fail();
  }
  return true;
}

bool Parser::Spectral() {
  std::string l;
  float width = 0;
  if (!Line(l) || !OneNumber(l, &width)) return Fail();
  const int s = FloorToInt(width);
  if (s != kReadSpectralWidth) {
    c_.spectralWidthMismatch = s > 0;
    for (int r = 1; r <= iMaxExp && !in_.AtEnd(); ++r) in_.Take(l);
    return true;
  }
  c_.hasSpectral = true;
  c_.spectral.assign(iMaxExp + 1, std::vector<int>(kReadSpectralWidth + 1, 0));
  for (int r = 1; r <= iMaxExp; ++r) {
    double v[kReadSpectralWidth];
    if (!Line(l) || Numbers(l, kReadSpectralWidth, v) != kReadSpectralWidth) return Fail();
    for (int k = 1; k <= kReadSpectralWidth; ++k) {
      const int slot = FloorToInt(v[k - 1]);
      if (slot < 1 || slot > iMaxExp) return Fail();
      c_.spectral[r][k] = slot;
    }
  }
  return true;
}

bool Parser::Constraints() {
  std::string l;
  float count = 0;
  if (!Line(l) || !OneNumber(l, &count)) return Fail();
  const int n = FloorToInt(count);
  for (int k = 1; k <= n; ++k) {
    if (!Line(l)) return false;
    // The name is everything before the line's last three numbers.
    std::vector<std::string_view> tokens = Tokens(l);
    if (tokens.size() < 4) return Fail();
    const size_t first = tokens.size() - 3;
    double v[3];
    for (int j = 0; j < 3; ++j)
      if (Numbers(tokens[first + j], 1, &v[j]) != 1) return Fail();
    const size_t nameEnd = size_t(tokens[first].data() - l.data());
    std::string name = l.substr(0, nameEnd);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    const int index = FloorToInt(ToFloat(v[2]));
    if (name.empty() || name.size() > size_t(PARNAMEMAX - 1) || index < 1 ||
        index > NFLOATSTORE)
      return Fail();
    if (!std::isfinite(ToFloat(v[0])) || !std::isfinite(ToFloat(v[1]))) return Fail();
    c_.constraints.push_back({name, ToFloat(v[0]), ToFloat(v[1]), index});
  }
  float flag = 0;
  if (!Line(l) || !OneNumber(l, &flag)) return Fail();
  c_.fitWithConstraints = n >= 1 && flag > 0;
  return true;
}

bool Parser::Groups() {
  std::string l;
  if (!Line(l)) return false;
  const std::vector<std::string_view> head = Tokens(l);
  float count = 0;
  if (head.size() < 2 || !OneNumber(head[0], &count)) return Fail();
  if (head[1].find("#groups") == std::string_view::npos) return true;
  const int n = FloorToInt(count);
  if (n <= 0) return true;
  // Sizes and members run across blanks and line ends.
  std::vector<double> values;
  std::vector<int> lineOf;
  while (!in_.AtEnd()) {
    in_.Take(l);
    for (std::string_view t : Tokens(l)) {
      double v = 0;
      if (Numbers(t, 1, &v) != 1) break;
      values.push_back(v);
      lineOf.push_back(in_.Number());
    }
  }
  size_t at = 0;
  auto next = [&](int* v) {
    if (at >= values.size()) return false;
    *v = FloorToInt(ToFloat(values[at++]));
    return true;
  };
  auto failHere = [&] {
    failedLine = at > 0 ? lineOf[at - 1] : std::max(in_.Number(), 1);
    return false;
  };
  for (int g = 1; g <= n; ++g) {
    int size = 0;
    if (!next(&size) || size < 1 || size > iMaxExp) return failHere();
    std::vector<int> members;
    for (int k = 0; k < size; ++k) {
      int m = 0;
      if (!next(&m) || m < 1 || m > iMaxExp) return failHere();
      members.push_back(m);
    }
    c_.groups.push_back(std::move(members));
  }
  return true;
}

bool Parser::Run() {
  std::string l;
  if (!Line(l)) return false;  // "experiments:"
  if (!Experiments()) return false;
  float v = 0, h = 0;
  if (!Line(l)) return false;
  double vh[2];
  if (Numbers(l, 2, vh) != 2) return Fail();
  v = ToFloat(vh[0]);
  h = ToFloat(vh[1]);
  if (!std::isfinite(v) || !std::isfinite(h)) return Fail();  // beyond a float: no value
  c_.vbar20 = v;
  c_.hydration = h;
  std::string modelLine;
  if (!Settings(modelLine)) return false;
  float key = 0;
  if (!OneNumber(modelLine, &key)) return Fail();
  c_.modelKey = FloorToInt(key);
  if (!Line(l)) return false;  // "parameter file:"
  if (!Line(l) || l.empty() || l.size() > kPathLineMax) return Fail();
  c_.parameterFile = ResolveEntry(path_, l);
  if (!Links()) return false;
  // The file may end here or before any later block.
  if (in_.AtEnd()) return true;
  in_.Take(l);
  if (l.find("prior") != std::string::npos) {
    if (!Line(l) || l.empty() || l.size() > kPathLineMax) return Fail();
    c_.hasPrior = true;
    c_.priorFile = ResolveEntry(path_, l);
  }
  if (in_.AtEnd()) return true;
  if (!Spectral()) return false;
  if (in_.AtEnd()) return true;
  if (!Constraints()) return false;
  if (in_.AtEnd()) return true;
  return Groups();
}

bool ParseFollowing(platform::AppWindow* w, const std::string& path, ParsedConfig& out,
                    std::vector<std::string>& chain) {
  std::string text;
  if (!datatext::ReadText(path.c_str(), &text)) {
    platform::MessageBox("could not open " + path, "Attention", platform::Buttons::Ok,
                         platform::Icon::None, w);
    return false;
  }
  Lines lines(text);
  std::string first;
  lines.Take(first);
  const size_t call = first.find("CALL ");
  if (call != std::string::npos) {
    const std::string target = first.size() > 5 ? first.substr(5) : std::string();
    if (std::find(chain.begin(), chain.end(), target) != chain.end()) {
      platform::MessageBox("configuration " + path + " calls " + target +
                               ", which is already being read: it is not read again",
                           "Attention", platform::Buttons::Ok, platform::Icon::None, w);
      return false;
    }
    chain.push_back(target);
    return ParseFollowing(w, target, out, chain);
  }
  Lines all(text);
  out = ParsedConfig{};
  out.path = path;
  Parser parser(w, path, all, out);
  // A set mixed of two saves is read only when the user says so (config/set_check.h).
  if (parser.Run()) return CheckConfigSet(w, path, first, out);
  char where[40];
  std::snprintf(where, sizeof where, "%d", parser.failedLine);
  platform::MessageBox("could not read configuration " + path + ": line " + where +
                           " is missing or malformed; nothing was changed",
                       "Attention", platform::Buttons::Ok, platform::Icon::None, w);
  return false;
}

}  // namespace

bool ParseConfigFile(platform::AppWindow* window, const std::string& path, ParsedConfig& out) {
  std::vector<std::string> chain{path};
  return ParseFollowing(window, path, out, chain);
}
