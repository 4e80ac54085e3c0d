// The tables of findings that the tests of odd requests keep: one row a finding, each row run in
// a fresh program (its state reset, the window started again on the same program folder, the
// log emptied), and the message boxes a row counts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/headless.h"
#include "shell/script_driver.h"
#include "support/window_test.h"

namespace testing_support {

// The rows of a tab-separated table, each a list of numbers; a cell that is no number (or not
// finite) makes the row empty.
inline std::vector<std::vector<double>> Rows(const std::string& table) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<double> row;
    std::istringstream cells(line);
    std::string cell;
    bool ok = true;
    while (std::getline(cells, cell, '\t')) {
      char* end = nullptr;
      const double v = std::strtod(cell.c_str(), &end);
      ok = ok && end != cell.c_str() && *end == '\0' && std::isfinite(v);
      row.push_back(v);
    }
    rows.push_back(ok ? row : std::vector<double>{});
  }
  return rows;
}

class FindingsTest : public WindowTest {
 public:
  using WindowTest::home;
  using WindowTest::Restart;
  using WindowTest::window;
  using VelcaroTest::ui;

  // Runs a script; its failure (a line that cannot be done) is the row's failure.
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // The message boxes whose text holds `part`.
  size_t BoxesWith(const std::string& part) {
    const auto boxes = ui().LogOf("messagebox");
    return size_t(std::count_if(boxes.begin(), boxes.end(), [&](const platform::LogEntry& e) {
      return e.text.find(part) != std::string::npos;
    }));
  }

  // A finding: what was found, and the check that it is mended.
  template <class Test>
  struct Finding {
    const char* what;
    std::function<void(Test&)> check;
  };
  // Each row in a fresh program; `after` (when given) ends each row.
  template <class Test>
  void CheckEach(std::type_identity_t<Test>& self, const std::vector<Finding<Test>>& rows,
                 const std::function<void()>& after = {}) {
    for (const Finding<Test>& f : rows) {
      SCOPED_TRACE(f.what);
      ResetState();
      Start();
      ui().ClearLog();
      f.check(self);
      if (after) after();
    }
  }
};

}  // namespace testing_support
