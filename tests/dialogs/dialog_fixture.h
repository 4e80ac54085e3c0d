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

// Control ids of the experiment templates.
namespace id {
enum : int {
  extA = 473, extB = 474, VaryextA = 475, VaryextB = 476, active = 457, vbar = 458,
  bufdens = 459, visc = 460, concfac = 461, weights = 462, baseline = 463, RINoise = 464,
  TINoise = 465, VaryMen = 466, VaryBot = 467, men = 469, bot = 470, noise = 471,
  MCnoise = 344, comment = 472, centerpiece = 477, pathlength = 479, redirmenbotCh = 673,
  redirmenbotEdit = 674, redirextACh = 675, redirextAEdit = 676, redirextBCh = 677,
  redirextBEdit = 678, rotor = 689, corrStretchTI = 690, corrStretchMC = 691,
  temperature = 736, SwIso = 737, MwIso = 738, PCIso = 881, GilbertSw = 885, GilbertPop = 886,
  extC = 889, VaryextC = 890, redirextCCh = 891, redirextCEdit = 892, BintoA = 894,
  BintoAC = 896, CintoAB = 900, CtoBSyringe = 163, CtoA = 902, CtoB = 903, BtoA = 904,
  volume = 970, VarySpec1 = 177, VarySpec2 = 178, VarySpec3 = 179, VarySpec4 = 180,
  VarySpec5 = 181, VarySpec6 = 378, Spec1 = 182, Spec2 = 183, Spec3 = 184, Spec4 = 185,
  Spec5 = 186, Spec6 = 379, RedirSpec1Ch = 187, RedirSpec1Edit = 192, RedirSpec7Ch = 486,
  RedirSpec7Edit = 488,
};
}  // namespace id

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
    FreeExperimentArray();
    VelcaroTest::TearDown();
  }


 public:
  // A bare record of a type in slot s (numbered s).
  static CExperiment* Put(int s, EXPERIMENTTYPE type, DATATYPE data = ABSORBANCE) {
    auto* x = new CExperiment();
    x->ExperimentType = type;
    x->DataType = data;
    x->bIsActive = x->bShowExperiment = true;
    x->iExperimentNumber = s;
    ppAllExperiments[s] = x;
    return x;
  }

 protected:
  // Runs the experiment dialog of slot s with these entries and OK.
  void Edit(int s, const std::vector<std::pair<int, std::string>>& fields) {
    AnswerDialog(fields);
    window->CmModifyExperiment(s);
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
