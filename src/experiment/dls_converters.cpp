// Converters of light-scattering instrument exports. The text converters read the whole input
// (text mode; Ctrl-Z ends it) and take values by keyword: the first occurrence of the keyword,
// the first marker character (colon, equals sign, tab or quote) at or after it, then the next
// blank-separated token.
// Every walk through the text is bounded by its end, so a missing keyword, marker, block or
// number refuses the file and nothing is read outside the text; channel
// counts are checked against the arrays (PhotoCor at most 1000) and against the numbers the file
// holds; a zero baseline and a curve without points are refused; a block header "Measurement
// number 1" is not taken from "Measurement number 12"; a write that fails fails the converter.
#include "experiment/dls_converters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/dls_file.h"
#include "experiment/state.h"
#include "numeric/constants.h"
#include "numeric/curve.h"
#include "numeric/nrutil.h"
#include "numeric/sort.h"
#include "numeric/text_chars.h"

namespace {

// Unit conversions of the exports.
constexpr double kCountsPerKilohertz = 1000.0;

// Conditions written with a curve when the export has none.
constexpr float kDefaultCountRate = 1.0f;
// Characters between the end of "Measurement number %d" and its table.
constexpr size_t kMeasurementTableOffset = 26;
// Characters from the "S" of "SOS" at which the line count of the measurement table starts.
constexpr size_t kSosCountOffset = 5;
// Columns of the measurement tables of the two multi-measurement exports.
constexpr int kSosColumns17 = 17;
constexpr int kSosColumns11 = 11;
// Longest line of the Brookhaven sample lines.
constexpr size_t kBrookhavenLineChars = 99;

constexpr size_t npos = std::string_view::npos;

// The two vectors run in parallel: WriteCurve takes the number of points from lag and indexes
// value with it, so each lag pushed needs one value pushed beside it.
struct Curve {
  std::vector<float> lag, value;  // lag times (s) and g(2) - 1, from index 0
};

// What WriteCurve hands to the writer next to the points. The caller fills it after the unit
// conversions (°C, seconds, poise, metres), and a field it leaves alone goes into the file with
// the default given here.
struct Conditions {
  float temperature = 0;
  long elapsed = 0;
  float countRate = kDefaultCountRate;
  float refIndex = 0, viscosity = 0, angle = 0, wavelength = 0;
};

// Refusing an empty text here also covers a file whose first character is Ctrl-Z or a zero byte.
// ConvertDynamics relies on at least one character being present when it steps past the first one.
bool ReadInput(const char* path, std::string* text) {
  return path && datatext::ReadText(path, text, true) && !text->empty();
}

// Writes the curve with lag times taken as they are.
bool WriteCurve(const std::string& path, const Curve& c, const std::string& comment,
                const Conditions& k) {
  const int n = static_cast<int>(c.lag.size());
  if (n < 1) return false;
  // These arrays are indexed 1 to n, while Curve counts from 0, hence the j - 1 below. They must
  // be freed with the same bounds they were allocated with.
  float* x = vector(1, n);
  float* y = vector(1, n);
  for (int j = 1; j <= n; ++j) {
    x[j] = c.lag[j - 1];
    y[j] = c.value[j - 1];
  }
  // The flag is shared with code outside this function. It is set just before the writer runs and
  // cleared before the result is looked at, so a failed write leaves it false as well.
  bDontLog = true;
  const bool written = SaveCurveInDLSFormat(path.c_str(), n, x, y, comment.c_str(), k.temperature,
                                            k.elapsed, k.countRate, k.refIndex, k.viscosity,
                                            k.angle, k.wavelength, false);
  bDontLog = false;
  free_vector(x, 1, n);
  free_vector(y, 1, n);
  return written;
}

// The folder of path, with its separator ("" when it has none).
std::string Folder(const char* path) {
  std::string p(path);
  // Both kinds of separator count, and the last one is kept in the result: "out/run.dlsdat" gives
  // "out/", so a file name can be appended directly.
  const size_t sep = p.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
}

// Only the folder of outfilename is used and its file name is dropped. Measurement 7 of
// "out/run.dlsdat" becomes "out/00007.dlsdat"; five digits are a minimum width, so larger numbers
// simply get longer.
std::string NumberedName(const char* outfilename, int m) {
  char name[32];
  std::snprintf(name, sizeof name, "%05d", m);
  return Folder(outfilename) + name + ".dlsdat";
}

std::string AverageName(const char* outfilename) { return Folder(outfilename) + "average.dlsdat"; }

// The token after the first `marker` at or after the first occurrence of key.
bool ValueAfter(std::string_view text, std::string_view key, char marker, double* value) {
  const size_t at = text.find(key);
  if (at == npos) return false;
  // The search for the marker starts at the beginning of the key, so a marker that is part of the
  // key itself is found; the PhotoCor keys ending in "=" depend on this. The result is false only
  // when key, marker or token is absent: a token that is not a number gives 0 and true.
  const size_t m = text.find(marker, at);
  if (m == npos) return false;
  datatext::TokenStream stream(text.substr(m + 1));
  return stream.NextValue(value);
}

// The token `offset` characters after the start of key.
bool ValueAtOffset(std::string_view text, std::string_view key, size_t offset, double* value) {
  const size_t at = text.find(key);
  // The length is checked first because substr throws when its start lies beyond the end of the
  // text.
  if (at == npos || at + offset > text.size()) return false;
  datatext::TokenStream stream(text.substr(at + offset));
  return stream.NextValue(value);
}

// Position of "<prefix><m>" not followed by a further digit, or npos.
size_t FindNumbered(std::string_view text, const std::string& prefix, int m) {
  // Looks for the number as plain text and rejects a match that is only the beginning of a longer
  // number, then resumes one character further on. With m = 1, "Measurement number 12" is passed
  // over because "2" follows the match.
  const std::string key = prefix + std::to_string(m);
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(key, from);
    if (at == npos) return npos;
    const size_t after = at + key.size();
    // A match that ends exactly at the end of the text is accepted; testing that first keeps
    // text[after] within range.
    if (after >= text.size() || text[after] < '0' || text[after] > '9') return at;
    from = at + 1;
  }
}

// Reads `count` values from the stream; false when the text runs out.
bool ReadValues(datatext::TokenStream& stream, int count, std::vector<double>* out) {
  out->resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // A token that is not a number still fills its place with 0, so the later columns keep their
    // positions. After a failure the vector is only partly filled, and the callers drop it.
    if (!stream.NextValue(&(*out)[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// Number of line ends in text[from, to).
int LineEnds(std::string_view text, size_t from, size_t to) {
  // The order is tested first because the subtraction is unsigned and would wrap to a huge length
  // if from lay behind to.
  return from < to ? CountLineEnds(text.substr(from, to - from)) : 0;
}

// The table of one "Measurement number m" block: nchannels pairs (lag as it stands, g(2) - 1).
bool ReadMeasurementBlock(std::string_view text, int m, int nchannels, Curve* c) {
  const std::string prefix = "Measurement number ";
  const size_t at = FindNumbered(text, prefix, m);
  if (at == npos) return false;
  // The table is found by a fixed distance from the heading: for m = 12 the start is at + 19 + 2 +
  // 26, that is 47 characters after the "M". The length of the number is counted, so longer
  // numbers shift the start correctly.
  const size_t start = at + prefix.size() + std::to_string(m).size() + kMeasurementTableOffset;
  if (start > text.size()) return false;
  datatext::TokenStream stream(text.substr(start));
  // The callers pass the same Curve for one measurement after another, so the points of the
  // previous block must go first.
  c->lag.clear();
  c->value.clear();
  for (int ch = 0; ch < nchannels; ++ch) {
    double t = 0, g = 0;
    // Line ends are only blanks to the stream, so nothing but nchannels stops the reading at the
    // end of a block. It must be the true number of channels; a larger value would read on into
    // the text that follows.
    if (!stream.NextValue(&t) || !stream.NextValue(&g)) return false;
    c->lag.push_back(ToFloat(t));
    c->value.push_back(ToFloat(g - 1.0));
  }
  return true;
}

// The Dynamics V6/V7 table: the line after the first "Coef" (or the first line's end).
bool ReadDynamicsTable(std::string_view text, Curve* c) {
  size_t at = text.find("Coef");
  if (at == npos) at = 0;
  const size_t lf = text.find('\n', at);
  if (lf == npos) return false;
  size_t line = lf + 1;
  while (static_cast<int>(c->lag.size()) < maxnchannels) {
    const size_t end = text.find('\n', line);
    if (end == npos) break;  // a line that runs to the end of the text is not kept
    std::string_view row = text.substr(line, end - line);
    // The stream covers one line only, so a line with fewer than two tokens cannot borrow a number
    // from the next line and is recognised as the end of the table.
    datatext::TokenStream stream(row);
    double t = 0, g = 0;
    if (!stream.NextValue(&t) || !stream.NextValue(&g)) break;  // an empty line ends the table
    c->lag.push_back(ToFloat(t * kSecondsPerMicrosecond));
    c->value.push_back(ToFloat(g - 1.0));
    line = end + 1;
  }
  return !c->lag.empty();
}

bool ConvertDynamics(const char* in, const char* out, bool commas, float refindex,
                     float solviscosity, float wavelength, float scatangle, float temperature) {
  if (!in || !out) return false;
  std::string text;
  if (!ReadInput(in, &text)) return false;
  // Turns "1.5,1.23" into "1.5 1.23" so that the token stream sees two numbers. Stepping past the
  // first character needs a text that is not empty, which ReadInput has ensured.
  if (commas) std::replace(text.begin() + 1, text.end(), ',', ' ');
  Curve c;
  if (!ReadDynamicsTable(text, &c)) return false;
  // Elapsed time and count rate are not set here, so the file gets the defaults 0 and 1.
  Conditions k;
  k.temperature = temperature;
  k.refIndex = refindex;
  k.viscosity = solviscosity;
  k.angle = scatangle;
  k.wavelength = wavelength;
  return WriteCurve(out, c, "", k);
}

// The Brookhaven token layouts: positions (from 1) of the header values and of the last header
// token before the table.
struct BrookhavenLayout {
  // Must be at least 23, because the baseline is read from token 23 in both layouts. The
  // correlation table begins with the token right after this one.
  int lastHeaderToken;
  bool secondChannelPart;  // token 21 adds to the channel count
  bool sampleLines;        // four text lines after the table give the comment
};

bool ConvertBrookhaven(const char* in, const char* out, const BrookhavenLayout& layout) {
  if (!in || !out) return false;
  std::string text;
  if (!ReadInput(in, &text)) return false;
  datatext::TokenStream stream(text);
  std::vector<double> head;
  if (!ReadValues(stream, layout.lastHeaderToken, &head)) return false;
  // Positions count from 1 and the vector from 0, so token(7) is head[6].
  auto token = [&head](int position) { return head[static_cast<size_t>(position - 1)]; };
  double channels = std::floor(token(7));
  if (layout.secondChannelPart) channels += std::floor(token(21));
  const double baseline = token(23);
  // The negated comparison also refuses a NaN, which would pass a plain "channels < 1". The
  // baseline is tested because each value of the table is divided by it.
  if (!(channels >= 1) || baseline == 0) return false;
  Conditions k;
  k.countRate = ToFloat(token(2));
  k.angle = ToFloat(token(9));
  k.wavelength = ToFloat(token(10) * kMetresPerNanometre);
  k.temperature = ToFloat(token(11) - kKelvinAtZeroCelsius);
  k.viscosity = ToFloat(token(12) * kPoisePerCentipoise);
  k.refIndex = ToFloat(token(14));
  k.elapsed = 0;
  Curve c;
  // The counter is a double like the count itself, so an oversized header value is not cast to an
  // integer; the loop then fails as soon as the text runs out of numbers.
  for (double ch = 0; ch < channels; ++ch) {
    double t = 0, g = 0;
    if (!stream.NextValue(&t) || !stream.NextValue(&g)) return false;
    c.lag.push_back(ToFloat(t * kSecondsPerMicrosecond));
    // The table holds raw correlation: 1.5 million over a baseline of 1 million is stored as 0.5.
    c.value.push_back(ToFloat(g / baseline - 1.0));
  }
  std::string comment;
  if (layout.sampleLines) {
    // The rest of the current line, then sample, operator, date and time lines.
    std::string_view rest(stream.position(), static_cast<size_t>(text.data() + text.size() - stream.position()));
    // Element 0 is what remains of the last table line, so the four fields are elements 1 to 4.
    // The views point into text, which must stay unchanged until the fields are copied.
    std::vector<std::string_view> lines = datatext::SplitLines(rest);
    std::string field[4];
    for (size_t i = 0; i < 4; ++i) {
      // A line that is not there leaves its field empty; missing sample lines do not refuse the
      // file.
      if (i + 1 < lines.size()) field[i] = std::string(lines[i + 1].substr(0, kBrookhavenLineChars));
    }
    comment = "sample: " + field[0] + ", operator: " + field[1] + ", " + field[2] + ", " + field[3];
  }
  return WriteCurve(out, c, comment, k);
}

}  // namespace

bool MakeDLSFilesDynamicsV7(const char* InFileName, const char* OutFileName, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature) {
  return ConvertDynamics(InFileName, OutFileName, true, refindex, solviscosity, wavelength,
                         scatangle, temperature);
}

bool MakeDLSFilesDynamicsV6(const char* InFileName, const char* OutFileName, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature) {
  return ConvertDynamics(InFileName, OutFileName, false, refindex, solviscosity, wavelength,
                         scatangle, temperature);
}

bool MakeDLSFilesDynamicsV4(const char* infilename, const char* outfilename, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature, int nchannels) {
  if (!infilename || !outfilename || nchannels < 1) return false;
  std::string text;
  if (!ReadInput(infilename, &text)) return false;
  int measurements = 0;
  // Counts the headings, and the loop below then asks for the numbers 1 up to that count. Three
  // headings must therefore be numbered 1, 2 and 3; a gap makes ReadMeasurementBlock fail at the
  // missing number.
  for (size_t at = text.find("Measurement number "); at != npos;
       at = text.find("Measurement number ", at + 1))
    ++measurements;
  if (measurements == 0) return false;
  Conditions k;
  k.temperature = temperature;
  k.refIndex = refindex;
  k.viscosity = solviscosity;
  k.angle = scatangle;
  k.wavelength = wavelength;
  // Summed in double precision and narrowed once, after the division, so that rounding does not
  // build up over many measurements.
  std::vector<double> sum(static_cast<size_t>(nchannels), 0.0);
  Curve c;
  for (int m = 1; m <= measurements; ++m) {
    if (!ReadMeasurementBlock(text, m, nchannels, &c)) return false;
    for (int ch = 0; ch < nchannels; ++ch) sum[static_cast<size_t>(ch)] += c.value[static_cast<size_t>(ch)];
    // The measurement number is stored in the place of the elapsed time, so the files of one run
    // carry increasing values.
    k.elapsed = m;
    if (!WriteCurve(NumberedName(outfilename, m), c, infilename, k)) return false;
  }
  // Only the values are replaced. The lag times are still those of the last measurement read, so
  // the average assumes that all blocks share one set of lag times.
  for (int ch = 0; ch < nchannels; ++ch)
    c.value[static_cast<size_t>(ch)] = ToFloat(sum[static_cast<size_t>(ch)] / measurements);
  // Without this reset the average would carry the number of the last measurement.
  k.elapsed = 0;
  return WriteCurve(AverageName(outfilename), c, infilename, k);
}

int MakeDLSFiles(const char* infilename, const char* outfilename, const char* commentline,
                 float refindex, float solviscosity, int nchannels, float scatangle,
                 float wavelength) {
  if (!infilename || !outfilename || nchannels < 1) return 0;
  std::string text;
  if (!ReadInput(infilename, &text)) return 0;
  const size_t sos = text.find("SOS");
  if (sos == npos) return 0;
  // The first "M" behind the start of the count marks the end of the measurement table. The number
  // of rows is the line ends up to there less one: four line ends mean three measurements.
  const size_t mark = text.find('M', sos + kSosCountOffset);
  if (mark == npos) return 0;
  const int measurements = LineEnds(text, sos + kSosCountOffset, mark) - 1;
  if (measurements < 1) return 0;
  // The rows are read from directly behind the three letters of "SOS", two characters before the
  // place where the line count starts.
  datatext::TokenStream table(std::string_view(text).substr(sos + 3));
  std::vector<std::vector<double>> rows(static_cast<size_t>(measurements));
  // All rows are read before the first file is written, so a table that is too short leaves no
  // output behind.
  for (auto& row : rows) {
    if (!ReadValues(table, kSosColumns17, &row)) return 0;
  }
  Conditions k;
  k.refIndex = refindex;
  k.viscosity = solviscosity;
  k.angle = scatangle;
  k.wavelength = wavelength;
  Curve c;
  for (int m = 1; m <= measurements; ++m) {
    const std::vector<double>& row = rows[static_cast<size_t>(m - 1)];
    if (!ReadMeasurementBlock(text, m, nchannels, &c)) return 0;
    // Indices count from 0: the second column is the elapsed time, the fourteenth the temperature
    // and the fifteenth the count rate. They are taken without conversion.
    k.elapsed = TruncToLong(row[1]);
    k.temperature = ToFloat(row[13]);
    k.countRate = ToFloat(row[14]);
    if (!WriteCurve(NumberedName(outfilename, m), c, infilename, k)) return 0;
  }
  return measurements;
}

int MakeDLSFiles2638(const char* infilename, const char* outfilename, const char* commentline,
                     float refindex, float solviscosity, int nchannels, bool bwithtimecourse) {
  if (!infilename || !outfilename || nchannels < 1) return 0;
  std::string text;
  if (!ReadInput(infilename, &text)) return 0;
  double wavelength = 0, angle = 0;
  // Both keys are 24 characters long including the "=", so the offset of 24 lands directly behind
  // the sign.
  if (!ValueAtOffset(text, "Laser Wavelength (A)   =", 24, &wavelength)) return 0;
  if (!ValueAtOffset(text, "Scattering Angle (deg) =", 24, &angle)) return 0;
  const size_t sos = text.find("SOS");
  if (sos == npos) return 0;
  const size_t dash = text.find('-', sos + kSosCountOffset);
  if (dash == npos) return 0;
  // The table ends at the first "-" found from the start of the count, and the number of rows is
  // the line ends up to it less one.
  const int n = LineEnds(text, sos + kSosCountOffset, dash) - 1;
  if (n < 1) return 0;
  datatext::TokenStream table(std::string_view(text).substr(sos + 3));
  std::vector<std::vector<double>> rows(static_cast<size_t>(n));
  for (auto& row : rows) {
    if (!ReadValues(table, kSosColumns11, &row)) return 0;
  }
  const std::string_view coefKey = "Coefficients (Ave)";
  const size_t coef = text.find(coefKey);
  if (coef == npos || coef + coefKey.size() > text.size()) return 0;
  datatext::TokenStream matrix(std::string_view(text).substr(coef + coefKey.size()));
  std::vector<Curve> curves(static_cast<size_t>(n) + 1);  // measurements, then the average
  std::vector<double> row;
  for (int ch = 0; ch < nchannels; ++ch) {
    // Each channel has one row: the lag time, one value per measurement, then the average. With n
    // = 3 that is five numbers, where row[1] to row[3] go to curves[0] to curves[2] and row[4],
    // the average, to curves[3].
    if (!ReadValues(matrix, n + 2, &row)) return 0;
    for (int m = 0; m <= n; ++m) {
      curves[static_cast<size_t>(m)].lag.push_back(ToFloat(row[0]));
      curves[static_cast<size_t>(m)].value.push_back(ToFloat(row[static_cast<size_t>(m) + 1] - 1.0));
    }
  }
  Conditions k;
  k.refIndex = refindex;
  k.viscosity = solviscosity;
  k.angle = ToFloat(angle);
  // The export gives ångströms: 6328 becomes 6.328e-7 m.
  k.wavelength = ToFloat(wavelength * kMetresPerAngstrom);
  float sumT = 0, sumCount = 0;
  double sumElapsed = 0;
  for (int m = 1; m <= n; ++m) {
    const std::vector<double>& r = rows[static_cast<size_t>(m - 1)];
    // The sums are kept with or without the time course, because the average file needs the mean
    // conditions in both cases.
    sumT += ToFloat(r[7]);
    sumElapsed += r[1];
    sumCount += ToFloat(r[8]);
    if (bwithtimecourse) {
      k.temperature = ToFloat(r[7]);
      k.elapsed = TruncToLong(r[1]);
      k.countRate = ToFloat(r[8]);
      // Files are numbered from 1 and curves from 0, hence m - 1.
      if (!WriteCurve(NumberedName(outfilename, m), curves[static_cast<size_t>(m - 1)], infilename, k))
        return 0;
    }
  }
  // Replaces the conditions left over from the last single measurement. The averaged curve itself
  // comes from the last column of the export and is not computed here.
  k.temperature = sumT / static_cast<float>(n);
  k.elapsed = TruncToLong(sumElapsed / n);
  k.countRate = sumCount / static_cast<float>(n);
  if (!WriteCurve(AverageName(outfilename), curves[static_cast<size_t>(n)], infilename, k)) return 0;
  return n;
}

bool MakeDLSFilesPhotoCor(const char* InFileName, const char* OutFileName) {
  if (!InFileName || !OutFileName) return false;
  std::string text;
  if (!ReadInput(InFileName, &text)) return false;
  double temperature, viscosity, refIndex, wavelength, angle, countRate, sampleTime, channels;
  // Each key is searched from the start of the text, so the order of the header lines does not
  // matter. Keys are compared letter for letter, including the spelling "Scatteting"; changing a
  // key changes which files are accepted. The variables are used only after all eight were found.
  if (!ValueAfter(text, "Temperature, C", ':', &temperature) ||
      !ValueAfter(text, "Viscosity, cP", ':', &viscosity) ||
      !ValueAfter(text, "Refractive index", ':', &refIndex) ||
      !ValueAfter(text, "Laser wavelength, nm", ':', &wavelength) ||
      !ValueAfter(text, "Scatteting angle, deg", ':', &angle) ||
      !ValueAfter(text, "Mean signal intensity, Hz", ':', &countRate) ||
      !ValueAfter(text, "Sample time, s", ':', &sampleTime) ||
      !ValueAfter(text, "Number of channels", ':', &channels))
    return false;
  const double n = std::trunc(channels);
  // The range is tested while the count is still a double, so the cast to int in the loop is
  // always in range.
  if (!(n >= 1 && n <= maxnchannels)) return false;
  Curve c;
  for (int i = 1; i <= static_cast<int>(n); ++i) {
    double arg = 0, acf = 0;
    // The closing bracket in the key keeps entry 1 apart from entry 12, and the "=" that ends the
    // key is the marker itself, so the value is the token right behind it.
    if (!ValueAfter(text, "ARG[" + std::to_string(i) + "] =", '=', &arg)) return false;
    if (!ValueAfter(text, "ACF[" + std::to_string(i) + "] =", '=', &acf)) return false;
    // The lag is given in units of the sample time: 3 with a sample time of 2e-7 s gives 6e-7 s.
    c.lag.push_back(ToFloat(arg * sampleTime));
    // Stored as it stands; unlike the Dynamics tables, nothing is subtracted.
    c.value.push_back(ToFloat(acf));
  }
  Conditions k;
  k.temperature = ToFloat(temperature);
  k.viscosity = ToFloat(viscosity * kPoisePerCentipoise);
  k.refIndex = ToFloat(refIndex);
  k.wavelength = ToFloat(wavelength * kMetresPerNanometre);
  k.angle = ToFloat(angle);
  k.countRate = ToFloat(countRate);
  k.elapsed = 1;
  return WriteCurve(OutFileName, c, "", k);
}

bool MakeALVFile(const char* InFileName, const char* OutFileName) {
  if (!InFileName || !OutFileName) return false;
  std::string text;
  if (!ReadInput(InFileName, &text)) return false;
  const std::string_view t(text);
  // "Time": hh:mm:ss in the characters after the first quote that follows it.
  const size_t timeKey = t.find("Time");
  if (timeKey == npos) return false;
  const size_t quote = t.find('"', timeKey);
  // The last character of hh:mm:ss lies 8 behind the quote and has to be inside the text.
  if (quote == npos || quote + 8 >= t.size()) return false;
  auto twoDigits = [&t](size_t at) { return datatext::TokenValue(t.substr(at, 2)); };
  // The digit pairs start 1, 4 and 7 characters behind the quote, skipping the colons: "01:02:03"
  // gives 3600 + 120 + 3 = 3723 s.
  const double elapsed = twoDigits(quote + 1) * kSecondsPerHour + twoDigits(quote + 4) * kSecondsPerMinute +
                         twoDigits(quote + 7);
  double kelvin, centipoise, refIndex, nanometres, angle, kilohertz;
  if (!ValueAfter(t, "Temperature ", '\t', &kelvin) ||
      !ValueAfter(t, "Viscosity ", '\t', &centipoise) || !ValueAfter(t, "Index", '\t', &refIndex) ||
      !ValueAfter(t, "Wavelength ", '\t', &nanometres) || !ValueAfter(t, "Angle ", '\t', &angle) ||
      !ValueAfter(t, "MeanCR0 ", '\t', &kilohertz))
    return false;
  size_t key = t.find("Lag [ms]");
  if (key == npos) key = t.find("Correlation");
  if (key == npos) return false;
  size_t lf = t.find('\n', key);
  if (lf == npos) return false;
  size_t line = lf + 1;
  Curve c;
  // Tells a table closed by a short line from one cut off by the end of the text; both leave the
  // loop through a break.
  bool ended = false;
  while (static_cast<int>(c.lag.size()) < maxnchannels) {
    lf = t.find('\n', line);
    if (lf == npos) break;  // the table runs to the end of the text
    datatext::TokenStream row(t.substr(line, lf - line));
    double lag = 0, g = 0;
    if (!row.NextValue(&lag) || !row.NextValue(&g)) {
      ended = true;  // an empty line ends the table
      break;
    }
    c.lag.push_back(ToFloat(lag * kSecondsPerMillisecond));
    c.value.push_back(ToFloat(g));
    line = lf + 1;
  }
  // The table counts as complete when a short line closed it or when it reached maxnchannels
  // points. One that simply runs out with the text is refused, whereas ReadDynamicsTable keeps the
  // points it has. A table closed before its first point passes here and is refused by WriteCurve.
  if (!ended && static_cast<int>(c.lag.size()) < maxnchannels) return false;
  Conditions k;
  k.elapsed = TruncToLong(elapsed);
  k.temperature = ToFloat(kelvin - kKelvinAtZeroCelsius);
  k.viscosity = ToFloat(centipoise * kPoisePerCentipoise);
  k.refIndex = ToFloat(refIndex);
  k.wavelength = ToFloat(nanometres * kMetresPerNanometre);
  k.angle = ToFloat(angle);
  k.countRate = ToFloat(kilohertz * kCountsPerKilohertz);
  return WriteCurve(OutFileName, c, "", k);
}

bool MakeBrookhavenFile(const char* InFileName, const char* OutFileName) {
  // The table starts at token 38, and the channel count is the sum of tokens 7 and 21.
  return ConvertBrookhaven(InFileName, OutFileName, BrookhavenLayout{37, true, true});
}

bool MakeBrookhavenFileDOS(const char* InFileName, const char* OutFileName) {
  // The table starts at token 24, right after the baseline; token 21 is left out of the channel
  // count and the comment stays empty.
  return ConvertBrookhaven(InFileName, OutFileName, BrookhavenLayout{23, false, false});
}

namespace {

bool ConvertTwoColumns(const char* in, const char* out, double timeunit, double baseline,
                       bool sorted, const Conditions& k) {
  if (!in || !out || baseline == 0) return false;
  CCurve table;
  if (!table.ReadDataFromFile(in, 1, 2)) return false;
  const int n = static_cast<int>(table.Points());
  if (n < 1) return false;
  float* x = vector(1, n);
  float* y = vector(1, n);
  for (int j = 1; j <= n; ++j) {
    // The curve is indexed from 0 and the arrays from 1. The time unit is a factor, so 1e-6 turns
    // microseconds into seconds.
    x[j] = ToFloat(table.Xat(j - 1) * timeunit);
    y[j] = ToFloat(table.Yat(j - 1) / baseline - 1.0);
  }
  // Orders x ascending and moves y along with it, so the pairs stay together.
  if (sorted) sort2(static_cast<unsigned long>(n), x, y);
  Curve c;
  // The end pointer is one past the last element, so this copies elements 1 to n.
  c.lag.assign(x + 1, x + n + 1);
  c.value.assign(y + 1, y + n + 1);
  free_vector(x, 1, n);
  free_vector(y, 1, n);
  return WriteCurve(out, c, "", k);
}

Conditions GivenConditions(float temperature, float elapsedsecs, float countrate, float refindex,
                           float visc, float scatangle, float wavelength) {
  Conditions k;
  k.temperature = temperature;
  // The file holds whole seconds, so the fraction is cut off: 59.9 becomes 59.
  k.elapsed = TruncToLong(elapsedsecs);
  k.countRate = countrate;
  k.refIndex = refindex;
  k.viscosity = visc;
  k.angle = scatangle;
  k.wavelength = wavelength;
  return k;
}

}  // namespace

bool Make2colDLSFile(const char* InFileName, const char* OutFileName, float timeunit,
                     float baselinecountrate, float temperature, float elapsedsecs,
                     float countrate, float refindex, float visc, float scatangle,
                     float wavelength) {
  return ConvertTwoColumns(InFileName, OutFileName, timeunit, baselinecountrate, true,
                           GivenConditions(temperature, elapsedsecs, countrate, refindex, visc,
                                           scatangle, wavelength));
}

bool Make2colDLSFileg2m1(const char* InFileName, const char* OutFileName, float temperature,
                         float elapsedsecs, float countrate, float refindex, float visc,
                         float scatangle, float wavelength) {
  if (!InFileName || !OutFileName) return false;
  CCurve table;
  if (!table.ReadDataFromFile(InFileName, 1, 2)) return false;
  const int n = static_cast<int>(table.Points());
  if (n < 1) return false;
  Curve c;
  // The points keep the order the curve gives them, without the sort that Make2colDLSFile asks
  // for, and the second column goes in without a baseline because it already is g(2) - 1.
  for (int j = 0; j < n; ++j) {
    c.lag.push_back(ToFloat(table.Xat(j) * kSecondsPerMicrosecond));
    c.value.push_back(table.Yat(j));
  }
  return WriteCurve(OutFileName, c, "", GivenConditions(temperature, elapsedsecs, countrate, refindex, visc,
                                        scatangle, wavelength));
}
