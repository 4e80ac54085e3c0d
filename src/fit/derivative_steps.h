// Derivative steps of Marquardt-Levenberg: each parameter is displaced by the relative amount
// (MLDIFFFACT - 1) times a multiplier chosen by its kind (5, 10, 50 or 100); a value that comes
// out exactly 0 is displaced to MLDIFFNONZERO times the multiplier instead.
#pragma once

// Multiplier of a parameter kind that names none of its own.
constexpr double kDefaultStepMultiplier = 10;

// The displaced value of one parameter.
double DisplacedValue(double value, double multiplier);

// MLDPARAMS[k] = displaced value of pPoints[k] for k = 1 .. min(nmaxdim, floating parameters),
// with the multipliers of the active problem; nothing with a null vector or no work space.
void MakeMLDPARAMS(int nmaxdim, double* pPoints);
