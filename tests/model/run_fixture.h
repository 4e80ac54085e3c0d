// Fixture of the run and fit command tests: the experiment-set fixture with recording doubles in
// place of the evaluation, the threaded kinetics, the optimiser and the concentration command.
// Each double records what it saw at the moment it was called.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "model/run_dispatch.h"
#include "model/set_fixture.h"
#include "numeric/state.h"
#include "plot/winplot.h"
#include "platform/headless.h"

struct Seen {
  std::string what;         // "evaluate", "threaded", "fit", "initialize"
  std::vector<int> active;  // active slots at that moment
  bool simulationOutput = false, interrupt = false, stopAtInterrupt = false, kcdeps = false;
  platform::CursorShape cursor = platform::CursorShape::Arrow;
};

class RunTest : public SetTest {
 protected:
  void SetUp() override {
    SetTest::SetUp();
    pMainWindow = window.get();
    seen().clear();
    threaded() = false;
    RunFitEntries& e = TheRunFitEntries();
    e.evaluateActive = [](platform::AppWindow*, bool stop) { Record("evaluate", stop); };
    e.canRunThreadedKinetics = [] { return threaded(); };
    e.runThreadedKinetics = [](platform::AppWindow*) { Record("threaded", false); };
    e.optimize = [](platform::AppWindow*) {
      Record("fit", false);
      return true;
    };
    e.initializeConcentrations = [](platform::AppWindow*) {
      Record("initialize", false);
      bParamsInitialized = true;
    };
  }
  void TearDown() override {
    ResetRunFitEntries();
    SetTest::TearDown();
  }

  static std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
  }
  static bool& threaded() {
    static bool t = false;
    return t;
  }
  static void Record(const char* what, bool stop) {
    Seen s;
    s.what = what;
    for (int k = 1; k <= iMaxExp; ++k)
      if (CExperiment* x = ExperimentInSlot(k); x && x->bIsActive) s.active.push_back(k);
    s.simulationOutput = bSimulationOutput;
    s.interrupt = BKBINTERRUPT;
    s.stopAtInterrupt = stop;
    s.kcdeps = bFitkcdepsSelfAssoc;
    s.cursor = static_cast<platform::HeadlessBackend&>(platform::GetBackend()).Cursor();
    seen().push_back(s);
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const Seen& s : seen()) out.push_back(s.what);
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const platform::LogEntry& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const platform::LogEntry& e : ui().LogOf("prompt")) out.push_back(e.text);
    return out;
  }
  using A = platform::ScriptedAnswer;
  void AnswerText(const std::string& t) { ui().PushAnswer(A::WithText(t)); }
  void AnswerCancel() { ui().PushAnswer(A::Button(A::Cancel)); }
  void AnswerYes() { ui().PushAnswer(A::Button(A::Yes)); }
  void AnswerNo() { ui().PushAnswer(A::Button(A::No)); }

  // True when run() rebuilt the plot's picture (the old one is kept alive meanwhile, so a new
  // picture cannot take its address).
  template <class Fn>
  static bool Rebuilt(CWINPlot* plot, Fn run) {
    std::unique_ptr<platform::Metafile> old(plot->OwnMetaFile ? plot->GetHMetaFile() : nullptr);
    plot->OwnMetaFile = false;
    const platform::MetafileHandle before = plot->GetHMetaFile();
    run();
    return plot->GetHMetaFile() != before;
  }
};
