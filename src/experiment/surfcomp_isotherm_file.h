// Surface-competition isotherm files: a calibration table (analyte concentration and signal,
// neither falling) under the first line holding "CAL", then the competition data (cA [cB [cC]]
// in µM and the signal; the first line fixes the count) under the next line holding "ATA".
#pragma once

#include <string>

// True when the text holds the capital letters "CAL" followed by at least one more character.
bool IsSPRSurfCompIsothermFile(const char* filename);

// Reads a surface-competition file. 1 with the outputs of LoadIsothermFile (no confidence
// limits; competition concentrations in M) and the calibration table as written
// (*ppCalibAnalyteConc, *ppCalibSignal, *calibNDAT rows). 0, and nothing stored, for a missing
// argument or unreadable file (no message), or after the message naming what is wrong: "did not
// find CALIBRATION header", "did not find COMPETITION_DATA header", "wrong number of columns in
// CALIBRATION section", "data in CALIBRATION section is not monotonically increasing", "wrong
// number of columns in COMPETITION_DATA section".
// Calibration and competition lines give their numbers as whole plain numbers within single
// precision; the first that does not ends its table, with a note (may be null; one text for
// both tables) unless it is blank with only blank lines after it, up to the competition header
// for the calibration. On 0, note tells why a table whose first line is already damaged has no
// rows. A number beyond single precision refuses the file: 0, with datalines::OverflowRefusal's
// text in why (may be null).
int LoadSPRSurfCompIsothermFile(const char* filename, int* pnpoints, float** ppCA, float** ppCB,
                                float** ppCC, float** ppSignal, bool* pbAAbszissa,
                                bool* pbBAbszissa, bool* pbCAbszissa, int* pnPrettypoints,
                                float** ppPrettyCA, float** ppPrettyCB, float** ppPrettyCC,
                                float** ppCalibAnalyteConc, float** ppCalibSignal,
                                int* calibNDAT, std::string* note = nullptr,
                                std::string* why = nullptr);
