// The model's own fit problem: the floating parameters of the current model and experiments,
// the evaluation of every active experiment, and the window's repaint, parameter texts and
// progress line.
#pragma once
#include "fit/fit_problem.h"

FitProblem& TheModelFitProblem();
