// The reader's cases: settings blocks of other lengths, model keys, link widths, the later
// blocks and where a file may end, and "CALL " lines.
#include <climits>
#include <functional>
#include <string>

#include "config/config_reader.h"
#include "config_fixture.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "distribution/prior.h"
#include "fit/constraint_store.h"
#include "fit/state.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"

namespace {

// Replaces the first occurrence of from (which must exist).
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Removes the lines from the one starting with first up to and including the one starting
// with last.
std::string RemoveLines(std::string text, const std::string& first, const std::string& last) {
  const size_t a = text.find(first);
  const size_t b = text.find("\n", text.find(last, a));
  text.erase(a, b + 1 - a);
  return text;
}

class ConfigReaderTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    Start();
    PriorList(1).FWH[7] = 3.5;
    prior = Data("p.velcaro_PRIOR");
    ASSERT_TRUE(WritePriorToFile(prior.c_str()));
    PriorList(1).FWH[7] = -1;
  }
  // The factory file followed by the later blocks.
  std::string Later(int spectralWidth, const std::string& constraints, const std::string& groups) {
    std::string t = FactoryText() + "prior file:\r\n" + prior + "\r\n";
    t += std::to_string(spectralWidth) + " (#spectral links)\r\n";
    for (int s = 1; s <= 30; ++s) {
      for (int k = 1; k <= spectralWidth; ++k) t += std::to_string(s == 2 ? 1 : s) + " ";
      t += "\r\n";
    }
    return t + constraints + groups;
  }
  bool Read(const std::string& text, const std::string& name = "c.velcaro") {
    const std::string path = data.Write(name, text);
    return window->ReadConfigFromFile(path.c_str());
  }
  std::string prior;
};

TEST_F(ConfigReaderTest, SettingsBlocksOfOtherLengths) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> edit;
    bool read;
    std::function<void()> check;
  };
  const auto presets = [] {
    SRMAXSED = 0.9;
    SAmaxTemp = 7;
    SRTESTING = bSRFixedDt = bShutOffBackDiffusion = true;
    bRampOmega = false;
    COMPRESSIBILITY = 0.1f;
    CompressLimit = 1;
  };
  const Case cases[] = {
      {"only the end of the list", [](std::string t) { return t; }, true,
       [] {
         EXPECT_EQ(GetNExpAllocated(), 0);
         EXPECT_FLOAT_EQ(VBAR20, 0.73f);
         EXPECT_DOUBLE_EQ(SRMAXSED, 0.5);
         EXPECT_TRUE(bWithCompressibility);
         EXPECT_FLOAT_EQ(COMPRESSIBILITY, 4.59e-4f);
         EXPECT_FLOAT_EQ(fAbsorbanceScanVelocity, 2.43f);
         EXPECT_FLOAT_EQ(fAbsorbanceScanRadialResolution, 0.008f);
         EXPECT_TRUE(bSpeciesAnalysis);
       }},
      {"no settings block",
       [](std::string t) { return RemoveLines(t, "g 34", "0.0005 (Settings"); }, true,
       [] {
         EXPECT_DOUBLE_EQ(SRMAXSED, 0.9);
         EXPECT_FLOAT_EQ(SAmaxTemp, 7);
         EXPECT_EQ(COMPRESSIBILITY, 0.0f);
         EXPECT_EQ(CompressLimit, 40000.0f);
         EXPECT_FALSE(SRTESTING || bSRFixedDt || bShutOffBackDiffusion);
         EXPECT_TRUE(bRampOmega);
         EXPECT_FALSE(bTimesFromWWT);
       }},
      {"count 13",
       [](std::string t) {
         return Replace(RemoveLines(t, "1 (bRampOmega)", "0.0005 (Settings"), "g 34", "g 13");
       },
       true,
       [] {
         EXPECT_FALSE(bSRFixedDt);             // line 12 read
         EXPECT_TRUE(bRampOmega);              // line 14 missing: set
         EXPECT_FLOAT_EQ(SAmaxTemp, 7);        // line 16 unread
       }},
      {"count 0 leaves the model header to the model read",
       [](std::string t) {
         return Replace(RemoveLines(t, "1 0.000459", "0.0005 (Settings"), "g 34", "g 0");
       },
       false, [] { EXPECT_DOUBLE_EQ(SRMAXSED, 0.9); }},
      {"count above 34 skips the surplus",
       [](std::string t) {
         return Replace(Replace(t, "g 34", "g 36"), "model:", "7 (later)\r\n8 (later)\r\nmodel:");
       },
       true, [] { EXPECT_TRUE(bSpeciesAnalysis); }},
      {"fixed time step",
       [](std::string t) {
         return Replace(t, "1 (adjust dt with max relative increase)", "-0.5 (fixed -dt)");
       },
       true,
       [] {
         EXPECT_TRUE(bFixedDt);
         EXPECT_DOUBLE_EQ(MaxRelativeIncrease, 0.5);
         EXPECT_NEAR(MinRelativeIncrease, 0.025, 1e-12);
         EXPECT_NEAR(DesiredRelativeIncrease, 0.1, 1e-12);
       }},
      {"final SA step 2", [](std::string t) { return Replace(t, "1 (bSAFinalML)", "2 (x)"); },
       true, [] { EXPECT_TRUE(!bSAFinalML && bSAFinalSimplex); }},
      {"final SA step 3", [](std::string t) { return Replace(t, "1 (bSAFinalML)", "3 (x)"); },
       true, [] { EXPECT_TRUE(!bSAFinalML && !bSAFinalSimplex); }},
      {"a settings line without its number",
       [](std::string t) { return Replace(t, "0.5 (SRMAXREACT)", "(SRMAXREACT)"); }, false,
       [] { EXPECT_DOUBLE_EQ(SRMAXSED, 0.9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    presets();
    EXPECT_EQ(Read(c.edit(FactoryText())), c.read);
    c.check();
  }
  bSAFinalML = false;
  EXPECT_TRUE(Read(FactoryText()));
  EXPECT_TRUE(bSAFinalML && !bSAFinalSimplex);
}

TEST_F(ConfigReaderTest, GridSizeGoesThroughTheGridChange) {
  ParsedConfig parsed;
  const std::string big = data.Write(
      "big.velcaro", Replace(FactoryText(), "500 (nGridSize)", "2147483647 (nGridSize)"));
  ASSERT_TRUE(ParseConfigFile(window.get(), big, parsed));
  EXPECT_EQ(FloorToInt(parsed.settings.value[4]), 2147483647);

  // Read before the first run (no solver vectors yet, as on opening a saved analysis) the size
  // is taken all the same; with the vectors the grid is rebuilt for it.
  EXPECT_TRUE(Read(Replace(FactoryText(), "500 (nGridSize)", "1500 (nGridSize)")));
  EXPECT_EQ(nGridSize, 1500);
  ASSERT_TRUE(InitializeIterationVectors());
  EXPECT_TRUE(Read(Replace(FactoryText(), "500 (nGridSize)", "800 (nGridSize)")));
  EXPECT_EQ(nGridSize, 800);
  EXPECT_EQ(oldgridsize, 800);
  RemoveIterationVectors();
}

TEST_F(ConfigReaderTest, ModelKeyZeroKeepsTheModelAndStillReadsTheParameters) {
  window->CmHetABC();
  ui().ClearLog();
  std::string t = Replace(FactoryText(), "1 (Species Analysis)", "0 (model not implemented)");
  t = Replace(t, SPECIESFILE, Data("gone.ini"));
  EXPECT_TRUE(Read(t));
  EXPECT_TRUE(bHetABC);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages()[0], "could not find file " + Data("gone.ini"));
}

TEST_F(ConfigReaderTest, LinkBlocksOfFiveSevenAndNineColumns) {
  struct Case {
    int columns;
    const char* row2;  // slot 2's row
    int c, extC, set, wl;
  };
  const Case cases[] = {
      {5, "1 1 2 1 2", 2, 2, 0, 0},
      {7, "1 1 2 1 2 3 4", 2, 2, 3, 4},
      {9, "1 1 1 2 1 2 1 3 4", 1, 1, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    std::string t = FactoryText();
    const size_t at = t.find("links:");
    std::string links = "links:\r\n2 (iMaxExp)\r\n" + std::to_string(c.columns) + " (#links)\r\n";
    links += c.columns == 5 ? "1 1 1 1 1\r\n" : c.columns == 7 ? "1 1 1 1 1 2 2\r\n"
                                                               : "1 1 1 1 1 1 1 2 2\r\n";
    links += std::string(c.row2) + "\r\n";
    t = t.substr(0, at) + links;
    gNSETS = 0;
    ASSERT_TRUE(Read(t));
    EXPECT_EQ(iLINKCONCSA[2], 1);
    EXPECT_EQ(iLINKMENBOTS[2], 2);
    EXPECT_EQ(iLINKCONCSC[2], c.c);
    EXPECT_EQ(iLINKEXTCOEFFC[2], c.extC);
    EXPECT_EQ(iLINKMWLSET[2], c.set);
    EXPECT_EQ(iLINKMWLWL[2], c.wl);
    EXPECT_EQ(iLINKCONCSA[30], 30);  // above the file's rows: its own slot
    EXPECT_EQ(iLINKMWLSET[30], 0);
    EXPECT_EQ(bNWLLINKSknown, c.columns > 5);
    EXPECT_EQ(gNSETS, c.columns > 5 ? 3 : 0);
  }
  // Nine columns: the row of slot 30 is applied like any other.
  EXPECT_TRUE(Read(Replace(FactoryText(), "30 30 30 30 30 30 30 0 0", "1 30 30 30 30 30 30 0 0")));
  EXPECT_EQ(iLINKCONCSA[30], 1);
  // A slot outside 1..30 refuses the file.
  EXPECT_FALSE(Read(Replace(FactoryText(), "30 30 30 30 30 30 30 0 0", "31 30 30 30 30 30 30 0 0")));
  EXPECT_EQ(iLINKCONCSA[30], 1);
}

TEST_F(ConfigReaderTest, LaterBlocksAndWhereAFileMayEnd) {
  const std::string constraints =
      "2 (#constraints)\r\nmolar mass A 1000.000000 90000.000000 12\r\n"
      "meniscus (xp 1) 5.900000 6.000000 40\r\n1 (bFitWithConstraints)\r\n";
  // Width 8: the spectral links are reset and the later blocks still read.
  ASSERT_TRUE(Read(Later(8, constraints, "2 (#groups)\r\n1 2 \r\n1 1\r\n")));
  EXPECT_EQ(ppiLINKSPECCHANGES[2][5], 2);
  ASSERT_EQ(iConstrainParams, 2);
  EXPECT_EQ(ConstrainParamsNames[1], "molar mass A");
  EXPECT_EQ(ConstrainParamsNames[2], "meniscus (xp 1)");
  EXPECT_FLOAT_EQ(ConstrainParamsMin[2], 5.9f);
  EXPECT_EQ(ConstrainParamsAbsoluteIndex[2], 40);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[40], 1);
  EXPECT_TRUE(bFitWithConstraints);
  EXPECT_EQ(PriorList(1).FWH[7], 3.5);
  EXPECT_TRUE(bWithPriorProb1);  // the list holds a peak of width 0 or more
  // No experiments are active, so the two groups are not made, with a message.
  EXPECT_EQ(nActiveExptsOrGroups, 0);
  EXPECT_NE(Messages().back().find("no groups were made"), std::string::npos);

  // Width 10 is read; a file ending after the links empties constraints and spectral links.
  ASSERT_TRUE(Read(Later(10, constraints, "0 (#groups)\r\n")));
  EXPECT_EQ(ppiLINKSPECCHANGES[2][5], 1);
  EXPECT_EQ(nActiveExptsOrGroups, 0);
  ASSERT_TRUE(Read(FactoryText()));
  EXPECT_EQ(ppiLINKSPECCHANGES[2][5], 2);
  EXPECT_EQ(iConstrainParams, 0);
  EXPECT_FALSE(bFitWithConstraints);
  EXPECT_EQ(CONSTRAINSTOREABSPOS[40], 0);

  // Constraint positions outside the float store refuse the file.
  EXPECT_FALSE(Read(Later(10, "1 (#constraints)\r\nx 1 2 1001\r\n0 (b)\r\n", "")));
  EXPECT_FALSE(Read(Later(10, "1 (#constraints)\r\nx 1 2 0\r\n0 (b)\r\n", "")));
}

// A value its variable cannot hold (a float beyond 3.4e38) would be saved as "inf", which no
// reader takes back: it refuses the file, naming the line, and changes nothing.
TEST_F(ConfigReaderTest, ValuesBeyondTheirVariableRefuseTheFile) {
  const std::string constraint = "1 (#constraints)\r\nx 1 2 1\r\n0 (b)\r\n";
  const struct Case {
    const char* what;
    std::string text;
    int line;
  } cases[] = {
      {"vbar20", Replace(FactoryText(), "0.730000 0.300000", "1e39 0.300000"), 3},
      {"hydration", Replace(FactoryText(), "0.730000 0.300000", "0.730000 -1e39"), 3},
      {"s threshold", Replace(FactoryText(), "5 (threshold s", "1e39 (threshold s"), 7},
      {"constraint", Replace(Later(10, constraint, ""), "x 1 2 1", "x 1 1e39 1"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VBAR20 = 0.5f;
    ui().ClearLog();
    EXPECT_FALSE(Read(c.text));
    EXPECT_EQ(VBAR20, 0.5f);
    ASSERT_FALSE(Messages().empty());
    const std::string message = Messages().back();
    EXPECT_NE(message.find("is missing or malformed; nothing was changed"), std::string::npos)
        << message;
    if (c.line > 0) {
      EXPECT_NE(message.find(": line " + std::to_string(c.line) + " "), std::string::npos)
          << message;
    }
  }
  // Within range it is read.
  ASSERT_TRUE(Read(Replace(FactoryText(), "0.730000 0.300000", "1.5 0.300000")));
  EXPECT_EQ(VBAR20, 1.5f);
  // Within a float but not a partial specific volume: the file is read, the value not taken.
  ui().ClearLog();
  ASSERT_TRUE(Read(Replace(FactoryText(), "0.730000 0.300000", "3e38 0.300000")));
  EXPECT_EQ(VBAR20, 1.5f);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("the global vbar (VBAR20) of 3e+38 ml/g is outside its range"),
            std::string::npos);
}

TEST_F(ConfigReaderTest, CallLinesAreFollowedOnceAndLoopsRefused) {
  const std::string target = data.Write("run.velcaro", Replace(FactoryText(), "0.5 (SRMAXSED)",
                                                               "0.25 (SRMAXSED)"));
  EXPECT_TRUE(Read("CALL " + target + "\n", "start.ini"));
  EXPECT_DOUBLE_EQ(SRMAXSED, 0.25);

  const std::string a = Data("a.velcaro"), b = Data("b.velcaro");
  data.Write("a.velcaro", "CALL " + b + "\n");
  data.Write("b.velcaro", "CALL " + a + "\n");
  ui().ClearLog();
  EXPECT_FALSE(window->ReadConfigFromFile(a.c_str()));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("already being read"), std::string::npos);

  ui().ClearLog();
  EXPECT_FALSE(window->ReadConfigFromFile(Data("missing.velcaro").c_str()));
  EXPECT_EQ(Messages(), std::vector<std::string>{"could not open " + Data("missing.velcaro")});
}

}  // namespace
