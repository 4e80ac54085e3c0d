// Readers and writer of the titration files. Each reader takes the whole file into memory and
// builds its tables in local storage; only a successful read hands them to the caller.
//
// Rules of the readers, each with its reason:
// - The table's closing row in the writer's own forms ("--", Xt, Mt, "-", "-" and "-", "-",
//   Xt, Mt, "-", "-") is read as written: the general rule (skip the row's tokens while they
//   read as 0) would take the cell concentration for the titrant when the final titrant
//   concentration is 0. The second form ends the table wherever it stands: read as a row, its
//   "-" columns gave an injection of volume 0 that a run refuses, when rows followed it.
// - A closing row whose tokens read as 0 up to the end of the text supplies nothing; the table
//   then ends at the row before it, as a table without a closing row does.
// - A data line holds its numbers as whole plain decimal tokens, each within single precision
//   (datalines). The first line that is not that ends the data like a row that cannot be read,
//   and the read says so in its note; a bare mark ("--", "-") in a marked row still reads as 0.
//   A number beyond single precision, or a concentration whose uM value would be, refuses the
//   file: never an inf in a table.
// - The instrument export's lines 2 to 6 are read each by itself, so that a line cut short
//   never takes its missing numbers from the next line. It refuses a header or first injection
//   line that cannot be read, and a first injection of zero volume or zero reference volume;
//   later injection lines of that kind end the reading like any line that cannot be read. A
//   heat per mole or a concentration beyond single precision refuses the file.
// - A thermogram block header matches only its own number ("INJECTION NUMBER 1" is not taken
//   from "INJECTION NUMBER 12"); blocks and samples beyond 1000 are ignored.
// - Excluded injections anywhere in the table: a row "--<heat>" followed by five numbers, after
//   the data began, is kept as an excluded injection instead of ending the table, and a marked
//   row keeps the heat written after its mark; so the corrected table of a reference
//   subtraction reads back with its exclusions, not with them as data points.
// - Text is read as text mode gives it: a CR LF pair is one line end and Ctrl-Z ends the text; a
//   zero byte stays in its line, which is then not a data line.
#include "experiment/itc_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_lines.h"
#include "experiment/data_text.h"
#include "experiment/state.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/text_chars.h"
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
// Header lines of the instrument export after its first line: N, S, C0, V0.
constexpr int kExportHeaderLines = 4;
// What a data line of each file holds, as the notes say it.
constexpr const char* kTableLineHolds = "DH, INJV, Xt, Mt, XMt and NDH";
constexpr const char* kExportLineHolds = "c, t, v, w and q";
constexpr const char* kSampleLineHolds = "time and signal";
constexpr const char* kLimitLineHolds = "two limits";

// Injection tables in local storage, 1-based (slot 0 unused).
struct Injections {
  int n = 0;
  std::vector<float> x, y, v, q;  // n + 1 slots
  std::vector<float> Xt, Mt;      // entries 1 .. n + 1, one spare zero slot after them
  float V0 = 0;
};

// What a read found beside its rows: the note of data that ended before the file did (the
// load goes on), or the refusal of a number beyond single precision (nothing is loaded).
struct ReadFindings {
  std::string note;
  std::string refusal;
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
  return path && datatext::ReadDataText(path, text, true) && !text->empty();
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

// ---- Lines and their numbers ----

// One line of a text: its characters (without the line end), its number (1-based) and the
// start of the line after it (the text's size after the last line).
struct ItcLine {
  std::string_view text;
  long number = 0;
  size_t next = 0;
};

ItcLine ItcLineAt(std::string_view text, size_t at, long number) {
  const size_t lf = text.find('\n', at);
  const size_t end = lf == std::string_view::npos ? text.size() : lf;
  return {text.substr(at, end - at), number, lf == std::string_view::npos ? text.size() : lf + 1};
}

bool IsBlankItcLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return IsCSpace(c); });
}

// A token that is one whole number: fault kNone with *value, or kText, kOverflow, kZeroByte.
datalines::LineNumbers ReadItcToken(std::string_view token, double* value) {
  return datalines::ReadLineNumbers(token, 1, value);
}

// A bare mark ("-", "--"): the writer's sign of a column it leaves empty.
bool IsBareMark(std::string_view token) {
  return !token.empty() && token.find_first_not_of('-') == std::string_view::npos;
}

std::string ItcDamagedNote(const std::string& path, const ItcLine& line,
                           const datalines::LineNumbers& read, int want, const char* holds,
                           long points, std::string_view text) {
  return datalines::DataEndNote(path, line.number, line.text,
                                datalines::FaultReason(read, want), holds, std::max(points, 0L),
                                datalines::LinesLeft(text, line.next));
}

// The refusal of a value the file gives that a table cannot hold.
std::string ItcValueRefusal(const std::string& path, const ItcLine& line, const std::string& what) {
  return path + "\nline " + std::to_string(line.number) + ": " + what +
         " lies beyond single precision (3.4e38): \"" +
         datalines::ShownLine(line.text) + "\"";
}

// The note of a read that stopped at its limit of `limit` rows (`what`) after line `last`.
std::string ItcLimitNote(const std::string& path, int loaded, long last, const char* what,
                         int limit) {
  return path + "\nAttention: could only load " + std::to_string(loaded) + " injections\nthe " +
         what + " were cut after line " + std::to_string(last) + " (at most " +
         std::to_string(limit) + " are read)";
}

// A concentration of the file (mM) whose µM value would lie beyond single precision.
bool ConcentrationOverflows(double mM) { return !datalines::IsTableNumber(kMicroPerMilli * mM); }

std::string ConcentrationRefusal(const std::string& path, const ItcLine& line,
                                 std::string_view token) {
  return path + "\nline " + std::to_string(line.number) + ": the concentration " +
         std::string(token) + " mM lies beyond single precision in uM (3.4e35 mM): \"" +
         datalines::ShownLine(line.text) + "\"";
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

// The heat written after the mark of a marked row ("--1.25", "---0.5"): true with *heat when
// the rest of the token is a number (its fault in *read); false for a bare or other mark.
bool MarkedHeat(std::string_view token, double* heat, datalines::LineNumbers* read) {
  if (token.size() <= 2 || token.substr(0, 2) != "--" || !datatext::IsNumberToken(token.substr(2)))
    return false;
  *read = ReadItcToken(token.substr(2), heat);
  return true;
}

// How a table line was taken.
enum class RowOutcome { kRow, kEnd, kDamaged, kRefused };

class HeatTableReader {
 public:
  HeatTableReader(const std::string& path, std::string_view text) : path_(path), text_(text) {}

  // Reads the rows of the table; false when no row could be read. Sets the marked-row state.
  bool Read(std::vector<TableRow>* rows, ReadFindings* found);

 private:
  RowOutcome Damaged(const ItcLine& line, const datalines::LineNumbers& read, int want) {
    found_->note = ItcDamagedNote(path_, line, read, want, kTableLineHolds,
                                  static_cast<long>(rows_->size()) - 1, text_);
    return RowOutcome::kDamaged;
  }
  // The fault of a number read for a column; kNone when it may stand in the table.
  RowOutcome Checked(const ItcLine& line, const datalines::LineNumbers& read, int want) {
    if (read.fault == datalines::Fault::kOverflow) {
      found_->refusal =
          datalines::OverflowRefusal(path_, line.number, line.text, read.token);
      return RowOutcome::kRefused;
    }
    if (read.fault != datalines::Fault::kNone) return Damaged(line, read, want);
    return RowOutcome::kRow;
  }
  RowOutcome Concentrations(const ItcLine& line, double Xt, double Mt, std::string_view XtToken,
                            std::string_view MtToken) {
    if (ConcentrationOverflows(Xt) || ConcentrationOverflows(Mt)) {
      found_->refusal =
          ConcentrationRefusal(path_, line, ConcentrationOverflows(Xt) ? XtToken : MtToken);
      return RowOutcome::kRefused;
    }
    return RowOutcome::kRow;
  }
  RowOutcome DataRow(const ItcLine& line, TableRow* row);
  RowOutcome MarkedRow(const ItcLine& line, const std::vector<std::string_view>& tokens,
                       bool excluded, TableRow* row);
  RowOutcome ClosingRow(const ItcLine& line, const std::vector<std::string_view>& tokens, size_t at,
                        TableRow* row);

  const std::string path_;
  std::string_view text_;
  std::vector<TableRow>* rows_ = nullptr;
  ReadFindings* found_ = nullptr;
};

// An unmarked row: six whole numbers.
RowOutcome HeatTableReader::DataRow(const ItcLine& line, TableRow* row) {
  double v[kTableColumns];
  const datalines::LineNumbers read = datalines::ReadLineNumbers(line.text, kTableColumns, v);
  const RowOutcome o = Checked(line, read, kTableColumns);
  if (o != RowOutcome::kRow) return o;
  std::vector<std::string_view> tokens = Tokens(line.text);
  const RowOutcome c = Concentrations(line, v[2], v[3], tokens[2], tokens[3]);
  if (c != RowOutcome::kRow) return c;
  *row = {ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2]), ToFloat(v[3]), ToFloat(v[4]), ToFloat(v[5])};
  return RowOutcome::kRow;
}

// A marked row: the heat after the mark of the first column (0 for a bare mark), and five
// numbers; before the data a bare mark reads as 0 in any column (an excluded injection after
// the data has numbers in every column).
RowOutcome HeatTableReader::MarkedRow(const ItcLine& line,
                                      const std::vector<std::string_view>& tokens, bool excluded,
                                      TableRow* row) {
  datalines::LineNumbers read;
  if (static_cast<int>(tokens.size()) < kTableColumns) {
    read.count = static_cast<int>(tokens.size());
    read.fault = datalines::Fault::kShort;
    return Damaged(line, read, kTableColumns);
  }
  double v[kTableColumns] = {};
  if (MarkedHeat(tokens[0], &v[0], &read)) {
    const RowOutcome o = Checked(line, read, 1);
    if (o != RowOutcome::kRow) return o;
  }
  for (int c = 1; c < kTableColumns; ++c) {
    if (!excluded && IsBareMark(tokens[c])) continue;
    read = ReadItcToken(tokens[c], &v[c]);
    const RowOutcome o = Checked(line, read, 1);
    if (o != RowOutcome::kRow) return o;
  }
  const RowOutcome c = Concentrations(line, v[2], v[3], tokens[2], tokens[3]);
  if (c != RowOutcome::kRow) return c;
  *row = {ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2]), ToFloat(v[3]), ToFloat(v[4]), ToFloat(v[5])};
  return RowOutcome::kRow;
}

// The concentrations of the closing row that begins at `at`. kEnd when the text ends before
// they are found (the row supplies nothing).
RowOutcome HeatTableReader::ClosingRow(const ItcLine& line,
                                       const std::vector<std::string_view>& tokens, size_t at,
                                       TableRow* row) {
  // The writer's own forms: one or two marks, two numbers, then only marks.
  size_t lead = 0;
  while (lead < 2 && lead < tokens.size() && !datatext::IsNumberToken(tokens[lead]) &&
         (lead == 0 || IsBareMark(tokens[lead])))
    ++lead;
  if (lead >= 1 && tokens.size() >= lead + 2 && datatext::IsNumberToken(tokens[lead]) &&
      datatext::IsNumberToken(tokens[lead + 1]) &&
      std::none_of(tokens.begin() + static_cast<long>(lead) + 2, tokens.end(),
                   [](std::string_view t) { return datatext::IsNumberToken(t); })) {
    double Xt = 0, Mt = 0;
    for (const auto& [token, value] :
         {std::pair{tokens[lead], &Xt}, std::pair{tokens[lead + 1], &Mt}}) {
      const RowOutcome o = Checked(line, ReadItcToken(token, value), 1);
      if (o != RowOutcome::kRow) return o;
    }
    const RowOutcome c = Concentrations(line, Xt, Mt, tokens[lead], tokens[lead + 1]);
    if (c != RowOutcome::kRow) return c;
    row->Xt = ToFloat(Xt);
    row->Mt = ToFloat(Mt);
    return RowOutcome::kRow;
  }
  // Any other closing row: its tokens, on into the following lines, are skipped while they are
  // marks or read as 0; the next two are the concentrations.
  datatext::TokenStream stream(text_.substr(at));
  std::string_view token;
  double value = 0;
  for (;;) {
    if (!stream.Next(&token)) return RowOutcome::kEnd;
    if (IsBareMark(token)) continue;
    const datalines::LineNumbers read = ReadItcToken(token, &value);
    const RowOutcome o = Checked(line, read, 1);
    if (o != RowOutcome::kRow) return o;
    if (value != 0) break;
  }
  const std::string_view XtToken = token;
  double cell = 0;
  if (!stream.Next(&token)) return RowOutcome::kEnd;
  const RowOutcome o = Checked(line, ReadItcToken(token, &cell), 1);
  if (o != RowOutcome::kRow) return o;
  const RowOutcome c = Concentrations(line, value, cell, XtToken, token);
  if (c != RowOutcome::kRow) return c;
  row->Xt = ToFloat(value);
  row->Mt = ToFloat(cell);
  return RowOutcome::kRow;
}

bool HeatTableReader::Read(std::vector<TableRow>* rows, ReadFindings* found) {
  rows_ = rows;
  found_ = found;
  size_t at = 0;
  long number = 1;
  const size_t ndh = datatext::Find(text_, "NDH");
  if (ndh != std::string_view::npos) {
    const size_t lf = text_.find('\n', ndh);
    at = lf == std::string_view::npos ? text_.size() : lf + 1;
    number +=
        static_cast<long>(std::count(text_.begin(), text_.begin() + static_cast<long>(at), '\n'));
  }
  bool seenData = false;
  int goodStart = 1;
  int r = 0;
  for (; at < text_.size(); ++number) {
    const ItcLine line = ItcLineAt(text_, at, number);
    if (IsBlankItcLine(line.text)) {
      // An empty line ends the table; with rows after it, it is an empty line where the table has
      // none, and the note says so.
      if (!rows->empty() && datalines::LinesLeft(text_, line.next) > 0) {
        datalines::LineNumbers empty;
        empty.fault = datalines::Fault::kEmpty;
        Damaged(line, empty, kTableColumns);
      }
      break;
    }
    if (static_cast<int>(rows->size()) >= kMaxItcTableRows) {
      found->note =
          ItcLimitNote(path_, kMaxItcTableRows - 1, number - 1, "table rows", kMaxItcTableRows);
      break;
    }
    ++r;
    if (line.text.find('\0') != std::string_view::npos) {
      datalines::LineNumbers zero;
      zero.fault = datalines::Fault::kZeroByte;
      Damaged(line, zero, kTableColumns);
      break;
    }
    std::vector<std::string_view> tokens = Tokens(line.text);
    const bool writerClosing = tokens.size() >= 4 && tokens[0] == "-" && tokens[1] == "-";
    const bool marked =
        (tokens[0].size() >= 2 && tokens[0][1] == '-') || (r > 1 && line.text[0] == '\t');
    double heat = 0;  // read again with the row
    datalines::LineNumbers heatRead;
    const bool excludedInjection =
        marked && seenData && !writerClosing && MarkedHeat(tokens[0], &heat, &heatRead);
    if (writerClosing || (marked && seenData && !excludedInjection)) {
      TableRow closing;
      const RowOutcome o = ClosingRow(line, tokens, at, &closing);
      if (o == RowOutcome::kRow) rows->push_back(closing);
      if (o == RowOutcome::kRefused) return false;
      break;
    }
    if (marked && !seenData && static_cast<int>(tokens.size()) < kTableColumns &&
        std::all_of(tokens.begin(), tokens.end(), [](std::string_view t) {
          double v = 0;
          return IsBareMark(t) || ReadItcToken(t, &v).fault == datalines::Fault::kNone;
        }))
      break;  // a closing row before any unmarked row: the table ends before it
    TableRow row;
    const RowOutcome o =
        marked ? MarkedRow(line, tokens, excludedInjection, &row) : DataRow(line, &row);
    if (o == RowOutcome::kRefused) return false;
    if (o != RowOutcome::kRow) break;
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
    at = line.next;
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

// The rows of a table file; false when none could be read (found->refusal says why, if the file
// was refused for what it holds).
bool ReadTableFile(const char* path, std::string_view text, std::vector<TableRow>* rows,
                   ReadFindings* found) {
  HeatTableReader reader(path, text);
  if (!reader.Read(rows, found)) {
    ClearMarkState();
    return false;
  }
  return true;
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

// Lines holding anything but white space from `from` to the end of the block (a line beginning
// with "I" or "E", or the end of the text).
long BlockLinesLeft(std::string_view text, size_t from) {
  long n = 0;
  for (size_t at = from; at < text.size();) {
    const ItcLine line = ItcLineAt(text, at, 0);
    if (!line.text.empty() && (line.text[0] == 'I' || line.text[0] == 'E')) break;
    if (!IsBlankItcLine(line.text)) ++n;
    at = line.next;
  }
  return n;
}

// The blocks of the corrected thermogram. A line of a block that is not a sample ends the
// block; found->note names it (unless a note was made before) when it is not blank or when
// samples of the block follow it. False after a number beyond single precision (found->refusal).
bool ReadThermogram(std::string_view text, const std::string& path, std::vector<Block>* blocks,
                    ReadFindings* found) {
  if (text.find("BEGIN CORRECTED THERMOGRAM") == std::string_view::npos) return true;
  for (int b = 1; b <= kMaxThermogramBlocks; ++b) {
    const size_t header = FindBlockHeader(text, b);
    if (header == std::string_view::npos) break;
    Block block;
    bool lastBlock = false;
    long number = 1 + static_cast<long>(
                          std::count(text.begin(), text.begin() + static_cast<long>(header), '\n'));
    size_t at = ItcLineAt(text, header, number).next;
    for (++number; at < text.size(); ++number) {
      const ItcLine line = ItcLineAt(text, at, number);
      if (!line.text.empty() && line.text[0] == 'I') break;
      if (!line.text.empty() && line.text[0] == 'E') {
        lastBlock = true;
        break;
      }
      double values[2];
      const datalines::LineNumbers read = datalines::ReadLineNumbers(line.text, 2, values);
      if (read.fault == datalines::Fault::kOverflow) {
        found->refusal =
            datalines::OverflowRefusal(path, line.number, line.text, read.token);
        return false;
      }
      if (read.fault != datalines::Fault::kNone) {
        const long left = BlockLinesLeft(text, line.next);
        if (found->note.empty() && (!IsBlankItcLine(line.text) || left > 0)) {
          const std::string holds =
              std::string(kSampleLineHolds) + " of injection " + std::to_string(b);
          found->note = datalines::DataEndNote(path, line.number, line.text,
                                               datalines::FaultReason(read, 2), holds,
                                               static_cast<long>(block.time.size()), left);
        }
        break;
      }
      if (static_cast<int>(block.time.size()) < kMaxThermogramSamples) {
        block.time.push_back(ToFloat(values[0]));
        block.signal.push_back(ToFloat(values[1]));
      }
      at = line.next;
    }
    blocks->push_back(std::move(block));
    if (lastBlock) break;
  }
  return true;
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
                         float** Mt, float* V0, std::string* note) {
  ClearMarkState();
  if (note) note->clear();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  if (text.compare(0, 3, "BNW") != 0) return 0;
  const std::string file(path);
  const std::vector<std::string_view> lines = datatext::SplitLines(text);
  const auto refuse = [note](std::string why) {
    if (note) *note = std::move(why);
    return 0;
  };
  const auto lineOf = [&lines, &text](size_t index) {
    const size_t end = static_cast<size_t>(lines[index].data() - text.data()) + lines[index].size();
    return ItcLine{lines[index], static_cast<long>(index) + 1, std::min(end + 1, text.size())};
  };
  if (lines.size() < 2 + kExportHeaderLines) return 0;

  // Lines 2 to 5 (one number each) and line 6, the first injection.
  double head[kExportHeaderLines + kExportColumns];
  for (int k = 0; k <= kExportHeaderLines; ++k) {
    const int want = k < kExportHeaderLines ? 1 : kExportColumns;
    const ItcLine line = lineOf(static_cast<size_t>(k) + 1);
    const datalines::LineNumbers read = datalines::ReadLineNumbers(line.text, want, head + k);
    if (read.fault == datalines::Fault::kOverflow)
      return refuse(
          datalines::OverflowRefusal(file, line.number, line.text, read.token));
    if (read.fault != datalines::Fault::kNone) return 0;
  }
  const double maxLines = std::floor(head[0]);
  const double S = head[1], C0 = head[2], V0file = head[3];
  if (S == 0) return 0;

  struct Injection {
    double c, t, v, w, q;
    long line;
  };
  std::vector<Injection> inj;
  inj.push_back({head[4], head[5], head[6], head[7], head[8], 2 + kExportHeaderLines});
  if (inj[0].v == 0 || inj[0].w == 0) return 0;
  std::string found;
  int after = 0;
  for (size_t li = 2 + kExportHeaderLines; li < lines.size(); ++li) {
    const ItcLine line = lineOf(li);
    if (IsBlankItcLine(line.text) || line.text[0] == '*') break;
    if (after >= maxLines) break;
    if (static_cast<int>(inj.size()) >= kMaxItcExportInjections) {
      found = ItcLimitNote(file, kMaxItcExportInjections, line.number - 1, "injections",
                           kMaxItcExportInjections);
      break;
    }
    double values[kExportColumns];
    datalines::LineNumbers read = datalines::ReadLineNumbers(line.text, kExportColumns, values);
    if (read.fault == datalines::Fault::kOverflow)
      return refuse(
          datalines::OverflowRefusal(file, line.number, line.text, read.token));
    if (read.fault != datalines::Fault::kNone) {
      found = ItcDamagedNote(file, line, read, kExportColumns, kExportLineHolds,
                             static_cast<long>(inj.size()), text);
      break;
    }
    if (values[2] == 0 || values[3] == 0) {
      found = datalines::DataEndNote(
          file, line.number, line.text,
          values[2] == 0 ? "an injection volume of 0" : "a reference volume of 0", kExportLineHolds,
          static_cast<long>(inj.size()), datalines::LinesLeft(text, line.next));
      break;
    }
    inj.push_back({values[0], values[1], values[2], values[3], values[4], line.number});
    ++after;
  }

  Injections t;
  t.n = static_cast<int>(inj.size());
  t.x.assign(t.n + 1, 0.0f);
  t.y.assign(t.n + 1, 0.0f);
  t.v.assign(t.n + 1, 0.0f);
  t.Xt.assign(t.n + 3, 0.0f);
  t.Mt.assign(t.n + 3, 0.0f);
  // A value of the tables that single precision cannot hold refuses the file at its line.
  const auto beyond = [&](double value, long line, const char* what, const char* unit) {
    if (datalines::IsTableNumber(value)) return false;
    char shown[48];
    std::snprintf(shown, sizeof shown, *unit ? " (%.4g %s)" : " (%.4g)", value, unit);
    refuse(ItcValueRefusal(file, lineOf(static_cast<size_t>(line) - 1), what + std::string(shown)));
    return true;
  };
  if (beyond(kMicroPerMilli * S, 3, "the syringe concentration", "uM") ||
      beyond(kMicroPerMilli * C0, 4, "the cell concentration", "uM"))
    return 0;
  t.Xt[1] = ToFloat(kMicroPerMilli * S);
  t.Mt[1] = ToFloat(kMicroPerMilli * C0);
  double wPrevious = V0file;
  for (int j = 1; j <= t.n; ++j) {
    const Injection& i = inj[j - 1];
    const float vj = ToFloat(i.v);
    // Heat (µJ -> cal) over the titrant injected (mM x µL -> mol).
    const long double calories = static_cast<long double>(ToFloat(i.q)) * 1e-6L / kJoulePerCalorie;
    const long double moles = 0.001L * static_cast<long double>(ToFloat(S)) * 1e-6L * vj;
    const double heat = static_cast<double>(calories / moles);
    const double titrant = kMicroPerMilli * i.t;
    const double cell = kMicroPerMilli * i.c * wPrevious / i.w;
    if (beyond(heat, i.line, "the heat per mole of injectant", "cal/mol") ||
        beyond(titrant, i.line, "the titrant concentration", "uM") ||
        beyond(cell, i.line, "the cell concentration", "uM"))
      return 0;
    t.y[j] = ToFloat(heat);
    t.v[j] = vj;
    t.Xt[j + 1] = ToFloat(titrant);
    t.Mt[j + 1] = ToFloat(cell);
    const double ratio = t.Mt[j + 1] != 0 ? double(t.Xt[j + 1]) / double(t.Mt[j + 1]) : 0.0;
    if (beyond(ratio, i.line, "the molar ratio", "")) return 0;
    t.x[j] = ToFloat(ratio);
    wPrevious = i.w;
  }
  t.V0 = ToFloat(V0file);
  HandOver(t, n, x, y, v, Xt, Mt, V0, nullptr);
  if (note) *note = found;
  bITCWasBindWorksData = true;
  return 1;
}

int LoadVPITCFileAll(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                     float** Mt, float* V0, float** q, std::string* note) {
  ClearMarkState();
  if (note) note->clear();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  if (EqualsIgnoreCase(Extension(path), ".kestin")) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  std::vector<TableRow> rows;
  ReadFindings found;
  if (!ReadTableFile(path, text, &rows, &found)) {
    if (note) *note = found.refusal;
    return 0;
  }
  HandOver(TablesFromRows(rows), n, x, y, v, Xt, Mt, V0, q);
  if (note) *note = found.note;
  bITCWasBindWorksData = false;
  return 1;
}

int LoadKESTINITCFile(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                      float** Mt, float* V0, float** q, int* m, int** samplesPerBlock,
                      float**** thermogram, std::string* note) {
  ClearMarkState();
  if (note) note->clear();
  if (!path || !n || !x || !y || !v || !Xt || !Mt || !V0) return 0;
  std::string text;
  if (!ReadWholeText(path, &text)) return 0;
  std::vector<TableRow> rows;
  ReadFindings found;
  std::vector<Block> blocks;
  if (!ReadTableFile(path, text, &rows, &found) || !ReadThermogram(text, path, &blocks, &found)) {
    ClearMarkState();
    if (note) *note = found.refusal;
    return 0;
  }
  HandOver(TablesFromRows(rows), n, x, y, v, Xt, Mt, V0, q);
  HandOverThermogram(blocks, m, samplesPerBlock, thermogram);
  if (note) *note = found.note;
  bITCWasBindWorksData = false;
  return 1;
}

bool ReadITCErrorFile(const char* path, int n, float** lower, float** upper, std::string* note,
                      std::string* refusal) {
  if (note) note->clear();
  if (refusal) refusal->clear();
  if (!path || !lower || !upper || n < 1) return false;
  std::string text;
  if (!datatext::ReadDataText(path, &text, true)) return false;
  std::vector<float> lo, up;
  std::string found;
  long number = 1;
  for (size_t at = 0; at < text.size(); ++number) {
    const ItcLine line = ItcLineAt(text, at, number);
    at = line.next;
    if (static_cast<int>(lo.size()) >= kMaxItcTableRows) break;
    double values[2];
    const datalines::LineNumbers read = datalines::ReadLineNumbers(line.text, 2, values);
    if (read.fault == datalines::Fault::kOverflow) {
      if (refusal)
        *refusal =
            datalines::OverflowRefusal(path, line.number, line.text, read.token);
      return false;
    }
    if (read.fault != datalines::Fault::kNone) {
      // Blank lines at the end are no damage.
      if (!IsBlankItcLine(line.text) || datalines::LinesLeft(text, line.next) > 0)
        found = ItcDamagedNote(path, line, read, 2, kLimitLineHolds, static_cast<long>(lo.size()),
                               text);
      break;
    }
    if (values[0] == 0 && values[1] == 0) break;
    lo.push_back(ToFloat(std::min(values[0], values[1])));
    up.push_back(ToFloat(std::max(values[0], values[1])));
  }
  const bool accepted = static_cast<int>(lo.size()) == n;
  if (!found.empty() && !accepted)
    found += "\nthe confidence limits were not used: they must be given for each of the " +
             std::to_string(n) + " injections";
  if (note) *note = found;
  if (!accepted) return false;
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
