// A configuration's files saved as one set: four programs (forked copies of this one, each with
// its own state) saving the same configuration at the same moment, 25 times. Each round leaves
// the set of one of them whole: the configuration, its "_PAR" and its experiment file all carry
// the marks of the same program. (Without the lock of the folder that the saves hold, 1 to 3
// rounds of 25 would mix the experiment file of one with the "_PAR" of another.)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/config_paths.h"
#include "config_fixture.h"
#include "numeric/decimal_text.h"
#include "experiment/text_sizes.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/headless.h"

namespace {

using platform::Answer;

class ConfigSetTest : public ConfigTest {
 protected:
  static std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The marks of program id: vbar (configuration), log K (parameter file), comment (experiment).
  static float Vbar(int id) { return 0.7f + float(id) / 1024; }
  static float LogK(int id) { return 4.0f + float(id) / 64; }
  static std::string Comment(int id) { return "saved by program " + std::to_string(id); }

  void Mark(int id) {
    VBAR20 = Vbar(id);
    logHetKa = LogK(id);
    std::snprintf(ExperimentInSlot(1)->Comment, experiment_storage::kCommentChars, "%s",
                  Comment(id).c_str());
  }

  // The program whose mark a line of text that ends with label carries, the label taken off
  // (-1: none, -2: several). Whole lines are compared: a mark may also be the value of another
  // line (log K 5 is the value of several).
  template <class MarkOf>
  static int Owner(const std::string& text, const std::string& label, int first, int count,
                   MarkOf mark) {
    int owner = -1;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.ends_with(label)) continue;
      line.erase(line.size() - label.size());
      for (int id = first; id < first + count; ++id)
        if (line == mark(id)) owner = owner == -1 || owner == id ? id : -2;
    }
    return owner;
  }

  // The factory configuration with one experiment, xp1.xp (written to the data folder).
  std::string ConfigText() {
    testing_support::WriteExperimentFile(data, "xp1.xp");
    std::string text = FactoryText();
    text.insert(text.find("-1 0 end"), "1 1 xp1.xp\r\n");
    return text;
  }

  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data.path()))
      files[e.path().string()] =
          e.is_regular_file() ? testing_support::ReadFile(e.path().string()) : "<folder>";
    return files;
  }
  void Restore(const std::map<std::string, std::string>& files) {
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    for (const auto& [path, bytes] : files)
      if (bytes == "<folder>")
        std::filesystem::create_directories(path);
    for (const auto& [path, bytes] : files)
      if (bytes != "<folder>") Put(path, bytes);
  }
  std::string LastMessage() {
    const auto boxes = ui().LogOf("messagebox");
    return boxes.empty() ? "" : boxes.back().text;
  }

  // The configuration read, under A + B <-> AB, made current and deep-saved with mark 1; its
  // path ("" when that failed).
  std::string FirstSave() {
    Start();
    const std::string config = data.Write("run.velcaro", ConfigText());
    if (!window->ReadConfigFromFile(config.c_str())) return "";
    window->Find(267);
    CurrentConfigPath = config;  // as reading it by the command makes it
    Mark(1);
    return window->DeepSaveConfig(config.c_str()) ? config : "";
  }

  // The experiment file the configuration names in its first row.
  std::string ExperimentFileOf(const std::string& config) {
    const std::string text = testing_support::ReadFile(config);
    const size_t row = text.find("\n1 1 ");
    if (row == std::string::npos) return "";
    const size_t start = row + 5, end = text.find_first_of("\r\n", start);
    const std::string name = text.substr(start, end - start);
    return name.front() == '/' ? name : data.File(name);
  }
};

TEST_F(ConfigSetTest, FourProgramsSavingOneConfigurationLeaveOneWholeSet) {
  Start();
  const std::string config = data.Write("run.velcaro", ConfigText());
  ASSERT_TRUE(window->ReadConfigFromFile(config.c_str()));
  window->Find(267);  // A + B <-> AB: log K is in the parameter file
  ASSERT_NE(ExperimentInSlot(1), nullptr);
  constexpr int kPrograms = 4, kRounds = 25;
  int mixed = 0;
  for (int round = 0; round < kRounds; ++round) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
      const int id = kPrograms * round + p;
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(start[1]);
        Mark(id);
        char go;
        const bool started = read(start[0], &go, 1) == 1;  // all at the same moment
        const bool saved = started && window->DeepSaveConfig(config.c_str());
        _exit(saved ? 0 : 1);
      }
      children.push_back(pid);
    }
    close(start[0]);
    const char go[kPrograms] = {};
    ASSERT_EQ(write(start[1], go, kPrograms), kPrograms);
    close(start[1]);
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const int first = kPrograms * round;
    const int byConfig =
        Owner(testing_support::ReadFile(config), " (vbar20, hydration)", first, kPrograms,
              [](int id) { return ExactDecimal(Vbar(id)) + " " + ExactDecimal(HYDRATION); });
    const int byPar = Owner(testing_support::ReadFile(config + "_PAR"), " (logHetKa)", first,
                            kPrograms, [](int id) { return ExactDecimal(LogK(id)); });
    const int byXp = Owner(testing_support::ReadFile(ExperimentFileOf(config)), "", first,
                           kPrograms, [](int id) { return Comment(id); });
    EXPECT_GE(byConfig, first) << "round " << round;
    if (byConfig != byPar || byConfig != byXp) {
      ++mixed;
      ADD_FAILURE() << "round " << round << ": the configuration of program " << byConfig
                    << ", the parameter file of " << byPar << ", the experiment file of " << byXp;
    }
  }
  EXPECT_EQ(mixed, 0);
}

// An experiment file of the save that cannot be written (a folder holds its name) ends the save
// with a message: the configuration and its parameter file stay as they were, and do not name
// the experiment file of another save.
TEST_F(ConfigSetTest, ExperimentFileNotWrittenLeavesTheSetAsItWas) {
  Start();
  const std::string text = ConfigText();
  const std::string config = data.Write("run.velcaro", text);
  ASSERT_TRUE(window->ReadConfigFromFile(config.c_str()));
  const std::string par = data.Write("run.velcaro_PAR", "earlier parameters\n");
  const std::string target =
      NewExperimentPath(config, CurrentConfigPath, ExperimentInSlot(1)->ExperimentFileName, 1);
  ASSERT_TRUE(platform::CreateFolder(target));
  ui().ClearLog();
  EXPECT_FALSE(window->DeepSaveConfig(config.c_str()));
  EXPECT_EQ(testing_support::ReadFile(config), text);
  EXPECT_EQ(testing_support::ReadFile(par), "earlier parameters\n");
  EXPECT_EQ(ui().LogOf("messagebox").size(), 2u);  // the file, the configuration
}

// A full disk at any file of a save: the k-th write, or the k-th placing of a file, fails for
// every k. The files on disk are the earlier set, byte for byte (a configuration saved over, and
// a new configuration beside it), the message names the file, and the experiment keeps its file
// name. (A save that is not one set would, on a full disk at the parameter file, replace the
// experiment file and keep the earlier configuration and "_PAR", and the mixed set would read
// back without a word.)
TEST_F(ConfigSetTest, FullDiskAtAnyFileOfASaveLeavesTheEarlierSetWhole) {
  const std::string config = FirstSave();
  ASSERT_FALSE(config.empty());
  const auto earlier = Files();
  const std::string name = ExperimentInSlot(1)->ExperimentFileName;
  Mark(2);
  for (const std::string& target : {config, data.File("new.velcaro")}) {
    SCOPED_TRACE(target);
    // The steps of the save, counted through the seam.
    std::vector<std::string> steps;
    platform::SetFileFaultForTesting([&](platform::FileStep, const std::string& path) {
      steps.push_back(path);
      return false;
    });
    ASSERT_TRUE(window->DeepSaveConfig(target.c_str()));
    ASSERT_GE(steps.size(), 8u);  // experiment file, parameters, prior, configuration
    for (size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k]);
      Restore(earlier);
      std::snprintf(ExperimentInSlot(1)->ExperimentFileName, experiment_storage::kPathChars, "%s",
                    name.c_str());
      CurrentConfigPath = config;
      size_t n = 0;
      platform::SetFileFaultForTesting(
          [&](platform::FileStep, const std::string&) { return n++ == k; });
      ui().ClearLog();
      EXPECT_FALSE(window->DeepSaveConfig(target.c_str()));
      platform::SetFileFaultForTesting({});
      EXPECT_EQ(Files(), earlier);
      EXPECT_NE(LastMessage().find(steps[k]), std::string::npos) << LastMessage();
      EXPECT_EQ(ExperimentInSlot(1)->ExperimentFileName, name);
    }
    Restore(earlier);
    CurrentConfigPath = config;
  }
  // Saved whole, it reads back with the new marks.
  ASSERT_TRUE(window->DeepSaveConfig(config.c_str()));
  Restart();
  ASSERT_TRUE(window->ReadConfigFromFile(config.c_str()));
  EXPECT_EQ(VBAR20, Vbar(2));
  EXPECT_EQ(logHetKa, LogK(2));
}

// A set mixed of two saves, or a companion without a stamp beside a stamped configuration (its
// stamp missing, malformed, or the file empty): the reader names the file and asks whether to
// read the set anyway. No refuses it and changes nothing; Yes reads every file as it stands.
TEST_F(ConfigSetTest, ACompanionOfAnotherSaveOrWithoutAStampIsReadOnlyOnYes) {
  const std::string config = FirstSave();
  ASSERT_FALSE(config.empty());
  const auto first = Files();
  Mark(2);
  ASSERT_TRUE(window->DeepSaveConfig(config.c_str()));
  const auto second = Files();
  const std::string xp = ExperimentFileOf(config), par = config + "_PAR",
                    prior = config + "_PRIOR";
  const std::string stamp = " (save " + platform::SaveStampOf(FirstLine(second.at(config))) + ")";
  auto restamped = [&](const std::string& file, const std::string& label) {
    std::string text = second.at(file);
    text.replace(text.find(stamp), stamp.size(), label);
    return text;
  };
  constexpr const char* kOther = " belongs to another save than the configuration";
  constexpr const char* kNone = " carries no save stamp, though the configuration does";
  struct Case {
    std::string file, bytes;
    const char* reason;
    std::function<void()> readAsItStands;  // after Yes
  };
  const Case cases[] = {
      {par, first.at(par), kOther, [] { EXPECT_EQ(logHetKa, LogK(1)); }},
      {prior, first.at(prior), kOther, [] {}},
      {xp, first.at(xp), kOther,
       [] { EXPECT_EQ(std::string(ExperimentInSlot(1)->Comment), Comment(1)); }},
      {par, restamped(par, ""), kNone, [] { EXPECT_EQ(logHetKa, LogK(2)); }},
      {xp, restamped(xp, " (save 12g4)"), kNone, [] {}},
      {xp, restamped(xp, " (save )"), kNone, [] {}},
      {prior, "", kNone, [] {}},
  };
  for (const Case& c : cases) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
      SCOPED_TRACE(c.file + ": " + c.bytes.substr(0, c.bytes.find('\n')) +
                   (answer == Answer::Yes ? " - yes" : " - no"));
      Restore(second);
      Put(c.file, c.bytes);
      const auto before = Files();
      Restart();
      VBAR20 = Vbar(3);
      ui().ClearLog();
      ui().PushButton(answer);
      const bool read = window->ReadConfigFromFile(config.c_str());
      const auto boxes = ui().LogOf("messagebox");
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0].caption, "Attention");
      EXPECT_NE(boxes[0].text.find(c.file + c.reason), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("read the configuration anyway?"), std::string::npos);
      EXPECT_EQ(Files(), before);
      if (answer == Answer::No) {
        EXPECT_FALSE(read);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(VBAR20, Vbar(3));
        EXPECT_EQ(ExperimentInSlot(1), nullptr);
      } else {
        EXPECT_TRUE(read) << LastMessage();
        EXPECT_EQ(VBAR20, Vbar(2));
        ASSERT_NE(ExperimentInSlot(1), nullptr);
        c.readAsItStands();
      }
    }
  }
  // Read without a word: the set of one save; an older set with no stamps at all, or a
  // configuration without a stamp beside stamped files; an experiment file without a stamp that
  // the configuration does not name as saved with it (saved on its own, or shared).
  auto unstamped = [](std::string text) {
    const size_t at = text.find(" (save ");
    if (at != std::string::npos) text.erase(at, text.find(')', at) + 1 - at);
    return text;
  };
  const std::map<std::string, std::string> one = second;
  std::map<std::string, std::string> older = second, configOnly = second;
  for (const std::string& f : {config, par, prior, xp}) older[f] = unstamped(second.at(f));
  configOnly[config] = unstamped(second.at(config));
  for (const auto& [what, set] : {std::pair{"one save", one}, std::pair{"no stamps", older},
                                  std::pair{"configuration without a stamp", configOnly}}) {
    SCOPED_TRACE(what);
    Restore(set);
    Restart();
    ui().ClearLog();
    EXPECT_TRUE(window->ReadConfigFromFile(config.c_str())) << LastMessage();
    EXPECT_EQ(VBAR20, Vbar(2));
    EXPECT_TRUE(ui().LogOf("messagebox").empty()) << LastMessage();
  }
  Restore(second);
  Restart();
  ASSERT_TRUE(window->ReadConfigFromFile(config.c_str()));
  ASSERT_TRUE(window->SaveConfigToFile(config.c_str()));  // no new experiment file
  Put(xp, unstamped(testing_support::ReadFile(xp)));
  Restart();
  ui().ClearLog();
  EXPECT_TRUE(window->ReadConfigFromFile(config.c_str())) << LastMessage();
  EXPECT_TRUE(ui().LogOf("messagebox").empty()) << LastMessage();
}

}  // namespace
