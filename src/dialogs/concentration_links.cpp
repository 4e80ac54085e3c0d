/*
 * Gives each experiment, for components A, B and C, either a concentration of its own or a link to
 * the experiment whose value it shares. An entry in a link vector that equals the experiment's own
 * number means an own value. InitializeSedEqABC works through prompts, or hands over to the
 * on-screen buttons; ConcLinkAction completes a press and release on those buttons. Both paths
 * show micromolar and store molar. A button action that succeeds ends by clearing the pending
 * press and then relabelling the button from the stored link and value.
 */
#include "dialogs/concentration_links.h"

#include <vector>

#include "dialogs/xp_run.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "platform/app_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kCaption = "INITIALIZE CONCENTRATIONS";
constexpr float kLinkMicromolar = 1000000.0f;  // shown per stored molar
constexpr double kToMolar = 1e-06;

// Per component: its link vector, the prompts of its own value and the button text.
struct Component {
  // A reference, so a change made through a temporary Component reaches the global link vector.
  std::vector<int>& links;
  const char* freePrompt;   // equilibrium without mass conservation, per data file
  const char* totalPrompt;  // a total loading concentration
  const char* buttonPrompt; // the prompt of a click on its button
  const char* buttonText;
};
Component ComponentOf(int c) {
  switch (c) {
    case 1:
      return {iLINKCONCSA, "free ca(at rb in uM) in exp %d, file %s:",
              "total ca loaded [uM] in experiment %d:", "total ca loaded [uM] in experiment %d:",
              " cA=%.2f uM "};
    case 2:
      return {iLINKCONCSB, "free cb(at rb in uM) in exp %d, file %s:",
              "total cb loaded [uM] in experiment %d:", "total cb loaded [uM] in experiment %d:",
              " cB=%.2f uM "};
    default:
      return {iLINKCONCSC, "free c(at rb in uM) in exp %d, file %s:",
              "total c loaded [uM] in experiment %d:", "total cc loaded [uM] in experiment %d:",
              " cC=%.2f uM "};
  }
}
constexpr const char* kRatioPrompt = "molar ratio of total cb/ca in experiment %d:";
constexpr const char* kRatioButtonPrompt = "total cb/ca molar loading ratio in experiment %d:";
constexpr const char* kRatioButtonText = " cB/cA=%.2f ";
constexpr const char* kLinkedButtonText = " as in  #%d ";

bool IsSedimentationKind(EXPERIMENTTYPE t) {
  return t == MULTISEDEQ || t == SEDEQUILIBRIUM || t == SEDVELOCITY || t == DLS;
}
bool IsIsothermKind(EXPERIMENTTYPE t) {
  return t == ITC || t == ISOTHERM || t == SPRSOLCOMP || t == FLUORESCENCEBIND ||
         t == ANISOTROPY || t == SURFBIND;
}

// One micromolar value into a molar entry; false on Cancel (the entry kept).
bool AskMicromolar(platform::AppWindow* window, float* entry, const std::string& prompt) {
  // The stored value is offered as the default: 5e-06 is shown as 5, and an entry of 7.5 is stored
  // as 7.5e-06. The entry is written only after the prompt is accepted.
  float v = *entry * kLinkMicromolar;
  if (!GetPositiveFloat(window, &v, v, true, prompt.c_str(), kCaption)) return false;
  *entry = float(v * kToMolar);
  return true;
}

// The ratio has no unit and is stored unscaled in element 1. A missing ratio array returns false
// just as Cancel does, so the caller cannot tell them apart.
bool AskRatio(platform::AppWindow* window, CExperiment& x, const char* prompt, int xp) {
  if (!x.ABCMolarRatios) return false;
  float v = x.ABCMolarRatios[1];
  if (!GetPositiveFloat(window, &v, v, true, PrintfText(prompt, xp).c_str(), kCaption))
    return false;
  x.ABCMolarRatios[1] = v;
  return true;
}

void Notice(platform::AppWindow* window, const char* text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, window);
}

// The link prompt of one component.
void AskLink(platform::AppWindow* window, int xp, std::vector<int>& links, const char* question) {
  // With a single experiment in slot 1 there is nothing else to link to, so it is set to its own
  // value without a question.
  if (GetNExpAllocated() == 1 && xp == 1) {
    SetLinkEntry(links, 1, 1);
    return;
  }
  const int current = LinkEntry(links, xp);
  float v = float(current);
  if (!GetPositiveFloat(window, &v, v, true, PrintfText(question, xp).c_str(), kCaption)) return;
  const int k = FloorToInt(double(v));
  // A number without an experiment falls back to the experiment's own, and OwnsComponent then
  // makes the caller go on to ask for a value.
  if (!ExperimentInSlot(k)) {
    Notice(window, "invalid redirection (will be ignored)", "ERROR");
    SetLinkEntry(links, xp, xp);
  } else {
    SetLinkEntry(links, xp, k);
  }
  // The file counts matter only without mass conservation, where MULTISEDEQ concentrations are
  // kept per data file and a link pairs the files by their position.
  if (bSedEqMassConservation) return;
  const int target = LinkEntry(links, xp);
  const CExperiment* a = ExperimentInSlot(xp);
  const CExperiment* b = ExperimentInSlot(target);
  if (!a || !b || (a->ExperimentType != MULTISEDEQ && b->ExperimentType != MULTISEDEQ)) return;
  // Reached when at least one side is MULTISEDEQ. Linking a set of 3 files to one of 5 is refused
  // and the link is reset to xp. A self-link has equal counts and passes without a notice.
  if (a->NFILES == b->NFILES) {
    if (target != xp)
      Notice(window, "redirection between MULTISEDEQ: make sure that files are loaded in the same order",
             "ATTENTION");
  } else {
    Notice(window,
           "invalid redirection for MULTISEDEQ sets without mass conservation \n(redirection will be "
           "ignored)",
           "ERROR");
    SetLinkEntry(links, xp, xp);
  }
}

// The loading concentration(s) of component c that experiment xp keeps; withRatio: B may be
// asked as the molar ratio.
void AskConcentration(platform::AppWindow* window, int xp, int c, bool withRatio) {
  // The slot must be occupied, as the pointer is not tested here; InitializeSedEqABC checks it
  // beforehand.
  CExperiment& x = *ExperimentInSlot(xp);
  const Component k = ComponentOf(c);
  // Decides where the value lives: one row per data file, or a single set for the whole
  // experiment. Velocity and DLS experiments use the single set even without mass conservation.
  const bool perFile =
      !bSedEqMassConservation && x.ExperimentType != SEDVELOCITY && x.ExperimentType != DLS;
  if (perFile) {
    for (int i = 1; i <= x.NFILES; ++i) {
      if (!x.ppMultiLocalConcentrations || !x.ppMultiLocalConcentrations[i]) continue;
      const char* file = x.ppDataFileNames && x.ppDataFileNames[i] ? x.ppDataFileNames[i] : "";
      // The result is not used, so Cancel keeps this file's value and the questions go on with the
      // next file. The row is indexed by file and then by component, both from 1.
      AskMicromolar(window, &x.ppMultiLocalConcentrations[i][c],
                    PrintfText(k.freePrompt, xp, file));
    }
    return;
  }
  if (c == 2 && withRatio && bConcBMolarRatio) {
    AskRatio(window, x, kRatioPrompt, xp);
    return;
  }
  if (x.pLocalConcentrations)
    AskMicromolar(window, &x.pLocalConcentrations[c], PrintfText(k.totalPrompt, xp));
}

bool OwnsComponent(int c, int xp) { return LinkEntry(ComponentOf(c).links, xp) == xp; }

bool IsSelfAssociation() {
  return bHomoNAssoc || bMonoDimerTetramer || bConfChangeKin || bMonoMmerNmer ||
         bMonoTetraOctamer || bMonoDimer || bMonoTrimer;
}

// Null when the component's table is not built or xp lies outside 1 to iMaxExp, which keeps the
// table access within its bounds.
CScreenButton* ConcButton(int c, int xp) {
  CScreenButton** table = c == 1 ? ppConcAButtons : c == 2 ? ppConcBButtons : ppConcCButtons;
  return table && xp >= 1 && xp <= iMaxExp ? table[xp] : nullptr;
}


}  // namespace

void ConcLinkAction(platform::AppWindow* window, int c, int xp, int clicked) {
  CommandWindow* commands = Commands(window);
  CExperiment* x = ExperimentInSlot(xp);
  const Component k = ComponentOf(c);
  if (!x) return;
  if (!ExperimentInSlot(clicked)) {  // no press is pending
    commands->ConcLinkCancelEv();
    return;
  }
  int relabel = xp;
  // Press and release on the same experiment is a plain click: the link is undone and the
  // experiment's own value is asked for.
  if (xp == clicked) {
    SetLinkEntry(k.links, xp, xp);
    if (c == 2 && bConcBMolarRatio) {
      if (!AskRatio(window, *x, kRatioButtonPrompt, xp)) {
        commands->ConcLinkCancelEv();
        return;
      }
    } else if (x->pLocalConcentrations &&
               !AskMicromolar(window, &x->pLocalConcentrations[c],
                              PrintfText(k.buttonPrompt, xp)) &&
               c != 2) {
      commands->ConcLinkCancelEv();
      return;
    }
  } else {
    // The direction of the drag does not matter. The higher number is linked to the lower one if
    // that has its own value: a press on 5 and a release on 2 link 5 to 2.
    const int lo = std::min(xp, clicked), hi = std::max(xp, clicked);
    if (LinkEntry(k.links, lo) == lo) {
      SetLinkEntry(k.links, hi, lo);
      relabel = hi;
    } else if (LinkEntry(k.links, hi) == hi) {
      // Used when the lower one is itself linked. If 2 already points to 1 and 5 has its own
      // value, 2 is linked to 5. When both are linked the drag is refused, so at this moment the
      // target holds a value.
      SetLinkEntry(k.links, lo, hi);
      relabel = lo;
    } else {
      Notice(window, "invalid redirection", "ERROR");
      commands->ConcLinkCancelEv();
      return;
    }
  }
  commands->ConcLinkCancelEv();
  RelabelConcButton(window, c, relabel);
}

std::string ConcButtonText(int c, int xp) {
  const Component k = ComponentOf(c);
  // The link is looked at first, so a linked button names its source and no concentration is read.
  // Without a link, an empty slot gives an empty text and a missing array shows 0.
  const int link = LinkEntry(k.links, xp);
  if (link != xp) return PrintfText(kLinkedButtonText, link);
  const CExperiment* x = ExperimentInSlot(xp);
  if (!x) return "";
  if (c == 2 && bConcBMolarRatio)
    return PrintfText(kRatioButtonText, x->ABCMolarRatios ? double(x->ABCMolarRatios[1]) : 0.0);
  const float molar = x->pLocalConcentrations ? x->pLocalConcentrations[c] : 0.0f;
  // 2.5e-06 stored for A gives " cA=2.50 uM ".
  return PrintfText(k.buttonText, double(molar * kLinkMicromolar));
}

void RelabelConcButton(platform::AppWindow* window, int c, int xp) {
  CScreenButton* b = ConcButton(c, xp);
  // Nothing to do while the buttons are not shown, so callers need not check for it.
  if (!b) return;
  const std::string text = ConcButtonText(c, xp);
  b->SetButtonText(text.c_str(), int(text.size()), text.c_str(), int(text.size()));
  // Text, colours and state are set before the button's picture is made and then played into the
  // window; a change after that would not be in the picture.
  b->ButtonBackgroundColorON = OwnsComponent(c, xp) ? kOwnConcentrationColor
                                                    : kLinkedConcentrationColor;
  b->MakeTextBold();
  b->bonstate = true;
  b->DrawScreenButtonMetaFile();
  b->PlayButton(window);
}

void InitializeSedEqABC(platform::AppWindow* window, int xp) {
  platform::Beep(platform::BeepKind::Default);
  CExperiment* x = ExperimentInSlot(xp);
  if (!x) return;
  const EXPERIMENTTYPE t = x->ExperimentType;
  // Hands over to the buttons when they are preferred and not yet shown, and asks nothing itself.
  // Once they are shown, a call goes on to the prompts below.
  if ((bSedEqMassConservation || bXpContainSVEL || bXpContainDLS) && IsSedimentationKind(t) &&
      !bShowConcLinkButtons && bAlwaysConcLinkButtonEntry) {
    Commands(window)->CmShowConcLinkButtons();
    return;
  }
  if (IsIsothermKind(t)) {
    // Isotherm kinds take no concentrations here; all three components are just set back to the
    // experiment's own.
    for (int c = 1; c <= 3; ++c) SetLinkEntry(ComponentOf(c).links, xp, xp);
    return;
  }
  if (!IsSedimentationKind(t)) return;

  const bool two = IsTwoComponentInteractingSystem();
  const bool three = IsThreeComponentInteractingSystem();
  // Neither a two- nor a three-component model: the link of A alone decides for the whole
  // experiment, and a linked one is asked for no values.
  if (!two && !three) {
    AskLink(window, xp, iLINKCONCSA, "concs of exp #%d linked to exp #");
    if (!OwnsComponent(1, xp)) return;
    const bool perFile = !bSedEqMassConservation && t != SEDVELOCITY && t != DLS;
    if (perFile) {
      for (int i = 1; i <= x->NFILES; ++i) {
        if (!x->ppMultiLocalConcentrations || !x->ppMultiLocalConcentrations[i]) continue;
        const char* file = x->ppDataFileNames && x->ppDataFileNames[i] ? x->ppDataFileNames[i] : "";
        for (int c = 1; c <= (IsSelfAssociation() ? 1 : 2); ++c)
          AskMicromolar(window, &x->ppMultiLocalConcentrations[i][c],
                        PrintfText(ComponentOf(c).freePrompt, xp, file));
      }
    } else {
      AskConcentration(window, xp, 1, false);
      // Self-association and the single-species model have one total concentration; the other
      // models also give one for component 2.
      if (!IsSelfAssociation() && !bIASingleSpec) AskConcentration(window, xp, 2, false);
    }
    return;
  }
  AskLink(window, xp, iLINKCONCSA, "conc A of exp #%d linked to exp #");
  // Asked after the link, since AskLink may refuse the number and leave the experiment with its
  // own value.
  if (OwnsComponent(1, xp)) AskConcentration(window, xp, 1, true);
  AskLink(window, xp, iLINKCONCSB,
          bConcBMolarRatio ? "molar ratio B/A of exp #%d linked to exp #"
                           : "conc B of exp #%d linked to exp #");
  if (OwnsComponent(2, xp)) AskConcentration(window, xp, 2, true);
  if (two) {
    // A two-component model does not ask about C, so its entry is reset and a link left from a
    // three-component model cannot remain.
    SetLinkEntry(iLINKCONCSC, xp, xp);
    return;
  }
  AskLink(window, xp, iLINKCONCSC, "conc C of exp #%d linked to exp #");
  if (OwnsComponent(3, xp)) AskConcentration(window, xp, 3, true);
}

// No command or handler reaches it: InitializeSedEqABC for every experiment.
void InitializeSedEqABCAll(platform::AppWindow* window) {
  for (int s = 1; s <= iMaxExp; ++s) {
    // Occupied slots need not be consecutive, so the loop passes over gaps and goes on to iMaxExp.
    if (!ExperimentInSlot(s)) continue;
    platform::Beep(platform::BeepKind::Default);
    InitializeSedEqABC(window, s);
  }
}
