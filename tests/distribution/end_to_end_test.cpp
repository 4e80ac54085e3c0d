// c(s) through the menus, as a user drives it: the velocity scans of analysis 1 loaded, the
// c(s) model selected (520), Global Run (213, the export questions answered No), Copy
// Distribution Table (274): the table on the clipboard is the run's grid and distribution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "distribution/grid.h"
#include "distribution/state.h"
#include "experiment/data_text.h"
#include "model/state.h"
#include "shell/clipboard_tables.h"
#include "shell/script_driver.h"
#include "support/window_test.h"

namespace {

using DistributionEndToEndTest = testing_support::WindowTest;

TEST_F(DistributionEndToEndTest, GlobalRunThenCopyDistributionTable) {
  TXLAWindow& w = Start();
  std::string files;
  for (int f = 1; f <= 30; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", f);
    files += " \"" + testing_support::AnalysisPath("1-velocity/" + std::string(name)) + "\"";
  }
  const std::string script =
      "command 520\n"
      "answer files" + files + "\n"
      "answer text 1\n"
      "answer dialog 471=0.005 ok\n"
      "command 200\n"
      "answer no\n"
      "answer no\n"
      "command 213\n"
      "command 274\n";
  const ScriptResult r = RunScriptText(w, script);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(bContinuousSDistribution);
  ASSERT_TRUE(bDistributionDataAllocated);
  EXPECT_EQ(nDistribSpecies, 100);

  const auto copies = ui().LogOf("clipboard");
  ASSERT_EQ(copies.size(), 1u);
  std::vector<std::string_view> rows;
  for (std::string_view line : datatext::SplitLines(copies[0].text))
    if (!line.empty()) rows.push_back(line);
  ASSERT_EQ(rows.size(), 100u);
  double total = 0;
  for (int k = 1; k <= 100; ++k) {
    const std::string expected =
        ClipboardNumber(pSArray[k]) + "\t" + ClipboardNumber(pDArray[k]) + "\t" +
        ClipboardNumber(pMArray[k]) + "\t" + ClipboardNumber(pFF0Array[k]) + "\t" +
        ClipboardNumber(pRhArray[k]) + "\t" + ClipboardNumber(pDistributionArray[k]);
    EXPECT_EQ(rows[size_t(k - 1)], expected) << k;
    EXPECT_GE(pDistributionArray[k], 0.0f);
    total += pDistributionArray[k];
  }
  EXPECT_GT(total, 0.0);  // a distribution was computed, not the empty grid
}

}  // namespace
