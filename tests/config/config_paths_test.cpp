// Path rules, the names of deep saves and backups, and the scan times of velocity experiments.
#include <string>

#include "config/config_paths.h"
#include "config/settings_table.h"
#include "config_fixture.h"

namespace {

// A relative entry keeps only the name after its last slash, of either kind, and takes the folder
// of the configuration file: "sub\\xp1.xp" read from /d/a/run.velcaro becomes /d/a/xp1.xp. A
// leading slash or a drive letter makes an entry absolute and leaves it unchanged, while a server
// path counts as relative.
TEST(ConfigPathsTest, EntriesResolveToTheConfigurationFolderUnlessAbsolute) {
  struct Case {
    const char* entry;
    bool absolute;
    const char* resolved;
  };
  const Case cases[] = {
      {"sub\\xp1.xp", false, "/d/a/xp1.xp"},
      {"sub/xp1.xp", false, "/d/a/xp1.xp"},
      {"\\\\server\\x\\xp1.xp", false, "/d/a/xp1.xp"},
      {"xp1.xp", false, "/d/a/xp1.xp"},
      {"/abs/xp1.xp", true, "/abs/xp1.xp"},
      {"D:\\a\\xp1.xp", true, "D:\\a\\xp1.xp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(IsAbsoluteEntry(c.entry), c.absolute);
    EXPECT_EQ(ResolveEntry("/d/a/run.velcaro", c.entry), c.resolved);
  }
}

TEST(ConfigPathsTest, NamesOfDeepSavesAndBackups) {
  struct Case {
    const char* target;
    const char* current;
    const char* file;
    int slot;
    const char* name;
  };
  // A leading current name plus underscore is swapped for the target's name, so run_xp1 becomes
  // run2_xp1. In myold_1 the name "old" is not at the start, so the whole name is appended. A file
  // named exactly like the configuration has nothing left to append and gets xp and its slot, here
  // 4.
  const Case cases[] = {
      {"/d/a/run2.velcaro", "/d/a/run.velcaro", "/d/a/run_xp1.xp", 1, "/d/a/run2_xp1.xp"},
      {"/d/a/run2.velcaro", "/d/a/run.velcaro", "xp3.xp", 3, "/d/a/run2_xp3.xp"},
      {"/d/a/run2.velcaro", "/d/a/run.velcaro", "/d/a/run.xp", 4, "/d/a/run2_xp4.xp"},
      {"D:\\a\\new.velcaro", "D:\\a\\old.velcaro", "D:\\a\\old_xp1.xp", 1, "D:\\a\\new_xp1.xp"},
      {"D:\\a\\new.velcaro", "D:\\a\\old.velcaro", "D:\\a\\myold_1.xp", 2,
       "D:\\a\\new_myold_1.xp"},
      {"D:\\a\\~run.velcaro", "D:\\a\\run.velcaro", "D:\\a\\run_xp1.xp", 1, "D:\\a\\~run_xp1.xp"},
      {"/t/tmpconfig.velcaro", "", "/d/a/cell.xp", 2, "/t/tmpconfig_cell.xp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewExperimentPath(c.target, c.current, c.file, c.slot), c.name);
  }
  EXPECT_EQ(BackupPathOf("D:\\a\\run.velcaro"), "D:\\a\\~run.velcaro");
  EXPECT_EQ(BackupPathOf("/d/a/run.velcaro"), "/d/a/~run.velcaro");
}

TEST(ConfigPathsTest, ScanTimeFromTheIntegralOfOmegaSquared) {
  // 50000 rpm is about 5236 rad/s, whose square is about 2.74e7; dividing the integral by it gives
  // about 1000 s.
  EXPECT_NEAR(ElapsedFromOmegaSquareT(2.7415568e10, 50000.0f), 1000.0, 1e-6);
}

class ConfigRelativeRowsTest : public ConfigTest {};

TEST_F(ConfigRelativeRowsTest, RowsLoadFromTheConfigurationFolder) {
  Start();
  const std::string xp = testing_support::WriteExperimentFile(data, "xp1.xp");
  testing_support::TempDir elsewhere;
  // The same file name in two folders, so the loaded path shows which folder was used.
  const std::string other = testing_support::WriteExperimentFile(elsewhere, "xp1.xp");
  const std::string factory = FactoryText();
  struct Case {
    std::string entry;
    std::string loaded;
    bool relative;
  };
  const Case cases[] = {{"sub\\xp1.xp", xp, true},
                        {"sub/xp1.xp", xp, true},
                        {"\\\\server\\x\\xp1.xp", xp, true},
                        {other, other, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string text = factory;
    // The row has to stand before the end mark of the experiment list.
    text.insert(text.find("-1 0 end"), "1 1 " + c.entry + "\r\n");
    const std::string path = data.Write("run.velcaro", text);
    ASSERT_TRUE(window->ReadConfigFromFile(path.c_str()));
    // Each read replaces the set of the previous case, so the count stays at one.
    ASSERT_EQ(GetNExpAllocated(), 1);
    EXPECT_EQ(std::string(ExperimentInSlot(1)->ExperimentFileName), c.loaded);
    EXPECT_EQ(bConfigDirIsRelative, c.relative);
  }
}

}  // namespace
