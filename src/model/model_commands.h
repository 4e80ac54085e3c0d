// The model commands as one table: per command its id, model flag, key, interacting-system
// family with its number of macroscopic species, and how the selection runs. The selections,
// SetDefaultModel, the predicates, the model menus and the response table are driven by it.
#pragma once
#include <span>

#include "model/state.h"

class TXLAWindow;

// The family of interacting system a model belongs to (the predicates' classes).
enum class ModelFamily { NotInteracting, OneComponent, TwoComponent, ThreeComponent };

struct ModelCommand {
  int id;                          // command id (menu item)
  bool GlobalModelState::*flag;    // model flag
  int key;                         // model key; 0 for the models without one
  ModelFamily family;
  int species;                     // macroscopic species of an interacting model (else 0)
};

// All 40 model commands, in the order of the model menu's families.
std::span<const ModelCommand> ModelCommands();
// The entry of a command id, or null.
const ModelCommand* ModelCommandOfId(int id);
