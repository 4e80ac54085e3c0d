// The dialog "Generate Prior Probability From Peaks" (template 976): one of the twelve peak
// lists, ten rows of a switch, location, width and amplitude.
#pragma once
#include <span>
#include <string>

#include "dialogs/transfer_binding.h"

namespace platform {
class Window;
}

#define VELCARO_PRIOR_TEN(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10)

struct PriorParamsTransferStruct {
  char title[50] = {};
#define VELCARO_PRIOR_FIELD(i) CheckState Peak##i = 0;
  VELCARO_PRIOR_TEN(VELCARO_PRIOR_FIELD)
#undef VELCARO_PRIOR_FIELD
#define VELCARO_PRIOR_FIELD(i) char PeakLoc##i[20] = {};
  VELCARO_PRIOR_TEN(VELCARO_PRIOR_FIELD)
#undef VELCARO_PRIOR_FIELD
#define VELCARO_PRIOR_FIELD(i) char PeakWidth##i[20] = {};
  VELCARO_PRIOR_TEN(VELCARO_PRIOR_FIELD)
#undef VELCARO_PRIOR_FIELD
#define VELCARO_PRIOR_FIELD(i) char PeakAmplitude##i[20] = {};
  VELCARO_PRIOR_TEN(VELCARO_PRIOR_FIELD)
#undef VELCARO_PRIOR_FIELD
};

// The 41 bindings in field order.
std::span<const FieldBinding<PriorParamsTransferStruct>> PriorTransferBindings();

// The list (1..12) a code opens in the current model, with its title: 1, 2, 3 in the hybrid
// model; 11 .. 33 (segment, spectrum) in the multi-wavelength and fluorescence models. 0 when
// the code does not fit the model.
int PriorListOfCode(int which, std::string* title);
// Fills the rows from the list: on when the width is 0 or more.
void FillPriorBuffer(PriorParamsTransferStruct& b, int list, const std::string& title);
// Reads the rows back into the list: off, or an amplitude of 0 or less, is an unused peak.
void ApplyPriorBuffer(const PriorParamsTransferStruct& b, int list);
// The OK check: locations and widths numbers, amplitudes numbers not below 0 (no message).
bool CheckPriorBuffer(PriorParamsTransferStruct& b);

// Edits the list of a code over the owner, modally, through the owner's buffer; nothing for a
// code the model does not have.
void GetMCDPriorParameters(platform::Window* owner, PriorParamsTransferStruct& buffer, int which);
