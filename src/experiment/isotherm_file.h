// The plain isotherm data file: lines of 2, 3 or 4 numbers (cA [cB [cC]] in µM and the measured
// value; the first line fixes the count), ending at the first line that does not begin with that
// many numbers, and an optional confidence section: the line after the first "CONFIDENCE" (any
// letter case) starts one line of lower and upper limit per point.
#pragma once

#include <string>

// Reads an isotherm file. True when it was read: *pnpoints = n, new 1-based arrays (nrutil
// `vector`, owned by the caller) of cA, cB, cC in M (zero where the file has no column) and the
// values, exactly one abscissa flag set, the smooth curve (*pnPrettypoints points of cA, cB, cC
// in M) and the limits (both null without a usable confidence section). A series listed with
// every concentration falling is turned round, limits with it. False, and nothing stored, for a
// missing argument, a file that cannot be read or is empty, a first line without 2 to 4 leading
// numbers, or a zero in the abscissa column ("please replace 0 value in isotherm (dominant
// column) with very low concentration").
// A data line holds its numbers as whole plain numbers within single precision; the first line
// that does not ends the data. note (may be null) receives the note of that line (the file, the
// line, the points before it and the lines after it; datalines::DataEndNote) unless it is blank
// with only blank lines after it, or the line of the confidence marker; on false, it tells why a
// file whose first line is already damaged has no points. A number beyond single precision in a
// data line or a confidence limit refuses the file: false, with datalines::OverflowRefusal's
// text in why (may be null).
bool LoadIsothermFile(const char* filename, int* pnpoints, float** ppCA, float** ppCB,
                      float** ppCC, float** ppSignal, bool* pbAAbszissa, bool* pbBAbszissa,
                      bool* pbCAbszissa, int* pnPrettypoints, float** ppPrettyCA,
                      float** ppPrettyCB, float** ppPrettyCC, float** ppConfidenceLimitUp,
                      float** ppConfidenceLimitDown, std::string* note = nullptr,
                      std::string* why = nullptr);
