// The speciation engine: free and complexed concentrations of every interaction model from
// totals and association constants, under plain mass action or averaged over a
// sedimentation-equilibrium cell, with the root finder and the cell average they share.
#pragma once
#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/dimerizing_hetero.h"
#include "massaction/multisite.h"
#include "massaction/nonideal_self_association.h"
#include "massaction/root_finder.h"
#include "massaction/self_association.h"
#include "massaction/state.h"
#include "massaction/ternary_abc.h"
#include "massaction/ternary_two_b_sites.h"
#include "massaction/two_site_competition.h"
