// The mass-action calculator (command 955) and the species population calculators (command 550
// and its three-component sister, which serves only the concentration explorers). Each works on
// the caller's speciation context: plain mass action (bMCForIsotherm) is set there while it runs
// and cleared on every exit.
#pragma once
#include <string>
#include <vector>

struct MassActionContext;
struct SpeciesModel;
struct ModelSpecies;
namespace platform {
class AppWindow;
}

// Asks for the totals of the current model's components (uM), solves it and shows the free and
// complexed concentrations in one message box. Nothing for a model outside the calculator.
void MassActionLawCommand(platform::AppWindow* window, MassActionContext& ctx);
// The text of that message box for molar totals tot and the solver's molar concentrations.
std::string MassActionLawText(const SpeciesModel& m, const std::vector<ModelSpecies>& species,
                              const double* tot, const std::vector<double>& conc);

// Menu mode: asks for the concentration range (or trajectory), then shows the species population
// plot and writes its tables. Piggy-back mode (bPiggyBackForNamesAndPercentOnly with usable
// inputs): replaces the piggy-back result with the names and fractions of the input points.
void SpeciesRelPopCommand(platform::AppWindow* window, MassActionContext& ctx);
// The three-component sister: piggy-back mode only (otherwise nothing happens).
void SpeciesRelPop3Command(platform::AppWindow* window, MassActionContext& ctx);
