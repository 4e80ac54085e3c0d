// The slide of a released line: the pointer's recent path, the velocity at the release, the
// decelerating path with its bounces at the limits of the line, and its animation.
#pragma once
#include <cstdint>

#include "platform/types.h"

// Records a pointer position with the platform's millisecond wall clock; AddMouseTimeAt takes
// the clock reading from the caller. Nothing while bDontMoveMouse.
void AddMouseTime(platform::Point& p);
void AddMouseTimeAt(const platform::Point& p, std::int64_t ms);
// Forgets the recorded path (nothing while bDontMoveMouse).
void ResetMouseTime();
// The x velocity at the last sample, pixels per second, from a least-squares parabola through
// the samples; 0 with fewer than two samples, after a rest of more than 0.3 s, for samples that
// share one time, or when the estimate is not finite. Two samples give the straight slope.
float MouseXVelocity();
// The path from start with the release velocity between the pixel limits left and right: new
// 1-based arrays of positions and step times (s) that the caller frees with free_ivector and
// free_vector, and their length. False (null arrays, count 0) when there is no slide.
bool CalculateMouseTrajectory(int** positions, float** times, int* count, int left, int right,
                              int start);
