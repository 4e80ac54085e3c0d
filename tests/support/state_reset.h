// The frame of the reset tables: each row writes through program-wide names, calls its
// subsystem's reset and checks that the state again equals the snapshot a fresh process had.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testing_support {

struct ResetRow {
  const char* name;
  std::function<void()> write;  // through the program-wide names
  std::function<void()> reset;
  std::function<bool()> fresh = {};  // the state equals its start snapshot (empty: the table's)
};

// For every row: the write must reach the state (fresh turns false) and the reset must restore
// it (fresh turns true again). fresh is the check of rows that name none.
inline void ExpectResetsRestoreStart(const std::vector<ResetRow>& rows,
                                     const std::function<bool()>& fresh = {}) {
  for (const ResetRow& row : rows) {
    const std::function<bool()>& isFresh = row.fresh ? row.fresh : fresh;
    ASSERT_TRUE(isFresh()) << row.name << ": not fresh before the write";
    row.write();
    EXPECT_FALSE(isFresh()) << row.name << ": the write does not reach the state";
    row.reset();
    EXPECT_TRUE(isFresh()) << row.name << ": the reset does not restore the start values";
  }
}

// The check that the one instance of a state equals its snapshot.
template <class State>
std::function<bool()> EqualsSnapshot(State& (*instance)(), const State& snapshot) {
  return [instance, &snapshot] { return instance() == snapshot; };
}

}  // namespace testing_support
