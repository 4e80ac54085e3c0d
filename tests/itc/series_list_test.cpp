// The titration series name list and its list files: written, read back (also from a folder
// whose path holds blanks, and with CR LF line ends), and refused when the coordinate files do
// not match the list.
#include <filesystem>
#include <fstream>

#include "itcanalysis/series_list.h"
#include "itc/state.h"
#include "titration_fixture.h"

namespace {

using itc_test::TitrationTest;

// The name list, the coordinate lists and the result table are globals that outlive one test step,
// so these tests empty or refill them before checking what a call leaves behind.
class SeriesListTest : public TitrationTest {
 protected:
  // Returns the texts of every message box logged since the last ClearLog, in log order, so a test
  // that counts messages has to clear the log first.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& e : ui().LogOf("messagebox")) texts.push_back(e.text);
    return texts;
  }
  testing_support::TempDir dir;
};

TEST_F(SeriesListTest, KindFlagsAreExclusive) {
  // Each kind is set on top of the previous one, so a flag that was not reset would show up in the
  // next pass.
  for (int d : {1, 2, 3}) {
    SetSeriesKind(d);
    EXPECT_EQ(b1dmap, d == 1);
    EXPECT_EQ(b2dmap, d == 2);
    EXPECT_EQ(b3dmap, d == 3);
  }
}

// Written by the generator, read back as the serial analysis reads a stored series, in series
// whose folder names hold blanks.
TEST_F(SeriesListTest, ListFilesRoundTrip) {
  for (int dimension : {1, 2}) {
    SCOPED_TRACE(dimension);
    const std::filesystem::path series =
        dir.path() / (dimension == 1 ? "my plan.velcaro_series" : "two d.velcaro_series");
    std::filesystem::create_directories(series);
    SetSeriesKind(dimension);
    DeleteConfigFileNames();
    const float c1[] = {1, 10, 100}, c2[] = {2, 20, 200};
    // Each configuration file sits in a folder of its own name, which puts the series folder,
    // where the list files are expected, two levels above the file.
    for (int k = 0; k < 3; ++k)
      AddConfigFileName((series / ("cellc " + std::to_string(k + 1) + ".velcaro") /
                         ("cellc " + std::to_string(k + 1) + ".velcaro"))
                            .string(),
                        dimension, c1[k], c2[k]);
    // AddConfigFileName gets a second coordinate in both passes, but it is kept only for a
    // two-dimensional series.
    EXPECT_EQ(ParamList2.empty(), dimension == 1);
    ASSERT_TRUE(WriteConfigNamesToListFile());
    // A copy, since the list is emptied before reading back. Entries count from 1, so names[2] is
    // the second path.
    const std::vector<std::string> names = ppConfigFileNames;
    EXPECT_EQ(std::filesystem::exists(series / "simparam2.dat"), dimension == 2);
    const std::string list = (series / "confignamelist.dat").string();
    const std::string text = testing_support::ReadFile(list);
    EXPECT_EQ(text.substr(0, 2), "3\n");
    EXPECT_NE(text.find(names[2] + "\n"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile((series / "simparam1.dat").string()),
              "1.000000e+00\n1.000000e+01\n1.000000e+02\n");

    // With the list emptied first, the values checked below can only come from the files.
    DeleteConfigFileNames();
    ASSERT_EQ(PopulateConfigNames(list), 3);
    EXPECT_EQ(ppConfigFileNames, names);
    EXPECT_EQ(nMaxResults, 3);
    EXPECT_FLOAT_EQ(ParamList1[3], 100);
    EXPECT_FLOAT_EQ(Param1Min, 1);
    EXPECT_FLOAT_EQ(Param1Max, 100);
    if (dimension == 2) {
      EXPECT_FLOAT_EQ(ParamList2[2], 20);
      EXPECT_FLOAT_EQ(Param2Min, 2);
      EXPECT_FLOAT_EQ(Param2Max, 200);
    }
  }
}

TEST_F(SeriesListTest, CrLfLinesAndRefusals) {
  SetSeriesKind(1);
  dir.Write("simparam1.dat", "1.0\r\n2.0\r\n");
  const std::string list = dir.Write("confignamelist.dat", "2\r\n/a b/one.velcaro\r\n/c/two.velcaro\r\n");
  ASSERT_EQ(PopulateConfigNames(list), 2);
  // The blank inside the path survives while the carriage return at the line end is dropped.
  EXPECT_EQ(ppConfigFileNames[1], "/a b/one.velcaro");
  EXPECT_EQ(ppConfigFileNames[2], "/c/two.velcaro");

  struct Case {
    const char* what;
    const char* names;
    const char* simparam1;
    const char* message;  // "" for none
  };
  // A list is refused as a whole: a count of 3 with three paths but two coordinates loads nothing,
  // not the two complete entries. An unusable count is refused without a message.
  const Case cases[] = {
      {"count above the values", "3\n/a\n/b\n/c\n", "1\n2\n", "could not find compatible # of points in "},
      {"count above the paths", "3\n/a\n/b\n", "1\n2\n3\n", "could not find compatible # of points in "},
      {"no count", "x\n/a\n", "1\n", ""},
      {"zero count", "0\n", "1\n", ""},
      {"negative count", "-2\n/a\n/b\n", "1\n2\n", ""},
      {"empty file", "", "1\n", ""},
      {"a coordinate of 0", "2\n/a\n/b\n", "1\n0\n", "grid coordinates must be above 0 in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().ClearLog();
    dir.Write("simparam1.dat", c.simparam1);
    dir.Write("confignamelist.dat", c.names);
    EXPECT_EQ(PopulateConfigNames(list), 0);
    // The successful load above left two entries, so this also checks that a refusal clears the
    // old list.
    EXPECT_EQ(nConfigFileNames, 0);
    const auto shown = Messages();
    if (*c.message) {
      ASSERT_EQ(shown.size(), 1u);
      // The coordinate message names simparam1.dat, the others the list file.
      const bool aboutCoordinates = std::string(c.message).rfind("grid", 0) == 0;
      EXPECT_EQ(shown[0], c.message + (aboutCoordinates ? dir.File("simparam1.dat") : list));
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
  ui().ClearLog();
  EXPECT_EQ(PopulateConfigNames(dir.File("missing.dat")), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "could not open " + dir.File("missing.dat"));
}

TEST_F(SeriesListTest, ResultsTableAndItsFile) {
  const std::filesystem::path config = dir.path() / "s.velcaro_series" / "cellc_1.velcaro" / "cellc_1.velcaro";
  std::filesystem::create_directories(config.parent_path());
  ResetConfigResults("log10(K2/K1)");
  EXPECT_EQ(ResultParameterName, "log10(K2/K1)");
  AddConfigResult(5.5f, 6.25f);
  // -1e10 is the value stored for a lower limit that was not found.
  AddConfigResult(-1e10f, 7);
  EXPECT_EQ(nResults, 2);
  ASSERT_TRUE(WriteResultsToFile(config.string(), ResultParameterName));
  const std::string text =
      testing_support::ReadFile((dir.path() / "s.velcaro_series" / "log10(K2_K1).dat").string());
  // The last column is the interval width, 6.25 - 5.5 = 0.75.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "5.500000\t6.250000\t\t0.750000\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  // Both slash kinds become underscores, so a parameter name cannot add a folder level; blanks and
  // parentheses stay.
  EXPECT_EQ(ParameterFileName("molar ratio B/A (xp 3)\\x"), "molar ratio B_A (xp 3)_x");
  // Emptying the list empties the table too.
  DeleteConfigFileNames();
  EXPECT_EQ(nResults, 0);
  // A series folder that does not exist: the message, false.
  EXPECT_FALSE(WriteResultsToFile("/nonexistent-folder-ts/x/y.velcaro", "p"));
}

}  // namespace
