// The clipboard table writers: each builds a block of text (values separated by a tab, every row
// ended by a line feed alone, numbers as an output stream writes a float in the C locale: six
// significant digits, 0.0001, 1e-05, 123457, 1.23457e+08) and hands it to the clipboard. All
// arrays are 1-based; left and right are inclusive point indices.
//
// A series shorter than the longest is filled with one 0 per column. The mask (1 = point used)
// covers mask[1..maskLength]; a row whose index lies past its end counts as used. A null mask
// keeps every row. The text is sized to what is written (never cut at 20 bytes per number).
#pragma once
#include <string>

// Per series k: X, Y; rows up to the longest right[k] - left[k] + 1.
std::string MultiXTableText(float** ppX, float** ppY, const int* left, const int* right,
                            int nsets);
// The same with one left and one right limit for every series.
std::string MultiXTableText(float** ppX, float** ppY, int left, int right, int nsets);
// Per series: X, Y, Z with one left limit and a right limit per series; masked rows skipped.
std::string MultiXY1TableText(float** ppX, float** ppY, float** ppZ, int left, const int* right,
                              int nsets, const int* mask, int maskLength);
// Per series: A, B, C, Z with one left limit; masked rows skipped.
std::string MultiXYZ1TableText(float** ppA, float** ppB, float** ppC, float** ppZ, int left,
                               const int* right, int nsets, const int* mask, int maskLength);
// Per series: X, Y, Z with limits per series; the mask is read at the row plus the left limit of
// the last series.
std::string MultiXYTableText(float** ppX, float** ppY, float** ppZ, const int* left,
                             const int* right, int nsets, const int* mask, int maskLength);
// Per series: A, B, C, Z with limits per series (mask as MultiXYTableText).
std::string MultiXYZTableText(float** ppA, float** ppB, float** ppC, float** ppZ, const int* left,
                              const int* right, int nsets, const int* mask, int maskLength);
// One x column, then Y of each series: X[i], Y1[i] ... Yn[i] for i = left..right.
std::string SingleXTableText(const float* pX, float** ppY, int left, int right, int nsets,
                             const int* mask, int maskLength);

// The writers: the text above onto the clipboard (nothing is copied when it is empty).
void MultiXTableToClipboard(float** ppX, float** ppY, const int* left, const int* right,
                            int nsets);
void MultiXTableToClipboard(float** ppX, float** ppY, int left, int right, int nsets);
void MultiXY1TableToClipboard(float** ppX, float** ppY, float** ppZ, int left, const int* right,
                              int nsets, const int* mask, int maskLength);
void MultiXYZ1TableToClipboard(float** ppA, float** ppB, float** ppC, float** ppZ, int left,
                               const int* right, int nsets, const int* mask, int maskLength);
void MultiXYTableToClipboard(float** ppX, float** ppY, float** ppZ, const int* left,
                             const int* right, int nsets, const int* mask, int maskLength);
void MultiXYZTableToClipboard(float** ppA, float** ppB, float** ppC, float** ppZ,
                              const int* left, const int* right, int nsets, const int* mask,
                              int maskLength);
void SingleXTableToClipboard(const float* pX, float** ppY, int left, int right, int nsets,
                             const int* mask, int maskLength);

// One float as the tables write it.
std::string ClipboardNumber(float v);
