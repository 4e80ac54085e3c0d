// Bad input and odd requests as a user tries them, by script against the main window: one row
// per finding, each a way the program can fail. Nonsense is refused with a message where it enters
// and the state stays; memory is estimated before anything is allocated; errors repeated in a
// loop are shown once; a scripted key reaches a running computation. Run in the release and the
// instrumented build (Makefile, RELEASE_TOO_TESTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "distribution/grid_2d.h"
#include "dialogs/lamm_settings.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/state.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "explorer/calculators.h"
#include "explorer/ebel_figure.h"
#include "explorer/generate.h"
#include "explorer/plane_isotherm.h"
#include "explorer/state.h"
#include "massaction/context.h"
#include "massaction/state.h"
#include "massaction/ternary_abc.h"
#include "model/state.h"
#include "numeric/fstatistics.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "config/state.h"
#include "support/testing.h"
#include "support/findings_table.h"
#include "analysis_runs.h"
#include "support/program_run.h"
#include "velocity_scans_script.h"

namespace {

namespace fs = std::filesystem;

using analysis_scripts::LoadVelocityScans;

// Fixture whose helpers turn a script into checks: a row drives the main window with Run, then
// reads the logged message boxes, the refused dialog answers and the program's globals. The rows
// are lambdas outside the class, so whatever they use must be public, which is why Home is brought
// in by a using-declaration here.
class BadInputFindingsTest : public testing_support::FindingsTest {
 public:
  using WindowTest::Home;
  // Returns a copy of the log, so boxes shown later do not appear in it. Rows that take back() or
  // an index rely on at least one box; where that is in doubt they assert the size first.
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
  // The counts of boxes and refusals run on over several scripts. A row that loops over cases and
  // expects one box for each clears the log at the start of every pass.
  void ClearLog() { ui().ClearLog(); }
  // The dialog answers refused by their OK check.
  size_t Rejected() {
    // Counts over the whole dialog log, not just the last script: three refused answers in a loop
    // give 3 at the end.
    const auto d = ui().LogOf("dialog");
    return size_t(std::count_if(d.begin(), d.end(),
                                [](const platform::LogEntry& e) { return e.answer == "rejected"; }));
  }
  // Runs a script of which one dialog answer is refused by its OK check, with one message box
  // that holds `message`.
  void RunRefused(const std::string& script, const std::string& message) {
    // Both counts must be exactly 1, so a row may call this only while the log holds no earlier
    // refusal and no earlier box with the same message.
    Run(script);
    EXPECT_EQ(Rejected(), 1u);
    EXPECT_EQ(BoxesWith(message), 1u);
  }
  // The value after "label = " in a text (NaN without the label).
  static double ValueOf(const std::string& text, const std::string& label) {
    // Finds the first "label = " and reads the number behind it: for "c[C] = 1.5" the label has 4
    // characters, so reading starts 7 further on, at "1.5". The closing bracket in a label keeps
    // c[A] from matching c[AB]. NaN fails every EXPECT_NEAR, so an absent label cannot pass
    // unnoticed.
    const size_t at = text.find(label + " = ");
    return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size() + 3));
  }
  static std::string Mid(const CScreenButton& b) {
    // The centre as "x y", the form in which a script's click line takes a point.
    return std::to_string((b.xlower + b.xupper) / 2) + " " +
           std::to_string((b.yupper + b.ylower) / 2);
  }
  // Ends in a slash because rows append the file name directly.
  std::string SimFolder() const { return TEMPPATH + "simconfig1.velcaro/"; }
  // A two-dimensional grid file (M, s, D, Rh, f/f0, c a row) in the program's folder.
  std::string GridFile(const std::string& text) {
    // The counter gives each call a new name, "grid 1.2ddat", then "grid 2.2ddat", so a row can
    // write several grids without overwriting one. The name holds a blank, and GridFromFile
    // therefore puts the whole 672 assignment in quotes.
    const std::string path = TEMPPATH + "grid " + std::to_string(++gridFiles) + ".2ddat";
    platform::WriteFileAtomically(path, text);
    return path;
  }
  // The header and the first three rows of an s-f/f0 grid of 2 x 2 points (s 3 and 6 S, f/f0
  // 1.2 and 1.8).
  static constexpr const char* kGridRows =
      "2\t2\t2\t5\t0\t0\n0\t3\t0\t0\t1.2\t0\n0\t3\t0\t0\t1.8\t0\n0\t6\t0\t0\t1.2\t0\n";
  // Three scans of the size-and-shape data, the s-f/f0 model with its grid from `path`.
  static std::string GridFromFile(const std::string& path) {
    // Only builds the script text; nothing happens until it is passed to Run. The order matters:
    // command 527 selects the model, the scans are loaded, and the dialog answer is queued before
    // command 212, which takes it. Rows append command 213 when they want the computation as well.
    return "command 527\n" + LoadVelocityScans("7-two-dimensional", 3, 12) +
           "answer dialog 406=3 407=6 405=3 420=1.2 421=1.8 426=0.6 434=0 413=0.68 445=0 422=1 "
           "\"672=" + path + "\" ok\ncommand 212\n";
  }
  int gridFiles = 0;
  // The mass-action calculator under the triple-complex model, both pair constants at log K and
  // no cooperativity, for totals of 10 uM each: the text of its last box.
  std::string TripleComplexAt(float logK) {
    // The constants are set after command 888 has run and before command 955 computes with them,
    // and the three queued texts answer the prompts for the totals. Without a box the result is
    // empty, so ValueOf gives NaN and the row fails instead of calling back() on an empty list.
    Run("command 888\n");
    logHetKa = logHetKAC = logK;
    logHetABCcoop = 0;
    Run("answer text 10\nanswer text 10\nanswer text 10\ncommand 955\n");
    return Boxes().empty() ? std::string() : Boxes().back().text;
  }
};

using Finding = BadInputFindingsTest::Finding<BadInputFindingsTest>;

// The rows. Each starts in a fresh program (its own state and program folder).
std::vector<Finding> Findings() {
  using T = BadInputFindingsTest;
  // Setup shared by the c(s) rows: seven scans loaded under the c(s) model. The lambdas capture it
  // by value because they are called after this function has returned, when a reference to the
  // local string would dangle.
  const std::string cs = "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" +
                         LoadVelocityScans("6-continuous", 4, 10);
  return {
      {"triple complex at log K 100: C's balance read 0 of 10 uM",
       [](T& t) {
         // Adds up the places C can be: free, in AC and in ABC. At 10 uM in total the three must
         // give 10 again, however the solver divides them.
         const std::string m = t.TripleComplexAt(100);
         EXPECT_NEAR(T::ValueOf(m, "c[C]") + T::ValueOf(m, "c[AC]") + T::ValueOf(m, "c[ABC]"), 10,
                     1e-5)
             << m;
       }},
      {"triple complex at log K 200-300: nothing bound",
       [](T& t) {
         // With no cooperativity the triple constant is the product of both pair constants, here
         // 10^500 and far beyond a double. Binding this strong puts all 10 uM of A, B and C into
         // the triple complex.
         EXPECT_NEAR(T::ValueOf(t.TripleComplexAt(250), "c[ABC]"), 10, 1e-5);
       }},
      {"competition at log K 300: total A = 0.000000 for 10 uM",
       [](T& t) {
         // The printed text is compared, so all three totals have to come back as 10 to six
         // decimals, not only that of A. The product of two constants of 1e300 no longer fits a
         // double.
         t.Run("command 358\n");
         logHetKa = logHetKAC = 300;
         t.Run("answer text 10\nanswer text 10\nanswer text 10\ncommand 955\n");
         EXPECT_NE(t.Boxes().back().text.find("(total A = 10.000000, total B = 10.000000, "
                                              "total C = 10.000000)"),
                   std::string::npos);
       }},
      {"mass-action calculator: c(A) = -5 uM answered as 0",
       [](T& t) {
         t.Run("command 197\nanswer text -5\ncommand 955\n");
         // Asserted before the index below is used. One box also means that no computed answer
         // follows the refusal.
         ASSERT_EQ(t.Boxes().size(), 1u);
         EXPECT_NE(t.Boxes()[0].text.find("cannot be negative"), std::string::npos);
       }},
      {"c(s) frictional ratio 0, -1 and 1e30 accepted",
       [cs](T& t) {
         t.Run(cs);
         // The log is not cleared between passes, so the counts after the loop cover all three.
         // The value 1e30 is a finite number and is refused only by the upper bound of 100, while
         // 0 and -1 fall below the lower bound of 1.
         for (const char* ff0 : {"0", "-1", "1e30"}) {
           t.Run(std::string("answer dialog 419=") + ff0 + " ok\ncommand 212\n");
           EXPECT_FLOAT_EQ(PriorFrictionalRatio, 1.2f) << ff0;
         }
         EXPECT_EQ(t.Rejected(), 3u);
         EXPECT_EQ(t.BoxesWith("the frictional ratio must lie between 1 and 100"), 3u);
       }},
      {"two-dimensional grid: f/f0 from 0",
       [](T& t) {
         t.RunRefused("command 527\nanswer dialog 420=0 ok\ncommand 212\n",
                      "ff0 min must lie between 1 and 100");
       }},
      {"two-dimensional grid of 6323 x 679261 points: the count wrapped to 7 and passed",
       [](T& t) {
         // The fields hold floats: 4294967303 points, as the run counts them.
         t.RunRefused("command 527\nanswer dialog 406=1 407=6323 405=1 420=1 421=68.926 "
                      "426=0.0001 ok\ncommand 212\n",
                      "the grid would have 4294967303 points");
       }},
      {"two-dimensional grid: s increment 1e-30 allocated until the memory ran out",
       [](T& t) {
         // The message is matched only up to the count, because the row leaves the other axis
         // settings as it finds them and the number depends on them.
         t.RunRefused("command 527\nanswer dialog 405=1e-30 ok\ncommand 212\n",
                      "the grid would have");
       }},
      {"hybrid segment resolution 1e9: uncaught std::bad_alloc after gigabytes",
       [](T& t) {
         t.RunRefused(LoadVelocityScans("8-hybrid", 3, 10) +
                          "command 549\nanswer dialog 809=1 601=1e9 ok\ncommand 212\n",
                      "a distribution of 1000000000 species would need");
         // The message alone would not show that the value was dropped: the refused resolution
         // must not have reached the model's setting either.
         EXPECT_NE(nMCDspecies1, 1000000000);
       }},
      {"multi-wavelength segment resolution 1e9",
       [](T& t) {
         // Both wavelengths are loaded first. The two yes answers are queued for command 739, and
         // the dialog answer for command 212.
         t.RunRefused(LoadVelocityScans("9-multi-wavelength/wl280", 3, 10) +
                          LoadVelocityScans("9-multi-wavelength/wl250", 3, 10) +
                          "answer yes\nanswer yes\ncommand 739\nanswer dialog 809=1 601=1e9 ok\n"
                          "command 212\n",
                      "would need");
       }},
      {"fluorescence segment resolution 1e9",
       [](T& t) {
         t.RunRefused(LoadVelocityScans("8-hybrid", 3, 10) +
                          "command 1022\nanswer dialog 809=1 601=1e9 ok\ncommand 212\n",
                      "would need");
       }},
      {"20,000 points refused only when the allocation failed (budget of 1 GB)",
       [](T& t) {
         // A fixed budget of 1e9 bytes makes the refusal independent of the memory of the machine
         // that runs the test, as 20,000 species might well fit on a large one.
         MemoryBudgetOverride = 1e9;
         t.RunRefused(LoadVelocityScans("8-hybrid", 3, 10) +
                          "command 549\nanswer dialog 809=1 601=20000 ok\ncommand 212\n",
                      "a distribution of 20000 species would need");
       }},
      {"velocity generator: 2000 scans of 9.3 million points allocated 8 GB",
       [](T& t) {
         const std::string xp = t.SimFolder() + "SimSV_1.xp";
         t.Run("command 267\ncommand 1019\nanswer text " + xp +
               "\nanswer text 5\nanswer text 2000\nanswer text 6.1\nanswer text 50000\n"
               "answer text 0.00000012\ncommand 1012\n");
         // The refusal has to come before anything is started: no generation may be pending,
         // exactly one box says why, and the experiment file must not have been created.
         EXPECT_FALSE(GenerationPending());
         EXPECT_EQ(t.BoxesWith("a velocity experiment of 2000 scans of"), 1u);
         EXPECT_FALSE(fs::exists(xp));
       }},
      {"threads: 1e10 accepted and saved as 2147483647",
       [](T& t) {
         t.Run("answer yes\nanswer text 1e10\ncommand 130\n");
         // The refused count leaves both settings alone, so the yes that opened the prompt must
         // not switch multithreading on by itself either.
         EXPECT_EQ(iNUMBEROFTHREADS, 1);
         EXPECT_FALSE(bWITHMULTITHREAD);
         EXPECT_EQ(t.BoxesWith("the number of threads must not exceed 256"), 1u);
       }},
      {"threads: 0 and -1 taken without a word (and the work ran on one thread)",
       [](T& t) {
         // Sets 4 threads first, without saving them as the default, so that the checks below can
         // tell "kept as before" from "reset to 1".
         t.Run("answer yes\nanswer text 4\nanswer no\ncommand 130\n");
         // 0.5 is above 0 but would become 0 as a whole number, so it has to be refused together
         // with 0 and -1.
         for (const char* n : {"0", "-1", "0.5"})
           t.Run(std::string("answer yes\nanswer text ") + n + "\ncommand 130\n");
         EXPECT_EQ(t.BoxesWith("Invalid Entry: the number of threads must be at least 1"), 3u);
         EXPECT_TRUE(bWITHMULTITHREAD);
         EXPECT_EQ(iNUMBEROFTHREADS, 4);
         EXPECT_EQ(iNUMBEROFLAMMTHREADS, 4);
       }},
      {"threads: 1e10 in the preference file taken (a map then started a thread per point)",
       [](T& t) {
         // The preference file the first start wrote, its thread line (line 2) made 1e10.
         std::string text = testing_support::ReadFile(INIPARAMSFILE);
         // The second line starts behind the first newline. The replacement stops short of that
         // line's own newline, so every later line keeps its place in a file that is read by line
         // number.
         const size_t line2 = text.find('\n') + 1;
         text.replace(line2, text.find('\n', line2) - line2, "10000000000 (threads)");
         platform::WriteFileAtomically(INIPARAMSFILE, text);
         t.Restart();
         // Unlike the prompt, which refuses 1e10, the start accepts the file and limits the count
         // to 256.
         EXPECT_TRUE(bWITHMULTITHREAD);
         EXPECT_EQ(iNUMBEROFTHREADS, 256);
       }},
      {"Ebel plot: the longest walk of the B axis (plot B(max) 20) ends at a key",
       [](T& t) {
         // A larger B(max) is refused (see the rows of ranges below); in the longest walk the
         // B axis allows the key is polled.
         t.Run("command 1020\n");
         // A script of its own, because Mid reads the plot's buttons while this text is being put
         // together, so command 1020 must already have run. The text, the yes and the key are
         // queued ahead of the click that uses them.
         t.Run("answer text 20\nanswer yes\nanswer key Escape\nclick " +
               T::Mid(*pCEbelPlot->ppISOPButtons[16]) + "\n");
         EXPECT_EQ(pCEbelPlot->BV_BPLOTMAX, 20.0f);
       }},
      {"Ebel plot: s min = -3 taken",
       [](T& t) {
         t.Run("command 1020\n");
         // Button 1 leads to s min, and a negative entry must leave the value of 4.5 as it was.
         t.Run("answer text -3\nclick " + T::Mid(*pCEbelPlot->ppISOPButtons[1]) + "\n");
         EXPECT_FLOAT_EQ(pCEbelPlot->BV_SMINH, 4.5f);
         EXPECT_EQ(t.BoxesWith("lower limit of s in H2O must be above 0"), 1u);
       }},
      {"c(s) s range +-1e30: 2,425 boxes \"error calculating xp amplitude\"",
       [cs](T& t) {
         // The dialog refuses the range; the run keeps the range before, where every
         // amplitude is computed.
         t.Run(cs);
         t.RunRefused("answer dialog 405=20 406=-1e30 407=1e30 ok\ncommand 212\n",
                      "s min must lie between -100000 and 100000 S");
         // A run with the range that was kept. The refusal has already been counted above, so only
         // boxes raised by the computation can add to the log here.
         t.Run("command 213\n");
         EXPECT_EQ(t.BoxesWith("error calculating xp amplitude"), 0u);
       }},
      {"c(s) P = 1e30: 199 betai boxes",
       [cs](T& t) {
         // A P of 1e30 is far outside any probability. Whatever the program makes of it, the run
         // that follows must not raise a single betai box.
         t.Run(cs + "answer dialog 405=20 413=1e30 ok\ncommand 212\ncommand 213\n");
         EXPECT_EQ(t.BoxesWith("betai"), 0u);
       }},
      {"P 0.68 regularisation below its target: a spurious betai error (uvr < 0)",
       [](T& t) {
         // The probability a search reads where its misfit ratio lies below 1.
         EXPECT_EQ(FProbabilityAltFlexPointsParams(0.9995, 2800, 100), 1.0);
         // A ratio below 1 has to give a probability of exactly 1 and do so silently.
         EXPECT_EQ(t.BoxesWith("betai"), 0u);
       }},
      {"headless: answer key Escape never taken by a Global Run of c(s), 2-D, hybrid",
       [cs](T& t) {
         // An untaken key fails its script line ("unused answer: key Escape").
         t.Run(cs + "answer dialog 405=10 ok\ncommand 212\nanswer key Escape\ncommand 213\n");
         // Uses the scans loaded by the run above: command 527 only changes the model to the
         // two-dimensional one, and command 549 below changes it to the hybrid one. Each run gets
         // its own Escape, so a computation that never looks at the keys fails its own script.
         t.Run("command 527\nanswer dialog 406=3 407=6 405=3 420=1.2 421=1.8 426=0.6 445=0 ok\n"
               "command 212\nanswer key Escape\ncommand 213\n");
         t.Run("command 549\nanswer dialog 809=1 601=4 602=2 603=8 604=1 605=1.2 ok\n"
               "command 212\nanswer key Escape\ncommand 213\n");
       }},
      {"velocity generator: run length 1e30 h",
       [](T& t) {
         const std::string xp = t.SimFolder() + "SimSV_1.xp";
         // Without command 1019 the standard parameters stay on, and the generator asks only for
         // the path and the run length. That is why this script has fewer answers than the other
         // velocity generator rows.
         t.Run("command 267\nanswer text " + xp + "\nanswer text 1e30\ncommand 1012\n");
         EXPECT_FALSE(GenerationPending());
         EXPECT_EQ(t.BoxesWith("the run length is too long"), 1u);
         EXPECT_FALSE(fs::exists(xp));
       }},
      {"equilibrium generator: rotor speed 0 or -20000 rpm",
       [](T& t) {
         // Zero and a negative speed are tried in turn; the box count after the loop covers both
         // passes.
         for (const char* rpm : {"0", "-20000"}) {
           t.Run("command 267\ncommand 1019\nanswer text " + t.SimFolder() +
                 "SimSE_1.xp\nanswer text 1\nanswer text 6.7\nanswer text " + rpm +
                 "\ncommand 581\n");
           EXPECT_FALSE(GenerationPending());
           // Command 1019 toggles the flag and every pass begins with it. If the flag stayed off
           // here, the next pass would turn the standard parameters on again, and its queued
           // answers would no longer match the prompts.
           if (bXPSimStandardParams == false) t.Run("command 1019\n");
         }
         EXPECT_EQ(t.BoxesWith("every rotor speed must lie above 0"), 2u);
       }},
      {"titration generator: syringe 1e30 uM, sample volume 0 or -440 ul",
       [](T& t) {
         for (const char* field : {"678=1e30", "970=0", "970=-440"}) {
           t.Run("command 267\nanswer text " + t.SimFolder() + "SimITC_1.xp\nanswer dialog " +
                 field + " ok\ncommand 579\n");
           // Refused by the generator, or by the dialog (-440: not a volume), which then keeps
           // the template's volume.
           EXPECT_TRUE(!GenerationPending() || pSIMParameterTemplateXP->ITCcellvolume > 0) << field;
           // A generation taken: its plane closed without simulations.
           if (GenerationPending()) CXConcPlaneIsothermFollowUp(t.window.get(), false);
         }
         // Only the first field gets as far as this check; the other two already stop in the
         // dialog, which gives the split of 1 and 2 boxes.
         EXPECT_EQ(t.BoxesWith("the syringe concentration must lie above 0"), 1u);
         // A cell volume of 0 or -440 is refused by the experiment dialog itself.
         EXPECT_EQ(t.BoxesWith("cell volume [ul] must be a number above 0"), 2u);
       }},
      {"titration generator: 999999 injections passed the prompt",
       [](T& t) {
         t.Run("command 267\ncommand 1019\nanswer text " + t.SimFolder() +
               "SimITC_1.xp\nanswer dialog ok\nanswer text 350\nanswer text 999999\n"
               "command 579\n");
         // The count typed at the prompt must not end up in the setting, and the box has to name
         // the accepted range.
         EXPECT_NE(SimITCnInjections, 999999);
         EXPECT_EQ(t.BoxesWith("from 2 to 10000 injections"), 1u);
         // The generation taken: its plane closed (a reset of the state did not free it).
         if (GenerationPending()) CXConcPlaneIsothermFollowUp(t.window.get(), false);
       }},
      // fourth round: ranges
      {"Ebel plot: plot B(max) 1e6 or 1e30 started a computation of days",
       [](T& t) {
         t.Run("command 1020\n");
         for (const char* b : {"1e6", "1e30"})
           t.Run(std::string("answer text ") + b + "\nclick " +
                 T::Mid(*pCEbelPlot->ppISOPButtons[16]) + "\n");
         // The refused values leave the 4 that was there. The limit of 20 named in the message is
         // itself accepted, as the row with the longest walk shows.
         EXPECT_FLOAT_EQ(pCEbelPlot->BV_BPLOTMAX, 4.0f);
         EXPECT_EQ(t.BoxesWith("display B max must lie between -20 and 20"), 2u);
       }},
      {"Lamm options: max dc/c 1e-6 or 1e-30 accepted (a Global Run never ended)",
       [](T& t) {
         // Both increments lie below the limit of 0.001. Each must be refused by the dialog with
         // its own box and leave the increment at 1.0.
         for (const char* dcc : {"1e-6", "1e-30"})
           t.Run(std::string("answer dialog 872=") + dcc + " ok\ncommand 711\n");
         EXPECT_EQ(UserRelativeIncrease, 1.0);
         EXPECT_EQ(t.Rejected(), 2u);
         EXPECT_EQ(t.BoxesWith("max dc/c must be at least 0.001"), 2u);
       }},
      {"Lamm settings file: max dc/c 1e-6 on line 17 taken",
       [](T& t) {
         std::string text;
         std::vector<float> values = LammPreferenceValues();
         values.resize(37, 0.0f);
         for (size_t k = 0; k < values.size(); ++k)
           text += k == 16 ? std::string("1e-06\n") : PrintfText("%f\n", double(values[k]));
         platform::WriteFileAtomically(INILAMMPREFSFILE, text);
         t.Restart();
         // Read after the restart: the value in the file is ignored and 1.0 stays in force.
         EXPECT_EQ(UserRelativeIncrease, 1.0);
       }},
      {"max dc/c 1e-6: an Escape queued before the run taken only at the first scan (minutes)",
       [cs](T& t) {
         t.Run(cs + "answer dialog 405=10 ok\ncommand 212\n");
         // Set directly: neither the dialog nor the settings file takes it.
         UserRelativeIncrease = 1e-6;
         // The clock starts after the scans are loaded and the dialog is answered, so only the run
         // itself counts towards the 30 seconds.
         const auto start = std::chrono::steady_clock::now();
         // RunScriptText instead of Run, because a script error is one of the accepted outcomes
         // here and its text has to be examined.
         const ScriptResult r = RunScriptText(*t.window, "answer key Escape\ncommand 213\n");
         // The key is taken, unless a failing item ended the list before any look at the keys.
         EXPECT_TRUE(r.ok || r.error.find("unused answer: key Escape") != std::string::npos)
             << r.error;
         // Answered within the first few hundred time steps; the first scan comes after minutes.
         EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
       }},
      {"triple complex at log K 309: nothing bound, no message",
       [](T& t) {
         // 10^309 is above the largest double, about 1.8e308, so the constant cannot be held as a
         // plain number. The answer must still be complete binding, all 10 uM in the triple
         // complex.
         EXPECT_NEAR(T::ValueOf(t.TripleComplexAt(309), "c[ABC]"), 10, 1e-5);
       }},
      {"competition at log K 309: every species free",
       [](T& t) {
         t.Run("command 358\n");
         logHetKa = logHetKAC = 309;
         // B is given twice the total of A and C, so the printed totals also show whether the
         // three are kept apart.
         t.Run("answer text 10\nanswer text 20\nanswer text 10\ncommand 955\n");
         const std::string m = t.Boxes().back().text;
         // B and C take A whole (each pair K·total 1e304): free A is no more than a trace.
         EXPECT_LT(T::ValueOf(m, "c[A]"), 1e-6) << m;
         // With equal constants A divides in the ratio of free B to free C: about 6.67 uM as AB
         // and 3.33 uM as AC, leaving 13.33 of B and 6.67 of C free. Only the sum is checked,
         // which must be all of A.
         EXPECT_NEAR(T::ValueOf(m, "c[AB]") + T::ValueOf(m, "c[AC]"), 10, 1e-5) << m;
         EXPECT_NE(m.find("(total A = 10.000000, total B = 20.000000, total C = 10.000000)"),
                   std::string::npos);
       }},
      {"triple complex at log K 400: nothing bound, no message",
       [](T& t) {
         // The returned text is not needed: the single box is expected to hold the refusal and no
         // concentrations.
         t.TripleComplexAt(400);
         ASSERT_EQ(t.Boxes().size(), 1u);
         // The largest log K for totals of 10 uM: 308.25 + 5.
         EXPECT_NE(t.Boxes()[0].text.find("too large to be solved"), std::string::npos);
         // 10 uM is 1e-5 M, which adds 5 to the 308.25 decades of a double: 313.25, shown with one
         // decimal as 313.3.
         EXPECT_NE(t.Boxes()[0].text.find("must not exceed 313.3"), std::string::npos)
             << t.Boxes()[0].text;
       }},
      {"c(s) s range -1e30 .. 1e30 accepted (a spurious interrupt, then D = 0)",
       [cs](T& t) {
         t.Run(cs);
         t.RunRefused("answer dialog 405=20 406=-1e30 407=1e30 ok\ncommand 212\n",
                      "s min must lie between -100000 and 100000 S");
         // The range from before the refused answer is still in place, both ends of it.
         EXPECT_FLOAT_EQ(Smin, 1.0f);
         EXPECT_FLOAT_EQ(Smax, 10.0f);
       }},
      {"titration generator: a total syringe volume of 1e30 ul written out",
       [](T& t) {
         // Remembered so that the check does not depend on a particular default. Exact equality is
         // right below, since an untouched float compares equal to itself.
         const float before = SimITCtotinjfraction;
         t.Run("command 267\ncommand 1019\nanswer text " + t.SimFolder() +
               "SimITC_1.xp\nanswer dialog ok\nanswer text 1e30\nanswer text 10\n"
               "command 579\n");
         EXPECT_EQ(SimITCtotinjfraction, before);
         EXPECT_EQ(t.BoxesWith("the total injection volume of 1e+30 ul is outside its range"), 1u);
         if (GenerationPending()) CXConcPlaneIsothermFollowUp(t.window.get(), false);
       }},
      {"isotherm series: a sample volume of 0 or -440 ul accepted",
       [](T& t) {
         t.Run("command 267\nanswer files " +
               testing_support::AnalysisPath("4-isotherm/sw.isotherm") +
               "\nanswer dialog 471=0.03 737=1 ok\ncommand 735\ncommand 1018\n");
         // Planes are numbered from 1. Each pointer on the way is tested because the lines below
         // dereference all of them.
         ASSERT_TRUE(ppAllConcPlanes && ppAllConcPlanes[1] && ppAllConcPlanes[1]->pISOPPlot);
         CXConcPlaneIsotherm& plane = *ppAllConcPlanes[1];
         // Turns a point in the plot's own coordinates into the window pixels a script needs, so
         // the drag below covers the same part of the isotherm at any plot size.
         const auto at = [&plane](float x, float y) {
           return std::to_string(plane.pISOPPlot->RToX(x)) + " " +
                  std::to_string(plane.pISOPPlot->ODToY(y));
         };
         // Each pass drags with the right button. The two texts are queued before the button is
         // released, because the release ends the drag and the prompts that follow take them; the
         // second text is the volume under test.
         for (const char* volume : {"0", "-440"})
           t.Run("down R " + at(-7, -6.5f) + "\nmove " + at(-6.2f, -5.9f) +
                 "\nanswer text 4\nanswer text " + volume + "\nup R " + at(-5.5f, -5.4f) + "\n");
         // The volume held before both refusals. Each refused value has its own box, so both
         // prompts were reached.
         EXPECT_FLOAT_EQ(plane.PPSampleVolume, 440.0f);
         EXPECT_EQ(t.BoxesWith("the sample volume of 0 ul is outside its range"), 1u);
         EXPECT_EQ(t.BoxesWith("the sample volume of -440 ul is outside its range"), 1u);
       }},
      {"titration temperature -300, -273.15 or 1e30 C accepted",
       [](T& t) {
         t.Run("command 267\nanswer files " +
               testing_support::AnalysisPath("3-titration/titration.DAT") +
               "\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 "
               "ok\ncommand 905\n");
         // Kept from the loaded titration, so the check holds whatever temperature the file gave.
         const float before = ppAllExperiments[1]->fAverageTemperature;
         for (const char* temperature : {"-300", "-273.15", "1e30"})
           t.Run(std::string("answer dialog 736=") + temperature + " ok\ncommand 525\n");
         EXPECT_EQ(ppAllExperiments[1]->fAverageTemperature, before);
         EXPECT_EQ(t.Rejected(), 3u);
         // Absolute zero itself is refused, as the lower limit is not part of the range. This
         // message is compared in full; the last count takes in all three values through the words
         // they share.
         EXPECT_EQ(t.BoxesWith("the temperature of -273.15 C is outside its range: above "
                               "-273.15 C (absolute zero) and at most 200 C"),
                   1u);
         EXPECT_EQ(t.BoxesWith("is outside its range"), 3u);
       }},
      {"global vbar -1, 0 or 1e30 accepted",
       [](T& t) {
         t.Run("command 1036\n");  // the main menu, which asks for it
         // 0 is tried because the lower limit is excluded, -1 because it is negative and 1e30
         // because it exceeds the upper limit of 2.
         for (const char* vbar : {"-1", "0", "1e30"})
           t.Run(std::string("answer text ") + vbar + "\ncommand 218\n");
         EXPECT_FLOAT_EQ(VBAR20, 0.73f);
         EXPECT_EQ(t.BoxesWith("the global vbar of -1 ml/g is outside its range: above 0 and at "
                               "most 2 ml/g"),
                   1u);
         // Includes the box already counted above, so 3 means one for each value.
         EXPECT_EQ(t.BoxesWith("is outside its range"), 3u);
       }},
      {"Lamm options: \"save intermediate results to c:\\temp\", a folder that is not there",
       [](T& t) {
         // The box is only constructed, not shown; its template is enough to read the text.
         // Control 884 has to name the folder that is really used, so the expected text is built
         // from TEMPPATH.
         LammPBox box(t.window.get(), kLammTemplateId, t.window->lammparamsTransferStruct);
         const platform::DialogControl* c = box.Template().Find(884);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->text, "save intermediate results to " + TEMPPATH);
       }},
      // fourth round: memory and scripts
      {"script: command 99999 did nothing, said nothing and exited 0",
       [](T& t) {
         const std::string script = t.home.Write("unknown.script", "seed 1\ncommand 99999\nquit\n");
         // The message goes to standard error, so it is captured around the call, whose return
         // value must be 1 for a failed script.
         testing::internal::CaptureStderr();
         EXPECT_EQ(RunScriptFile(*t.window, script), 1);
         EXPECT_NE(testing::internal::GetCapturedStderr().find("line 2: unknown command 99999"),
                   std::string::npos);
       }},
      {"START FILE that cannot be read: a headless run still exited 0",
       [](T& t) {
         const std::string script = t.home.Write("quit.script", "quit\n");
         // The child program inherits VELCARO_HOME and so works in a folder of its own instead of
         // the fixture's. The folder is declared before the variable's guard and therefore
         // outlives it.
         testing_support::TempDir programHome;
         testing_support::ScopedEnv env("VELCARO_HOME", programHome.path().c_str());
         const std::string text = t.home.Write("notes.txt", "x\n");
         // Four kinds of start file: a configuration and an experiment file that do not exist, an
         // experiment file with unusable content, and a text file that is neither.
         for (const std::string& start :
              {t.Home("gone.velcaro"), t.Home("gone.xp"), t.home.Write("bad.xp", "x\n"), text}) {
           const testing_support::ProgramRun run = testing_support::RunProgramIn(
               analysis_runs::ProgramPath(), {"--headless", "--script", script, start},
               t.home.path().string());
           // The script only quits, so the exit code of 1 can come from nothing but the start
           // file; the message must name that file.
           EXPECT_EQ(run.exitCode, 1) << start << "\n" << run.err;
           EXPECT_NE(run.err.find("velcaro: the start file " + start + " was not loaded"),
                     std::string::npos)
               << run.err;
         }
       }},
      // fourth round: two-dimensional grids
      {"2-D grid file holding nan or a row of five numbers: the Global Run did nothing, silently",
       [](T& t) {
         const struct {
           const char* row;
           const char* says;
         } cases[] = {{"0\tnan\t0\t0\t1.8\t0\n", "line 5: \"nan\" is not a number"},
                      {"0\t6\t0\t0\t1.8\n", "line 5: 6 numbers expected, 5 found"}};
         for (const auto& c : cases) {
           t.Run(T::GridFromFile(t.GridFile(std::string(T::kGridRows) + c.row)) + "command 213\n");
           EXPECT_EQ(t.BoxesWith(c.says), 1u) << c.row;
         }
       }},
      {"2-D grid file with f/f0 0: 404 boxes \"matrix not positive definite in NNLS\", NaN "
       "distribution",
       [](T& t) {
         t.Run(T::GridFromFile(t.GridFile("2\t2\t2\t5\t0\t0\n0\t3\t0\t0\t0\t0\n0\t3\t0\t0\t1.8\t0\n"
                                          "0\t6\t0\t0\t0\t0\n0\t6\t0\t0\t1.8\t0\n")) +
               "command 213\n");
         EXPECT_EQ(t.BoxesWith("line 2: f/f0 0 must lie between 1 and 100"), 1u);
         EXPECT_EQ(t.BoxesWith("NNLS"), 0u);
         EXPECT_EQ(t.Boxes().size(), 1u);
       }},
      {"2-D grid file with f/f0 -1 taken (the dialog refuses it)",
       [](T& t) {
         t.Run(T::GridFromFile(t.GridFile("2\t2\t2\t5\t0\t0\n0\t3\t0\t0\t-1\t0\n0\t3\t0\t0\t1.8\t0\n"
                                          "0\t6\t0\t0\t-1\t0\n0\t6\t0\t0\t1.8\t0\n")) +
               "command 213\n");
         EXPECT_EQ(t.BoxesWith("line 2: f/f0 -1 must lie between 1 and 100"), 1u);
       }},
      {"2-D dialog: s 1e30 taken, an infinite M and a NaN distribution",
       [](T& t) {
         t.RunRefused("command 527\nanswer dialog 406=1e30 407=1e30 405=1 420=1.2 421=1.8 426=0.6 "
                      "434=0 ok\ncommand 212\n",
                      "s 1e+30 and f/f0 1.2 give no finite M, D and Rh");
         // 1e30 still fits a float, so the refusal rests on the M, D and Rh derived from it; the
         // earlier s min of 3.5 remains.
         EXPECT_FLOAT_EQ(Smin2dfocus, 3.5f);
       }},
      {"2-D dialog: an s-Rh grid from s -2 taken, a NaN distribution",
       [](T& t) {
         t.RunRefused("command 544\nanswer dialog 406=-2 407=2 405=2 434=0 ok\ncommand 212\n",
                      "s min must be above 0");
       }},
      {"2-D dialog: a coarse s step of 1e-30 counted 360 points, the run some 1e30",
       [](T& t) {
         // The coarse step must enter the count as well as the fine one. With 1e-30 the number of
         // points is too large to print in full, so the message gives a bound instead.
         t.RunRefused("command 527\nanswer dialog 406=3.5 407=5.5 405=0.2 420=1 421=2.4 426=0.1 "
                      "434=1 419=1 433=1 437=1e-30 427=1 443=2.4 435=0.1 ok\ncommand 212\n",
                      "the grid would have more than 10^12 points");
       }},
      {"2-D dialog: a grid of 96 x 17 = 1632 points refused as 2120 (axes summed piece by piece)",
       [](T& t) {
         t.Run("command 527\nanswer dialog 406=1 407=9.6 405=0.1 420=1.2 421=2.6 426=0.1 434=1 "
               "419=1 433=19 437=1 427=1 443=3 435=0.4 ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 0u);
         // 96 x 17 = 1632. The count used to accept the dialog and the count from the grid routine
         // itself, called with null arrays, have to agree; otherwise memory would be estimated for
         // one grid and filled for another.
         EXPECT_EQ(Count2dGridPoints(), 1632);
         EXPECT_EQ(Calculate2dGrid(nullptr, nullptr, nullptr, 0), 1632);
       }},
      {"c(s) after a 2-D run: its resolution became the grid's size without a word",
       [](T& t) {
         // The added row is the fourth point and completes the 2 x 2 grid. After the run, command
         // 520 returns to c(s).
         t.Run(T::GridFromFile(t.GridFile(std::string(T::kGridRows) + "0\t6\t0\t0\t1.8\t0\n")) +
               "command 213\ncommand 520\n");
         // c(s) and the 2-D grid share one resolution; the c(s) dialog says so beside it.
         EXPECT_EQ(nDistribSpecies, 4);
         platform::DialogTemplate cs;
         // Loads the dialog's template without opening it, then searches the texts of all its
         // controls for the note.
         ASSERT_TRUE(LoadParamDialogTemplate(320, &cs, nullptr));
         EXPECT_TRUE(std::any_of(cs.controls.begin(), cs.controls.end(), [](const auto& c) {
           return c.text.find("2-D run sets it to its grid's size") != std::string::npos;
         }));
       }},
      // fourth round: saves
      {"configuration save: a full disk at the parameter file kept the new experiment file "
       "with the old configuration, and the mixed set read back without a word",
       [](T& t) {
         const std::string folder = TEMPPATH + "saves/";
         const std::string config = folder + "run.velcaro", xp = folder + "run_xp1.xp";
         fs::create_directories(folder);
         // Kept as text because the same save is run three times: once cleanly, once with a write
         // that fails, and once cleanly again.
         const std::string save = "answer text " + config + "\nanswer yes\ncommand 803\n";
         t.Run(LoadVelocityScans("1-velocity", 3, 10) + save);
         const std::string earlierXp = testing_support::ReadFile(xp);
         VBAR20 = 0.75f;  // written into the configuration and the experiment file
         // The four files that make up one save. They belong together, so the check below treats
         // them as a unit.
         const std::string set[] = {config, config + "_PAR", config + "_PRIOR", xp};
         std::vector<std::string> before;
         for (const std::string& f : set) before.push_back(testing_support::ReadFile(f));
         // Every file step on a path ending in _PAR now fails, while the other files of the set
         // can still be written. That is the case in which a save could end up half new and half
         // old.
         platform::SetFileFaultForTesting([](platform::FileStep, const std::string& path) {
           return path.ends_with("_PAR");
         });
         t.Run(save);
         // Taken off before anything else is saved, as the save further down has to succeed.
         platform::SetFileFaultForTesting({});
         // All four files must hold the bytes of the first save. Because vbar was changed to 0.75
         // in between, a file that had been replaced would differ.
         for (size_t k = 0; k < before.size(); ++k)
           EXPECT_EQ(testing_support::ReadFile(set[k]), before[k]) << set[k];
         EXPECT_EQ(t.BoxesWith("could not write configuration " + config + ": " + config +
                               "_PAR could not be written"),
                   1u);
         // Saved whole; then the experiment file of the earlier save put back: refused.
         t.Run(save);
         // The stream is a temporary and is closed at the end of this statement, so the file is
         // complete on disk before command 804 reads it. Its content comes from the first save,
         // the rest of the set from the last one.
         std::ofstream(xp, std::ios::binary) << earlierXp;
         t.Run("answer text " + config + "\ncommand 804\n");
         EXPECT_EQ(t.BoxesWith(xp + " belongs to another save"), 1u);
       }},
      {"two programs generating in one program folder: the second never saved its configuration",
       [](T& t) {
         // The other program's generation under way: its folder made, its configuration not yet.
         fs::create_directories(t.SimFolder());
         t.Run("command 267\nanswer ok\nanswer dialog ok\ncommand 579\ndown R 489 415\n"
               "move 699 415\nup R 909 415\nclick 125 287\n");
         // simconfig1.velcaro is already there, so the generation must move on to the next number
         // and save its configuration in that folder.
         const std::string second = TEMPPATH + "simconfig2.velcaro/simconfig2.velcaro";
         EXPECT_TRUE(fs::is_regular_file(second));
         EXPECT_EQ(CurrentConfigPath, second);
         EXPECT_EQ(t.BoxesWith("could not"), 0u);
       }},
      // fifth round: numbers a file holds, degenerate grids and ranges, mass action, scripts
      {"experiment dialog: -273.1499999 C taken, kept as -273.15 and refused on reading back",
       [](T& t) {
         t.Run(LoadVelocityScans("1-velocity", 3, 10));
         // Floats near 273 lie about 3e-5 apart, so -273.1499999 is stored as -273.15, which is
         // outside the range. The dialog must judge the value as it will be kept, not as it was
         // typed.
         const float before = ppAllExperiments[1]->fAverageTemperature;
         t.RunRefused("answer dialog 736=-273.1499999 ok\ncommand 525\n",
                      "the temperature of -273.1499999 C is kept as -273.15 C, outside its range");
         EXPECT_EQ(ppAllExperiments[1]->fAverageTemperature, before);
       }},
      {"experiment file: a temperature of 1e999, inf, nan or none became 20 C without a word",
       [](T& t) {
         const std::string folder = TEMPPATH + "saves/";
         const std::string config = folder + "run.velcaro", xp = folder + "run_xp1.xp";
         fs::create_directories(folder);
         t.Run(LoadVelocityScans("1-velocity", 3, 10) + "answer text " + config +
               "\nanswer yes\ncommand 803\n");
         const std::string saved = testing_support::ReadFile(xp);
         // The search text begins with the blank in front of the label. The last newline before it
         // marks the start of the line, so the number lies between start and label.
         const size_t label = saved.find(" (Temperature)\n");
         ASSERT_NE(label, std::string::npos);
         const size_t start = saved.rfind('\n', label) + 1;
         for (const char* bad : {"1e999", "inf", "nan", ""}) {
           SCOPED_TRACE(bad);
           t.ClearLog();
           // Put together from the untouched text on every pass, so one bad value never carries
           // over to the next. The empty string leaves a line that holds only the blank and the
           // label.
           std::ofstream(xp, std::ios::binary)
               << saved.substr(0, start) + bad + saved.substr(label);
           t.Run("answer text " + config + "\ncommand 804\n");
           // The line as it stands, from its first character that is not blank.
           const std::string line = *bad ? std::string(bad) + " (Temperature)" : "(Temperature)";
           EXPECT_EQ(t.BoxesWith("the Temperature line of the file holds no number (\"" + line +
                                 "\")"),
                     1u);
           ASSERT_TRUE(ppAllExperiments[1]);
           // The file is still loaded, with 20 C in place of the unreadable number, but now a box
           // says so.
           EXPECT_FLOAT_EQ(ppAllExperiments[1]->fAverageTemperature, 20);
         }
       }},
      {"velocity generator: radial intervals below 1e-4 cm (radii read back alike), a run of "
       "1e-30 h (every scan at t = 0)",
       [](T& t) {
         const std::string xp = t.SimFolder() + "SimSV_1.xp";
         // Each case goes wrong in one entry of its own. With 50 scans, 0.0138 h is 49.68 s, or
         // 0.99 s a scan, just under the 1 s that is required.
         const struct {
           const char *hours, *meniscus, *interval, *message;
         } cases[] = {
             {"5", "6.1", "0.00005", "the radial interval of 5e-05 cm is finer than a scan file "
                                     "holds"},
             {"5", "6.1", "0.000099", "the interval must be at least 0.0001 cm"},
             // From 0.99 cm the single-precision sum of 0.0001 cm steps drifts by a step.
             {"5", "1", "0.0001", "read back alike from a scan file"},
             {"1e-30", "6.1", "0.002", "the run length of 1e-30 h is too short for 50 scans"},
             {"0.0138", "6.1", "0.002", "the scans must lie at least 1 s apart"},
         };
         for (const auto& c : cases) {
           SCOPED_TRACE(c.message);
           t.ClearLog();
           t.Run(std::string("command 267\ncommand 1019\nanswer text ") + xp + "\nanswer text " +
                 c.hours + "\nanswer text 50\nanswer text " + c.meniscus +
                 "\nanswer text 50000\nanswer text " + c.interval + "\ncommand 1012\n");
           EXPECT_FALSE(GenerationPending());
           EXPECT_EQ(t.BoxesWith(c.message), 1u);
           EXPECT_FALSE(fs::exists(xp));
           // Turns the standard parameters back on, since the command 1019 at the start of the
           // next pass toggles them and the queued answers need them off.
           if (bXPSimStandardParams == false) t.Run("command 1019\n");
         }
         // The smallest interval at the default meniscus, and a run of 1 s per scan, are taken.
         EXPECT_EQ(generate_math::VelocitySeriesError(6.1f, 7.2f, 0.0001f, 5, 50), "");
         // 50 / 3600 h is 50 s, exactly 1 s for each of the 50 scans. An empty text means that the
         // series is accepted, so the limits themselves are still allowed.
         EXPECT_EQ(generate_math::VelocitySeriesError(6.1f, 7.2f, 0.002f, 50.0f / 3600, 50), "");
       }},
      {"2-D grid: increments of 1e-46 or 1e-300 kept as 0 (one value along the axis)",
       [](T& t) {
         // The smallest float above 0 is about 1.4e-45, so both steps turn into 0 when they are
         // stored. 1e-300 is still an ordinary double, which is why the check must look at the
         // stored value.
         for (const char* step : {"1e-46", "1e-300"})
           t.Run(std::string("command 527\nanswer dialog 405=") + step + " ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 2u);
         EXPECT_EQ(t.BoxesWith("s increment 1e-46 is too small to be kept"), 1u);
         EXPECT_EQ(t.BoxesWith("s increment 1e-300 is too small to be kept"), 1u);
         EXPECT_FLOAT_EQ(Sinc2dfocus, 0.2f);
         // Settings that hold a step of 0 (a configuration file) are refused by the run's count.
         Sinc2dfocus = 0;
         // The count is called directly, without a dialog: 0 points means that the grid is
         // refused, and the reason comes back through the pointer.
         std::string why;
         EXPECT_EQ(Count2dGridPoints(&why), 0);
         EXPECT_NE(why.find("every increment of the s and f/f0 axes must be above 0"),
                   std::string::npos)
             << why;
       }},
      {"s-f/f0 grid from s -50 to -10: rows of M = D = 0",
       [](T& t) {
         t.RunRefused("command 527\nanswer dialog 406=-50 407=-10 405=10 434=0 ok\ncommand 212\n",
                      "s min must be above 0");
         // A negative s can come from the dialog or from a grid file. The first way has been
         // tried, and the log is emptied before the second.
         t.ClearLog();
         t.Run(T::GridFromFile(t.GridFile("2\t2\t2\t5\t0\t0\n0\t-50\t0\t0\t1.2\t0\n"
                                          "0\t-50\t0\t0\t1.8\t0\n0\t-10\t0\t0\t1.2\t0\n"
                                          "0\t-10\t0\t0\t1.8\t0\n")) +
               "command 213\n");
         EXPECT_EQ(t.BoxesWith("line 2: s -50 must lie above 0 on an s-f/f0 grid"), 1u);
       }},
      {"c(s) over 0.5-100000 S (the same c in every row) or -1e5 to 1e5 S (a spurious interrupt)",
       [cs](T& t) {
         t.Run(cs);
         // Both ranges keep within the fixed limits of -100000 and 100000 S, so only a check
         // against the loaded scans can refuse them.
         for (const char* range : {"406=0.5 407=100000", "406=-100000 407=100000"})
           t.Run(std::string("answer dialog 405=20 ") + range + " ok\ncommand 212\n");
         EXPECT_EQ(t.Rejected(), 2u);
         // The scans (first at w2t 1.1e11, window 6.0 to 7.2 cm) show s up to some 16 S.
         EXPECT_EQ(t.BoxesWith("s min and s max must lie from -162 to 158 S"), 2u);
         EXPECT_FLOAT_EQ(Smin, 1.0f);
         EXPECT_FLOAT_EQ(Smax, 10.0f);
         // A wide range that stays below 158 S is accepted, which shows that the limit does not
         // refuse more than it should.
         t.Run("answer dialog 405=20 406=0 407=150 ok\ncommand 212\n");
         EXPECT_FLOAT_EQ(Smax, 150.0f);
       }},
      {"triple complex (888) at log KAB = log KAC 312.9-313.25 for 10 uM: -nan but for A",
       [](T& t) {
         t.Run("command 888\n");
         // Read from the program instead of being set to 0, because the triple constant worked out
         // below has to be the one used by the calculator.
         const double coop = logHetABCcoop;
         // All three lie just under the largest accepted log K of about 313.25, where the
         // constants exceed a double but a solution is still required.
         for (float logK : {312.9f, 313.0f, 313.25f}) {
           SCOPED_TRACE(logK);
           t.ClearLog();
           logHetKa = logHetKAC = logK;
           t.Run("answer text 10\nanswer text 10\nanswer text 10\ncommand 955\n");
           const std::string m = t.Boxes().back().text;
           EXPECT_EQ(m.find("nan"), std::string::npos) << m;
           // The balance of B: free, in AB and in ABC must add up to its 10 uM.
           EXPECT_NEAR(T::ValueOf(m, "c[B]") + T::ValueOf(m, "c[AB]") + T::ValueOf(m, "c[ABC]"),
                       10, 1e-5)
               << m;
           // The solution itself: each total conserved, each complex by the mass-action law
           // (in logarithms, as the constants lie beyond the doubles), and free A at 1/KAB: with
           // B and C equal, the balances of A and B differ by a - b + KAB·a·b = 0, and b is far
           // above 1/KAB.
           const double lk = logK, tot[3] = {1e-5, 1e-5, 1e-5};
           // Both pair constants, then the triple one as their sum in logarithms plus the
           // cooperativity: at log K 313 that is 626 + coop.
           const double logKs[3] = {lk, lk, 2 * lk + coop};
           double c[6], n[6];
           // Solves the same case without the calculator, for totals of 1e-5 M. The concentrations
           // come back in c in the order A, B, C, AB, AC, ABC; the values in n are not checked.
           ASSERT_TRUE(MassConservationTernABCLog10(DefaultMassActionContext(),
                                                    {NOCENTERPIECE, tot, logKs}, {c, n}));
           const double a = c[0], b = c[1], cc = c[2], ab = c[3], ac = c[4], abc = c[5];
           EXPECT_NEAR((a + ab + ac + abc) / 1e-5, 1, 1e-12);
           EXPECT_NEAR((b + ab + abc) / 1e-5, 1, 1e-12);
           EXPECT_NEAR((cc + ac + abc) / 1e-5, 1, 1e-12);
           // Free A is about 1e-313, below the smallest normal double, and so carries fewer digits
           // than the others. The tolerance of 1e-6 in the logarithm leaves room for that, while
           // the balances above are held to 1e-12.
           EXPECT_NEAR(std::log10(ab), lk + std::log10(a) + std::log10(b), 1e-6);
           EXPECT_NEAR(std::log10(ac), lk + std::log10(a) + std::log10(cc), 1e-6);
           EXPECT_NEAR(std::log10(abc),
                       logKs[2] + std::log10(a) + std::log10(b) + std::log10(cc), 1e-6);
           EXPECT_NEAR(std::log10(a), -lk, 1e-6);
         }
       }},
      {"script: control 4270 typed for 427 dropped without a word; a byte-order mark, a tab "
       "after the verb, text after a NUL",
       [](T& t) {
         t.Run("command 527\n");
         const float before = ff0minCoarse2d;
         ScriptResult r = RunScriptText(*t.window, "answer dialog 4270=1.1 ok\ncommand 212\n");
         EXPECT_FALSE(r.ok);
         EXPECT_NE(r.error.find("line 2: the dialog"), std::string::npos) << r.error;
         EXPECT_NE(r.error.find("has no control 4270"), std::string::npos) << r.error;
         // Nothing of the refused answer may have been applied to the setting that control 427
         // would change.
         EXPECT_FLOAT_EQ(ff0minCoarse2d, before);
         // The byte-order mark is a literal of its own because the c of "command" is a hexadecimal
         // digit and would otherwise be read as part of the last escape. The second line has a tab
         // where a blank usually stands.
         t.Run("\xEF\xBB\xBF" "command 520\ncommand\t527\n");
         EXPECT_TRUE(b2dDistSFFAnalysis);
         // The length of 18 is given explicitly, as a string built from the literal alone would
         // end at the NUL and lose the text behind it.
         r = RunScriptText(*t.window, std::string("command 520\0 junk\n", 18));
         EXPECT_FALSE(r.ok);
         EXPECT_EQ(r.error, "line 1: a NUL byte in the line (none of it is done)");
         // The 520 in front of the NUL would have left the two-dimensional model; that it is still
         // selected shows that no part of the line was carried out.
         EXPECT_TRUE(b2dDistSFFAnalysis);
       }},
  };
}

// The whole table is one test: CheckEach gets this fixture and the rows, so a new finding needs
// only a new row above.
TEST_F(BadInputFindingsTest, EachFindingIsMended) { CheckEach(*this, Findings()); }

}  // namespace
