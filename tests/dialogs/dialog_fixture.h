// Fixture of the parameter-dialog tests: a fresh program directory, a bare main window and an
// experiment set the tests fill by hand.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "support/testing.h"

class DialogTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    VELCAROPATH = home.path().string() + "/";
    InitializeDirectories();
    AllocateExperimentArray();
    window = std::make_unique<TXLAWindow>();
    pMainWindow = window.get();
  }
  void TearDown() override {
    window.reset();
    RemoveAllData();
    delete[] ppAllExperiments;
    ppAllExperiments = nullptr;
    VelcaroTest::TearDown();
  }

  using A = platform::ScriptedAnswer;
  void AnswerDialog(const std::vector<std::pair<int, std::string>>& fields) {
    ui().PushAnswer(A::DialogInput(fields));
  }
  void AnswerCancel() { ui().PushAnswer(A::Button(A::Cancel)); }
  void AnswerYes() { ui().PushAnswer(A::Button(A::Yes)); }
  void AnswerNo() { ui().PushAnswer(A::Button(A::No)); }
  void AnswerText(const std::string& t) { ui().PushAnswer(A::WithText(t)); }
  // Texts of the message boxes shown so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox")) out.push_back(e.text);
    return out;
  }

  testing_support::TempDir home;
  std::unique_ptr<TXLAWindow> window;
};
