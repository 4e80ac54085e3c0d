// Small routines on 1-based arrays: quicksorts with companion arrays, an index sort,
// 2 x 2 and 3 x 3 determinants, float maximum and minimum.
#pragma once

// Sorts arr[1..n] ascending and applies the same rearrangement to brr[1..n].
void sort2(unsigned long n, float arr[], float brr[]);
// Fills indx[1..n] so that arr[indx[1]] <= arr[indx[2]] <= ...; arr is unchanged.
void indexx(unsigned long n, float arr[], unsigned long indx[]);
// Sorts ra[1..n] ascending and rearranges rb and rc alike.
void sort3(unsigned long n, float ra[], float rb[], float rc[]);

float det2(float** a);
float det3(float** a);

inline float FMAX(float a, float b) { return a > b ? a : b; }
inline float FMIN(float a, float b) { return a >= b ? b : a; }
