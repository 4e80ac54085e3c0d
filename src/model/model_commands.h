// The model commands as one table: per command its id, handler, menu presence, model flag, key,
// the kind of selection it runs and the model's settings before and after its default parameters
// are read. The selections, SetDefaultModel and the model menus are driven by it; the window's
// handlers of these commands (shell/model_command_handlers.cpp) run its rows. The family of an
// interacting model and its number of macroscopic species: experiment/model_families.cpp.
#pragma once

#include <string>
#include <span>

#include "model/state.h"

namespace platform {
class AppWindow;
}

// How a command selects its model (the sequences differ between these groups).
enum class Selection {
  Species,          // species analysis and the boundary model
  MassBalance,      // species with mass conservation
  Nonideal,         // single non-ideal species
  Interacting,      // self- and hetero-associations
  Discrete,         // global discrete distribution
  Continuous,       // continuous s distribution
  TwoDimensional,   // the three two-dimensional distributions
  Hybrid,           // hybrid continuous/discrete models
  MultiWavelength,  // multi-wavelength distribution analysis
  Fluorescence      // fluorescence multi-component analysis
};

// Which menus hold the command's item.
enum class MenuPresence { Both, MainOnly, SecondOnly, None };

struct ModelCommand {
  int id;                          // command id (menu item)
  MenuPresence menus;
  bool GlobalModelState::*flag;    // model flag
  int key;                         // model key; 0 for the models without one
  Selection selection;
  void (*before)();                // settings before the default parameters (null: none)
  void (*after)(platform::AppWindow&);  // settings after them (null: none)
};

// All 40 model commands, in the order of the model menu's families.
std::span<const ModelCommand> ModelCommands();
// The entry of a command id, or null.
const ModelCommand* ModelCommandOfId(int id);
// The entry of a model key (5, 6 and 7 all name the multi-wavelength model), or null.
const ModelCommand* ModelCommandOfKey(int key);
// The entry of the selected model, or null.
const ModelCommand* SelectedModelCommand();

// The message that refuses an ITC linkage model for the loaded titrations (census of the
// experiment types); empty when the data suit it or the command is no linkage model. A refusal
// for temperatures that vary names the lowest and the highest.
std::string ItcLinkageRefusal(int id);
