// The experiment-file writer: a file typed by hand from the format (numbers in their shortest
// exact text), the lines that depend on the
// experiment's type and blocks, the three forms of the data-file list, the renaming rules and
// failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "experiment/data_text.h"
#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment_fixture.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using testing_support::ReadFile;

// Copies each piece into its own string because the views point into the text, and callers pass a
// temporary that is gone after the call. The empty piece behind the final newline is dropped, so
// line n of the file is element n - 1.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view l : datatext::SplitLines(text)) lines.emplace_back(l);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Every test builds its experiment with OneScan, changes the fields it is about and compares the
// saved text line by line or as a whole.
class XpWriterTest : public testing_support::VelcaroTest {
 protected:
  testing_support::TempDir dir;

  // A velocity experiment of one scan in memory whose data files are named by the list.
  void OneScan(CExperiment& x, EXPERIMENTTYPE type = SEDVELOCITY, DATATYPE kind = ABSORBANCE,
               int nsets = 1) {
    experiment_test::FillScans(x, nsets, 5, 6.0f, 0.01f, [](int, int j) { return 0.1f * j; }, kind, type);
    // Two quoted parts, a path stem and an ending. The list tests expect only the first part to
    // change between the forms, while the ending stays as it is here.
    std::snprintf(x.LoadFilenamesString, experiment_storage::kLoadNamesChars, "\"/data/run5\" \" 00001.RA1\"");
    // Indices start at 1, with one row per data set. Each cell is zeroed so that the lines written
    // from this table are predictable.
    x.ppMultiLocalExtraConcs = matrix(1, nsets, 1, NEXTRACONCS);
    for (int i = 1; i <= nsets; ++i)
      for (int k = 1; k <= NEXTRACONCS; ++k) x.ppMultiLocalExtraConcs[i][k] = 0;
  }
  // A failed save is recorded without stopping the test. The callers index the result with at(),
  // so a file that is too short throws instead of being read past its end.
  std::vector<std::string> Written(CExperiment& x, const std::string& name = "x.xp") {
    const std::string path = dir.File(name);
    EXPECT_TRUE(x.SaveExperiment(nullptr, path.c_str()));
    return LinesOf(ReadFile(path));
  }
};

TEST_F(XpWriterTest, FileTypedFromTheFormatByteForByte) {
  CExperiment x;
  OneScan(x);
  std::snprintf(x.Comment, 100, "golden run 5");
  x.fBufferDensity = 0.99823f;
  x.fBufferViscosity = 1.002f;
  x.VBAR = 0.73f;
  // The positions are consistent with each other: the meniscus 6.05 lies within 6.0 to 6.1, the
  // bottom 7.2 within 7.15 to 7.25, and the fit range 6.1 to 7.1 between the two.
  x.Meniscus = 6.05f;
  x.Bottom = 7.2f;
  x.MAXMENISCUS = 6.1f;
  x.MINMENISCUS = 6.0f;
  x.MAXBOTTOM = 7.25f;
  x.MINBOTTOM = 7.15f;
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.1f;
  x.WeightExperiment = 1;
  x.ExperimentalNoise = 0.005;
  x.blocalFitTimeIndepNoise = true;
  x.blocalAutoVaryBaseline = true;
  x.blocalVaryMeniscus = true;
  x.xBaseline = 0.01f;
  x.xExtinctionCoeffA = 45000;
  x.bVaryExtinctionCoeffB = true;
  // The vector runs from 1 to 4 and all four entries are assigned, so no unset memory can reach
  // the compared text.
  x.pLocalConcentrations = vector(1, 4);
  x.pLocalConcentrations[1] = 1e-6f;
  x.pLocalConcentrations[2] = 2e-6f;
  x.pLocalConcentrations[3] = x.pLocalConcentrations[4] = 0;
  x.Rotor = EIGHTHOLE;
  x.fAverageTemperature = 20;
  const std::string path = dir.File("golden.xp");
  ASSERT_TRUE(x.SaveExperiment(nullptr, path.c_str()));
  EXPECT_EQ(ReadFile(path), ReadFile(testing_support::FixturePath("experiment/golden_velocity.xp")));
}

TEST_F(XpWriterTest, LinesChosenByTypeAndBlocks) {
  struct Case {
    const char* what;
    EXPERIMENTTYPE type;
    DATATYPE kind;
    void (*setup)(CExperiment&);
    std::vector<std::pair<int, std::string>> lines;  // 1-based line number and text
  };
  const Case cases[] = {
      {"titration", ITC, TITRATION,
       [](CExperiment& x) {
         x.ITCTripleIniCtoBSyringeRatio = 0.5f;
         x.ITCInicellconc = 10;
         x.ITCsyringconc = 100;
         x.bITCTitrateAintoB = x.bITCTitrateCintoB = true;  // the first set flag decides
       },
       {{7, "0.5 (ITCTripleIniCtoBSyringeRatio)"},
        {8, "0 (ITCTripleIniCtoARatio)"},
        {9, "0 (ITCTripleIniCtoBRatio)"},
        {10, "0 (ITCTripleIniBtoARatio)"},
        {11, "2 (titrationtype)"},
        {12, "10 (ITCInicellconc)"},
        {17, "100 (ITCsyringconc)"},
        {18, "1 (bITCRecalcConcs)"}}},
      {"isotherm", ISOTHERM, GILBERTPOPISO, [](CExperiment&) {},
       {{7, "10 (GILBERTPOPISO)"}, {8, "0 (Bottom)"}, {11, "0 (MAXBOTTOM)"}}},
      {"competition", SPRSOLCOMP, SURFCOMPISOTHERM,
       [](CExperiment& x) { x.SurfCompBindFreeB = x.SurfCompBindFreeC = true; },
       {{7, "13 (SURFCOMPISOTHERM)"}, {11, "2 (competitiontype)"}}},
      {"spectroscopy", FLUORESCENCEBIND, FLUORQUENCHISOTHERM,
       [](CExperiment& x) { x.QFluorescenceRatio = 0.25f; },
       {{1, "9 (ExperimentType:  SPECTROSCOPY)"}, {17, "0.25 (QFluorescenceRatio)"},
        {18, "0 (blocalFitRINoise)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh experiment per case keeps flags set by one setup out of the next file.
    CExperiment x;
    OneScan(x, c.type, c.kind);
    c.setup(x);
    const std::vector<std::string> lines = Written(x);
    for (const auto& [n, text] : c.lines) EXPECT_EQ(lines.at(static_cast<size_t>(n - 1)), text);
  }
}

// Checks where each block starts and ends: the line after the last entry must already be the next
// field, so one entry too many or too few shows up.
TEST_F(XpWriterTest, BlocksFollowTheirMarkersAndCounts) {
  CExperiment x;
  OneScan(x, SEDEQUILIBRIUM, ABSORBANCE, 2);
  x.ppMultiLocalConcentrations = matrix(1, 2, 1, 8);
  // Each value spells its own indices, row times 10 plus column, so [1][1] is 11 and [2][8] is 28.
  // A block written column by column would still have those two ends, but the 16 lines between
  // marker and VBAR20 fix its size.
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 8; ++k) x.ppMultiLocalConcentrations[i][k] = static_cast<float>(i * 10 + k);
  x.pSpectralChanges = vector(1, NMAXSpectralChanges);
  x.piFitSpectralChanges = ivector(1, NMAXSpectralChanges);
  // Value and fit flag share one line, flag first: entry 1 gives "1 0.5" and entry 10 gives "0 5".
  for (int k = 1; k <= NMAXSpectralChanges; ++k) {
    x.pSpectralChanges[k] = 0.5f * k;
    x.piFitSpectralChanges[k] = k % 2;
  }
  std::vector<std::string> lines = Written(x);
  // Captures lines by reference, so after lines is assigned again below, the same lambda searches
  // the second file. It returns the first line that contains the label.
  auto at = [&](const std::string& label) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(label) != std::string::npos) return static_cast<int>(i);
    // A missing label does not pass unnoticed: -1 cast to size_t makes at() throw, and -1 + 1
    // selects the first line, whose text differs from the expected one.
    return -1;
  };
  const int marker = at("(ppMultiLocalConcentrations follow)");
  ASSERT_EQ(lines.at(static_cast<size_t>(marker)), "2 (ppMultiLocalConcentrations follow)");
  EXPECT_EQ(lines.at(static_cast<size_t>(marker + 1)), "11 (ppMultiLocalConcentrations[1][1])");
  EXPECT_EQ(lines.at(static_cast<size_t>(marker + 16)), "28 (ppMultiLocalConcentrations[2][8])");
  EXPECT_EQ(lines.at(static_cast<size_t>(marker + 17)), "0.73 (global VBAR20)");
  // Equilibrium: extra parameters of every file.
  EXPECT_EQ(lines.at(static_cast<size_t>(at("(ppMultiLocalExtraConcs[2][3])") + 1)),
            "0 (bContainsNoBackdiffusion)");
  const int count = at("(# spectral changes)");
  EXPECT_EQ(lines.at(static_cast<size_t>(count)), "10 (# spectral changes)");
  EXPECT_EQ(lines.at(static_cast<size_t>(count + 1)), "1 0.5 (pSpectralChanges[1])");
  EXPECT_EQ(lines.at(static_cast<size_t>(count + 10)), "0 5 (pSpectralChanges[10])");
  EXPECT_EQ(lines.at(static_cast<size_t>(count + 11)), "1 (bDataIsOriginal)");

  // Without the tables: the zero marker and count, nothing after them.
  CExperiment plain;
  OneScan(plain);
  lines = Written(plain, "plain.xp");
  EXPECT_EQ(lines.at(static_cast<size_t>(at("(no ppMultiLocalConcentrations)") + 1)),
            "0.73 (global VBAR20)");
  EXPECT_EQ(lines.at(static_cast<size_t>(at("(# spectral changes)"))), "0 (# spectral changes)");
}

TEST_F(XpWriterTest, DataFileListInItsThreeForms) {
  struct Case {
    bool absolute, configRelative, relativeXp;
    const char* line3;
  };
  // The rows give the precedence: the absolute setting wins over both others, then the
  // configuration-relative form, then the experiment's own relative flag. With none set, the
  // stored list is written unchanged.
  const Case cases[] = {
      {false, false, false, "\"/data/run5\" \" 00001.RA1\""},
      {false, false, true, "\"run5\" \" 00001.RA1\""},
      {false, true, false, "\"_moved.xp\" \" 00001.RA1\""},
      {false, true, true, "\"_moved.xp\" \" 00001.RA1\""},
      {true, true, true, "\"/data/run5\" \" 00001.RA1\""},
      {true, false, true, "\"/data/run5\" \" 00001.RA1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line3) + (c.relativeXp ? " relative" : ""));
    CExperiment x;
    OneScan(x);
    bMakeAbsolutePathSave = c.absolute;
    bMakeConfigDirsRelative = c.configRelative;
    x.bExPathIsRelative = c.relativeXp;
    // The file name matters here, because the configuration-relative form builds its stem from it:
    // moved.xp gives "_moved.xp".
    EXPECT_EQ(Written(x, "moved.xp").at(2), c.line3);
    // Only the written text takes the other form; the list in memory must survive the save.
    EXPECT_STREQ(x.LoadFilenamesString, "\"/data/run5\" \" 00001.RA1\"");
  }
}

TEST_F(XpWriterTest, RenamingAndExperimentsWithoutData) {
  CExperiment x;
  OneScan(x);
  const std::string first = dir.File("first.xp"), second = dir.File("second.xp");
  ASSERT_TRUE(x.SaveExperiment(nullptr, first.c_str()));
  EXPECT_STREQ(x.ExperimentFileName, first.c_str());
  EXPECT_TRUE(x.bKnowExperimentFileName);
  // With this flag set, a save to another path succeeds but the experiment keeps the name
  // first.xp.
  bDoNotRenameXps = true;
  ASSERT_TRUE(x.SaveExperiment(nullptr, second.c_str()));
  // Cleared before the copy, so that the unchanged name below is due to CopyExperimentToDisk
  // itself and not to the flag.
  bDoNotRenameXps = false;
  x.CopyExperimentToDisk(nullptr, dir.File("third.xp").c_str());
  EXPECT_STREQ(x.ExperimentFileName, first.c_str());
  EXPECT_FALSE(x.bInCopyX);
  EXPECT_EQ(ReadFile(second), ReadFile(dir.File("third.xp")));

  // An experiment without data is refused before any file appears, and its name still reads "not
  // saved".
  CExperiment empty;
  EXPECT_FALSE(empty.SaveExperiment(nullptr, dir.File("empty.xp").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.File("empty.xp")));
  EXPECT_STREQ(empty.ExperimentFileName, "not saved");
}

// A failed write leaves the old file and the experiment's name as they were, and says so.
TEST_F(XpWriterTest, FailedWritesKeepTheOldFileAndTheName) {
  CExperiment x;
  OneScan(x);
  const std::string old = dir.File("old.xp");
  ASSERT_TRUE(x.SaveExperiment(nullptr, old.c_str()));
  const std::string before = ReadFile(old);
  // Makes the new content differ from the old file, so an overwrite would be noticed in the
  // comparison with before.
  x.Meniscus = 6.5f;

  const std::string nowhere = dir.File("no/such/folder/x.xp");
  EXPECT_FALSE(x.SaveExperiment(nullptr, nowhere.c_str()));
  EXPECT_STREQ(x.ExperimentFileName, old.c_str());
  auto boxes = ui().LogOf("messagebox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "could not open " + nowhere);
  EXPECT_EQ(boxes.back().caption, "ERROR");

  // A file-size limit makes every write beyond 100 bytes fail.
  const std::string other = dir.File("other.xp");
  // The target already exists with known content and is not the experiment's current name, so both
  // a damaged file and a wrong renaming can be seen.
  std::filesystem::copy_file(old, other);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write return an
  // error that the writer can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, which is what allows an unprivileged
  // process to raise the soft one again.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit is restored, since the limit holds for the
  // whole process and would also cut off other files written meanwhile.
  const bool written = x.SaveExperiment(nullptr, other.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(other), before);
  EXPECT_STREQ(x.ExperimentFileName, old.c_str());
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "could not write " + other);
  // No temporary file may remain in the folder after the failed attempts.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
