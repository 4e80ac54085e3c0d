// Experiment files copied with their data into a folder of their own, moved, copied without the
// systematic noise, and deleted with their data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "experiment/scan_file.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "xp_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// DeepCopy and Line3 go together: the first makes a copy in the folder-relative form, the second
// picks out the line of the written file where that form shows.
class XpCopiesTest : public xp_test::XpTest {
 protected:
  // Deep copy into dir/<sub>/<name>, the folder made first, with the new-layout form of line 3.
  bool DeepCopy(CExperiment& x, const std::string& sub, const std::string& name, bool removeNoise) {
    fs::create_directories(dir.path() / sub);
    // The switch is global, so it is on for this one call. Left on, it would also shape later
    // saves, and the test that saves a reloaded copy could not tell a kept relative folder from a
    // forced one.
    bMakeConfigDirsRelative = true;
    const bool copied = x.DeepCopyExperimentToDisk(nullptr, (dir.path() / sub / name).c_str(), removeNoise);
    bMakeConfigDirsRelative = false;
    return copied;
  }
  static std::string Line3(const std::string& path) {
    const std::string text = ReadFile(path);
    // Finds the second line end and returns what lies between it and the third, without the line
    // end. The text needs at least two line ends.
    const size_t second = text.find('\n', text.find('\n') + 1);
    return text.substr(second + 1, text.find('\n', second + 1) - second - 1);
  }
};

TEST_F(XpCopiesTest, CopyWithDataReloadsEqualAndTravelsWithItsFolder) {
  auto x = Loaded(SEDVELOCITY);
  const std::string before = x->ExperimentFileName;
  ASSERT_TRUE(DeepCopy(*x, "new", "run5.xp", false));
  // Copying must leave the source record as it was: still tied to its own file, and with the
  // in-copy flag down again.
  EXPECT_EQ(x->ExperimentFileName, before);
  EXPECT_FALSE(x->bInCopyX);
  // The data folder stands beside the experiment file and has its name with an underscore in
  // front.
  const fs::path copy = dir.path() / "new" / "_run5.xp";
  for (const char* name : {"s00001.RA1", "s00002.RA1"})
    EXPECT_EQ(ReadFile((copy / name).string()), ReadFile(Folder() + "/" + name));
  EXPECT_EQ(Line3(dir.File("new/run5.xp")), "\"_run5.xp\" \" s00001.RA1 s00002.RA1\"");

  // Moved together with its folder, the copy still loads and keeps the relative folder.
  fs::rename(dir.path() / "new", dir.path() / "moved");
  auto y = Reloaded(dir.File("moved/run5.xp"));
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(y->bExPathIsRelative);
  ASSERT_EQ(y->NFILES, x->NFILES);
  // Exact equality holds because the data files were copied byte for byte, so both records parse
  // the same digits.
  for (int i = 1; i <= x->NFILES; ++i)
    for (int j = 1; j <= x->NDAT[i]; ++j) ASSERT_EQ(y->ppAData[i][j], x->ppAData[i][j]);
  const std::string again = dir.File("elsewhere.xp");
  ASSERT_TRUE(y->SaveExperiment(nullptr, again.c_str()));
  EXPECT_EQ(Line3(again), "\"_run5.xp\" \" s00001.RA1 s00002.RA1\"");
}

TEST_F(XpCopiesTest, CopiesThatCannotBeMadeWriteNothing) {
  auto x = Loaded(SEDVELOCITY);
  // The data folder already exists, which makes its creation fail. The copy must then neither
  // write the experiment file nor put data into the folder it found.
  fs::create_directories(dir.path() / "other" / "_b.xp");
  EXPECT_FALSE(DeepCopy(*x, "other", "b.xp", false));
  EXPECT_EQ(ui().LogOf("messagebox").back().text, "could not create new directory");
  EXPECT_FALSE(fs::exists(dir.path() / "other" / "b.xp"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "other" / "_b.xp"));
  EXPECT_FALSE(x->bInCopyX);

  // A name that would lead outside the data folder is refused before anything is made.
  std::snprintf(x->ppDataFileNames[1], 256, "../s00001.RA1");
  EXPECT_FALSE(DeepCopy(*x, "third", "c.xp", false));
  EXPECT_FALSE(fs::exists(dir.path() / "third" / "_c.xp"));
  // Gives the record an experiment file that exists, so the delete has something to lose: with a
  // data name leading out of the folder it must stop before removing even that file.
  x->bKnowExperimentFileName = true;
  std::snprintf(x->ExperimentFileName, 4096, "%s", dir.File("third/c.xp").c_str());
  dir.Write("third/c.xp", "kept\n");
  EXPECT_FALSE(x->___DeleteAssociatedFiles___());
  EXPECT_TRUE(fs::exists(dir.path() / "third" / "c.xp"));
}

// Without its noise, each copied scan is the original minus the total TI noise inside the
// fitting limits and minus the scan's RI noise.
TEST_F(XpCopiesTest, CopyWithoutNoise) {
  auto x = Loaded(SEDVELOCITY);
  x->blocalFitTimeIndepNoise = x->blocalFitRINoise = true;
  auto ti = [](double r) { return 0.02 + 0.1 * (r - 6.0); };  // linear: exact on any grid
  // The total noise is split unevenly between the current and the cumulative baseline, so a copy
  // that subtracts just one of them fails. At r = 6.1 the total 0.03 is 0.0225 + 0.0075.
  for (int k = 1; k <= x->nCommonGrid; ++k) {
    const double r = x->pCommonDataGrid[k];
    x->pCommonTIBaseline[k] = static_cast<float>(0.75 * ti(r));
    x->pCumCommonTIBaseline[k] = static_cast<float>(0.25 * ti(r));
  }
  // Scans count from 1, so entry 0 is a filler. Both baselines get half of the value, and their
  // sum is what the copy must subtract.
  const float ri[] = {0, 0.003f, -0.004f};
  for (int i = 1; i <= 2; ++i) {
    x->pCommonRIBaseline[i] = ri[i] / 2;
    x->pCumCommonRIBaseline[i] = ri[i] / 2;
  }
  x->FitLeftLim = 6.05f;
  x->FitRightLim = 6.2f;
  ASSERT_TRUE(DeepCopy(*x, "clean", "run.xp", true));
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    XLAPARAMETER h{}, g{};
    int n = 0, m = 0;
    float *r = nullptr, *a = nullptr, *r0 = nullptr, *a0 = nullptr;
    ASSERT_TRUE(LoadXLAFile((dir.path() / "clean" / "_run.xp" / x->ppDataFileNames[i]).c_str(), &h, &n,
                            &r, &a, nullptr, nullptr, 0));
    ASSERT_TRUE(LoadXLAFile((Folder() + "/" + x->ppDataFileNames[i]).c_str(), &g, &m, &r0, &a0,
                            nullptr, nullptr, 0));
    // Both files are indexed up to n below, so the lengths must agree first.
    ASSERT_EQ(n, m);
    for (int j = 1; j <= n; ++j) {
      const bool inside = r0[j] >= 6.05f && r0[j] <= 6.2f;
      // At r = 6.1 scan 1 drops by 0.03 + 0.003 = 0.033 and scan 2 by 0.03 - 0.004 = 0.026; at r =
      // 6.0, outside the limits, just the RI part goes. The tolerance covers the rounding of the
      // values written as text.
      EXPECT_NEAR(a[j], a0[j] - (inside ? ti(r0[j]) : 0.0) - ri[i], 2e-5) << r0[j];
    }
    EXPECT_STREQ(h.commentline, "[T OK]time-independent noise corrected file ");
    // The loader hands over arrays that start at index 1; the caller releases them with the
    // lengths it got back.
    free_vector(r, 1, n);
    free_vector(a, 1, n);
    free_vector(r0, 1, m);
    free_vector(a0, 1, m);
  }
}

TEST_F(XpCopiesTest, DeleteWithDataAndFolder) {
  auto x = Loaded(SEDVELOCITY);
  ASSERT_TRUE(DeepCopy(*x, "gen", "one.xp", false));
  // The reloaded copy is what gets deleted. The files of x in the data folder stay, so x can be
  // copied again below.
  auto y = Reloaded(dir.File("gen/one.xp"));
  ASSERT_NE(y, nullptr);
  EXPECT_TRUE(y->___DeleteAssociatedFiles___());
  EXPECT_FALSE(fs::exists(dir.path() / "gen" / "one.xp"));
  EXPECT_FALSE(fs::exists(dir.path() / "gen" / "_one.xp"));

  // A stray file keeps the folder: the experiment and data files go, the result is false.
  ASSERT_TRUE(DeepCopy(*x, "gen", "two.xp", false));
  auto z = Reloaded(dir.File("gen/two.xp"));
  ASSERT_NE(z, nullptr);
  dir.Write("gen/_two.xp/notes", "stray\n");
  EXPECT_FALSE(z->___DeleteAssociatedFiles___());
  EXPECT_FALSE(fs::exists(dir.path() / "gen" / "two.xp"));
  EXPECT_FALSE(fs::exists(dir.path() / "gen" / "_two.xp" / "s00001.RA1"));
  EXPECT_TRUE(fs::exists(dir.path() / "gen" / "_two.xp" / "notes"));

  // A record that was never loaded or saved has no file to delete, and the call reports that as
  // false.
  CExperiment unnamed;
  EXPECT_FALSE(unnamed.___DeleteAssociatedFiles___());
}

TEST_F(XpCopiesTest, TitrationCopiesTakeTheirErrorCompanion) {
  auto x = Loaded(ITC);
  ASSERT_TRUE(DeepCopy(*x, "plain", "t.xp", false));
  EXPECT_FALSE(fs::exists(dir.path() / "plain" / "_t.xp" / "run.error-dat"));
  // The companion has the data file's name with another extension. It appears after x was loaded,
  // so the copy has to look for it on disk at the time of copying.
  dir.Write("data/run.error-dat", "-1100 -900\n-1000 -800\n-900 -700\n");
  ASSERT_TRUE(DeepCopy(*x, "errors", "t.xp", false));
  EXPECT_EQ(ReadFile(dir.File("errors/_t.xp/run.error-dat")), ReadFile(dir.File("data/run.error-dat")));
}

}  // namespace
