// The isotherm readers with one data line damaged in the middle of a realistic file (the sw
// isotherm of analysis 4, and the surface-competition and partial-concentration files the
// generators write from the same points): each damage in each column gives the points before
// the line with a note naming the file and the line, or the refusal of a number beyond single
// precision, or (1e-45) the intact points; the program's own forms of the files read the same
// points, without a note.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "experiment/isotherm_file.h"
#include "experiment/pconc_isotherm_file.h"
#include "experiment/surfcomp_isotherm_file.h"
#include "numeric/nrutil.h"
#include "support/damaged_files.h"
#include "support/testing.h"

namespace {

using testing_support::DamagedLine;
using testing_support::DamagesOf;
using testing_support::TextLines;
using testing_support::CompetitionFile;
using testing_support::SpeciesFile;
using testing_support::SwIsotherm;
using testing_support::SwPoints;
using testing_support::WithLine;

constexpr int kPoints = 22;

// What one of the readers returned.
struct ReadIsotherm {
  bool ok = false;
  int n = 0, np = 0, ncal = 0;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *up = nullptr, *down = nullptr;
  float *K = nullptr, *S = nullptr;
  bool a = false, b = false, c = false;
  std::string note, why;
  ReadIsotherm() = default;
  ReadIsotherm(const ReadIsotherm&) = delete;
  ReadIsotherm& operator=(const ReadIsotherm&) = delete;
  ~ReadIsotherm() {
    for (float* p : {cA, cB, cC, y, pA, pB, pC, up, down, K, S})
      if (p) free_vector(p, 1, 1);
  }
};

enum class IsothermReader { kPlain, kCompetition, kSpecies1, kSpecies2, kSpecies3 };

void ReadDamaged(IsothermReader r, const std::string& path, ReadIsotherm* o) {
  switch (r) {
    case IsothermReader::kPlain:
      o->ok = LoadIsothermFile(path.c_str(), &o->n, &o->cA, &o->cB, &o->cC, &o->y, &o->a, &o->b,
                               &o->c, &o->np, &o->pA, &o->pB, &o->pC, &o->up, &o->down, &o->note,
                               &o->why);
      break;
    case IsothermReader::kCompetition:
      o->ok = LoadSPRSurfCompIsothermFile(path.c_str(), &o->n, &o->cA, &o->cB, &o->cC, &o->y,
                                          &o->a, &o->b, &o->c, &o->np, &o->pA, &o->pB, &o->pC,
                                          &o->K, &o->S, &o->ncal, &o->note, &o->why) == 1;
      break;
    default: {
      const int species = r == IsothermReader::kSpecies1 ? 1 : r == IsothermReader::kSpecies2 ? 2 : 3;
      o->ok = LoadPConcIsothermFile(path.c_str(), 2, 3, species, &o->n, &o->cA, &o->cB, &o->cC,
                                    &o->y, &o->a, &o->b, &o->c, &o->np, &o->pA, &o->pB, &o->pC,
                                    &o->up, &o->down, &o->note, &o->why) == 1;
    }
  }
}

class DamagedIsothermLinesTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;

  // Every damage of the data line `index` (0-based) of text, read by reader r, which takes
  // `want` numbers of the line; `points` points stand before it in the file, `left` lines after
  // it. zeroMessage: the message of a 1e-45 that becomes a 0 the reader refuses, by column
  // (empty: accepted).
  void CheckDamages(IsothermReader r, const std::string& text, size_t index, int want, int points,
                    int left, const std::vector<std::string>& tinyMessage = {}) {
    ReadIsotherm intact;
    ReadDamaged(r, dir.Write("intact.txt", text), &intact);
    ASSERT_TRUE(intact.ok);
    ASSERT_EQ(intact.note + intact.why, "");
    const long line = long(index) + 1;
    for (const DamagedLine& d : DamagesOf(TextLines(text)[index])) {
      SCOPED_TRACE(d.name);
      ui().ClearLog();
      const std::string path = dir.Write("damaged.txt", WithLine(text, index, d.text));
      ReadIsotherm o;
      ReadDamaged(r, path, &o);
      if (d.Refuses(want)) {
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.why.rfind(path + "\nline " + std::to_string(line) + ": the number " +
                                  testing_support::LineTokens(d.text)[size_t(d.column)] +
                                  " lies beyond single precision (3.4e38): \"",
                              0),
                  0u)
            << o.why;
        continue;
      }
      EXPECT_EQ(o.why, "");
      const std::string refused =
          d.tiny && size_t(d.column) < tinyMessage.size() ? tinyMessage[size_t(d.column)] : "";
      if (!refused.empty()) {
        EXPECT_FALSE(o.ok);
        const auto boxes = ui().LogOf("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, refused);
        continue;
      }
      ASSERT_TRUE(o.ok);
      EXPECT_TRUE(ui().LogOf("messagebox").empty());
      const bool ends = d.EndsData(want);
      if (ends) {
        EXPECT_EQ(o.note.rfind(path + "\nline " + std::to_string(line) + " is not a data line (", 0), 0u)
            << o.note;
        EXPECT_NE(o.note.find(std::to_string(points) + " points loaded; the " + std::to_string(left) +
                              " lines after it were not read"),
                  std::string::npos)
            << o.note;
      } else {
        EXPECT_EQ(o.note, "");
      }
      // The points the reader kept are those of the intact file (the table of the reader that
      // was damaged: the competition's calibration or its data).
      const bool calibration = r == IsothermReader::kCompetition && index < 12;
      if (calibration) {
        ASSERT_EQ(o.ncal, ends ? points : intact.ncal);
        ASSERT_EQ(o.n, intact.n);
        for (int j = 1; j <= o.ncal; ++j) {
          EXPECT_EQ(o.K[j], intact.K[j]);
          EXPECT_EQ(o.S[j], intact.S[j]);
        }
        continue;
      }
      ASSERT_EQ(o.n, ends ? points : intact.n);
      // A 1e-45 in a column the reader keeps (a concentration or the value; a partial-
      // concentration reader passes over the values of the species before its own).
      const bool kept = d.tiny && (d.column < 2 || d.column == want - 1);
      for (int j = 1; j <= o.n; ++j) {
        if (kept && j == points + 1) continue;
        EXPECT_EQ(o.cA[j], intact.cA[j]) << j;
        EXPECT_EQ(o.cB[j], intact.cB[j]) << j;
        EXPECT_EQ(o.y[j], intact.y[j]) << j;
      }
      if (kept) {
        // 1e-45 uM is 0 M in single precision; a value of 1e-45 stays.
        const int j = points + 1;
        const float got = d.column == 0 ? o.cA[j] : d.column == 1 ? o.cB[j] : o.y[j];
        EXPECT_EQ(got, d.column == want - 1 ? 1e-45f : 0.0f);
      }
    }
  }
};

TEST_F(DamagedIsothermLinesTest, PlainIsotherm) {
  CheckDamages(IsothermReader::kPlain, SwIsotherm(), 11, 3, 11, 10,
               {"please replace 0 value in isotherm (dominant column) with very low concentration"});
}

TEST_F(DamagedIsothermLinesTest, SurfaceCompetitionCalibrationAndData) {
  const std::string text = CompetitionFile();
  ASSERT_EQ(TextLines(text)[11], "COMPETITION_DATA");
  const std::string falling = "data in CALIBRATION section is not monotonically increasing";
  // Calibration row 5 of 10 (the lines after it up to the competition header).
  CheckDamages(IsothermReader::kCompetition, text, 5, 2, 4, 5, {falling, falling});
  // Competition point 12 of 22; a zero in its abscissa column is accepted.
  CheckDamages(IsothermReader::kCompetition, text, 23, 3, 11, 10);
}

TEST_F(DamagedIsothermLinesTest, PartialConcentrationSpecies) {
  // Each species reads the totals and the values up to its own: a damage in a later column
  // leaves it whole.
  const std::string text = SpeciesFile();
  CheckDamages(IsothermReader::kSpecies1, text, 12, 3, 11, 10);
  CheckDamages(IsothermReader::kSpecies2, text, 12, 4, 11, 10);
  CheckDamages(IsothermReader::kSpecies3, text, 12, 5, 11, 10);
}

// The forms the program's files reach the readers in read the same points without a note: CR LF
// line ends, no line end after the last line, blank lines at the end, and for the plain file a
// confidence section after a blank line.
TEST_F(DamagedIsothermLinesTest, IntactFormsReadTheSamePoints) {
  std::string limits = "\nCONFIDENCE\n";
  for (const testing_support::IsothermPoint& p : SwPoints()) limits += std::to_string(p.value - 0.03) + " " + std::to_string(p.value + 0.03) + "\n";
  const struct {
    IsothermReader r;
    std::string text;
  } files[] = {{IsothermReader::kPlain, SwIsotherm()},
               {IsothermReader::kCompetition, CompetitionFile()},
               {IsothermReader::kSpecies3, SpeciesFile()}};
  for (const auto& f : files) {
    ReadIsotherm intact;
    ReadDamaged(f.r, dir.Write("intact.txt", f.text), &intact);
    ASSERT_TRUE(intact.ok);
    ASSERT_EQ(intact.n, kPoints);
    std::string crlf;
    for (char ch : f.text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::vector<std::string> forms = {crlf, f.text.substr(0, f.text.size() - 1), f.text + "\n \n\t\n"};
    if (f.r == IsothermReader::kPlain) forms.push_back(f.text + limits);
    for (const std::string& form : forms) {
      SCOPED_TRACE(int(f.r));
      ReadIsotherm o;
      ReadDamaged(f.r, dir.Write("form.txt", form), &o);
      ASSERT_TRUE(o.ok);
      EXPECT_EQ(o.note + o.why, "");
      ASSERT_EQ(o.n, kPoints);
      for (int j = 1; j <= kPoints; ++j) {
        EXPECT_EQ(o.cA[j], intact.cA[j]);
        EXPECT_EQ(o.cB[j], intact.cB[j]);
        EXPECT_EQ(o.y[j], intact.y[j]);
      }
      if (&form == &forms.back() && f.r == IsothermReader::kPlain) EXPECT_NE(o.up, nullptr);
    }
  }
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

// A limit beyond single precision refuses the file as a data value does; a first data line that
// is already damaged leaves no points, and the reader says which line it was.
TEST_F(DamagedIsothermLinesTest, LimitsAndTheFirstLine) {
  const std::string text = SwIsotherm();
  std::string limits = "CONFIDENCE\n";
  for (int j = 1; j <= kPoints; ++j) limits += j == 5 ? "1 1e400\n" : "1 9\n";
  ReadIsotherm o;
  const std::string path = dir.Write("limits.txt", text + limits);
  ReadDamaged(IsothermReader::kPlain, path, &o);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.why, path + "\nline 28: the number 1e400 lies beyond single precision (3.4e38): \"1 1e400\"");

  ReadIsotherm first;
  const std::string damaged = dir.Write("first.txt", WithLine(text, 0, "0.2\t2\t5.15x"));
  ReadDamaged(IsothermReader::kPlain, damaged, &first);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.note.rfind(damaged + "\nline 1 is not a data line (text \"5.15x\" where a number belongs", 0), 0u)
      << first.note;
  EXPECT_NE(first.note.find("0 points loaded; the 21 lines after it were not read"), std::string::npos);
}

}  // namespace
