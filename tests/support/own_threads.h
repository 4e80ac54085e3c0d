// A runner for the row loops' threads in tests: each body on a thread of its own.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "numeric/row_tasks.h"

namespace testing_support {

inline const RunThreads kOwnThreads = [](int n, const std::function<void(int)>& body) {
  std::vector<std::thread> threads;
  for (int t = 1; t <= n; ++t) threads.emplace_back(body, t);
  for (std::thread& t : threads) t.join();
};

}  // namespace testing_support
