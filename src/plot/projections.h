// Projections of a scattered z(x, y) onto the axes: the largest z at each distinct x and at each
// distinct y. All arrays are 1-based with n2d entries.
#pragma once

bool MakeProjections(int n2d, const float* p2dx, const float* p2dy, const float* p2dz, int* nxp,
                     float* xpx, float* xpy, int* nyp, float* ypx, float* ypy);
