// Readers and writer of the titration files. Each reader takes the whole file into memory and
// builds its tables in local storage; only a successful read hands them to the caller.
//
// Rules of the readers, each with its reason:
// - The table's closing row in the writer's own form ("--", Xt, Mt, "-", "-") is read as
//   written: the general rule (skip the row's tokens while they read as 0) would take the cell
//   concentration for the titrant when the final titrant concentration is 0.
// - A closing row whose tokens read as 0 up to the end of the text supplies nothing; the table
//   then ends at the row before it, as a table without a closing row does.
// - The instrument export refuses a header or first injection line that cannot be read (fewer
//   than nine numbers), and a first injection of zero volume or zero reference volume; later
//   injection lines of that kind end the reading like any line that cannot be read.
// - A thermogram block header matches only its own number ("INJECTION NUMBER 1" is not taken
//   from "INJECTION NUMBER 12"); blocks and samples beyond 1000 are ignored.
// - Excluded injections anywhere in the table: a row "--<heat>" followed by five numbers, after
//   the data began, is kept as an excluded injection instead of ending the table, and a marked
//   row keeps the heat written after its mark; so the corrected table of a reference
//   subtraction reads back with its exclusions, not with them as data points.
#include "experiment/itc_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/state.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"

namespace {

// Joules per calorie used by the instrument export's heats (µJ).
constexpr long double kJoulePerCalorie = 4.187L;
// mM (the files) to µM (the tables).
constexpr double kMicroPerMilli = 1000.0;
// Columns of a table row: DH, INJV, Xt, Mt, XMt, NDH.
constexpr int kTableColumns = 6;
// Numbers of an instrument-export injection line: c, t, v, w, q.
constexpr int kExportColumns = 5;

// Injection tables in local storage, 1-based (slot 0 unused).
struct Injections {
  int n = 0;
  std::vector<float> x, y, v, q;  // n + 1 slots
  std::vector<float> Xt, Mt;      // entries 1 .. n + 1, one spare zero slot after them
  float V0 = 0;
};

float* NewHeatVector(const std::vector<float>& src, int last) {
  float* out = vector(1, std::max(last, 1));
  for (int j = 1; j <= last && j < static_cast<int>(src.size()); ++j) out[j] = src[j];
  return out;
}

void HandOver(const Injections& t, int* n, float** x, float** y, float** v, float** Xt, float** Mt,
              float* V0, float** q) {
  *n = t.n;
  *x = NewHeatVector(t.x, t.n);
  *y = NewHeatVector(t.y, t.n);
  *v = NewHeatVector(t.v, t.n);
  *Xt = NewHeatVector(t.Xt, t.n + 2);
  *Mt = NewHeatVector(t.Mt, t.n + 2);
  *V0 = t.V0;
  if (q) *q = NewHeatVector(t.q, t.n);
}

bool ReadWholeText(const char* path, std::string* text) {
  return path && datatext::ReadText(path, text) && !text->empty();
}

// Extension of the file name in path (after the last '.' of its last component), or "".
std::string Extension(const char* path) {
  std::string p(path);
  size_t slash = p.find_last_of("/\\:");
  size_t dot = p.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return p.substr(dot);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// ---- The integrated-heat table ----

struct TableRow {
  float DH = 0, INJV = 0, Xt = 0, Mt = 0, XMt = 0, NDH = 0;
};

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  datatext::TokenStream stream(line);
  std::string_view token;
  while (stream.Next(&token)) tokens.push_back(token);
  return tokens;
}

// The concentrations of the closing row that begins at `line` (offset `at` in text). False when
// the text ends before they are found.
bool ReadClosingRow(std::string_view text, size_t at, std::string_view line, float* Xt, float* Mt) {
  // The writer's own form: a mark, two numbers, then only marks.
  std::vector<std::string_view> tokens = Tokens(line);
  if (tokens.size() >= 3 && !datatext::IsNumberToken(tokens[0]) &&
      datatext::IsNumberToken(tokens[1]) && datatext::IsNumberToken(tokens[2]) &&
      std::none_of(tokens.begin() + 3, tokens.end(),
                   [](std::string_view t) { return datatext::IsNumberToken(t); })) {
    *Xt = ToFloat(datatext::TokenValue(tokens[1]));
    *Mt = ToFloat(datatext::TokenValue(tokens[2]));
    return true;
  }
  // Any other closing row: its tokens, on into the following lines, are skipped while they read
  // as 0; the next two are the concentrations.
  datatext::TokenStream stream(text.substr(at));
  double value = 0;
  for (;;) {
    if (!stream.NextValue(&value)) return false;
    if (value != 0) break;
  }
  double cell = 0;
  if (!stream.NextValue(&cell)) return false;
  *Xt = ToFloat(value);
  *Mt = ToFloat(cell);
  return true;
}

// The heat written after the mark of an excluded row ("--1.25", "---0.5"); 0 for a bare mark.
float MarkedHeat(std::string_view token) {
  double v = 0;
  if (token.size() > 2 && token.substr(0, 2) == "--" &&
      ParseDecimal(token.data() + 2, token.data() + token.size(), &v) == token.size() - 2)
    return ToFloat(v);
  return 0;
}

// A marked row after the data that is an excluded injection, not the closing row: its mark
// carries the heat ("--" and a number) and the five columns after it are numbers.
bool IsExcludedInjectionRow(const std::vector<std::string_view>& tokens) {
  if (static_cast<int>(tokens.size()) != kTableColumns || tokens[0].size() <= 2 ||
      tokens[0].substr(0, 2) != "--" || !datatext::IsNumberToken(tokens[0].substr(2)))
    return false;
  return std::all_of(tokens.begin() + 1, tokens.end(),
                     [](std::string_view t) { return datatext::IsNumberToken(t); });
}

// Reads the rows of the table; false when no row could be read. Sets the marked-row state.
bool ReadHeatTable(std::string_view text, std::vector<TableRow>* rows) {
  size_t start = 0;
  const size_t ndh = datatext::Find(text, "NDH");
  if (ndh != std::string_view::npos) {
    const size_t lf = text.find('\n', ndh);
    start = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  bool seenData = false;
  int goodStart = 1;
  size_t at = start;
  int r = 0;
  while (at < text.size() && static_cast<int>(rows->size()) < kMaxItcTableRows) {
    size_t lf = text.find('\n', at);
    const size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(at, lineEnd - at);
    if (line.empty()) break;
    ++r;
    std::vector<std::string_view> tokens = Tokens(line);
    if (tokens.empty()) break;
    const bool marked = (tokens[0].size() >= 2 && tokens[0][1] == '-') || (r > 1 && line[0] == '\t');
    const bool excludedInjection = marked && seenData && IsExcludedInjectionRow(tokens);
    if (marked && seenData && !excludedInjection) {
      TableRow closing;
      if (ReadClosingRow(text, at, line, &closing.Xt, &closing.Mt)) rows->push_back(closing);
      break;
    }
    if (static_cast<int>(tokens.size()) < kTableColumns) break;  // a row that cannot be read
    TableRow row;
    float* fields[kTableColumns] = {&row.DH, &row.INJV, &row.Xt, &row.Mt, &row.XMt, &row.NDH};
    for (int c = 0; c < kTableColumns; ++c) *fields[c] = ToFloat(datatext::TokenValue(tokens[c]));
    if (marked) row.DH = MarkedHeat(tokens[0]);
    rows->push_back(row);
    if (excludedInjection) {
      viLastLoadedITCExcludedInjections.push_back(r);
    } else if (marked) {
      if (r == 1) bLoadedITCWasSIM = true;
      ++goodStart;
    } else if (!seenData) {
      goodStart = r;
      seenData = true;
    }
    if (r == 1 && row.NDH != 0) seenData = true;
    iLastLoadedITCGoodDataStart = goodStart;
    if (lf == std::string_view::npos) break;
    at = lf + 1;
  }
  return !rows->empty();
}

// Tables of a successful table read: the last row supplies only the final concentrations.
Injections TablesFromRows(const std::vector<TableRow>& rows) {
  const int k = static_cast<int>(rows.size());
  Injections t;
  t.n = k - 1;
  t.x.assign(k + 1, 0.0f);
  t.y.assign(k + 1, 0.0f);
  t.v.assign(k + 1, 0.0f);
  t.q.assign(k + 1, 0.0f);
  t.Xt.assign(k + 2, 0.0f);
  t.Mt.assign(k + 2, 0.0f);
  for (int j = 1; j <= k; ++j) {
    const TableRow& row = rows[j - 1];
    if (j <= t.n) {
      t.x[j] = row.XMt;
      t.y[j] = row.NDH;
      t.q[j] = row.DH;
      t.v[j] = row.INJV;
    }
    t.Xt[j] = ToFloat(kMicroPerMilli * row.Xt);
    t.Mt[j] = ToFloat(kMicroPerMilli * row.Mt);
  }
  t.V0 = kItcTableCellVolume;
  return t;
}

void ClearMarkState() {
  bLoadedITCWasSIM = false;
  iLastLoadedITCGoodDataStart = 0;
  viLastLoadedITCExcludedInjections.clear();
}

// ---- The corrected thermogram ----

struct Block {
  std::vector<float> time, signal;
};

// Position of "INJECTION NUMBER <b>" not followed by a further digit, or npos.
size_t FindBlockHeader(std::string_view text, int b) {
  const std::string header = "INJECTION NUMBER " + std::to_string(b);
  size_t from = 0;
  for (;;) {
    size_t pos = text.find(header, from);
    if (pos == std::string_view::npos) return pos;
    size_t after = pos + header.size();
    if (after >= text.size() || !std::isdigit(static_cast<unsigned char>(text[after]))) return pos;
    from = pos + 1;
  }
}

std::vector<Block> ReadThermogram(std::string_view text) {
  std::vector<Block> blocks;
  if (text.find("BEGIN CORRECTED THERMOGRAM") == std::string_view::npos) return blocks;
  for (int b = 1; b <= kMaxThermogramBlocks; ++b) {
    const size_t header = FindBlockHeader(text, b);
    if (header == std::string_view::npos) break;
    Block block;
    bool lastBlock = false;
    size_t lf = text.find('\n', header);
    size_t at = lf == std::string_view::npos ? text.size() : lf + 1;
    while (at < text.size()) {
      lf = text.find('\n', at);
      const size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
      std::string_view line = text.substr(at, lineEnd - at);
      if (!line.empty() && line[0] == 'I') break;
      if (!line.empty() && line[0] == 'E') {
        lastBlock = true;
        break;
      }
      double values[2];
      if (datatext::ScanNumbers(line, 2, values) < 2) break;
      if (static_cast<int>(block.time.size()) < kMaxThermogramSamples) {
        block.time.push_back(ToFloat(values[0]));
        block.signal.push_back(ToFloat(values[1]));
      }
      if (lf == std::string_view::npos) break;
      at = lf + 1;
    }
    blocks.push_back(std::move(block));
    if (lastBlock) break;
  }
  return blocks;
}

void HandOverThermogram(const std::vector<Block>& blocks, int* m, int** samplesPerBlock,
                        float**** thermogram) {
  const int nb = static_cast<int>(blocks.size());
  if (m) *m = nb;
  if (!samplesPerBlock || !thermogram) return;
  if (nb == 0) {
    *samplesPerBlock = nullptr;
    *thermogram = nullptr;
    return;
  }
  int* samples = ivector(1, nb);
  float*** table = new float**[nb + 1]();
  for (int b = 1; b <= nb; ++b) {
    const Block& block = blocks[b - 1];
    const int ns = static_cast<int>(block.time.size());
    samples[b] = ns;
    table[b] = matrix(1, 2, 1, std::max(ns, 1));
    for (int s = 1; s <= ns; ++s) {
      table[b][1][s] = block.time[s - 1];
      table[b][2][s] = block.signal[s - 1];
    }
  }
  *samplesPerBlock = samples;
  *thermogram = table;
}

bool WriteTable(const char* path, int n, const float* x, const float* y, const float* v,
                const float* Xt, const float* Mt, const float* q, const bool* excluded = nullptr) {
  if (!path) return false;
  if (n < 0) n = 0;
  if (!Xt || !Mt || (n > 0 && (!x || !y || !v))) return false;
  platform::SafeFile file;
  if (!file.Open(path)) {
    ErrorMessage("\n\aAttention: could not open " + std::string(path), 0);
    return false;
  }
  FILE* f = file.get();
  std::fprintf(f, "%s\n", kItcTableHeader);
  for (int j = 1; j <= n; ++j) {
    std::fprintf(f, "%s%1.6f\t%1.2f\t%1.6f\t%1.6f\t%1.6f\t%1.6f\n",
                 excluded && excluded[j] ? "--" : "", q ? q[j] : 0.0, v[j],
                 Xt[j] / kMicroPerMilli, Mt[j] / kMicroPerMilli, x[j], y[j]);
  }
  if (q) {
    std::fprintf(f, "-\t-\t%.5f\t%.5f\t-\t-", Xt[n + 1] / kMicroPerMilli, Mt[n + 1] / kMicroPerMilli);
  } else {
    std::fprintf(f, "--\t%.5f\t%.5f\t-\t-", Xt[n + 1] / kMicroPerMilli, Mt[n + 1] / kMicroPerMilli);
  }
  if (!file.Commit()) {
    ErrorMessage("\n\aAttention: could not open " + std::string(path), 0);
    return false;
  }
  return true;
}

}  // namespace

int LoadBindWorksITCFile(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                         float** Mt, float* V0) {
  ClearMarkState();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  if (text.compare(0, 3, "BNW") != 0) return 0;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  if (lines.size() < 2) return 0;

  // Lines 2 to 5 (one number each) and the first injection, as one stream of tokens.
  datatext::TokenStream stream(lines[1].data(), text.data() + text.size());
  double head[4 + kExportColumns];
  for (double& value : head) {
    if (!stream.NextValue(&value)) return 0;
  }
  const double maxLines = std::floor(head[0]);
  const double S = head[1], C0 = head[2], V0file = head[3];
  if (S == 0) return 0;

  struct Injection {
    double c, t, v, w, q;
  };
  std::vector<Injection> inj;
  inj.push_back({head[4], head[5], head[6], head[7], head[8]});
  if (inj[0].v == 0 || inj[0].w == 0) return 0;
  int after = 0;
  for (size_t li = 6; li < lines.size(); ++li) {
    std::string_view line = lines[li];
    if (line.empty() || line[0] == '*') break;
    if (after >= maxLines || static_cast<int>(inj.size()) >= kMaxItcExportInjections) break;
    double values[kExportColumns];
    if (datatext::ScanNumbers(line, kExportColumns, values) < kExportColumns) break;
    if (values[2] == 0 || values[3] == 0) break;
    inj.push_back({values[0], values[1], values[2], values[3], values[4]});
    ++after;
  }

  Injections t;
  t.n = static_cast<int>(inj.size());
  t.x.assign(t.n + 1, 0.0f);
  t.y.assign(t.n + 1, 0.0f);
  t.v.assign(t.n + 1, 0.0f);
  t.Xt.assign(t.n + 3, 0.0f);
  t.Mt.assign(t.n + 3, 0.0f);
  t.Xt[1] = ToFloat(kMicroPerMilli * S);
  t.Mt[1] = ToFloat(kMicroPerMilli * C0);
  double wPrevious = V0file;
  for (int j = 1; j <= t.n; ++j) {
    const Injection& i = inj[j - 1];
    const float vj = ToFloat(i.v);
    // Heat (µJ -> cal) over the titrant injected (mM x µL -> mol).
    const long double calories = static_cast<long double>(ToFloat(i.q)) * 1e-6L / kJoulePerCalorie;
    const long double moles = 0.001L * static_cast<long double>(ToFloat(S)) * 1e-6L * vj;
    t.y[j] = ToFloat(static_cast<double>(calories / moles));
    t.v[j] = vj;
    t.Xt[j + 1] = ToFloat(kMicroPerMilli * i.t);
    t.Mt[j + 1] = ToFloat(kMicroPerMilli * i.c * wPrevious / i.w);
    t.x[j] = t.Mt[j + 1] != 0 ? t.Xt[j + 1] / t.Mt[j + 1] : 0.0f;
    wPrevious = i.w;
  }
  t.V0 = ToFloat(V0file);
  HandOver(t, n, x, y, v, Xt, Mt, V0, nullptr);
  bITCWasBindWorksData = true;
  return 1;
}

int LoadVPITCFileAll(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                     float** Mt, float* V0, float** q) {
  ClearMarkState();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  if (EqualsIgnoreCase(Extension(path), ".kestin")) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  std::vector<TableRow> rows;
  if (!ReadHeatTable(text, &rows)) {
    ClearMarkState();
    return 0;
  }
  HandOver(TablesFromRows(rows), n, x, y, v, Xt, Mt, V0, q);
  bITCWasBindWorksData = false;
  return 1;
}

int LoadKESTINITCFile(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                      float** Mt, float* V0, float** q, int* m, int** samplesPerBlock,
                      float**** thermogram) {
  ClearMarkState();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  std::vector<TableRow> rows;
  if (!ReadHeatTable(text, &rows)) {
    ClearMarkState();
    return 0;
  }
  HandOver(TablesFromRows(rows), n, x, y, v, Xt, Mt, V0, q);
  HandOverThermogram(ReadThermogram(text), m, samplesPerBlock, thermogram);
  bITCWasBindWorksData = false;
  return 1;
}

bool ReadITCErrorFile(const char* path, int n, float** lower, float** upper) {
  if (!path || !lower || !upper || n < 1) return false;
  std::string text;
  if (!datatext::ReadText(path, &text)) return false;
  std::vector<std::string_view> lines = datatext::SplitLines(text);
  std::vector<float> lo, up;
  for (std::string_view line : lines) {
    if (static_cast<int>(lo.size()) >= kMaxItcTableRows) break;
    double values[2];
    if (datatext::ScanNumbers(line, 2, values) < 2) break;
    if (values[0] == 0 && values[1] == 0) break;
    lo.push_back(ToFloat(std::min(values[0], values[1])));
    up.push_back(ToFloat(std::max(values[0], values[1])));
  }
  if (static_cast<int>(lo.size()) != n) return false;
  *lower = vector(1, n);
  *upper = vector(1, n);
  for (int j = 1; j <= n; ++j) {
    (*lower)[j] = lo[j - 1];
    (*upper)[j] = up[j - 1];
  }
  return true;
}

int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt) {
  return WriteTable(path, n, x, y, v, Xt, Mt, nullptr) ? 1 : 0;
}

int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt, const float* q) {
  return WriteTable(path, n, x, y, v, Xt, Mt, q) ? 1 : 0;
}

int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt, const float* q, const bool* excluded) {
  return WriteTable(path, n, x, y, v, Xt, Mt, q, excluded) ? 1 : 0;
}

void FreeThermogram(int m, int*& samplesPerBlock, float***& thermogram) {
  if (thermogram) {
    for (int b = 1; b <= m; ++b) {
      if (thermogram[b]) free_matrix(thermogram[b], 1, 2, 1, 1);
    }
    delete[] thermogram;
  }
  thermogram = nullptr;
  if (samplesPerBlock) free_ivector(samplesPerBlock, 1, 1);
  samplesPerBlock = nullptr;
}
