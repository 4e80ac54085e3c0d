// The settings dialog of the hybrid continuous/discrete model (templates 666, local, and 349,
// global): its 89-field transfer buffer bound to the controls by one table, and the pure steps
// of the dialog (fill from the settings, the OK check, the read-back with its warnings), which
// the window's GetMixContiDiscParameters runs around the modal dialog.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "dialogs/transfer_binding.h"

#define VELCARO_MCD_TEN(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10)

struct MCDTransferStruct {
  // Segments 1, 2, 3: resolution, s limits, linear/log radio pair, frictional ratio and its fit
  // flag, the segment switch and the prior switch.
#define VELCARO_MCD_SEGMENT(k)                                                              \
  char nSpecies##k##Edit[20] = {};                                                          \
  char smin##k##Edit[20] = {};                                                              \
  char smax##k##Edit[20] = {};                                                              \
  CheckState linlog##k = 0;                                                                 \
  CheckState linlog##k##b = 0;                                                              \
  char ff0##k##Edit[20] = {};                                                               \
  CheckState fitff0##k = 0;                                                                 \
  CheckState withcont##k = 0;                                                               \
  CheckState withprior##k = 0;
  VELCARO_MCD_SEGMENT(1)
  VELCARO_MCD_SEGMENT(2)
  VELCARO_MCD_SEGMENT(3)
#undef VELCARO_MCD_SEGMENT
  CheckState withTikhReg = 0;
  char PvalEdit[20] = {};
  CheckState normalize = 0;
  // Discrete species 1..10: molar mass (Da), on, s (S), fit flags of M and s.
#define VELCARO_MCD_FIELD(i) char M##i[20] = {};
  VELCARO_MCD_TEN(VELCARO_MCD_FIELD)
#undef VELCARO_MCD_FIELD
#define VELCARO_MCD_FIELD(i) CheckState exist##i = 0;
  VELCARO_MCD_TEN(VELCARO_MCD_FIELD)
#undef VELCARO_MCD_FIELD
#define VELCARO_MCD_FIELD(i) char S##i[20] = {};
  VELCARO_MCD_TEN(VELCARO_MCD_FIELD)
#undef VELCARO_MCD_FIELD
#define VELCARO_MCD_FIELD(i) CheckState fitM##i = 0;
  VELCARO_MCD_TEN(VELCARO_MCD_FIELD)
#undef VELCARO_MCD_FIELD
#define VELCARO_MCD_FIELD(i) CheckState fitS##i = 0;
  VELCARO_MCD_TEN(VELCARO_MCD_FIELD)
#undef VELCARO_MCD_FIELD
  // Links of molar masses and of s values: switch, base, first and last species.
  CheckState bmlink = 0;
  char mlinkbase[20] = {}, mlinkfrom[20] = {}, mlinkto[20] = {};
  CheckState bslink = 0;
  char slinkbase[20] = {}, slinkfrom[20] = {}, slinkto[20] = {};
  // Discrete species 1 carries a negative signal.
  CheckState floatSpec1 = 0;
};

// The 89 bindings in field order.
std::span<const FieldBinding<MCDTransferStruct>> MCDTransferBindings();

// Fills the buffer from the hybrid settings.
void FillMCDBuffer(MCDTransferStruct& b);

// A message box the dialog shows: text and caption, with the asterisk beep first or not.
struct MCDDialogMessage {
  std::string text, caption;
  bool beep = false;
};
// The OK check: the messages to show, in order, and whether the dialog may close.
bool CheckMCDBuffer(const MCDTransferStruct& b, std::vector<MCDDialogMessage>* messages);

// What OK changed besides the settings: the overlap warnings ("ATTENTION"), the segments whose
// prior dialog opens (1..3), and whether the negative-signal switch changed.
struct MCDApplied {
  std::vector<MCDDialogMessage> warnings;
  std::vector<int> priorSegments;
  bool floatSpecChanged = false;
};
// Reads the buffer back into the hybrid settings (floatSpec1Before: bMCDfloatSpec1 as shown).
MCDApplied ApplyMCDBuffer(const MCDTransferStruct& b, bool floatSpec1Before);
