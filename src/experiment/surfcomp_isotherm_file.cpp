// Recognition and reader of the surface-competition isotherm files.
// Nothing is stored unless the whole file is read, so that a calibration that is not monotonic
// is never left in the caller's slots, owned by nobody, to stay in the experiment; a
// competition section whose first line holds fewer than two or more than four
// numbers is refused with "wrong number of columns in COMPETITION_DATA section". Lines are read
// whole, whatever their length.
#include "experiment/surfcomp_isotherm_file.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/isotherm_lines.h"
#include "experiment/isotherm_series.h"
#include "numeric/messages.h"
#include "numeric/text_chars.h"

using namespace isotherm_series;

namespace {

// Both keys are fragments of the header words, matched with case and at any position in a line, so
// the first "CAL" in the text decides where the calibration begins.
constexpr const char* kCalibrationKey = "CAL";
constexpr const char* kCompetitionKey = "ATA";
// From the "C" of "CAL", the characters to the last letter of "CALIBRATION".
constexpr size_t kCalibrationHeaderTail = 10;
// From the "A" of "ATA", the characters to its last "A".
constexpr size_t kCompetitionHeaderTail = 2;


}  // namespace

// A cheap test on the text alone: it looks for neither the competition header nor any numbers, so
// a file accepted here can still be refused by LoadSPRSurfCompIsothermFile. A text that ends right
// after "CAL" fails, as at + 3 then equals the size.
bool IsSPRSurfCompIsothermFile(const char* filename) {
  std::string text;
  if (!filename || !datatext::ReadText(filename, &text)) return false;
  const size_t at = text.find(kCalibrationKey);
  return at != std::string::npos && at + 3 < text.size();
}

// Works in three stages: find both header lines, read and check the two tables into local vectors,
// then derive the abscissa and the smooth curve. The output pointers are written in the last stage
// alone, after the last return of 0.
int LoadSPRSurfCompIsothermFile(const char* filename, int* pnpoints, float** ppCA, float** ppCB,
                                float** ppCC, float** ppSignal, bool* pbAAbszissa,
                                bool* pbBAbszissa, bool* pbCAbszissa, int* pnPrettypoints,
                                float** ppPrettyCA, float** ppPrettyCB, float** ppPrettyCC,
                                float** ppCalibAnalyteConc, float** ppCalibSignal,
                                int* calibNDAT, std::string* note, std::string* why) {
  // note and why are left out of this test because they are optional; each later use checks them
  // for null.
  if (!filename || !pnpoints || !ppCA || !ppCB || !ppCC || !ppSignal || !pbAAbszissa ||
      !pbBAbszissa || !pbCAbszissa || !pnPrettypoints || !ppPrettyCA || !ppPrettyCB ||
      !ppPrettyCC || !ppCalibAnalyteConc || !ppCalibSignal || !calibNDAT)
    return 0;
  if (note) note->clear();
  if (why) why->clear();
  std::string file;
  if (!datatext::ReadDataText(filename, &file)) return 0;
  const std::string_view text(file);

  // Headers.
  const size_t cal = text.find(kCalibrationKey);
  if (cal == std::string_view::npos) {
    ErrorMessage("did not find CALIBRATION header", 0);
    return 0;
  }
  // The search for the line end starts at the last letter of "CALIBRATION", ten characters after
  // the "C", so a line break closer than that is not taken as the end of the header line.
  const size_t calEnd = cal + kCalibrationHeaderTail < text.size() ? text.find('\n', cal + kCalibrationHeaderTail)
                                                                   : std::string_view::npos;
  // Without a line end the start is put at the end of the text, so the next search finds nothing
  // and the file is refused with the message about the competition header.
  const size_t calStart = calEnd == std::string_view::npos ? text.size() : calEnd + 1;
  // Starting below the calibration header line keeps an "ATA" in that line, as in "CALIBRATION
  // DATA", from being taken for the competition header.
  const size_t ata = text.find(kCompetitionKey, calStart);
  const size_t ataEnd = ata == std::string_view::npos ? std::string_view::npos
                                                      : text.find('\n', ata + kCompetitionHeaderTail);
  if (calEnd == std::string_view::npos || ataEnd == std::string_view::npos) {
    ErrorMessage("did not find COMPETITION_DATA header", 0);
    return 0;
  }
  const size_t compStart = ataEnd + 1;

  // Calibration: the lines between the two header lines.
  const std::string_view calibration = text.substr(calStart, ata - calStart);
  // The slice ends at "ATA", so its last piece is the beginning of the competition header line,
  // for example "COMPETITION_D", and not a data line.
  std::vector<std::string_view> calLines = datatext::SplitLines(calibration);
  if (datatext::ScanNumbers(calLines[0], kMaxColumnsCounted, nullptr) != 2) {
    ErrorMessage("wrong number of columns in CALIBRATION section", 0);
    return 0;
  }
  // Counting line ends instead of pieces leaves that unfinished last piece out of the table: two
  // data lines followed by "COMPETITION_D" give m = 2.
  const int m = CountLineEnds(calibration);
  const isotherm_lines::DataRows calRows = isotherm_lines::ReadDataRows(
      filename, text, calLines, static_cast<size_t>(m), 2,
      static_cast<size_t>(calLines.back().data() - text.data()),
      "the analyte concentration and the signal");
  if (!calRows.refusal.empty()) {
    if (why) *why = calRows.refusal;
    return 0;
  }
  // Index 0 is a filler, since the arrays handed out count from 1; the number of rows is therefore
  // the size less one.
  std::vector<float> calConc(1, 0.0f), calSignal(1, 0.0f);
  for (int r = 0; r < calRows.count; ++r) {
    calConc.push_back(ToFloat(calRows.at(r, 0, 2)));
    calSignal.push_back(ToFloat(calRows.at(r, 1, 2)));
  }
  const int ncal = static_cast<int>(calConc.size()) - 1;
  // Equal neighbours pass and a fall in either column refuses the file: signals 1, 1, 2 are
  // accepted, 1, 3, 2 are not. With fewer than two rows there is nothing to compare.
  for (int i = 2; i <= ncal; ++i) {
    if (calConc[i] < calConc[i - 1] || calSignal[i] < calSignal[i - 1]) {
      ErrorMessage("data in CALIBRATION section is not monotonically increasing", 0);
      return 0;
    }
  }

  // Competition data.
  const std::string_view competition = text.substr(compStart);
  std::vector<std::string_view> lines = datatext::SplitLines(competition);
  // The first line fixes the column count for the whole table, the signal being the last column: 2
  // means cA and signal, 4 means cA, cB, cC and signal.
  const int layout = datatext::ScanNumbers(lines[0], kMaxColumnsCounted, nullptr);
  if (layout < 2 || layout > 4) {
    ErrorMessage("wrong number of columns in COMPETITION_DATA section", 0);
    return 0;
  }
  const isotherm_lines::DataRows rows = isotherm_lines::ReadDataRows(
      filename, text, lines, lines.size(), layout, text.size(),
      isotherm_lines::ColumnsHeld(layout - 1));
  if (!rows.refusal.empty()) {
    if (why) *why = rows.refusal;
    return 0;
  }
  // One note for the file: the calibration's, then the competition data's without the path.
  std::string endNote = calRows.note;
  if (!rows.note.empty())
    endNote += endNote.empty() ? rows.note : rows.note.substr(rows.note.find('\n'));
  // Stored before the test for empty tables, so that a return of 0 for lack of rows still gives
  // the caller the reason.
  if (note) *note = endNote;
  if (ncal == 0 || rows.count == 0) return 0;
  Series s;
  std::vector<float> signal(1, 0.0f);
  std::vector<float> cols[3] = {std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f),
                                std::vector<float>(1, 0.0f)};
  for (int r = 0; r < rows.count; ++r) {
    // Components the file lacks are filled with zeros so that the three columns have equal length.
    // With layout 3, columns 0 and 1 are read as cA and cB, cC becomes 0, and the signal comes
    // from column 2.
    for (int c = 0; c < 3; ++c) cols[c].push_back(c < layout - 1 ? ToFloat(rows.at(r, c, layout)) : 0.0f);
    signal.push_back(ToFloat(rows.at(r, layout - 1, layout)));
  }
  const int n = static_cast<int>(signal.size()) - 1;
  s.n = n;
  for (int c = 0; c < 3; ++c) s.c[c] = std::move(cols[c]);

  // The abscissa is chosen on the concentrations as written, in µM; the shape and the smooth curve
  // below work on the values after conversion to M. The calibration concentrations are not part of
  // s and stay unconverted.
  const Column abscissa = ChooseAbscissa(s, layout);
  MicroToMolar(&s);
  const Shape shape = Classify(s, abscissa, layout == 3);
  Ranges ranges;
  // The ranges split the points for the smooth curve. Two columns always form one range; three
  // form one if the series is equimolar, a Job series or rising throughout, otherwise runs of
  // equal cB; four form one if cB and cC both keep to cA, otherwise one range for each point.
  if (layout == 2) {
    ranges = OneRange(n);
  } else if (layout == 3) {
    ranges = shape.allEquimolar || shape.jobAB || shape.allMonotonousIncreasing ? OneRange(n)
                                                                                : RunsOfEqualPB(s, shape);
  } else {
    ranges = shape.allEquimolar && shape.cAllEquimolarToA ? OneRange(n) : OneRangePerPoint(n);
  }
  const Series pretty = SmoothCurve(s, shape, ranges, Shortcuts::kFirstOnly);

  *ppCalibAnalyteConc = NewVector(calConc, ncal);
  *ppCalibSignal = NewVector(calSignal, ncal);
  *calibNDAT = ncal;
  *pnpoints = n;
  *ppCA = NewVector(s.c[kA], n);
  *ppCB = NewVector(s.c[kB], n);
  *ppCC = NewVector(s.c[kC], n);
  *ppSignal = NewVector(signal, n);
  *pbAAbszissa = abscissa == kA;
  *pbBAbszissa = abscissa == kB;
  *pbCAbszissa = abscissa == kC;
  *pnPrettypoints = pretty.n;
  *ppPrettyCA = NewVector(pretty.c[kA], pretty.n);
  *ppPrettyCB = NewVector(pretty.c[kB], pretty.n);
  *ppPrettyCC = NewVector(pretty.c[kC], pretty.n);
  // The arrays stored above are new allocations that now belong to the caller; what the pointers
  // held before was overwritten without being released.
  return 1;
}
