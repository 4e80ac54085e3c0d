// A configuration's files saved as one set: four programs (forked copies of this one, each with
// its own state) saving the same configuration at the same moment, 25 times. Each round leaves
// the set of one of them whole: the configuration, its "_PAR" and its experiment file all carry
// the marks of the same program. (Before the saves held a lock of the folder, 1 to 3 rounds of
// 25 mixed the experiment file of one with the "_PAR" of another.)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_paths.h"
#include "config_fixture.h"
#include "numeric/decimal_text.h"
#include "experiment/text_sizes.h"
#include "numeric/state.h"
#include "platform/files.h"

namespace {

class ConfigSetTest : public ConfigTest {
 protected:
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

}  // namespace
