// Isotherm writers of spectroscopy and anisotropy fits: round trip through the isotherm reader,
// the line formats per component count, the normalised spectroscopy fit written on the signal
// scale, the models without a writer, the noise level and a failed write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "isotherm/isotherm_experiment.h"
#include "experiment/isotherm_file.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

// What the isotherm reader gives back for a file.
struct ReadBack {
  // The vectors count from 0 while the experiment's arrays count from 1, so point j of the
  // experiment is compared with element j - 1 here. When ok is false they stay empty.
  bool ok = false;
  std::vector<double> ca, cb, cc, value;
};

// Copies the reader's 1-based arrays into vectors and frees them. The smooth curve and the
// abscissa flags are required by the reader's signature but dropped, so tests see the measured
// points only.
ReadBack Read(const std::string& path) {
  ReadBack r;
  int n = 0, np = 0;
  float *ca = nullptr, *cb = nullptr, *cc = nullptr, *v = nullptr, *pa = nullptr, *pb = nullptr,
        *pc = nullptr, *up = nullptr, *down = nullptr;
  bool a, b, c;
  r.ok = LoadIsothermFile(path.c_str(), &n, &ca, &cb, &cc, &v, &a, &b, &c, &np, &pa, &pb, &pc, &up,
                          &down);
  if (!r.ok) return r;
  for (int j = 1; j <= n; ++j) {
    r.ca.push_back(ca[j]);
    r.cb.push_back(cb[j]);
    r.cc.push_back(cc[j]);
    r.value.push_back(v[j]);
  }
  // up and down stay null when the file has no confidence section, hence the check.
  for (float* p : {ca, cb, cc, v, pa, pb, pc, up, down})
    if (p) free_vector(p, 1, 1);
  return r;
}

// Splits at newlines and leaves out any text after the last one: "a\nb" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Counts the changes from blank to non-blank, so runs of spaces and leading spaces add nothing: "
// 1  2 3" gives 3. A tab counts as part of a field.
int Fields(const std::string& line) {
  int n = 0;
  bool in = false;
  for (char ch : line) {
    const bool blank = ch == ' ';
    if (!blank && !in) ++n;
    in = !blank;
  }
  return n;
}

class IsothermWriterTest : public testing_support::VelcaroTest {
 protected:
  // FillIsotherm has to come before the settings below it: it sets the experiment type to
  // ISOTHERM, the extinction coefficients to 1 and the spectral changes to 0.
  void SetUp() override {
    VelcaroTest::SetUp();
    logHetKa = 6;
    bHetABC = true;
    FillIsotherm(x, 1, pts);
    x.ExperimentType = FLUORESCENCEBIND;
    x.PCIsoNComp = 2;
    x.xExtinctionCoeffA = 3;
    x.xExtinctionCoeffB = 2;
    x.pSpectralChanges[1] = -1.2f;
    for (int j = 1; j <= 4; ++j) x.ppADataRef[1][j] = 1e-6f * (4 + j);
  }
  // Copies points 1 to 4 into a vector, so a later change to the experiment does not alter a
  // snapshot taken before it.
  std::vector<float> Fit() const { return {x.ppAFit[1] + 1, x.ppAFit[1] + 5}; }
  std::vector<float> Data() const { return {x.ppAData[1] + 1, x.ppAData[1] + 5}; }
  // Only cA varies, which makes it the abscissa, and it rises, so the reader does not turn the
  // series round and points keep their index in the round trip.
  const Points pts{{0.5e-6, 1e-6, 0.2e-6}, {1e-6, 1e-6, 0.2e-6}, {2.5e-6, 1e-6, 0.2e-6},
                   {5e-6, 1e-6, 0.2e-6}};
  CExperiment x;
  testing_support::TempDir dir;
};

TEST_F(IsothermWriterTest, RoundTripThroughTheReaderAndLineFormats) {
  struct Case {
    int ncomp;
    bool GlobalModelState::*flag;
    int fields;
  };
  using G = GlobalModelState;
  // The one-component case must stay last, because it sets cB and cC of the shared experiment to
  // zero and the other two cases need them.
  const Case cases[] = {{2, &G::bHetABC, 3}, {3, &G::bHetABC_comp, 4}, {1, &G::bHetABC, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ncomp);
    // SetUp switched this model on; with it off, the case's own flag is the only one of the two
    // that is set. The end of the loop clears that flag again.
    bHetABC = false;
    TheGlobalModelState().*c.flag = true;
    x.PCIsoNComp = c.ncomp;
    if (c.ncomp == 1)
      for (int j = 1; j <= 4; ++j) x.ppCBData[1][j] = x.ppCCData[1][j] = 0;
    for (int j = 1; j <= 4; ++j) x.ppAFit[1][j] = 0.125f * j - 0.3f;
    x.bNormalizeSpectroscopyData = false;
    x.bDataIsOriginal = true;
    if (c.ncomp == 3) FluoroSSBindCalcABC_comp(&x);
    const std::string path = dir.File("iso" + std::to_string(c.ncomp) + ".dat");
    ASSERT_TRUE(x.SaveSpectroscopyIsotherm(path.c_str(), 0));
    for (const std::string& line : Lines(testing_support::ReadFile(path)))
      EXPECT_EQ(Fields(line), c.fields) << line;

    const ReadBack r = Read(path);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.value.size(), 4u);
    for (int j = 1; j <= 4; ++j) {
      // Compared in µM: in mol/l a tolerance of 1e-6 would accept a reading of 0 for the first cA,
      // 0.5e-6. The experiment still holds cC = 0.2 µM in the two-component case, but 0 is
      // expected back because the file has no such column.
      EXPECT_NEAR(1e6 * r.ca[j - 1], 1e6 * x.ppCAData[1][j], 1e-6);
      EXPECT_NEAR(1e6 * r.cb[j - 1], c.ncomp == 1 ? 0.0 : 1e6 * x.ppCBData[1][j], 1e-6);
      EXPECT_NEAR(1e6 * r.cc[j - 1], c.ncomp == 3 ? 1e6 * x.ppCCData[1][j] : 0.0, 1e-6);
      EXPECT_NEAR(r.value[j - 1], x.ppAFit[1][j], 1e-6);
    }
    TheGlobalModelState().*c.flag = false;
  }
}

TEST_F(IsothermWriterTest, NormalisedExperimentIsWrittenOnTheSignalScaleAndShownAsBefore) {
  // The fit on the signal scale, from a copy evaluated without normalisation.
  CExperiment plain;
  FillIsotherm(plain, 1, pts);
  plain.ExperimentType = FLUORESCENCEBIND;
  plain.xExtinctionCoeffA = 3;
  plain.xExtinctionCoeffB = 2;
  plain.pSpectralChanges[1] = -1.2f;
  for (int j = 1; j <= 4; ++j) plain.ppADataRef[1][j] = x.ppADataRef[1][j];
  plain.bNormalizeSpectroscopyData = false;
  plain.bDataIsOriginal = true;
  FluoroSSBindCalcABC(&plain);

  x.bNormalizeSpectroscopyData = true;
  x.bDataIsOriginal = false;
  FluoroSSBindCalcABC(&x);
  // Taken after the normalised evaluation and before saving, to show below that saving leaves fit,
  // data and both flags exactly as they were.
  const std::vector<float> shownFit = Fit(), shownData = Data();
  const std::string path = dir.File("norm.dat");
  ASSERT_TRUE(x.SaveSpectroscopyIsotherm(path.c_str(), 0));
  const ReadBack r = Read(path);
  ASSERT_TRUE(r.ok);
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(r.value[j - 1], plain.ppAFit[1][j], 1e-6);
  // Makes sure normalisation changes the first value at all; otherwise the comparison with the
  // plain fit would prove nothing.
  EXPECT_NE(r.value[0], shownFit[0]);
  EXPECT_TRUE(x.bNormalizeSpectroscopyData);
  EXPECT_FALSE(x.bDataIsOriginal);
  EXPECT_EQ(Fit(), shownFit);
  EXPECT_EQ(Data(), shownData);
}

TEST_F(IsothermWriterTest, AnisotropyWriterWritesTheCurrentFitWithoutEvaluating) {
  x.bNormalizeSpectroscopyData = true;
  // Arbitrary values no model produced, so an evaluation during saving would replace them and show
  // up in the file.
  for (int j = 1; j <= 4; ++j) x.ppAFit[1][j] = 0.1f * j;
  const std::string path = dir.File("aniso.dat");
  ASSERT_TRUE(x.SaveAnisotropyIsotherm(path.c_str(), 0));
  const ReadBack r = Read(path);
  ASSERT_TRUE(r.ok);
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(r.value[j - 1], 0.1 * j, 1e-6);
  EXPECT_EQ(x.ppAFit[1][1], 0.1f);
}

TEST_F(IsothermWriterTest, ModelsWithoutAWriterWriteNothing) {
  bHetABC = false;
  for (bool GlobalModelState::*flag : {&GlobalModelState::bMonoDimer,
                                       &GlobalModelState::bHetABTrimer,
                                       &GlobalModelState::bHetABCTriple}) {
    TheGlobalModelState().*flag = true;
    const std::string path = dir.File("none.dat");
    EXPECT_FALSE(x.SaveSpectroscopyIsotherm(path.c_str(), 0));
    EXPECT_FALSE(x.SaveAnisotropyIsotherm(path.c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    TheGlobalModelState().*flag = false;
  }
  // Refusing a model is silent, unlike a failed write, which brings up a message box.
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(IsothermWriterTest, NoiseHasTheRequestedStandardDeviation) {
  Points many;
  // cA rises from 1 nM to 2 µM at constant cB, so the reader keeps the order and each value can be
  // set against its own fit point.
  for (int j = 1; j <= 2000; ++j) many.push_back({1e-9 * j, 1e-6, 0});
  FillIsotherm(x, 1, many);
  x.PCIsoNComp = 2;
  for (int j = 1; j <= 2000; ++j) x.ppAFit[1][j] = 0.5f + 1e-4f * j;
  // Fixed seeds: the clock seed would make a 3-sigma draw fail one run in a few hundred.
  for (std::uint32_t seed : {1u, 7u, 20261217u}) {
    SCOPED_TRACE(seed);
    gausdevGenerator = Ranlim32(seed);
    // Marking the generator as seeded keeps the clock seed out, and clearing the pending flag
    // keeps a deviate left from the previous seed out of this draw.
    gausdevSeeded = true;
    gausdevPending = false;
    const std::string path = dir.File("noisy.dat");
    ASSERT_TRUE(x.SaveAnisotropyIsotherm(path.c_str(), 0.1f));
    const ReadBack r = Read(path);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.value.size(), 2000u);
    double sum = 0, sum2 = 0;
    for (int j = 1; j <= 2000; ++j) {
      const double d = r.value[j - 1] - x.ppAFit[1][j];
      sum += d;
      sum2 += d * d;
    }
    // Standard error of the sd of 2000 deviates: 0.1 / sqrt(4000) = 0.0016.
    const double mean = sum / 2000, sd = std::sqrt(sum2 / 2000 - mean * mean);
    EXPECT_NEAR(sd, 0.1, 0.005);
    // The standard error of the mean is 0.1 / sqrt(2000) = 0.0022, so this limit is about 4.5 of
    // them.
    EXPECT_NEAR(mean, 0.0, 0.01);
  }
}

TEST_F(IsothermWriterTest, FailedWriteReportsAndLeavesNoFile) {
  // A folder in the way: the file can be opened under its temporary name but not put in place.
  const std::string blocked = dir.File("blocked");
  std::filesystem::create_directory(blocked);
  // Here the parent folders do not exist, so not even a temporary file can be opened, yet the
  // message is the same.
  const std::string missing = dir.File("no/such/folder/iso.dat");
  for (const std::string& path : {blocked, missing}) {
    ui().ClearLog();
    EXPECT_FALSE(x.SaveSpectroscopyIsotherm(path.c_str(), 0));
    const auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open " + path);
  }
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  // Counts the top level of the test's folder, where a temporary file left beside "blocked" would
  // make it 2.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // the folder only: no partial or temporary file
}

}  // namespace
