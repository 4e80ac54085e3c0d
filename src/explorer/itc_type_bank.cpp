// The injection types of the concentration volume: the plan of a corner, the prompts and the
// report of each type (tables), and the bank of the thirteen types that button 2 opens.
#include "explorer/itc_type_bank.h"

#include <cstring>

#include "explorer/state.h"
#include "explorer/volume_object.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/button_bank.h"
#include "plot/screen_button.h"

namespace itc_types {

namespace {

// A row reads: type in use, index into corner of the component that type leaves out, question,
// type to go to. No type appears twice in the first column, so the order of the rows does not
// matter.
constexpr TypeSwitch kTypeSwitches[] = {
    {1, 2, "C is non-zero: switch to A -> BC injection model?", 11},
    {2, 2, "C is non-zero: switch to B -> AC injection model?", 7},
    {3, 1, "B is non-zero: switch to C -> AB injection model?", 12},
    {4, 1, "B is non-zero: switch to A -> BC injection model?", 11},
    {5, 0, "A is non-zero: switch to B -> AC injection model?", 7},
    {6, 0, "A is non-zero: switch to C -> AB injection model?", 12},
};

// A component absent from the corner gives the ratio 0 here instead of an infinity or NaN in the
// plan.
double Ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

}  // namespace

// The result points into the static table, so the caller must not free it. With type 3 and a
// corner of {1e-6, 2e-6, 0}, index 1 (B) is above 0 and the row leading to type 12 comes back.
const TypeSwitch* OfferedSwitch(int type, const double corner[3]) {
  for (const TypeSwitch& s : kTypeSwitches)
    if (s.from == type && corner[s.unused] > 0) return &s;
  return nullptr;
}

// On failure t stays untouched. On success the type, both concentrations and both ratios are set,
// while injectionVolume is left for the caller.
bool PlanFromCorner(int type, const double corner[3], float f, volume_math::Titration* t) {
  const volume_math::InjectionType* row = volume_math::InjectionTypeRow(type);
  // Written as !(f > 0) so that a NaN is turned away together with zero and negative values.
  if (!row || !(f > 0) || !t) return false;
  t->type = type;
  // A corner total of 20e-6 with f = 0.2 gives a syringe concentration of 100e-6. The cell's total
  // below is taken over undivided.
  t->syringeConc = float(corner[row->syringe] / f);
  t->cellConc = float(corner[row->cell]);
  t->cellRatio = row->cellMixed ? float(Ratio(corner[row->third], corner[row->cell])) : 0.0f;
  // Both totals come straight from the corner, because dividing each by f would leave their
  // quotient unchanged.
  t->syringeRatio =
      row->syringeMixed ? float(Ratio(corner[row->third], corner[row->syringe])) : 0.0f;
  return true;
}

// Gives two to four prompts, since a ratio is asked for only where the type mixes the third
// component in. The field tells the caller where an answer belongs, so the texts need not be
// parsed. An unknown type gives an empty list.
std::vector<Prompt> PromptsOf(int type) {
  using volume_math::ComponentName;
  const volume_math::InjectionType* row = volume_math::InjectionTypeRow(type);
  if (!row) return {};
  const std::string syr = ComponentName(row->syringe), cell = ComponentName(row->cell),
                    third = ComponentName(row->third);
  std::vector<Prompt> p;
  p.push_back({"syringe concentration " + syr + " [uM]", PromptField::kSyringe});
  if (row->syringeMixed)
    p.push_back({third + "/" + syr + " ratio in syringe ", PromptField::kSyringeRatio});
  p.push_back({"cell concentration " + cell + " [uM]", PromptField::kCell});
  if (row->cellMixed) p.push_back({third + "/" + cell + " ratio in cell ", PromptField::kCellRatio});
  return p;
}

// Concentrations are held in molar units and printed in uM. The mixed-in amount is rebuilt from
// the ratio: a cell at 5e-6 with ratio 0.5 reports 2.500 uM of the third component. An unknown
// type gives an empty text.
std::string TitrationReport(const volume_math::Titration& t, int injections) {
  using volume_math::ComponentName;
  const volume_math::InjectionType* row = volume_math::InjectionTypeRow(t.type);
  if (!row) return {};
  const char* third = ComponentName(row->third);
  std::string r = PrintfText("cell concentration %s = %.3f uM", ComponentName(row->cell),
                             1e6 * double(t.cellConc));
  if (row->cellMixed)
    r += PrintfText(" mixed with %s = %0.3f uM", third, 1e6 * double(t.cellConc) * t.cellRatio);
  r += PrintfText("\nsyringe concentration %s = %.2f uM", ComponentName(row->syringe),
                  1e6 * double(t.syringeConc));
  if (row->syringeMixed)
    r += PrintfText(" mixed with %s = %0.3f uM", third,
                    1e6 * double(t.syringeConc) * t.syringeRatio);
  r += PrintfText("\n%d injections of %.2f ul each", injections, double(t.injectionVolume));
  return r;
}

// The question is null when button is 0, so a caller must test button first, as SelectITCSimType
// does.
ModeOffer SliceModeOffer(int type) {
  switch (type) {
    case 7:
    case 9: return {2, "switch to constant C/A ratio?"};
    case 11: return {3, "switch to constant C/B ratio?"};
    case 12: return {4, "switch to constant B/A ratio?"};
    default: return {0, nullptr};
  }
}

}  // namespace itc_types

// ---- The bank ----

namespace {

constexpr int kBankTop = 50, kBankLeft = 225, kBankBottom = 310, kBankRight = 290;
constexpr platform::Color kBankColour = platform::Rgb(200, 200, 240);
constexpr const char* kSyringeDilution =
    "Attention - this isotherm plot does not yet account for heat of dilution of pre-formed "
    "complex in syringe.\nIt will be considered in the simulated ITC data, though.\nIn the "
    "isotherm plot of dQ/dX it will be only a constant offset.  ";

void BankTell(platform::AppWindow* w, const char* text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
}

// The state is set before the picture is redrawn, and the picture is redrawn before it is played.
// Without a window only the stored picture is renewed.
void ShowButton(CScreenButton* b, platform::AppWindow* w) {
  if (!b) return;
  b->bonstate = false;
  b->DrawScreenButtonMetaFile();
  if (w) b->PlayButton(w);
}

}  // namespace

// Replaces a bank that is still open; deleting a null pointer does nothing. The bank stays
// allocated until RemoveITCSelectionButtons or the next call here deletes it.
void CXConcVolumeIsotherm::SetupITCSelectionButtons(platform::AppWindow* w) {
  delete pITCSelectionButtons;
  auto* bank = new CScreenButtonBank();
  pITCSelectionButtons = bank;
  bank->SetFrames(13, float(kBankTop), float(kBankLeft), float(kBankBottom), float(kBankRight));
  // The background must be captured before the buttons are played over it, as
  // RemoveITCSelectionButtons puts it back from this bank.
  if (w) bank->CaptureAllBackground(w);
  // Buttons count from 1 and the table from 0, so button k carries the label of row k - 1.
  for (int k = 1; k <= 13; ++k) {
    const char* label = volume_math::kInjectionTypes[k - 1].label;
    const int n = int(std::strlen(label));
    bank->SetButtonText(k, label, n, label, n);
  }
  bank->SetColors(kBankColour, kBankColour);
  bank->DrawAllScreenButtonMetaFiles();
  bank->DrawScreenButtonMetaFileAll();
  if (w) bank->PlayButtons(w);
}

// The background is restored before the delete because the bank does the restoring. The pointer is
// then cleared, so a second call only redraws button 2 in its off state.
void CXConcVolumeIsotherm::RemoveITCSelectionButtons(platform::AppWindow* w) {
  if (pITCSelectionButtons) {
    if (w) pITCSelectionButtons->RestoreAllBackground(w);
    delete pITCSelectionButtons;
    pITCSelectionButtons = nullptr;
  }
  if (nISOPButtons >= 2 && ppISOPButtons) ShowButton(ppISOPButtons[2], w);
}

void CXConcVolumeIsotherm::SelectITCSimType(platform::AppWindow* w, int type) {
  const volume_math::InjectionType* row = volume_math::InjectionTypeRow(type);
  // An unknown type or the type already in force ends here, before a question is asked or a plot
  // is recalculated.
  if (!row || type == SimITCtype) return;
  // The new type is stored first so that the slice-mode action and the recalculation below run
  // with it.
  SimITCtype = type;
  if (nISOPButtons >= 2 && ppISOPButtons) {
    const int n = int(std::strlen(row->label));
    ppISOPButtons[2]->SetButtonText(row->label, n, row->label, n);
    ShowButton(ppISOPButtons[2], w);
  }
  // Type 11, for instance, offers slice-mode button 3, and Yes runs that button's action as if it
  // had been clicked.
  const itc_types::ModeOffer offer = itc_types::SliceModeOffer(type);
  if (offer.button > 0 &&
      platform::MessageBox(offer.question, "generate ITC data", platform::Buttons::YesNo,
                           platform::Icon::None, AsPlatformWindow(w)) == platform::Answer::Yes)
    SelectionButtonsAction(offer.button, w);
  const bool premixed = type == 8 || type == 9 || type == 10 || type == 13;
  const bool knowsComplex = bHetABCTriple || bHetABC_comp;
  if (premixed) {
    // Only types 8 and 13 ask for a syringe concentration, and only with one of the two complex
    // models on. Other premixed cases get the general dilution notice.
    if ((type == 8 || type == 13) && knowsComplex) {
      BankTell(w, type == 8 ? "need to account for constant dQ/dX offset from dilution of "
                              "pre-formed AC complex in syringe."
                            : "need to account for constant dQ/dX offset from pre-formed AB "
                              "complex in syringe.");
      // The prompt works in uM and the member in molar units, so 1e-5 is shown as 10. If GetFloat
      // returns false the old concentration stays.
      float uM = 1e6f * SimITCsyringconc;
      if (GetFloat(AsPlatformWindow(w), &uM, uM, true, "approx. syringe conc of A [uM]", ""))
        SimITCsyringconc = uM * 1e-6f;
    } else {
      BankTell(w, kSyringeDilution);
    }
  }
  // Species and signal choices exclude each other: species 0 with signal 1 selects the first
  // signal before the slices are recalculated.
  nISOPSpeciesNumber = 0;
  nISOPSpeciesSignalNumber = 1;
  RecalculateISOPPlot3d(w, true);
  RemoveITCSelectionButtons(w);
}
