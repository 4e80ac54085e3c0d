// The velocity elimination: which operation each combination of flags runs and what it writes,
// the common-grid data left as they were by every elimination, and experiments eliminated on
// worker threads at once.
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "noise_fixture.h"

namespace noise_test {
namespace {

using Op = void (CExperiment::*)();

// Any marks a flag that has no bearing on the choice, so one row with it stands for both values of
// that flag.
enum Flag : signed char { Any = -1, Clear = 0, Set = 1 };
// Kept means the array still holds the sentinel throughout, Zero that it was cleared, Solved that
// it holds anything else, mixtures included.
enum Write { Kept, Zero, Solved };

// One line of the decision table: the first five fields select the row, op is the member to call
// directly, and the last four say what state that call leaves in the two noise arrays, the
// baseline and the concentrations.
struct Row {
  Flag pb, t, b, c, r;
  // True where the direct call has to start from a zero baseline to agree with what
  // VelocityBaselineStuff produces.
  bool betaZeroFirst;
  Op op;
  Write ti, ri, beta, concs;
};

// The flags (PB partial boundary, T TI, B baseline, C concentrations, R RI), the operation each
// row names, and what that operation writes.
const Row kRows[] = {
    {Clear, Set, Any, Clear, Clear, false, &CExperiment::OptimizeTimeIDNoise, Solved, Kept, Zero, Kept},
    {Clear, Set, Any, Clear, Set, false, &CExperiment::OptimizeTimeIDRIDNoise, Solved, Solved, Zero, Kept},
    {Clear, Set, Any, Set, Clear, false, &CExperiment::OptimizeTimeIDNoiseAndConcs, Solved, Kept, Zero, Solved},
    {Clear, Set, Any, Set, Set, false, &CExperiment::OptimizeTimeIDRIDNoiseAndConcs, Solved, Solved, Zero, Solved},
    {Set, Set, Any, Clear, Clear, false, &CExperiment::PBOptimizeTimeIDNoise, Solved, Kept, Zero, Kept},
    {Set, Set, Any, Clear, Set, false, &CExperiment::PBOptimizeTimeIDRIDNoise, Solved, Solved, Zero, Kept},
    {Set, Set, Any, Set, Clear, false, &CExperiment::PBOptimizeTimeIDNoiseAndConcs, Solved, Kept, Zero, Solved},
    {Set, Set, Any, Set, Set, false, &CExperiment::PBIterOptimizeTimeIDRIDNoiseandConcs, Solved, Solved, Zero, Solved},
    {Any, Clear, Clear, Clear, Any, true, &CExperiment::AddBaseline, Kept, Kept, Zero, Kept},
    {Any, Clear, Clear, Set, Any, true, &CExperiment::OptimizeConcs, Zero, Kept, Zero, Solved},
    {Any, Clear, Set, Clear, Clear, false, &CExperiment::OptimizeBaseline, Zero, Kept, Solved, Kept},
    {Any, Clear, Set, Clear, Set, false, &CExperiment::OptimizeRINoise, Zero, Solved, Zero, Kept},
    {Any, Clear, Set, Set, Clear, false, &CExperiment::OptimizeBaselineAndConcs, Zero, Kept, Solved, Solved},
    {Any, Clear, Set, Set, Set, false, &CExperiment::OptimizeRIDNoiseAndConcs, Zero, Solved, Zero, Solved},
};

// For a flag other than Any, f == Set turns it into a bool: Clear against false gives false ==
// false, a match, and Clear against true gives none.
bool Matches(Flag f, bool v) { return f == Any || (f == Set) == v; }

// 7 is exact in a float, so an untouched element can be recognised with ==. A solved array would
// be misread only if its elements all came out as exactly 7.
constexpr float kSentinel = 7;

// The arrays are 1-based, so element 0 is left alone. This has to run before the elimination,
// since Classify recognises Kept by these values.
void Sentinels(CExperiment& x) {
  for (int i = 1; i <= x.nCommonGrid; ++i) x.pCommonTIBaseline[i] = kSentinel;
  for (int f = 1; f <= x.NFILES; ++f) x.pCommonRIBaseline[f] = kSentinel;
  for (int c = 1; c <= 4; ++c) x.pLocalConcentrations[c] = kSentinel;
  x.xBaseline = kSentinel;
}

// What happened to an array that held the sentinel.
Write Classify(const float* v, int n) {
  // Kept is tested before Zero, so n = 0 would give Kept. An array such as {7, 0} fails both tests
  // and counts as Solved.
  bool kept = true, zero = true;
  for (int k = 1; k <= n; ++k) {
    kept = kept && v[k] == kSentinel;
    zero = zero && v[k] == 0;
  }
  return kept ? Kept : zero ? Zero : Solved;
}

// The table covers the 32 combinations once each: the eight rows with T set take 16 through Any in
// B, and the six with T clear take the other 16. A new row must not overlap these, or its place in
// the table would decide which one is used.
TEST_F(NoiseTest, VelocityFlagsChooseTheOperationAndWhatItWrites) {
  const Table t("partial_boundary.txt");
  for (int bits = 0; bits < 32; ++bits) {
    // Bit 0 is PB and bit 4 is R. For example bits = 19 (1 + 2 + 16) sets PB, T and R and so
    // selects PBOptimizeTimeIDRIDNoise.
    const bool pb = bits & 1, ti = bits & 2, base = bits & 4, conc = bits & 8, ri = bits & 16;
    SCOPED_TRACE("PB T B C R = " + std::to_string(pb) + std::to_string(ti) + std::to_string(base) +
                 std::to_string(conc) + std::to_string(ri));
    const Row* row = nullptr;
    for (const Row& r : kRows)
      if (!row && Matches(r.pb, pb) && Matches(r.t, ti) && Matches(r.b, base) &&
          Matches(r.c, conc) && Matches(r.r, ri))
        row = &r;
    ASSERT_NE(row, nullptr);

    ResetEvaluationState();
    // Concentration fitting is a program-wide switch shared by both experiments, unlike the other
    // four flags, which are set on each experiment below.
    bAutoVaryConc = conc;
    CExperiment x, direct;
    // Both experiments get the same data, flags and sentinels, so a difference at the end can come
    // only from the way the operation was reached.
    for (CExperiment* e : {&x, &direct}) {
      Build(*e, FromTable(t, SEDVELOCITY));
      e->bPartialBoundaryFit = pb;
      e->blocalFitTimeIndepNoise = ti;
      e->blocalAutoVaryBaseline = base;
      e->blocalFitRINoise = ri;
      Sentinels(*e);
      e->ProjectToMakeNewPpAFit();  // a fit as the evaluation left it
    }
    // The simulated concentrations are shared, and eliminating x may change them. They are saved
    // here and put back so that the direct call starts from the same values.
    float evaluated[5];
    std::copy(fSimCompoConcentrations, fSimCompoConcentrations + 5, evaluated);
    x.VelocityBaselineStuff();
    EXPECT_EQ(Classify(x.pCommonTIBaseline, x.nCommonGrid), row->ti);
    EXPECT_EQ(Classify(x.pCommonRIBaseline, x.NFILES), row->ri);
    // Classify reads from index 1, so the pointer is set back by one to make v[1] the scalar
    // xBaseline.
    EXPECT_EQ(Classify(&x.xBaseline - 1, 1), row->beta);
    EXPECT_EQ(Classify(x.pLocalConcentrations, 4), row->concs);

    // The same as the row's operation called directly.
    std::copy(evaluated, evaluated + 5, fSimCompoConcentrations);
    // Without this the direct call would start from the sentinel 7, while the dispatched run is
    // expected to end with a baseline of zero.
    if (row->betaZeroFirst) direct.xBaseline = 0;
    (direct.*row->op)();
    // The comparison is bit for bit, with no tolerance, and starts at element 1 of each scan.
    for (int f = 1; f <= x.NFILES; ++f)
      EXPECT_EQ(0, std::memcmp(x.ppAFit[f] + 1, direct.ppAFit[f] + 1, sizeof(float) * x.NDAT[f]));
  }
}

TEST_F(NoiseTest, EveryEliminationLeavesTheCommonGridDataAsTheyWere) {
  // Order matters: the first thirteen run on the partial boundary table, the rest on the
  // multi-speed one. An operation added to the first group also moves the limit in the loop below.
  const Op kOps[] = {
      &CExperiment::OptimizeBaseline, &CExperiment::OptimizeConcs,
      &CExperiment::OptimizeBaselineAndConcs, &CExperiment::OptimizeRINoise,
      &CExperiment::OptimizeRIDNoiseAndConcs, &CExperiment::OptimizeTimeIDNoise,
      &CExperiment::OptimizeTimeIDNoiseAndConcs, &CExperiment::OptimizeTimeIDRIDNoise,
      &CExperiment::OptimizeTimeIDRIDNoiseAndConcs, &CExperiment::PBOptimizeTimeIDNoise,
      &CExperiment::PBOptimizeTimeIDNoiseAndConcs, &CExperiment::PBOptimizeTimeIDRIDNoise,
      &CExperiment::PBIterOptimizeTimeIDRIDNoiseandConcs, &CExperiment::MultiEqOptimizeBaseline,
      &CExperiment::MultiEqOptimizeConcs, &CExperiment::MultiEqOptimizeBaselineAndConcs,
      &CExperiment::MultiEQOptimizeRIDNoise, &CExperiment::MultiEqOptimizeRIDNoiseAndConcs,
      &CExperiment::MultiEQOptimizeTimeIDNoise, &CExperiment::MultiEQOptimizeTimeIDRIDNoise,
      &CExperiment::MultiEQOptimizeTimeIDNoiseAndConcs,
      &CExperiment::MultiEQOptimizeTimeIDRIDNoiseAndConcs,
      &CExperiment::MultiEQStretchOptimizeTimeIDNoise,
      &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoise,
      &CExperiment::MultiEQStretchOptimizeTimeIDNoiseAndConcs,
      &CExperiment::MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs,
  };
  const Table pbTable("partial_boundary.txt"), multiTable("multi_speed.txt");
  int n = 0;
  for (Op op : kOps) {
    SCOPED_TRACE(n++);
    // n has already been incremented, so it counts from 1: PBIterOptimizeTimeIDRIDNoiseandConcs
    // has n = 13 and MultiEqOptimizeBaseline, the first multi-speed one, n = 14.
    const bool multi = n > 13;
    CExperiment x;
    Build(x, FromTable(multi ? multiTable : pbTable, multi ? MULTISEDEQ : SEDVELOCITY));
    // Scans are laid end to end, nCommonGrid values each, so scan 2 starts at before[nCommonGrid].
    std::vector<float> before;
    for (int f = 1; f <= x.NFILES; ++f)
      before.insert(before.end(), x.ppACommonGridAbs[f] + 1, x.ppACommonGridAbs[f] + x.nCommonGrid + 1);
    (x.*op)();
    // k runs on across the scans and is not reset, matching the order in which the copy was
    // filled.
    size_t k = 0;
    for (int f = 1; f <= x.NFILES; ++f)
      for (int i = 1; i <= x.nCommonGrid; ++i, ++k)
        ASSERT_EQ(x.ppACommonGridAbs[f][i], before[k]) << f << " " << i;
  }
}

// Eight experiments with different flags, eliminated serially and then on eight threads at
// once, each worker with the component map switched off: the same bits, the same map.
TEST_F(NoiseTest, WorkerThreadsGiveTheSerialResults) {
  const Table t("partial_boundary.txt");
  bNonInteract = false;  // an interacting model: component 1 carries the whole signal
  bAutoVaryConc = false;
  bNonIdealSedimentation = true;  // (a model for which MapComps makes the map {1})
  for (int c = 2; c <= 4; ++c) piComponentExist[c] = 0;
  // The map is built from the flags and component switches set above, so it has to come after
  // them.
  MapComps();
  ASSERT_EQ(ncomps, 1);

  constexpr int kExperiments = 8;
  struct Flags { bool pb, ti, base, ri; };
  // With concentrations not fitted, these reach the seven operations whose rows have C clear; the
  // fourth and the eighth both lead to PBOptimizeTimeIDRIDNoise, as B is ignored when T is set.
  const Flags kFlags[kExperiments] = {{false, true, false, false}, {false, true, false, true},
                                      {true, true, false, false},  {true, true, false, true},
                                      {false, false, false, false}, {true, false, true, false},
                                      {false, false, true, true},  {true, true, true, true}};
  // Called twice to give two equal sets. Holding the experiments by unique_ptr keeps their
  // addresses fixed while the vector grows.
  auto make = [&](std::vector<std::unique_ptr<CExperiment>>& set) {
    for (int e = 0; e < kExperiments; ++e) {
      Layout l = FromTable(t, SEDVELOCITY);
      // Scales run from 1.0 to 1.7, so that results mixed up between experiments would show even
      // where the operation is the same.
      const float scale = 1.0f + 0.1f * static_cast<float>(e);
      // The original function is copied out first; a replacement that called l.data would be
      // calling itself.
      const auto data = l.data;
      l.data = [data, scale](int f, int i) { return scale * data(f, i); };
      l.components = {1};
      set.push_back(std::make_unique<CExperiment>());
      CExperiment& x = *set.back();
      Build(x, l);
      x.bPartialBoundaryFit = kFlags[e].pb;
      x.blocalFitTimeIndepNoise = kFlags[e].ti;
      x.blocalAutoVaryBaseline = kFlags[e].base;
      x.blocalFitRINoise = kFlags[e].ri;
      x.xBaseline = 0.01f;
    }
  };
  std::vector<std::unique_ptr<CExperiment>> serial, threaded;
  make(serial);
  make(threaded);
  for (auto& x : serial) x->VelocityBaselineStuff();

  std::vector<std::thread> workers;
  for (auto& x : threaded)
    workers.emplace_back([p = x.get()] {
      // The switch is per thread, so it has to be set inside the worker; setting it before the
      // start would not reach this thread.
      bNoGlobalBaselineActions = true;
      p->VelocityBaselineStuff();
      bNoGlobalBaselineActions = false;
    });
  // Joining comes before the checks, as the results and the map may be read only once the workers
  // have finished.
  for (auto& w : workers) w.join();

  EXPECT_EQ(ncomps, 1);
  EXPECT_EQ(compindx[1], 1);
  EXPECT_FALSE(bNoGlobalBaselineActions);
  for (int e = 0; e < kExperiments; ++e) {
    SCOPED_TRACE(e);
    const CExperiment& a = *serial[e];
    const CExperiment& b = *threaded[e];
    EXPECT_EQ(a.xBaseline, b.xBaseline);
    for (int f = 1; f <= a.NFILES; ++f) {
      EXPECT_EQ(0, std::memcmp(a.ppAFit[f] + 1, b.ppAFit[f] + 1, sizeof(float) * a.NDAT[f]));
      EXPECT_EQ(a.pCommonRIBaseline[f], b.pCommonRIBaseline[f]);
    }
    EXPECT_EQ(0, std::memcmp(a.pCommonTIBaseline + 1, b.pCommonTIBaseline + 1,
                             sizeof(float) * a.nCommonGrid));
  }
}

TEST_F(NoiseTest, TheMapSwitchBelongsToOneThread) {
  bNoGlobalBaselineActions = true;
  // Starts as true so that the check below fails unless the other thread really stored its own
  // false.
  bool seenByOther = true;
  std::thread([&] { seenByOther = bNoGlobalBaselineActions; }).join();
  EXPECT_FALSE(seenByOther);
  EXPECT_TRUE(bNoGlobalBaselineActions);
  // Put back because the value would otherwise stay set on this thread for the tests that follow.
  bNoGlobalBaselineActions = false;
}

}  // namespace
}  // namespace noise_test

namespace noise_test {
namespace {

#ifndef NDEBUG
// The species model's program-wide values are written on the window's thread only; a worker
// that would write them stops at the check.
TEST_F(NoiseTest, SpeciesWritesOnAWorkerStopAtTheCheck) {
  // The threadsafe style runs the death test in a freshly started process instead of carrying on
  // from a bare fork, which matters here because the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Table t("single_speed.txt");
  CExperiment x;
  Build(x, FromTable(t, SEDVELOCITY));
  EXPECT_DEATH(std::thread([&x] { x.OptimizeConcs(); }).join(), "IsWindowThread");
}
#endif

}  // namespace
}  // namespace noise_test
