// Files saved as one set: a write or a placing that fails at any step leaves every file of the
// earlier set as it was (and no file of the new one behind); a set that succeeds is placed
// whole, its stamped files carrying one stamp that depends on their texts alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStep;
using SaveSetTest = testing_support::VelcaroTest;

// Every file under a folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    files[fs::relative(e.path(), root).string()] =
        e.is_regular_file() ? testing_support::ReadFile(e.path().string()) : "<folder>";
  return files;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The earlier set: a stamped configuration (CR LF) and parameter file, a plain file that is
// replaced; the new set adds a plain file in a new folder.
struct Fixture {
  testing_support::TempDir dir;
  std::string config = dir.File("run.cfg"), par = dir.File("run.cfg_PAR"),
              plain = dir.File("plain.txt"), added = dir.File("data/added.dat");
  void WriteEarlierSet() {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    dir.Write("run.cfg", "head (save 00000000000000aa)\r\nbody old\r\n");
    dir.Write("run.cfg_PAR", "1 (model) (save 00000000000000aa)\nold\n");
    dir.Write("plain.txt", "plain old");
  }
  // The new set, in the order a configuration save writes it; its Commit's result.
  bool Save(const std::string& body, std::string* failed = nullptr) {
    fs::create_directory(dir.File("data"));
    bool ok = true;
    {
      platform::SaveSet set;
      ok = platform::WriteFileAtomically(added, "added");
      ok = platform::WriteFileAtomically(plain, "plain " + body) && ok;
      ok = platform::WriteFileAtomically(par, "1 (model)\n" + body + "\n", true) && ok;
      platform::SafeFile f(config);
      f.StampInSet();
      std::fputs(("head\r\nbody " + body + "\r\n").c_str(), f.get());
      ok = f.Commit() && ok;
      ok = ok && set.Commit();
      if (failed) *failed = set.FailedFile();
    }
    if (!ok) fs::remove(dir.File("data"));  // as the owner of the new folder takes it back
    return ok;
  }
};

TEST_F(SaveSetTest, AFailureAtAnyStepLeavesTheEarlierSetWhole) {
  for (const bool unsynced : {false, true}) {
    SCOPED_TRACE(unsynced ? "unsynced" : "synced");
    Fixture x;
    std::optional<platform::UnsyncedSaves> fit;
    if (unsynced) fit.emplace();
    // The steps of one save, counted through the seam.
    x.WriteEarlierSet();
    std::vector<std::pair<FileStep, std::string>> steps;
    platform::SetFileFaultForTesting([&](FileStep s, const std::string& p) {
      steps.emplace_back(s, p);
      return false;
    });
    ASSERT_TRUE(x.Save("new"));
    const auto saved = Tree(x.dir.path());
    // 4 files written; the new file placed at once, the 3 others with the set.
    ASSERT_EQ(steps.size(), 8u);
    for (size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k].second + (steps[k].first == FileStep::kWrite ? " written" : " placed"));
      x.WriteEarlierSet();
      const auto before = Tree(x.dir.path());
      size_t n = 0;
      platform::SetFileFaultForTesting([&](FileStep, const std::string&) { return n++ == k; });
      std::string failed;
      EXPECT_FALSE(x.Save("new", &failed));
      EXPECT_EQ(Tree(x.dir.path()), before);
      EXPECT_EQ(failed, steps[k].second);
    }
    platform::SetFileFaultForTesting({});
    x.WriteEarlierSet();
    ASSERT_TRUE(x.Save("new"));
    EXPECT_EQ(Tree(x.dir.path()), saved);
    // One stamp on the first line of the stamped files; the plain files as written.
    const std::string stamp = platform::SaveStampOf(FirstLine(testing_support::ReadFile(x.config)));
    EXPECT_EQ(stamp.size(), 16u);
    EXPECT_NE(stamp, "00000000000000aa");
    EXPECT_EQ(testing_support::ReadFile(x.config),
              "head" + platform::SaveStampLabel(stamp) + "\r\nbody new\r\n");
    EXPECT_EQ(testing_support::ReadFile(x.par), "1 (model)" + platform::SaveStampLabel(stamp) + "\nnew\n");
    EXPECT_EQ(testing_support::ReadFile(x.plain), "plain new");
    // The same texts give the same bytes; another text another stamp.
    ASSERT_TRUE(x.Save("new"));
    EXPECT_EQ(Tree(x.dir.path()), saved);
    ASSERT_TRUE(x.Save("other"));
    EXPECT_NE(platform::SaveStampOf(FirstLine(testing_support::ReadFile(x.par))), stamp);
  }
}

// A set begun inside another joins it: nothing is placed before the outer one commits, and an
// outer one that does not commit takes back what the inner one saved.
TEST_F(SaveSetTest, AnInnerSetJoinsTheOuterOne) {
  testing_support::TempDir dir;
  const std::string path = dir.Write("a.txt", "old");
  {
    platform::SaveSet outer;
    {
      platform::SaveSet inner;
      ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(testing_support::ReadFile(path), "old");
  }
  EXPECT_EQ(testing_support::ReadFile(path), "old");
  EXPECT_EQ(Tree(dir.path()).size(), 1u);
  {
    platform::SaveSet outer;
    { platform::SaveSet inner; }  // abandoned: the whole set fails
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(testing_support::ReadFile(path), "old");
  EXPECT_FALSE(platform::SaveSet::Active());
}

TEST_F(SaveSetTest, StampsReadFromTheEndOfAFirstLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"experiments: (save 0123456789abcdef)", "0123456789abcdef"},
      {"1 (Species Analysis)  (save 00ff) \r", "00ff"},
      {"\t0.000000\t0.000000\t0.000000 (save 1a)", "1a"},
      {"experiments:", ""},
      {"x (save )", ""},
      {"x (save 12G4)", ""},
      {"x (save 1234) trailing", ""},
      {"(save", ""},
      {"", ""},
  };
  for (const auto& [line, stamp] : cases) EXPECT_EQ(platform::SaveStampOf(line), stamp) << line;
}

}  // namespace
