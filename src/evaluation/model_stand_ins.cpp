// STAND-IN for the model predicate the component map asks; the model selection replaces it
// with its own definition and deletes it here. No interacting model can be selected yet.
#include "evaluation/model_links.h"

bool IsInteractingSystem() { return false; }
