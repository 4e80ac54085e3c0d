// Solver state lives in a context a caller owns: threads with their own contexts compute
// exactly what one thread computes, and leave the program-wide context alone.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "massaction/speciation.h"
#include "support/testing.h"

namespace {

using ContextTest = testing_support::VelcaroTest;

// One solve of each kind of search for a given scale of totals; returns the free
// concentrations found.
std::vector<double> Work(MassActionContext& ctx, double scale) {
  std::vector<double> out;
  double x[12], n[12];
  MassConservationAAn(ctx,
                      {.centerpiece = DOUBLESECTOR, .ctota = 2e-6 * scale, .Ka = 1e6,
                       .eqsigma = 8.998345e-5, .buoyMa = 2700, .stoichiometrie = 3,
                       .refradius = 7.0, .meniscus = 6.8, .bottom = 7.2},
                      {.ca = &x[0], .ccomplex = &x[1], .na = &n[0], .ncomplex = &n[1]});
  out.push_back(x[0]);
  MassConservationABTrimer(
      ctx, {SIXCHANNEL, 1e-6 * scale, 4e-6, 1e6, 5e5, 2e5, 8.998345e-5, 2700, 1500, 7.0, 6.8, 7.2},
      {&x[0], &x[1], &x[2], &x[3], &x[4], &n[0], &n[1], &n[2], &n[3], &n[4]});
  out.push_back(x[1]);
  const double totals[3] = {1e-6, 2e-6 * scale, 3e-6};
  const double K[9] = {1e6, 3e5, 2e11, 5e5, 4e11, 1e11, 3e16, 1e16, 2e21};
  MassConservationTernABBCC(ctx, {NOCENTERPIECE, totals, K}, {x, n});
  out.push_back(x[2]);
  return out;
}

TEST_F(ContextTest, ThreadsWithOwnContextsMatchOneThread) {
  constexpr int kThreads = 4, kRounds = 50;
  std::vector<std::vector<double>> expected;
  for (int t = 0; t < kThreads; ++t) {
    MassActionContext ctx;
    expected.push_back(Work(ctx, 1.0 + t));
  }
  const double defaultTotal = mbctot = 12345.0;
  std::vector<std::vector<double>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &got] {
      MassActionContext ctx;
      for (int i = 0; i < kRounds; ++i) got[t] = Work(ctx, 1.0 + t);
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(got[t], expected[t]);
  EXPECT_EQ(mbctot, defaultTotal);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

}  // namespace
