// The titration plan of a corner of the concentration volume by injection type: the question
// that offers a pre-mixed type when the unused component is present, the syringe, cell and
// mixing ratios taken from the corner, the prompts of each type and its report. Pure functions;
// the bank of injection types and the drag's set-up (CXConcVolumeIsotherm) use them.
#pragma once
#include <string>
#include <vector>

#include "explorer/volume_coordinates.h"

namespace itc_types {

// Types 1..6 offer a pre-mixed type when the component they do not use is above 0.
struct TypeSwitch {
  int from;
  int unused;  // component index 0 A, 1 B, 2 C
  const char* question;
  int to;
};
// The switch offered for type at the corner totals (molar A, B, C); null for none.
const TypeSwitch* OfferedSwitch(int type, const double corner[3]);

// The plan of a type at the corner: syringe = injected component / f, cell = the cell's
// component, r_cell and r_syr = the third over the cell's and the syringe's component (0 where
// the type has no such mixture or the divisor is 0). False for a type outside 1..13 or f ≤ 0.
bool PlanFromCorner(int type, const double corner[3], float f, volume_math::Titration* t);

// The prompts of a type, in order: concentrations in µM, ratios as they are.
enum class PromptField { kSyringe, kSyringeRatio, kCell, kCellRatio };
struct Prompt {
  std::string text;
  PromptField field;
};
std::vector<Prompt> PromptsOf(int type);

// The report of the plan ("cell concentration ... injections of ... ul each").
std::string TitrationReport(const volume_math::Titration& t, int injections);

// The question of the bank that offers the slice mode the type keeps fixed: the slice-mode
// button (2..4) and its text; button 0 for none.
struct ModeOffer {
  int button;
  const char* question;
};
ModeOffer SliceModeOffer(int type);

}  // namespace itc_types
