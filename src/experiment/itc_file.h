// Titration files: the instrument export (a "BNW" file), the integrated-heat table with its NDH
// column (the program's own format, read and written), the thermogram-integration export with
// its corrected thermogram (".kestin"), and the confidence-limit companion ("error-dat").
//
// Every reader returns the same 1-based injection tables (nrutil `vector`, owned by the caller):
// n injections; molar ratio x[1..n]; normalised heat y[1..n] (cal per mol of injectant);
// injection volume v[1..n] (µL); titrant and cell concentrations Xt, Mt[1..n+1] (µM; entry 1
// before the first injection, entry j + 1 after injection j); the cell volume V0 (µL); the table
// readers also the heat q[1..n] of each injection (µcal). Readers show no message: the result
// tells success (1) or failure (0), and on failure nothing is stored through the pointers.
// They set bITCWasBindWorksData, bLoadedITCWasSIM, iLastLoadedITCGoodDataStart and
// viLastLoadedITCExcludedInjections (experiment/state.h). In the integrated-heat table, a row
// marked "--" right before its heat ("--1.25\t8.00\t...", five numbers after it) after the first
// unmarked row is an excluded injection, not the closing row; a marked row's heat is read after
// its mark.
//
// What a reader found beside its tables comes back through `note` (may be null; always cleared):
// - on 1, the note of a read that ended before the file did: at a line that is not a data line
//   (text, "nan", "inf", a zero byte, a line cut short; datalines::DataEndNote: the file, the
//   line and its text, the injections loaded, the lines left), or at the reader's limit of rows
//   ("Attention: could only load %d injections", the file and the line). The format's own ends
//   (the closing row, an empty line, the instrument export's "*" line and count) give no note.
// - on 0, the refusal of a file that holds a number beyond single precision, or one that gives a
//   table value beyond it (datalines::OverflowRefusal: the file, the line, the value); empty
//   for the other failures.
#pragma once

#include <string>

// Largest number of table rows (and companion lines) read.
constexpr int kMaxItcTableRows = 10000;
// Largest number of injections the instrument export stores.
constexpr int kMaxItcExportInjections = 1000;
// Largest number of thermogram blocks, and of samples in one block; the excess is ignored.
constexpr int kMaxThermogramBlocks = 1000;
constexpr int kMaxThermogramSamples = 1000;
// Cell volume (µL) the table readers return for every file.
constexpr float kItcTableCellVolume = 1414.4f;
// Header line of the integrated-heat table.
inline constexpr const char* kItcTableHeader = "DH\tINJV\tXt\tMt\tXMt\tNDH";

// The instrument export. 0 for a null path, an unreadable or empty file, a first line not
// beginning with "BNW", a header or first injection that cannot be read, or a syringe
// concentration of 0.
int LoadBindWorksITCFile(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                         float** Mt, float* V0, std::string* note = nullptr);

// The integrated-heat table. 0 for a null path, the extension ".kestin" (any case), an
// unreadable or empty file, or no readable first row.
int LoadVPITCFileAll(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                     float** Mt, float* V0, float** q, std::string* note = nullptr);

// The thermogram-integration export: the table as above (any extension), then the corrected
// thermogram: m blocks, samplesPerBlock[1..m], and per block a matrix [1..2][1..samples] (row 1
// time, row 2 signal) in a table of m + 1 slots made with new[] (slot 0 empty). m,
// samplesPerBlock and thermogram may be null; then the thermogram is not returned. A block
// ends at a line that is not a sample; when samples of the block follow it, the note names it
// (a note of the table comes first: one note a file).
int LoadKESTINITCFile(const char* path, int* n, float** x, float** y, float** v, float** Xt,
                      float** Mt, float* V0, float** q, int* m, int** samplesPerBlock,
                      float**** thermogram, std::string* note = nullptr);

// The confidence-limit companion: exactly n lines of two limits (in either order). True with
// lower[1..n] and upper[1..n] set; false and nothing set otherwise. A line that is not two
// numbers ends the reading; unless only blank lines follow, `note` names it (also on false: the
// limits then are not used). A number beyond single precision: false, with `refusal` (the file,
// the line, the value). Both may be null; both are cleared.
bool ReadITCErrorFile(const char* path, int n, float** lower, float** upper,
                      std::string* note = nullptr, std::string* refusal = nullptr);

// Writes the integrated-heat table (header, n rows with DH 0, the closing row with Xt[n + 1] and
// Mt[n + 1]), saved atomically. 1, or 0 after "Attention: could not open %s".
int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt);
// The same with the heats q[1..n] in the DH column and the closing row "-\t-\tXt\tMt\t-\t-".
int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt, const float* q);

// The same with the injections where excluded[1..n] is true marked: "--" leads their row, right
// before the heat in the DH column ("--1.234567", "---0.5"), so that the table reader takes them
// back as excluded injections with their heats.
int WriteITCDatFile(const char* path, int n, const float* x, const float* y, const float* v,
                    const float* Xt, const float* Mt, const float* q, const bool* excluded);

// The thermogram table a reader returns, released (null-safe; sets the pointers null).
void FreeThermogram(int m, int*& samplesPerBlock, float***& thermogram);
