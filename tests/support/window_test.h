// Fixture of the tests that start the main window: a fresh program folder, the start-up of the
// window, and a second run in the same folder.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/state.h"
#include "numeric/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/testing.h"

namespace testing_support {

class WindowTest : public VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
  }
  void TearDown() override {
    window.reset();
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }
  // The program's start-up: the main window with its data, then SetupWindow.
  TXLAWindow& Start() {
    window = std::make_unique<TXLAWindow>(nullptr, "VELCARO Analysis");
    pMainWindow = window.get();
    window->SetupWindow();
    return *window;
  }
  // All program-wide state afresh, in the same program folder.
  void ResetState() {
    window.reset();
    FreeExperimentArray();
    ResetAllState();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
  }
  // A second run in the same program folder.
  TXLAWindow& Restart() {
    ResetState();
    return Start();
  }
  std::string Home(const std::string& name) const { return home.File(name); }

  TempDir home;
  std::unique_ptr<TXLAWindow> window;
};

// The main window started before each test, and scripts run on it: a script that fails (a line
// that cannot be done) fails the test.
class ScriptWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    w = &Start();
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*w, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  TXLAWindow* w = nullptr;
};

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

// A row of a table test of findings: what was found, and the check of its mend.
template <class Test>
struct Finding {
  const char* what;
  std::function<void(Test&)> check;
};

// The table tests of findings: scripts run on the main window (a failed script fails the row),
// and the message boxes and refused dialog answers they leave in the log.
class FindingsWindowTest : public WindowTest {
 public:
  // Each row's check on a fresh start: all state reset, the window started, the log empty; the
  // memory budget a row set is dropped after it, then `after` runs.
  template <class Test>
  void CheckEach(const std::vector<Finding<Test>>& findings,
                 const std::function<void()>& after = {}) {
    for (const Finding<Test>& f : findings) {
      SCOPED_TRACE(f.what);
      ResetState();
      Start();
      ui().ClearLog();
      f.check(static_cast<Test&>(*this));
      MemoryBudgetOverride = 0;
      if (after) after();
    }
  }
  void Run(const std::string& script) {
    const ScriptResult r = RunScriptText(*window, script);
    ASSERT_TRUE(r.ok) << r.error;
  }
  std::vector<platform::LogEntry> Boxes() { return ui().LogOf("messagebox"); }
  // Message boxes whose text holds `part`.
  size_t BoxesWith(const std::string& part) {
    const auto boxes = Boxes();
    return size_t(std::count_if(boxes.begin(), boxes.end(), [&](const platform::LogEntry& e) {
      return e.text.find(part) != std::string::npos;
    }));
  }
  // The distribution table (Copy ▸ distribution, 274) as the clipboard holds it afterwards;
  // `answers` for its questions first. Empty when nothing was copied.
  std::string Table(const std::string& answers = "") {
    platform::Headless()->SetClipboardText("");
    Run(answers + "command 274\n");
    return platform::Headless()->ClipboardText();
  }
  // The dialog answers refused by their OK check.
  size_t Rejected() {
    const auto d = ui().LogOf("dialog");
    return size_t(std::count_if(d.begin(), d.end(),
                                [](const platform::LogEntry& e) { return e.answer == "rejected"; }));
  }
};

}  // namespace testing_support
