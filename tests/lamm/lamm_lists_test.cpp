// Lamm lists: serial and threaded runners give bit-identical rows on any number of workers, also
// on the held discretisation of a fit; a failing item stops the list with exactly one message;
// an interrupt stops the workers between items and is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
#include "lamm/state.h"
#include "lamm/step_hold.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "standard_cases.h"
#include "support/testing.h"

namespace {
using lamm_cases::CaseRig;
using lamm_cases::kPoints;
using lamm_cases::kScans;

constexpr int kItems = 12;
constexpr float kUntouched = -7.0f;

class LammListTest : public testing_support::VelcaroTest {
 protected:
  // Per item, kScans rows of kPoints values, all kUntouched.
  struct Rows {
    std::vector<float**> item;
    std::vector<float**> ptr;  // 1-based float*** view
    Rows() : item(kItems + 1, nullptr), ptr(kItems + 1, nullptr) {
      for (int i = 1; i <= kItems; ++i) {
        item[size_t(i)] = matrix(1, kScans, 1, kPoints);
        for (int f = 1; f <= kScans; ++f)
          for (int j = 1; j <= kPoints; ++j) item[size_t(i)][f][j] = kUntouched;
        ptr[size_t(i)] = item[size_t(i)];
      }
    }
    ~Rows() {
      for (int i = 1; i <= kItems; ++i) free_matrix(item[size_t(i)], 1, kScans, 1, kPoints);
    }
    float*** out() { return ptr.data(); }
    bool Written(int i) const { return item[size_t(i)][kScans][kPoints / 2] != kUntouched; }
    bool Same(const Rows& o) const {
      for (int i = 1; i <= kItems; ++i)
        for (int f = 1; f <= kScans; ++f)
          if (std::memcmp(&item[size_t(i)][f][1], &o.item[size_t(i)][f][1], sizeof(float) * kPoints))
            return false;
      return true;
    }
  };

  LammListTest() : rig_(lamm_cases::Case('A')) {
    for (int i = 1; i <= kItems; ++i) {
      s_[size_t(i)] = 1 + 19.0 * (i - 1) / (kItems - 1);
      D_[size_t(i)] = 8e-7 / std::pow(s_[size_t(i)], 0.3);
    }
    lamm_cases::Settings st;
    tmpl_ = rig_.Load(st);
  }

  int RunSerial(Rows& rows) {
    return tmpl_->CLRunList(kItems, s_.data(), D_.data(), 0.73f, rows.out(), rig_.radii(),
                            kPoints, nullptr, nullptr);
  }
  int RunThreads(Rows& rows, int n) {
    iNUMBEROFLAMMTHREADS = n;
    return tmpl_->CLRunMTList(kItems, s_.data(), D_.data(), 0.73f, rows.out(), rig_.radii(),
                              kPoints, nullptr, nullptr);
  }
  std::vector<std::string> ListMessages() {
    std::vector<std::string> m;
    for (const auto& e : ui().LogOf("messagebox"))
      if (e.text.find("in simulation #") != std::string::npos) m.push_back(e.text);
    return m;
  }

  CaseRig rig_;
  std::unique_ptr<CLammIdeal> tmpl_;
  std::vector<double> s_ = std::vector<double>(kItems + 1), D_ = std::vector<double>(kItems + 1);
};

TEST_F(LammListTest, ThreadedRowsAreBitIdenticalToTheSerialRun) {
  Rows serial;
  ASSERT_EQ(RunSerial(serial), 0);
  for (int i = 1; i <= kItems; ++i) EXPECT_TRUE(serial.Written(i)) << i;
  for (int n : {1, 2, 4, 8}) {
    Rows threaded;
    ASSERT_EQ(RunThreads(threaded, n), 0) << n;
    EXPECT_TRUE(threaded.Same(serial)) << n << " workers";
  }
  EXPECT_TRUE(ListMessages().empty());
  EXPECT_FALSE(BKBINTERRUPT);
}

// Inside a fit (its held discretisation, lamm/step_hold.h) the workers run the items on the
// fit's hold as the calling thread does: the rows of the held serial run, which differ from the
// rows of runs on their own discretisation, whatever the number of workers, for one list and for
// several run as one.
TEST_F(LammListTest, ThreadedRowsInAFitAreThoseOfTheHeldSerialRun) {
  Rows free;
  ASSERT_EQ(RunSerial(free), 0);
  ScopedLammHold fit(true);
  Rows held;
  ASSERT_EQ(RunSerial(held), 0);
  EXPECT_FALSE(held.Same(free));
  for (int n : {2, 3, 8}) {
    const long before = ActiveLammHold()->HeldRuns();
    Rows threaded;
    ASSERT_EQ(RunThreads(threaded, n), 0) << n;
    EXPECT_TRUE(threaded.Same(held)) << n << " workers";
    EXPECT_GE(ActiveLammHold()->HeldRuns() - before, kItems) << n << " workers";
  }
  std::vector<LammListParams> lists(2);
  Rows joint;
  for (int j = 0; j < 2; ++j) {
    const int skip = j == 0 ? 0 : 5;
    lists[size_t(j)] = {tmpl_.get(), j == 0 ? 5 : kItems - 5, s_.data() + skip,
                        D_.data() + skip, nullptr, joint.out() + skip, rig_.radii(), kPoints};
  }
  iNUMBEROFLAMMTHREADS = 3;
  ASSERT_EQ(CLRunMTLists(lists), 0);
  EXPECT_TRUE(joint.Same(held));
}

TEST_F(LammListTest, FailingItemStopsTheListWithOneMessage) {
  {  // serial: item 3 has no rows
    Rows rows;
    rows.ptr[3] = nullptr;
    EXPECT_EQ(RunSerial(rows), 4);
    EXPECT_TRUE(rows.Written(1));
    EXPECT_TRUE(rows.Written(2));
    for (int i = 4; i <= kItems; ++i) EXPECT_FALSE(rows.Written(i)) << i;
    EXPECT_EQ(ListMessages(), std::vector<std::string>{"error #4 in simulation #3"});
  }
  ui().ClearLog();
  BKBINTERRUPT = false;
  {  // threaded: items 5 to 8 fail on every worker; one message
    Rows rows;
    for (int i = 5; i <= 8; ++i) rows.ptr[size_t(i)] = nullptr;
    EXPECT_EQ(RunThreads(rows, 4), 4);
    // Which failing item is reached first depends on timing; one message names the lowest.
    const std::vector<std::string> m = ListMessages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].substr(0, 23), "error #4 in simulation ");
    const int item = std::atoi(m[0].c_str() + 24);
    EXPECT_TRUE(item >= 5 && item <= 8) << m[0];
    EXPECT_FALSE(rows.Written(item));
    // The items go out by falling s: those handed out before the failures are finished, none
    // is taken after them.
    for (int i = 9; i <= kItems; ++i) EXPECT_TRUE(rows.Written(i)) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(rows.Written(i)) << i;
    EXPECT_TRUE(BKBINTERRUPT);  // the failure stopped the other workers
  }
}

TEST_F(LammListTest, TwoListsRunAsOneGiveTheRowsOfOneListAndNameAFailureInItsList) {
  // Items 1-5 as one list and 6-12 as another (the same template): the rows of the whole list.
  Rows serial;
  ASSERT_EQ(RunSerial(serial), 0);
  const auto lists = [this](Rows& rows) {
    std::vector<LammListParams> l(2);
    for (int j = 0; j < 2; ++j) {
      const int skip = j == 0 ? 0 : 5;
      l[size_t(j)].tmpl = tmpl_.get();
      l[size_t(j)].n = j == 0 ? 5 : kItems - 5;
      l[size_t(j)].s = s_.data() + skip;
      l[size_t(j)].D = D_.data() + skip;
      l[size_t(j)].out = rows.out() + skip;
      l[size_t(j)].grid = rig_.radii();
      l[size_t(j)].nout = kPoints;
    }
    return l;
  };
  iNUMBEROFLAMMTHREADS = 4;
  Rows joint;
  ASSERT_EQ(CLRunMTLists(lists(joint)), 0);
  EXPECT_TRUE(joint.Same(serial));
  EXPECT_TRUE(ListMessages().empty());
  Rows failing;
  failing.ptr[8] = nullptr;  // item 3 of the second list
  EXPECT_EQ(CLRunMTLists(lists(failing)), 4);
  EXPECT_EQ(ListMessages(), std::vector<std::string>{"error #4 in simulation #3"});
  BKBINTERRUPT = false;
}

TEST_F(LammListTest, InterruptStopsBetweenItemsAndIsReported) {
  for (int n : {0, 1, 4}) {  // 0: serial
    BKBINTERRUPT = true;
    Rows rows;
    EXPECT_EQ(n == 0 ? RunSerial(rows) : RunThreads(rows, n), kLammInterrupted) << n;
    for (int i = 1; i <= kItems; ++i) EXPECT_FALSE(rows.Written(i));
  }
  EXPECT_TRUE(ListMessages().empty());
  // Fewer items than workers: the idle workers end at once.
  BKBINTERRUPT = false;
  Rows rows;
  iNUMBEROFLAMMTHREADS = 8;
  EXPECT_EQ(tmpl_->CLRunMTList(3, s_.data(), D_.data(), 0.73f, rows.out(), rig_.radii(), kPoints,
                               nullptr, nullptr),
            0);
  EXPECT_TRUE(rows.Written(3));
  EXPECT_FALSE(rows.Written(4));
}

}  // namespace
