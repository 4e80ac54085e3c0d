// Random drawing orders: permutations of point numbers, built once and then partly reshuffled,
// so that dense colour-coded scatters show no drawing-order bias.
#pragma once

// Fills iorder[1 .. imax]: the identity below imin, then random numbers of imin .. imax until
// floor(imax * fractionrand) positions are taken (or 10 * (imax - imin) attempts ran out), then
// the numbers left in ascending order. False (iorder untouched) for a null array, imin < 1 or
// imax < imin; false after resetting iorder[imin .. imax] to the identity when the fill did not
// complete.
bool DiscreteRandomOrderArray(int* iorder, int imin, int imax, float fractionrand);
// Swaps floor(imax * fractionrand) random pairs within iorder[imin .. imax].
bool DiscreteRandomOrderArrayShuffle(int* iorder, int imin, int imax, float fractionrand);
