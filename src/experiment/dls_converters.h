// Converters of light-scattering instrument exports into correlation files (dls_file.h). Each
// reads one input text, finds the conditions and the correlation table by keywords, columns or
// token positions, converts units (lag times to s, viscosity to poise, wavelength to m,
// temperature to °C, count rate to counts per second, values to g(2) - 1) and writes one file per
// curve with the x values as lag times (bDontLog on around the writes).
//
// Every converter refuses (false or 0, no output file) a missing name, an input that cannot be
// read or is empty, a keyword, marker, table or measurement block that is not there, a table
// that runs out of numbers, a channel count outside 1 .. its arrays, and a zero baseline; the
// multi-curve converters keep the files they wrote before the fault. Numbers that cannot be read
// read as 0. Writing failures are reported by the writer.
#pragma once

// Points the Dynamics V6/V7, ALV and PhotoCor converters hold at most.
constexpr int maxnchannels = 1000;

// Dynamics V7 export: one table after "Coef", commas as separators.
bool MakeDLSFilesDynamicsV7(const char* InFileName, const char* OutFileName, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature);
// Dynamics V6 export: as V7 with blanks as separators.
bool MakeDLSFilesDynamicsV6(const char* InFileName, const char* OutFileName, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature);
// Dynamics V4 export: blocks "Measurement number %d" of nchannels pairs; one file per
// measurement (00001.dlsdat, ...) and average.dlsdat in the folder of outfilename.
bool MakeDLSFilesDynamicsV4(const char* infilename, const char* outfilename, float refindex,
                            float solviscosity, float wavelength, float scatangle,
                            float temperature, int nchannels);
// Export with a 17-column measurement table after "SOS"; one file per measurement. Result the
// number of measurements written (0 on failure). commentline is not used.
int MakeDLSFiles(const char* infilename, const char* outfilename, const char* commentline,
                 float refindex, float solviscosity, int nchannels, float scatangle,
                 float wavelength);
// Export with an 11-column measurement table and a coefficient matrix: average.dlsdat and, with
// bwithtimecourse, one file per measurement. Result the number of measurements (0 on failure).
int MakeDLSFiles2638(const char* infilename, const char* outfilename, const char* commentline,
                     float refindex, float solviscosity, int nchannels, bool bwithtimecourse);
// PhotoCor export: keyword-colon header lines and entries "ARG[%d] =", "ACF[%d] =".
bool MakeDLSFilesPhotoCor(const char* InFileName, const char* OutFileName);
// ALV export: tab-separated keyword header and a table after "Lag [ms]" or "Correlation".
bool MakeALVFile(const char* InFileName, const char* OutFileName);
// Brookhaven exports read by token positions (the DOS form has a shorter header and no sample
// lines).
bool MakeBrookhavenFile(const char* InFileName, const char* OutFileName);
bool MakeBrookhavenFileDOS(const char* InFileName, const char* OutFileName);
// Two numeric columns: time (x timeunit gives s) and raw correlation (/ baselinecountrate - 1
// gives g(2) - 1), sorted by lag time.
bool Make2colDLSFile(const char* InFileName, const char* OutFileName, float timeunit,
                     float baselinecountrate, float temperature, float elapsedsecs,
                     float countrate, float refindex, float visc, float scatangle,
                     float wavelength);
// Two numeric columns: time in µs and g(2) - 1.
bool Make2colDLSFileg2m1(const char* InFileName, const char* OutFileName, float temperature,
                         float elapsedsecs, float countrate, float refindex, float visc,
                         float scatangle, float wavelength);
