// Writers of ultracentrifuge scan files (format in experiment/scan_file.h): simulated and
// synthetic data, fits, residuals, noise and corrected scans are written like measured scans so
// that they load again through LoadXLAFile.
#pragma once
#include <string>

#include "experiment/scan_file.h"

// Every writer: pR, pA and pN are 1-based arrays (x, signal, third column) of ndat points; pN
// may be null (then "P" scans get two columns and the others 0 as third value). The comment line
// is the comment cut at its first line end, with "[T OK]" put directly in front unless it already
// holds "[T OK]" or "[TIMESTAMP CORRECTED", and at most 999 characters long; bTOK does not change
// it. A type letter 0 is written as "R". Values of x and signal below 1e-30 in magnitude are
// written as 0 (the caller's arrays are not changed). The file is saved through a temporary name; when it cannot be written the writer
// shows "Attention: could not open <name>" (or "could not write") through ErrorMessage and
// returns false, leaving any earlier file of that name as it was. Returns true when written.

// Header form: every header value from *pParams; the wavelength layout for "W" and "V" scans,
// the radial layout otherwise. A null newcomment writes the header's commentline. The file gets
// the header's three file times when its couldreadftime is 1.
bool SaveCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                          const float* pN, const char* newcomment, bool bTOK,
                          const XLAPARAMETER* pParams);

// Radial scan from explicit header values: type letter, cell, temperature (°C), rotor speed
// (rpm), elapsed time (s), ω²t (rad²/s), wavelength (nm) and averages. With savefiletime not 0
// the file gets the times fwt1 (creation, where the platform can set it), fwt2 (last access) and
// fwt3 (last write).
bool SaveCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                          const float* pN, const char* comment, bool bTOK, FILETIME fwt1,
                          FILETIME fwt2, FILETIME fwt3, int savefiletime, char type, int cell,
                          float T, long Omeg, long ElapsedTime, float omomt, int wl, int nav);

// Wavelength scan: as the radial form, the sixth number written with three decimals.
bool SaveWLCurveInXLAFormat(const char* filename, int ndat, const float* pR, const float* pA,
                            const float* pN, const char* comment, bool bTOK, FILETIME fwt1,
                            FILETIME fwt2, FILETIME fwt3, int savefiletime, char type, int cell,
                            float T, long Omeg, long ElapsedTime, float omomt, float wl, int nav);

// The text the header form above writes for these arguments (empty when pR or pA is missing),
// for a caller that writes the file itself: safe on any thread.
std::string XlaScanText(int ndat, const float* pR, const float* pA, const float* pN,
                        const char* newcomment, const XLAPARAMETER& h);
