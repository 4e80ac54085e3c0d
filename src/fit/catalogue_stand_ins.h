// What the parameter catalogue and the pre-fit checks take of neighbours: the global titration
// concentration corrections are in the titration state.
#pragma once
#include "itc/state.h"
