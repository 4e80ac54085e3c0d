// The light-scattering correlation file: a comment line, a type line (a letter, then temperature
// °C, elapsed time s, count rate, solvent refractive index, viscosity in poise, scattering angle
// in degrees, wavelength in m) and one line per lag time (lag time in s, correlation value). The
// letter "A" marks values of g(2) - 1, "C" values of g(2) with its baseline of 1; the writer
// always writes "A". Inside the program the lag times are held as decimal logarithms and the
// values as the field autocorrelation g(1) or the intensity form g(2) - 1.
#pragma once

#include <string>

#include "experiment/dls_parameter.h"

class CCurve;

// Reads one correlation file. 1 when a curve was read: the header is filled, *pnpoints and the
// header's nPoints hold the number of points, *ppCT receives a new 1-based array (nrutil
// `vector`, owned by the caller) of the decimal logarithms of the lag times and *ppACC one of the
// values, as g(2) - 1 when bLoadIntensityACF (IsFieldACF false), else as g(1) (IsFieldACF
// true). 0 without a message for a null argument, a file that cannot be read, an empty file, a
// letter other than A or C, or a file without points; then nothing is changed.
// Each data row is one line: the lag time and the value, whole plain numbers within single
// precision. The first row that is not such a line ends the data (blank lines at the end of the
// file are no damage): note (may be null) then receives the text of the load's note
// (datalines::DataEndNote: the file, the line, the points before it, the lines after it), or,
// on 0, why the file has no points (its first row damaged, or a type line without its letter
// and seven numbers). A number beyond single precision in the type line or a data row refuses
// the file: 0, with datalines::OverflowRefusal's text in why (may be null).
int LoadDLSFile(const char* filename, DLSPARAMETER* pParams, int* pnpoints, float** ppCT,
                float** ppACC, bool bLoadIntensityACF, std::string* note = nullptr,
                std::string* why = nullptr);

// Writers. x values are decimal logarithms of the lag times (written as 10 to their power)
// unless bDontLog is set (then written as given); values are written as given under the letter
// "A". A file that cannot be written is reported on the standard output only; values above 1 are
// reported afterwards with "please check DLSDAT format - should be g(2)-1". The result tells
// whether the file was written (callers may ignore it).
// Curve form: the points of the curve.
bool SaveCurveInDLSFormat(const char* filename, CCurve* pCu, const char* comment, float temp,
                          long ElapsedTime, float CountRate, float refindx, float visc,
                          float scatangle, float wavelength, bool bIsFieldACF);
// Array form: x pact[1..ndat] and values pacc[1..ndat]; values of magnitude below 1e-30 are set
// to 0 in the caller's arrays.
bool SaveCurveInDLSFormat(const char* filename, int ndat, float* pact, float* pacc,
                          const char* comment, float temp, long ElapsedTime, float CountRate,
                          float refindx, float visc, float scatangle, float wavelength,
                          bool bIsFieldACF);
// Header form: the conditions from a header; its comment line when comment is null.
bool SaveCurveInDLSFormat(const char* filename, int ndat, float* pact, float* pacc,
                          const char* comment, const DLSPARAMETER* pParams);

// g(1) -> g(2) - 1 in place (each value v becomes v |v|) when the header says g(1); false and no
// change otherwise.
bool ConvertFieldToIntensity(int ndat, float* pacc, DLSPARAMETER* pParams);
// g(2) - 1 -> g(1) in place (signed square roots) when the header says g(2) - 1; false and no
// change otherwise.
bool ConvertIntensityToField(int ndat, float* pacc, DLSPARAMETER* pParams);
