// Loading concentrations of interacting systems and their links between experiments: the prompt
// sequence for one experiment, and the texts and colours of the on-screen concentration buttons
// whose click and drag actions (ConcLinkAction) set the same state.
// Concentrations are entered in micromolar and held in molar; the molar ratio B/A unscaled.
#pragma once
#include <string>

#include "platform/types.h"

class CExperiment;
class CScreenButton;
namespace platform {
class AppWindow;
}

// The prompts of experiment xp: links of A, B, C and the loading concentrations it keeps.
void InitializeSedEqABC(platform::AppWindow* window, int xp);
// The same for every experiment of the set, in slot order.
void InitializeSedEqABCAll(platform::AppWindow* window);

// Component A, B, C as 1, 2, 3.
// The button text of component c of experiment xp: its own value or the experiment it uses.
std::string ConcButtonText(int c, int xp);
// Background of a button in its on state: own value, or linked.
constexpr platform::Color kOwnConcentrationColor = platform::Rgb(250, 230, 230);
constexpr platform::Color kLinkedConcentrationColor = platform::Rgb(230, 230, 230);
// Relabels, colours, records and plays the button of component c of experiment xp (when it
// exists).
void RelabelConcButton(platform::AppWindow* window, int c, int xp);
// The action of a release over the button of component c of experiment xp, the drag having
// started on the button `clicked` (ConcLinkAEvLAction and its kin).
void ConcLinkAction(platform::AppWindow* window, int c, int xp, int clicked);
