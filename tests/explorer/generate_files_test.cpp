// The files of one generation: made durable on threads of their own, a sync that fails reported,
// and a take-back that removes exactly what the generation wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "explorer/generate_internal.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;

// Each test writes small real files below a temporary root and hands their paths to a
// GeneratedFiles object, then checks the sync result or what is left on disk. The root is read
// from dir, so dir has to stay declared before it.
class GeneratedFilesTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  const fs::path root = dir.path();
  std::string Write(const std::string& name) {
    const std::string path = (root / name).string();
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is returned; the parent folder must already exist.
    std::ofstream(path) << "1 2 3\n";
    return path;
  }
};

TEST_F(GeneratedFilesTest, SyncsAllAndReportsAFileThatCannotBeSynced) {
  fs::create_directories(root / "_gen.xp");
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "one file gone" : "all there");
    generate_detail::GeneratedFiles files;
    files.SetFolder((root / "_gen.xp").string() + "/", false);
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; ++i) paths.push_back(Write("_gen.xp/gen_" + std::to_string(i) + ".r00"));
    // Index 4 is gen_5.r00, removed before the sync starts, so one bad path among nine must turn
    // the whole result false.
    if (missing) fs::remove(paths[4]);
    files.StartSync(paths);
    // A second batch starts before the first is finished; the single FinishSync answers for both.
    files.StartSync({Write("gen.xp")});
    EXPECT_EQ(files.FinishSync(), !missing);
  }
}

TEST_F(GeneratedFilesTest, TakesBackOnlyWhatItWrote) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "folder made" : "folder there before");
    const fs::path data = root / "_gen.xp";
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string user = made ? "" : Write("_gen.xp/notes.txt");
    const std::string xp = Write("gen.xp"), other = Write("other.xp");
    generate_detail::GeneratedFiles files;
    files.SetFolder(data.string() + "/", made);
    files.Add(Write("_gen.xp/gen_1.r00"));
    files.Add(Write("_gen.xp/gen_2.r00"));
    files.SetExperimentFile(xp);
    // No FinishSync follows, so Remove is called with a sync possibly still running.
    files.StartSync({xp});
    files.Remove();
    EXPECT_FALSE(fs::exists(xp));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_FALSE(fs::exists(data / "gen_1.r00"));
    EXPECT_FALSE(fs::exists(data / "gen_2.r00"));
    EXPECT_EQ(fs::exists(data), !made);
    if (!made) {
      EXPECT_TRUE(fs::exists(user));
    }
  }
}

}  // namespace
