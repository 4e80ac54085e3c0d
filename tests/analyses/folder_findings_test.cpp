// The program folder and the files a command leaves, as a user meets them, by script against the
// main window: one row per finding. Every fit records its trajectory in a file of its own or says
// why it cannot; temporary copies go when no longer needed; waits for another program's lock and
// the limit reached are named; a save that fails says so; a set of two saves is not read without
// a word; a proposed name never stands for another command's file; a view closes with one
// Escape; the frame holds what is drawn in it. Run in the release and the instrumented build
// (Makefile, RELEASE_TOO_TESTS).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment.h"
#include "explorer/ept_state.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "platform/services.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/findings_table.h"
#include "support/testing.h"
#include "velocity_scans_script.h"

namespace folder_findings {
namespace {

namespace fs = std::filesystem;

using analysis_scripts::LoadVelocityScans;

// Another program's hold on a folder's lock (the lock platform::FolderLock takes, through a
// descriptor of its own), exclusive as a save holds it or shared as a read does; let go when it
// goes, or by Release.
class HeldFolder {
 public:
  explicit HeldFolder(const std::string& folder, bool exclusive = true)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) == 0;
  }
  ~HeldFolder() { Release(); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  bool held() const { return held_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

// The lock's waits shortened for a row (any wait named, the limit at `limit`, `onWait` called
// when the program first finds the lock held); the program's own times again afterwards.
class ShortLockWaits {
 public:
  explicit ShortLockWaits(std::chrono::milliseconds limit, std::function<void()> onWait = {}) {
    platform::SetFolderLockTimesForTesting(std::chrono::milliseconds(0), limit, std::move(onWait));
  }
  ~ShortLockWaits() {
    platform::SetFolderLockTimesForTesting(std::chrono::milliseconds(1000),
                                           std::chrono::milliseconds(20000));
  }
};

class FolderFindingsTest : public testing_support::FindingsTest {
 public:
  // The names in the temp folder that begin with `prefix`.
  std::set<std::string> TempFiles(const std::string& prefix) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(TEMPPATH)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(prefix)) names.insert(name);
    }
    return names;
  }
  // Scans 10, 20, 30 of the velocity data copied into the program folder ("scans/"), and the
  // script lines that load them from there.
  std::string LoadCopiedScans() {
    const fs::path folder = home.path() / "scans";
    fs::create_directories(folder);
    for (const char* name : {"00010.RA1", "00020.RA1", "00030.RA1"})
      fs::copy_file(testing_support::AnalysisPath(std::string("1-velocity/") + name),
                    folder / name, fs::copy_options::overwrite_existing);
    std::string script = LoadVelocityScans("1-velocity", 3, 10);
    const std::string source = testing_support::AnalysisPath("1-velocity");
    for (size_t at; (at = script.find(source)) != std::string::npos;)
      script.replace(at, source.size(), folder.string());
    return script;
  }
  // The titration of the analyses, A + B <-> AB, its experiment dialog answered.
  static std::string LoadTitration() {
    return "command 267\nanswer files \"" +
           testing_support::AnalysisPath("3-titration/titration.DAT") +
           "\"\nanswer dialog 471=120 678=100 894=1 466=1 463=1 458=240 475=1 473=0.08 464=1 "
           "ok\ncommand 905\n"
           "answer dialog 425=1 428=7.2 909=1 908=-12 418=0 414=0 423=0 419=0 ok\ncommand 212\n";
  }
};

using Finding = FolderFindingsTest::Finding<FolderFindingsTest>;

std::vector<Finding> Findings() {
  using T = FolderFindingsTest;
  return {
      {"fit trajectory: with FitTrajectory_0..99 taken a fit appended to FitTrajectory_99.dat",
       [](T& t) {
         for (int n = 0; n < 100; ++n)
           t.home.Write("temp/FitTrajectory_" + std::to_string(n) + ".dat", "old\n");
         t.Run(T::LoadTitration() + "command 552\ncommand 818\ncommand 215\n");
         EXPECT_EQ(t.BoxesWith("the fit trajectory is not recorded"), 1u);
         EXPECT_EQ(testing_support::ReadFile(TEMPPATH + "FitTrajectory_99.dat"), "old\n");
         EXPECT_EQ(t.TempFiles("FitTrajectory_").size(), 100u);
         for (const std::string& name : t.TempFiles("FitTrajectory_")) fs::remove(TEMPPATH + name);
       }},
      {"Copy Configuration to Clipboard: every temp/~temp<n> kept (1,200 files after 300)",
       [](T& t) {
         t.Run(LoadVelocityScans("1-velocity", 3, 10));
         t.Run("command 964\ncommand 964\ncommand 964\n");
         const std::set<std::string> kept = t.TempFiles("~temp");
         ASSERT_FALSE(kept.empty());
         for (const std::string& name : kept) EXPECT_TRUE(name.starts_with("~temp3")) << name;
         EXPECT_TRUE(kept.count("~temp3.velcaro"));
         // A pasted copy is the configuration now: the next copy leaves it in place.
         t.Run("command 965\ncommand 964\n");
         EXPECT_EQ(CurrentConfigPath, TEMPPATH + "~temp3.velcaro");
         EXPECT_TRUE(fs::exists(TEMPPATH + "~temp3.velcaro"));
         EXPECT_TRUE(fs::exists(TEMPPATH + "~temp4.velcaro"));
         // At the quit, the last copy goes once the clipboard holds another text.
         t.window->RemoveUnneededClipboardCopy();
         EXPECT_TRUE(fs::exists(TEMPPATH + "~temp4.velcaro"));
         platform::SetClipboardText("other text\n");
         t.window->RemoveUnneededClipboardCopy();
         EXPECT_TRUE(t.TempFiles("~temp4").empty());
         EXPECT_TRUE(fs::exists(TEMPPATH + "~temp3.velcaro"));
       }},
      {"another program holds the program folder's lock: each lock waited 20 s in silence",
       [](T& t) {
         ShortLockWaits waits(std::chrono::milliseconds(200));
         {
           HeldFolder other(t.home.path().string());
           ASSERT_TRUE(other.held());
           // Two preference saves: the first waits to the limit and says so, the second does
           // not wait again for a lock known held.
           t.Run("answer no\ncommand 600\nanswer no\ncommand 600\n");
           EXPECT_EQ(t.BoxesWith("another program has held the lock of the folder"), 1u);
           EXPECT_EQ(t.BoxesWith("went on without it"), 1u);
         }
         t.Run("answer no\ncommand 600\n");
         EXPECT_EQ(t.BoxesWith("lock of the folder"), 1u);
       }},
      {"another program holds the program folder's lock shared (a read that asks a question): "
       "the start waited 20 s, then the first preference save 20 s more",
       [](T& t) {
         int waits = 0;
         ShortLockWaits shortWaits(std::chrono::milliseconds(200), [&] { ++waits; });
         HeldFolder other(t.home.path().string(), false);
         ASSERT_TRUE(other.held());
         // The start takes the lock exclusively and reads the start-up configuration under a
         // shared one, which the other program's shared hold does not keep from it.
         t.Restart();
         t.Run("answer no\ncommand 600\nanswer no\ncommand 600\n");
         EXPECT_EQ(waits, 1);
         EXPECT_EQ(t.BoxesWith("another program has held the lock of the folder"), 1u);
       }},
      {"another program lets the lock go while this one waits: the wait not named",
       [](T& t) {
         HeldFolder other(t.home.path().string());
         ASSERT_TRUE(other.held());
         // The other program lets go once this one has found the lock held.
         ShortLockWaits waits(std::chrono::milliseconds(10000), [&] { other.Release(); });
         t.Run("answer no\ncommand 600\n");
         EXPECT_EQ(t.BoxesWith("for another program's lock of the folder"), 1u);
         EXPECT_EQ(t.BoxesWith("waited "), 1u);
         EXPECT_EQ(t.BoxesWith("went on without it"), 0u);
       }},
      {"preference save in a read-only program folder: nothing said",
       [](T& t) {
         // The first start could not write the preference file: no line to change.
         fs::remove(INIPARAMSFILE);
         t.Run("answer no\ncommand 600\n");
         EXPECT_EQ(t.BoxesWith("the preference was not saved: " + INIPARAMSFILE), 1u);
         EXPECT_FALSE(fs::exists(INIPARAMSFILE));
         // A file there that cannot be replaced.
         t.Restart();
         t.ui().ClearLog();
         const std::string before = testing_support::ReadFile(INIPARAMSFILE);
         platform::SetFileFaultForTesting(
             [](platform::FileStep, const std::string& path) { return path == INIPARAMSFILE; });
         t.Run("answer no\ncommand 600\n");
         platform::SetFileFaultForTesting({});
         EXPECT_EQ(t.BoxesWith("could not open " + INIPARAMSFILE), 1u);
         EXPECT_EQ(testing_support::ReadFile(INIPARAMSFILE), before);
       }},
      {"paste with temp a file: nothing happens without a word",
       [](T& t) {
         platform::SetClipboardText("");  // nothing copied before
         const std::string current = CurrentConfigPath;
         fs::remove_all(TEMPPATH);
         t.home.Write("temp", "a file where the temp folder belongs\n");
         t.Run("command 964\ncommand 965\n");
         EXPECT_GE(t.BoxesWith(TEMPPATH + "~temp1.velcaro"), 1u);  // the copy not written
         EXPECT_EQ(t.BoxesWith("nothing pasted: the clipboard holds no configuration"), 1u);
         EXPECT_EQ(CurrentConfigPath, current);
         fs::remove(t.home.path() / "temp");
         fs::create_directory(t.home.path() / "temp");
       }},
      {"configuration without a stamp, its _PAR of one save and _PRIOR of another: read silently",
       [](T& t) {
         const std::string a = t.home.File("a.velcaro"), b = t.home.File("b.velcaro");
         ASSERT_TRUE(t.window->SaveConfigToFile(a.c_str()));
         ASSERT_TRUE(t.window->SaveConfigToFile(b.c_str()));
         // The first line of a without its stamp, as a configuration saved before stamps.
         std::string text = testing_support::ReadFile(a);
         const size_t eol = text.find('\n');
         const std::string stamp = platform::SaveStampOf(text.substr(0, eol));
         ASSERT_FALSE(stamp.empty());
         const std::string label = platform::SaveStampLabel(stamp);
         text.erase(text.find(label), label.size());
         platform::WriteFileAtomically(a, text);
         EXPECT_TRUE(t.window->ReadConfigFromFile(a.c_str()));  // companions of one save
         EXPECT_EQ(t.BoxesWith("come from two saves"), 0u);
         fs::copy_file(b + "_PRIOR", a + "_PRIOR", fs::copy_options::overwrite_existing);
         t.ui().PushButton(platform::Answer::No);
         EXPECT_FALSE(t.window->ReadConfigFromFile(a.c_str()));
         EXPECT_EQ(t.BoxesWith("it carries no save stamp, and its companions come from two saves"),
                   1u);
         t.ui().PushButton(platform::Answer::Yes);
         EXPECT_TRUE(t.window->ReadConfigFromFile(a.c_str()));
       }},
      {"Save Fit Data after a Monte-Carlo offers the results file in other letters",
       [](T& t) {
         t.Run(T::LoadTitration());
         OutputFileName = t.home.File("titration-montecarlo.dat");
         t.Run("answer cancel\ncommand 203\n");
         const auto dialogs = t.ui().LogOf("savefile");
         ASSERT_FALSE(dialogs.empty());
         EXPECT_EQ(dialogs.back().caption, "save fit in (specify directory and dummy name)");
         EXPECT_EQ(dialogs.back().text, t.home.File("titration-montecarlo-fit.DAT"));
       }},
      {"Save Fit Data of a velocity analysis beside the scans: taken as data by a later load",
       [](T& t) {
         t.Run(t.LoadCopiedScans() + "command 213\n");
         const std::string scans = (t.home.path() / "scans").string();
         t.Run("answer text " + scans + "/00010.DAT\nanswer text 0\ncommand 203\n");
         for (const char* name : {"00010_00010.RA1", "00010_00020.RA1", "00010_00030.RA1"})
           EXPECT_TRUE(fs::exists(scans + "/" + name)) << name;  // the names of the fit export
         EXPECT_EQ(t.BoxesWith("the fit of 3 scans was written to " + scans +
                               ": 00010_00010.RA1 to 00010_00030.RA1"),
                   1u);
         EXPECT_EQ(t.BoxesWith("beside the experiment's scans"), 1u);
         // In a folder of its own the fit is written without a word, as before.
         fs::create_directories(t.home.path() / "fits");
         t.Run("answer text " + t.home.File("fits/run.DAT") + "\nanswer text 0\ncommand 203\n");
         EXPECT_TRUE(fs::exists(t.home.File("fits/run_00030.RA1")));
         EXPECT_EQ(t.BoxesWith("the fit of"), 1u);
       }},
      {"effective-particle explorer: one Escape left its map on the screen, a second closed it",
       [](T& t) {
         t.Run("command 267\ncommand 334\n");
         ASSERT_TRUE(bShowPPPlot && pPPPlot);
         platform::MessageQueue& queue = platform::ThisThreadQueue();
         queue.ValidateWindow(t.window->Id());
         t.window->EvChar(platform::CharMsg(t.window->Id(), 27));
         EXPECT_FALSE(bShowPPPlot);
         EXPECT_TRUE(queue.PaintPending(t.window->Id()));  // the map goes from the screen
       }},
      {"titration: a species' heat out of the frame, and Full Range left it so",
       [](T& t) {
         t.Run(T::LoadTitration() + "command 481\ncommand 213\n"
               "answer yes\ncommand 128\ncommand 213\n");
         CExperiment* x = ExperimentInSlot(1);
         ASSERT_TRUE(x && x->VisualizationDataAllocated && x->pDataPlot);
         // The complex's heat of the fifth injection, ten times the data's largest heat.
         float largest = 0;
         for (int i = 1; i <= x->NDAT[1]; ++i)
           largest = std::max(largest, std::fabs(x->ppAData[1][i]));
         ASSERT_GT(largest, 0);
         x->ppAVisualize[1][5] = 10 * largest;
         x->ppAVisualize[1][6] = -10 * largest;
         t.Run("command 208\n");
         EXPECT_GE(x->pDataPlot->GetODMax(), 10 * largest);
         EXPECT_LE(x->pDataPlot->GetODMin(), -10 * largest);
       }},
  };
}

TEST_F(FolderFindingsTest, EachFindingIsMended) { CheckEach(*this, Findings()); }

}  // namespace
}  // namespace folder_findings
