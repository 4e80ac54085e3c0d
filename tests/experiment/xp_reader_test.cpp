// The experiment-file reader on edited files: the forms of the data-file list, comments, codes,
// blocks, counts and values with a meaning of their own, refused files and the questions asked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "itc/state.h"
#include "numeric/state.h"
#include "xp_fixture.h"

namespace {

using testing_support::ReadFile;

// text with the line that holds "(label" replaced by line ("" removes it).
std::string WithLine(std::string text, const std::string& label, const std::string& line) {
  // The label is matched from its opening parenthesis on, without the closing one, so its
  // beginning is enough: "sets of extra" finds "(sets of extra parameters follow)". The first
  // match in the text counts.
  const size_t at = text.find("(" + label);
  EXPECT_NE(at, std::string::npos) << label;
  // A missing label fails the test but does not stop it; the unchanged text goes back because the
  // line arithmetic below needs a real position.
  if (at == std::string::npos) return text;
  // For a label on the first line rfind gives npos, and npos + 1 is 0, the start of the text.
  const size_t start = text.rfind('\n', at) + 1;
  // The end lies behind the line end, so an empty replacement takes the whole line out and leaves
  // no blank line.
  const size_t end = text.find('\n', at) + 1;
  return text.replace(start, end - start, line.empty() ? "" : line + "\n");
}

// text with line n (1-based) replaced.
std::string WithLineNumber(std::string text, int n, const std::string& line) {
  size_t start = 0;
  // Steps over n - 1 line ends. The text must have at least n lines, since a search that fails
  // would start again at 0.
  for (int k = 1; k < n; ++k) start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  // The line end is kept here, unlike in WithLine, so an empty replacement would leave an empty
  // line.
  return text.replace(start, end - start, line);
}

// The tests start from a file the program itself has just saved, change a few lines of it and read
// it back, so whatever differs in the result comes from the edit. Messages shown on the way are
// collected by the fixture's user interface and joined by Boxes.
class XpReaderTest : public xp_test::XpTest {
 protected:
  // The experiment file of a loaded experiment of the type, as text.
  std::string Text(EXPERIMENTTYPE type) {
    auto x = Loaded(type);
    if (type == ITC) {
      // A titration with cell concentration 0 is read in a way of its own, as a case below shows,
      // so the common starting text states concentrations. The 100 is also the value the CR LF
      // case looks for.
      x->ITCInicellconc = 10;
      x->ITCsyringconc = x->ITCsyingeconcIniRef = 100;
      x->FitLeftLim = x->ppRData[1][1];
    }
    // One binding choice is on, so the file saved here does not already describe the state that
    // code 0 must give.
    if (type == SPRSOLCOMP) x->SurfCompBindFreeB = true;
    const std::string path = dir.File("source.xp");
    // EXPECT and not ASSERT, because a fatal check cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(x->SaveExperiment(nullptr, path.c_str()));
    return ReadFile(path);
  }
  std::string Boxes() {
    std::string all;
    // Joins the messages since the last ClearLog, each closed by a bar, so a check can search them
    // in one go.
    for (const auto& e : ui().LogOf("messagebox")) all += e.text + "|";
    return all;
  }
};

TEST_F(XpReaderTest, EditedFiles) {
  struct Case {
    const char* what;
    EXPERIMENTTYPE type;
    std::function<std::string(const std::string& text, const std::string& folder)> edit;
    bool read;
    std::function<void(const CExperiment&, const std::string& boxes)> check;
  };
  // A titration whose temperature line holds `written`: refused with a message naming `shown`.
  const auto TemperatureOutOfRange = [](std::string written, std::string shown) {
    // The strings are captured by value because the two functions outlive this call inside the
    // returned case. The expected result is true: the value is turned down, the file as a whole is
    // still read.
    return Case{"a titration temperature out of range", ITC,
                [written](const std::string& t, const std::string&) {
                  return WithLine(t, "Temperature", written + " (Temperature)");
                },
                true,
                [shown](const CExperiment& x, const std::string& boxes) {
                  EXPECT_FLOAT_EQ(x.fAverageTemperature, 25.0f) << shown;
                  EXPECT_NE(boxes.find("the temperature of " + shown + " C is outside its range"),
                            std::string::npos)
                      << boxes;
                }};
  };
  const Case cases[] = {
      {"a comment is cut before an opening parenthesis", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLineNumber(t, 2, "run 5 (old) #3"); },
       true, [](const CExperiment& x, const std::string&) { EXPECT_STREQ(x.Comment, "run 5 "); }},
      {"a single unquoted path", SEDEQUILIBRIUM,
       [](const std::string& t, const std::string& f) { return WithLineNumber(t, 3, f + "/e00001.RA1"); },
       true, [](const CExperiment& x, const std::string&) { EXPECT_EQ(x.NFILES, 1); }},
      {"an unquoted folder and names", SEDVELOCITY,
       [](const std::string& t, const std::string& f) {
         // Without quotes the line is split at blanks: the first piece is the folder, the others
         // are the two names.
         return WithLineNumber(t, 3, f + " s00001.RA1 s00002.RA1");
       },
       true, [](const CExperiment& x, const std::string&) { EXPECT_EQ(x.NFILES, 2); }},
      {"backslashes and a drive letter", SEDVELOCITY,
       [](const std::string& t, const std::string& f) {
         // A folder /tmp/x/data is written as C:\tmp\x\data, and the reader must still find both
         // scans in it.
         std::string windows = "C:" + f;
         for (char& c : windows)
           if (c == '/') c = '\\';
         return WithLineNumber(t, 3, "\"" + windows + "\" \" s00001.RA1 s00002.RA1\"");
       },
       true, [](const CExperiment& x, const std::string&) { EXPECT_EQ(x.NFILES, 2); }},
      {"a type without loader", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLineNumber(t, 1, "-1 (ExperimentType:  NONE)"); },
       false,
       [](const CExperiment&, const std::string& boxes) {
         // AddExperiment, the reader's caller, reports it (once).
         EXPECT_EQ(boxes.find("AddExperiment: could not load data"), std::string::npos);
       }},
      {"type 11", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLineNumber(t, 1, "11 (ExperimentType:  NONE)"); },
       false, nullptr},
      {"a name with a folder", SEDVELOCITY,
       [](const std::string& t, const std::string& f) {
         return WithLineNumber(t, 3, "\"" + f + "\" \" ../s00001.RA1 s00002.RA1\"");
       },
       false,
       [](const CExperiment&, const std::string& boxes) {
         // The message has to name the refused entry; a plain failure to open a file would also
         // return false and prove less.
         EXPECT_NE(boxes.find("refused data file name ../s00001.RA1"), std::string::npos) << boxes;
       }},
      {"a folder path behind an underscore", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLineNumber(t, 3, "\"_a/../data\" \" s00001.RA1\""); },
       false, nullptr},
      {"titration code 0", ITC,
       [](const std::string& t, const std::string&) { return WithLine(t, "titrationtype", "0 (titrationtype)"); },
       true,
       [](const CExperiment& x, const std::string&) {
         EXPECT_FALSE(x.bITCTitrateBintoA || x.bITCTitrateAintoB || x.bITCTitrateBCintoAC);
       }},
      {"competition code 0", SPRSOLCOMP,
       [](const std::string& t, const std::string&) { return WithLine(t, "competitiontype", "0 (competitiontype)"); },
       true,
       [](const CExperiment& x, const std::string&) {
         EXPECT_FALSE(x.SurfCompBindFreeA || x.SurfCompBindFreeB || x.SurfCompBindFreeC);
       }},
      {"block A of the older marker 1", SEDEQUILIBRIUM,
       [](const std::string& t, const std::string&) {
         // With marker 1 the entries 5 to 8 of a row are not in the file, so their lines go along
         // with the changed marker. Otherwise the reader would meet four lines that the marker
         // does not announce.
         std::string u = WithLine(t, "ppMultiLocalConcentrations follow", "1 (ppMultiLocalConcentrations follow)");
         for (int k = 5; k <= 8; ++k)
           u = WithLine(u, "ppMultiLocalConcentrations[1][" + std::to_string(k) + "]", "");
         return WithLine(u, "ppMultiLocalConcentrations[1][2]", "7.000000e-06 (ppMultiLocalConcentrations[1][2])");
       },
       true,
       [](const CExperiment& x, const std::string&) {
         EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[1][2], 7e-6f);
         // Entries the file does not hold must read as 0, while entry 2 above shows that those it
         // holds are taken.
         for (int k = 5; k <= 8; ++k) EXPECT_EQ(x.ppMultiLocalConcentrations[1][k], 0.0f);
       }},
      {"a velocity file without block C", SEDVELOCITY,
       [](const std::string& t, const std::string&) {
         std::string u = t;
         // With the three lines gone, the reader has to notice that the block is absent and must
         // not use up the lines after it. The flag set to 1 below makes a shift visible: it must
         // arrive in its own field and not in another.
         for (int k = 1; k <= 3; ++k) u = WithLine(u, "ppMultiLocalExtraConcs[1][" + std::to_string(k) + "]", "");
         return WithLine(u, "bContainsNoBackdiffusion", "1 (bContainsNoBackdiffusion)");
       },
       true,
       [](const CExperiment& x, const std::string&) {
         EXPECT_TRUE(x.bContainsNoBackdiffusion);
         EXPECT_FALSE(x.bSwIsothermAInvisible);
       }},
      {"two extra parameters", SEDEQUILIBRIUM,
       [](const std::string& t, const std::string&) {
         // The count and the lines have to agree, so the third entry is removed from both blocks
         // that hold extra parameters.
         std::string u = WithLine(t, "sets of extra", "2 (sets of extra parameters follow)");
         u = WithLine(u, "pLocalExtraConcs[1]", "4.000000e-01 (pLocalExtraConcs[1])");
         u = WithLine(u, "pLocalExtraConcs[3]", "");
         return WithLine(u, "ppMultiLocalExtraConcs[1][3]", "");
       },
       true,
       [](const CExperiment& x, const std::string&) {
         EXPECT_FLOAT_EQ(x.pLocalExtraConcs[1], 0.4f);
         EXPECT_EQ(x.pLocalExtraConcs[3], 0.0f);
         // The edited text said 2 and the file named by the record now says 3: a successful read
         // has written it again with the full count.
         EXPECT_NE(ReadFile(x.ExperimentFileName).find("3 (sets of extra parameters follow)"), std::string::npos);
       }},
      {"a temperature of -1", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLine(t, "Temperature", "-1.000000 (Temperature)"); },
       true, [](const CExperiment& x, const std::string&) { EXPECT_FLOAT_EQ(x.fAverageTemperature, 20.0f); }},
      {"a titration without cell concentration", ITC,
       [](const std::string& t, const std::string&) { return WithLine(t, "ITCInicellconc", "0.000000 (ITCInicellconc)"); },
       true,
       [](const CExperiment& x, const std::string&) {
         // With no cell concentration the abscissa falls back to the injection number. The test
         // data hold three injections, so the points lie at 1, 2 and 3, and the limits and the
         // isotherm range run from 1 to 3.
         for (int i = 1; i <= 3; ++i) EXPECT_EQ(x.ppRData[1][i], static_cast<float>(i));
         EXPECT_EQ(x.Meniscus, 1.0f);
         EXPECT_EQ(x.Bottom, 3.0f);
         EXPECT_EQ(x.IsothermCMin, 1.0f);
         EXPECT_EQ(x.IsothermCMax, 3.0f);
       }},
      {"a file count that disagrees", SEDVELOCITY,
       [](const std::string& t, const std::string&) { return WithLine(t, "NFILES", "3 (NFILES)"); },
       false,
       [](const CExperiment&, const std::string& boxes) {
         // Two data files are listed and loaded, so a count of 3 contradicts them and the file is
         // refused with this message.
         EXPECT_NE(boxes.find("inconsistent #files in ppMultiLocalConcentrations"), std::string::npos);
       }},
      {"five spectral changes", FLUORESCENCEBIND,
       [](const std::string& t, const std::string&) {
         std::string u = WithLine(t, "# spectral changes", "5 (# spectral changes)");
         // The line holds the fit flag first and then the value, here 1 and 0.25, and both must
         // arrive at index 2.
         u = WithLine(u, "pSpectralChanges[2]", "1 2.500000e-01 (pSpectralChanges[2])");
         for (int k = 6; k <= 10; ++k) u = WithLine(u, "pSpectralChanges[" + std::to_string(k) + "]", "");
         return u;
       },
       true,
       [](const CExperiment& x, const std::string& boxes) {
         // A short list is reported but does not stop the reading; the entries beyond the fifth
         // stay 0.
         EXPECT_NE(boxes.find("inconsistent # spectral changes found!"), std::string::npos);
         EXPECT_FLOAT_EQ(x.pSpectralChanges[2], 0.25f);
         EXPECT_EQ(x.piFitSpectralChanges[2], 1);
         EXPECT_EQ(x.pSpectralChanges[6], 0.0f);
       }},
      {"a partial boundary fit with stretch-corrected TI noise", SEDVELOCITY,
       [](const std::string& t, const std::string&) {
         // The two settings exclude one another. The reader resolves the conflict by dropping the
         // partial boundary fit and saying so, and the file still loads.
         return WithLine(WithLine(t, "bPartialBoundaryFit", "1 (bPartialBoundaryFit)"),
                         "correct for rotor stretch in TI", "1 (correct for rotor stretch in TI noise)");
       },
       true,
       [](const CExperiment& x, const std::string& boxes) {
         EXPECT_FALSE(x.bPartialBoundaryFit);
         EXPECT_NE(boxes.find("bPartialBoundaryFit not consistent with stretch TI noise settings\n"
                              "Switching partial boundary fit off."),
                   std::string::npos);
       }},
      // Out of their physical ranges: a message each, the value the loading gave stays.
      TemperatureOutOfRange("-300.000000", "-300"),
      TemperatureOutOfRange("-273.150000", "-273.15"),  // absolute zero
      TemperatureOutOfRange("1e30", "1e+30"),
      // Just above the limit: named with the digits that show it above (not "200").
      TemperatureOutOfRange("200.0000001", "200.0000001"),
      {"line ends CR LF", ITC,
       [](const std::string& t, const std::string&) {
         std::string u;
         for (char c : t) u += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return u;
       },
       true, [](const CExperiment& x, const std::string&) { EXPECT_FLOAT_EQ(x.ITCsyringconc, 100.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Text writes the data files and the source file anew for each case, so no edit carries over
    // into the next.
    const std::string text = c.edit(Text(c.type), Folder());
    const std::string path = dir.Write("edited.xp", text);
    // Loading and saving the source may have left messages of their own; from here on the log
    // holds those of the reading under test.
    ui().ClearLog();
    // Reloaded would not do here, as it gives back null for a refused file and the checks want to
    // see the record.
    auto x = std::make_unique<CExperiment>();
    EXPECT_EQ(x->ReloadExperiment(nullptr, path.c_str()), c.read);
    // An empty std::function throws when called, so cases without a check are skipped.
    if (c.check) c.check(*x, Boxes());
    if (!c.read) {
      // A refused file must stay byte for byte as it was. An accepted one may be rewritten, so it
      // is not compared.
      EXPECT_EQ(ReadFile(path), text);
    }
  }
}

TEST_F(XpReaderTest, GlobalValuesSetByTheFile) {
  // The global vbar and hydration: asked for only when both differ.
  std::string text = WithLine(Text(SEDVELOCITY), "global VBAR20", "0.750000 (global VBAR20)");
  // Here the vbar alone differs: the file says 0.75, the global value is 0.73 and the hydration
  // agrees. No question comes up and the global value stays.
  ASSERT_NE(Reloaded(dir.Write("a.xp", text)), nullptr);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FLOAT_EQ(VBAR20, 0.73f);
  text = WithLine(text, "global HYDRATION", "0.250000 (global HYDRATION)");
  // The answer must be queued before the read that asks for it. The text now differs in both
  // values, and after Yes both globals take those of the file.
  ui().PushButton(platform::Answer::Yes);
  ASSERT_NE(Reloaded(dir.Write("b.xp", text)), nullptr);
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "overwrite global VBAR20 and HYDRATION?");
  EXPECT_FLOAT_EQ(VBAR20, 0.75f);
  EXPECT_FLOAT_EQ(HYDRATION, 0.25f);

  // A global vbar out of its range (with a hydration that differs): refused with a message, the
  // question is not asked and VBAR20 stays.
  for (const char* vbar : {"-1.000000", "0.000000", "1e30"}) {
    SCOPED_TRACE(vbar);
    // The count of messages below must cover this one read.
    ui().ClearLog();
    std::string bad = WithLine(text, "global VBAR20", std::string(vbar) + " (global VBAR20)");
    // The global hydration is 0.25 since the Yes above, which is also what the text says. Without
    // a new value the question would stay away anyway, and its absence would prove nothing about
    // the bad vbar.
    bad = WithLine(bad, "global HYDRATION", "0.350000 (global HYDRATION)");
    ASSERT_NE(Reloaded(dir.Write("bad.xp", bad)), nullptr);
    const auto boxes = ui().LogOf("messagebox");
    // One message means the refusal came and the question did not. It also makes the access to
    // boxes[0] below valid.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("the global vbar (VBAR20) of"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("is outside its range: above 0 and at most 2 ml/g"),
              std::string::npos);
    EXPECT_FLOAT_EQ(VBAR20, 0.75f);
  }

  // Titration corrections fitted globally.
  text = WithLine(Text(ITC), "ITCCellConcCorrFactor", "1.100000 (ITCCellConcCorrFactor)");
  // The global fit is switched on for the cell alone: its factor 1.1 must move to the global
  // value, while the syringe keeps 1.0 and stays unfitted.
  text = WithLine(text, "bFitITCCellConcCorrGlobal", "1 (bFitITCCellConcCorrGlobal)");
  auto x = Reloaded(dir.Write("c.xp", text));
  ASSERT_NE(x, nullptr);
  EXPECT_FLOAT_EQ(GlobalITCCellConcCorrection, 1.1f);
  EXPECT_EQ(VaryGlobalITCCellConcCorrection, 1);
  EXPECT_EQ(VaryGlobalITCSyringConcCorrection, 0);
  EXPECT_FLOAT_EQ(GlobalITCSyringConcCorrection, 1.0f);
}

TEST_F(XpReaderTest, OldFilesAskForRotorAndPathlength) {
  const std::string text = Text(MULTISEDEQ);
  // Keeps the text up to the hydration value, puts its label and line end back and drops the lines
  // behind it, which gives a file that ends where the old layout did.
  const std::string cut = text.substr(0, text.find("(global HYDRATION)")) + "(global HYDRATION)\n";
  struct Answers {
    const char* rotor;
    ROTORTYPE expected;
  };
  // Typing 4 selects the four-hole rotor; 5 matches no rotor and must end as NOROTOR.
  for (const Answers a : {Answers{"5", NOROTOR}, Answers{"4", FOURHOLE}}) {
    // The answers are queued in the order in which the reader asks, so a question that is added,
    // dropped or moved shifts those behind it.
    ui().PushCancel();                      // the pathlength box: 1.2
    ui().PushButton(platform::Answer::No);  // save change?
    ui().PushText(a.rotor);
    ui().PushButton(platform::Answer::No);  // old format - update?
    ui().PushButton(platform::Answer::No);  // save change? (TI noise is not fitted: no question)
    ui().PushButton(platform::Answer::Yes);  // correct the mass balance for rotor stretching?
    auto x = Reloaded(dir.Write("old.xp", cut));
    ASSERT_NE(x, nullptr);
    // Cancelling the box leaves the pathlength at 1.2.
    EXPECT_FLOAT_EQ(x->Pathlength, 1.2f);
    EXPECT_EQ(x->Rotor, a.expected);
    // No question is asked about the TI noise, so its correction stays off; the one for the mass
    // balance follows the last Yes.
    EXPECT_FALSE(x->bCorrectRotorStretchTI);
    EXPECT_TRUE(x->bCorrectRotorStretchMC);
    // Every queued answer must have been used, which shows that no expected question was left out.
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

}  // namespace
