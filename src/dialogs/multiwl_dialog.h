// The settings dialog of the multi-wavelength hybrid model (templates 786, 787 and 788 for one,
// two and three wavelengths): its 175-field transfer buffer bound to the controls by one table
// that also says from which template on each control is shown, and the pure steps of the dialog
// (fill from the settings, the OK check, the read-back, then the settings made consistent for
// the number of wavelengths), which the window's GetMultiWLContiDiscParameters runs around the
// modal dialog.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dialogs/transfer_binding.h"
#include "multiwavelength/state.h"

#define VELCARO_MWL_EIGHT(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8)
#define VELCARO_MWL_THREE(X, a) X(a, 1) X(a, 2) X(a, 3)

struct MultiWLTransferStruct {
  // Segments 1, 2, 3: resolution, s limits, linear/log radio pair, frictional ratio and its fit
  // flag, the segment switch and the switches of its spectral components 1..3.
#define VELCARO_MWL_SEGMENT(k)                                                   \
  char nSpecies##k##Edit[20] = {};                                               \
  char smin##k##Edit[20] = {};                                                   \
  char smax##k##Edit[20] = {};                                                   \
  CheckState linlog##k = 0;                                                      \
  CheckState linlog##k##b = 0;                                                   \
  char ff0##k##Edit[20] = {};                                                    \
  CheckState fitff0##k = 0;                                                      \
  CheckState withcont##k = 0;                                                    \
  CheckState withcont##k##chrom1 = 0, withcont##k##chrom2 = 0, withcont##k##chrom3 = 0;
  VELCARO_MWL_SEGMENT(1)
  VELCARO_MWL_SEGMENT(2)
  VELCARO_MWL_SEGMENT(3)
#undef VELCARO_MWL_SEGMENT
  CheckState withTikhReg = 0;
  char PvalEdit[20] = {};
  CheckState normalize = 0;
  // Discrete species 1..8 (molar mass Da, on, s in S, fit flags); the ninth and tenth fields
  // carry the total-concentration constraint: M10 its s from (S), exist9 on, S9 the tolerance
  // (percent), S10 its s to (S), fitM9 / fitS9 the two adjustment modes.
#define VELCARO_MWL_FIELD(i) char M##i[20] = {};
  VELCARO_MWL_EIGHT(VELCARO_MWL_FIELD)
#undef VELCARO_MWL_FIELD
  char M10[20] = {};
#define VELCARO_MWL_FIELD(i) CheckState exist##i = 0;
  VELCARO_MWL_EIGHT(VELCARO_MWL_FIELD)
#undef VELCARO_MWL_FIELD
  CheckState exist9 = 0;
#define VELCARO_MWL_FIELD(i) char S##i[20] = {};
  VELCARO_MWL_EIGHT(VELCARO_MWL_FIELD)
#undef VELCARO_MWL_FIELD
  char S9[20] = {};
  char S10[20] = {};
#define VELCARO_MWL_FIELD(i) CheckState fitM##i = 0;
  VELCARO_MWL_EIGHT(VELCARO_MWL_FIELD)
#undef VELCARO_MWL_FIELD
  CheckState fitM9 = 0;
#define VELCARO_MWL_FIELD(i) CheckState fitS##i = 0;
  VELCARO_MWL_EIGHT(VELCARO_MWL_FIELD)
#undef VELCARO_MWL_FIELD
  CheckState fitS9 = 0;
  // Links of molar masses and of s values: switch, base, first and last species.
  CheckState bmlink = 0;
  char mlinkbase[20] = {}, mlinkfrom[20] = {}, mlinkto[20] = {};
  CheckState bslink = 0;
  char slinkbase[20] = {}, slinkfrom[20] = {}, slinkto[20] = {};
  // Extinctions (or chromophore numbers) of discrete species i at wavelength j; E9j the total
  // of chromophore j (µM).
#define VELCARO_MWL_FIELD(i, j) char E##i##j[20] = {};
#define VELCARO_MWL_ROW(i) VELCARO_MWL_THREE(VELCARO_MWL_FIELD, i)
  VELCARO_MWL_EIGHT(VELCARO_MWL_ROW)
  VELCARO_MWL_ROW(9)
#undef VELCARO_MWL_ROW
#undef VELCARO_MWL_FIELD
  // Segment k, component s, column j.
#define VELCARO_MWL_FIELD(k, s, j) char Cont##k##E##s##j[20] = {};
#define VELCARO_MWL_SEG(k)                                                          \
  VELCARO_MWL_FIELD(k, 1, 1) VELCARO_MWL_FIELD(k, 1, 2) VELCARO_MWL_FIELD(k, 1, 3)  \
  VELCARO_MWL_FIELD(k, 2, 1) VELCARO_MWL_FIELD(k, 2, 2) VELCARO_MWL_FIELD(k, 2, 3)  \
  VELCARO_MWL_FIELD(k, 3, 1) VELCARO_MWL_FIELD(k, 3, 2) VELCARO_MWL_FIELD(k, 3, 3)
  VELCARO_MWL_SEG(1)
  VELCARO_MWL_SEG(2)
  VELCARO_MWL_SEG(3)
#undef VELCARO_MWL_SEG
#undef VELCARO_MWL_FIELD
  // Multiples modes: segments, discrete species, "(except #1)", and the relative penalty.
  CheckState EInMultiples = 0, e1inMultiples = 0, e2inMultiples = 0, e3inMultiples = 0;
  // Chromophore c at wavelength w, and its fit flag.
#define VELCARO_MWL_FIELD(c, w) char Chromo##c##WL##w[20] = {};
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 1)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 2)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 3)
#undef VELCARO_MWL_FIELD
#define VELCARO_MWL_FIELD(c, w) CheckState FitChromo##c##WL##w = 0;
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 1)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 2)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 3)
#undef VELCARO_MWL_FIELD
  // The "PP" buttons of segment k, component s.
#define VELCARO_MWL_FIELD(k, s) CheckState Prior##k##s = 0;
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 1)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 2)
  VELCARO_MWL_THREE(VELCARO_MWL_FIELD, 3)
#undef VELCARO_MWL_FIELD
};

// Views into a buffer for the dialogs that share its layout (the fluorescence dialog too).
using FieldChars = char (*)[20];
// The fields of one segment of the buffer and the variables behind them.
struct MWLSegmentView {
  FieldChars res, smin, smax, ff0;
  CheckState *lin, *log, *fit, *on;
  CheckState* chrom[3];
  CheckState* prior[3];
  FieldChars ext[3][3];  // component s, column j
  int* n;
  float *vmin, *vmax, *vff0;
  int* linlog;
  bool* fitff0;
  int* withChroms;  // 1-based
  bool* withPrior[3];
  float (*extVar)[NMAXWL + 1];  // 1-based rows and columns
};

// The per-species fields of discrete species i (1..8; 9 is the row of the totals).
struct MWLSpeciesView {
  FieldChars M, S;
  CheckState *exist, *fitM, *fitS;
  FieldChars E[3];
};
MWLSegmentView MWLSegment(MultiWLTransferStruct& b, int k);
MWLSpeciesView MWLSpecies(MultiWLTransferStruct& b, int i);

// The dialogs' tests of a text: a number (not negative), and a value of 0 only when the text
// begins with '0' ("-0.0" and " 0" are refused).
bool HybridFieldPasses(const char* text, FieldTest test);

// The 175 bindings in field order.
std::span<const FieldBinding<MultiWLTransferStruct>> MultiWLTransferBindings();
// The template for n wavelengths (786, 787, 788), 0 for another n.
int MultiWLTemplateId(int n);
// The fewest wavelengths whose template shows the control of binding row `row`; 1, 2 or 3.
int MultiWLShownFrom(int row);

// Fills the buffer from the settings.
void FillMultiWLBuffer(MultiWLTransferStruct& b);
// The segment block, regularisation, P and normalisation of a fill (shared with the
// fluorescence dialog).
void FillHybridSegments(MultiWLTransferStruct& b);

// A message box of the dialog: text and caption, with the asterisk beep first or not.
struct MultiWLDialogMessage {
  std::string text, caption;
  bool beep = false;
};
// The OK check on the template for n wavelengths: the messages to show, in order, and whether
// the dialog may close. Controls that template hides are not checked.
bool CheckMultiWLBuffer(const MultiWLTransferStruct& b, int n,
                        std::vector<MultiWLDialogMessage>* messages);

// The shared second step of the OK check: a segment that is on needs a resolution of at least 1
// ("ERROR: uncheck segment k or enter resolution > 0", no beep); false after that message.
bool CheckSegmentResolutions(MultiWLTransferStruct& b,
                             std::vector<MultiWLDialogMessage>* messages);
// Reads the three segments back (resolution, limits, grid, frictional ratio, component and
// prior switches with their rules), then regularisation, P and normalisation; returns the codes
// 10k + s of the prior lists whose dialog opens, in order (none without regularisation).
std::vector<int> ReadHybridSegments(MultiWLTransferStruct& b);

// Reads the buffer back into the settings (all fields, in field order, with the segment and
// prior rules) and returns the codes 10k + s of the prior lists whose dialog opens, in order.
std::vector<int> ReadMultiWLBuffer(const MultiWLTransferStruct& b);

// Makes the settings consistent for n wavelengths after a read-back: absent chromophores,
// chromophore fit flags, component lists, working extinctions and their check, species lists,
// the active experiments' storage, the plot range and the chromophore discrimination. Each
// "ATTENTION" message goes to `attention` when its step is reached. False when the working
// extinctions are 0 or cannot separate the species or components.
bool ApplyMultiWLSettings(const MultiWLTransferStruct& b, int n,
                          const std::function<void(const std::string&)>& attention);

// Whether the current settings have species or segments on and pass that extinction check for n
// wavelengths (nothing is changed).
bool MultiWLExtinctionsValid(int n);

