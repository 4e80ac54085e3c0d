// The ultracentrifuge scan file: one scan of an absorbance, interference, intensity or
// fluorescence detector as a text file (a comment line, a type line with the conditions of the
// scan, one line per point), its header record and its reader. The writers are in
// experiment/scan_writers.h.
#pragma once
#include <cstdint>
#include <string>

#include "experiment/text_sizes.h"

// A file time stamp: nanoseconds since 1970-01-01 00:00 UTC, as the platform layer reads and sets
// them (platform::FileTimes), so stamps compare and subtract directly. The header only carries
// them from a file it read to a file written in its place.
using FILETIME = std::int64_t;

// Header of one scan; a plain record.
struct XLAPARAMETER {
  // First line of the file, cleaned (see LoadXLAFile).
  char commentline[experiment_storage::kHeaderCommentChars] = {};
  char ScanType = 0;                       // 'R', 'W', 'I', 'V', 'P' or 'F'
  std::int32_t cell = 0;                   // cell number
  float Temperature = 0;                   // °C
  float Omega = 0;                         // rotor speed, rpm
  double ElapsedSeconds = 0;               // time since the start of the run, s
  double OmegaSquareT = 0;                 // integral of ω² over time, rad²/s
  float Wavelength = 0;                    // nm (sixth number of the type line)
  int nAverages = 0;                       // averages of the scan
  float Meniscus = 0;                      // cm, from a " - meniscus" text in the file, else 0
  int nPoints = 0;                         // points returned
  double RealTime = 0;                     // elapsed time the writers store, s
  double OmSquareTime = 0;                 // time, s (the reader sets it to ElapsedSeconds)
  double Accelerationdwdt = 0;             // rotor acceleration, rpm/s
  double AccelerationTime = 0;             // duration of the acceleration phase, s
  bool bTimeCorrectionOK = false;          // times vouched for: a comment marker, or fluorescence
  FILETIME filetimestamp1 = 0;             // creation (status change on Linux) of the file read
  FILETIME filetimestamp2 = 0;             // last access
  FILETIME filetimestamp3 = 0;             // last write
  int couldreadftime = 0;                  // 1 when the three stamps were read
  bool isfluorescence = false;             // fluorescence scan
  float voltage = 0;                       // detector voltage ("Voltage: " in the comment)
  int gain = 0;                            // detector gain ("Gain: ")
  int range = 0;                           // detector range ("Range: ")
};

// The two comment markers of a scan whose times were checked or corrected; the writers add the
// first, and only accept the second.
inline constexpr const char* kXlaTimeOkMarker = "[T OK]";
inline constexpr const char* kXlaTimeCorrectedMarker = "[TIMESTAMP CORRECTED";
// True when text holds one of the two markers.
bool XlaCommentHasTimeMarker(const char* text);

// Reads one scan file. Returns 1 when a scan was read, 0 otherwise (missing argument, file that
// cannot be read, empty file, a type letter other than R I P F W V, a type line that is not the
// letter and seven numbers, a value no scan can hold or a number beyond single precision, no
// points), without a message; on 0 the header, the caller's arrays and *pbTOK are left as they
// were.
// On success fills *pParams, sets *pnpoints and hands new 1-based arrays (nrutil `vector`, the
// caller frees them with free_vector) to *ppR (x: radius in cm, or wavelength in nm for "W" and
// "V"), *ppA (signal) and, where the scan returns a third column, *ppN (else untouched). ppN and
// pbTOK may be null; *pbTOK receives whether the comment holds a time marker. resolution > 0
// merges consecutive rows closer than that in x; 0 keeps every row.
// Each row is read from its own data line. A line that is no data line (text, "nan", a zero
// byte, a line cut short, an empty line with data after it) ends the scan's data: the points
// before it are returned and note (may be null) receives what the loader shows of it
// (datalines::DataEndNote: the path, the line, the points loaded); otherwise note is cleared.
// Sets the kind flags and TMPSPIKE of experiment/scan_state.h.
// why (may be null) receives, on 0, what the reader found and where ("line 2: expected ...",
// without the path); on 1 it is cleared.
int LoadXLAFile(const char* filename, XLAPARAMETER* pParams, int* pnpoints, float** ppR,
                float** ppA, float** ppN, bool* pbTOK, float resolution,
                std::string* why = nullptr, std::string* note = nullptr);

// The program-wide reader settings of experiment/scan_state.h that a read depends on.
struct XlaReadSettings {
  bool fixedColumns = false;      // bSetnCols
  int columns = 2;                // iConstrainNCols
  bool dropSpikes = true;         // bDontLoadSpikes
  float absorbanceSpike = 0.4f;   // SPIKE
  float fluorescenceSpike = 1000;  // FLUORESCENCESPIKE
  static XlaReadSettings Current();
};

// One scan as LoadXLAFile reads it, before it is handed out. Owns its arrays (1-based, nrutil
// `vector`) until TakeXlaScan hands them over.
struct XlaScan {
  XlaScan() = default;
  ~XlaScan();
  XlaScan(const XlaScan&) = delete;
  XlaScan& operator=(const XlaScan&) = delete;
  void Release();

  int ok = 0;          // 1 when a scan was read
  char type = 0;       // the type letter, 0 when no type line was found
  XLAPARAMETER header;
  int points = 0;
  float* x = nullptr;
  float* a = nullptr;
  float* n = nullptr;  // the third column, when read
  bool marked = false; // the comment holds a time marker
  std::string why;     // on failure, what the reader found and where (without the path)
  // The failure is a refusal of what the file holds (a type line that cannot be read, a value
  // no scan can hold, a number beyond single precision, a damaged line before any point), which
  // the loader reports as one, so that a script stops there; a file that is no scan at all
  // (missing, empty, no type line, no data lines) is only said to be so.
  bool refused = false;
  // On success, the note of a scan whose data ended at a damaged line (LoadXLAFile's note), else
  // empty. It travels with the scan read on a worker thread to the window thread, which shows it.
  std::string note;
};

// LoadXLAFile's reading without its program-wide effects: safe on any thread (settings taken
// beforehand); it shows nothing, its note and refusal stay in the scan for the window thread.
// wantThird: the caller takes a third column (LoadXLAFile's ppN not null).
void ReadXlaScan(const char* filename, bool wantThird, float resolution,
                 const XlaReadSettings& settings, XlaScan* scan);
// The rest of LoadXLAFile: sets the kind flags and TMPSPIKE as a read of that scan does and, on
// success, hands the arrays over. Same arguments and result as LoadXLAFile.
int TakeXlaScan(XlaScan& scan, XLAPARAMETER* pParams, int* pnpoints, float** ppR, float** ppA,
                float** ppN, bool* pbTOK, std::string* why);
