/*
 * A code selects one peak list, whose values are written as text into the transfer buffer, edited
 * in a modal dialog and read back only after OK. RowOf gives filling and reading the same view of
 * the buffer, which stores its fields by kind rather than by peak. In the list a width of -1 marks
 * an unused peak, and both directions depend on that mark.
 */
#include "dialogs/prior_dialog.h"

#include "dialogs/dialog_templates.h"
#include "dialogs/parameter_dialogs.h"
#include "distribution/prior.h"
#include "model/state.h"

namespace {

using PriorBuf = PriorParamsTransferStruct;
constexpr FieldTest kNum = FieldTest::Number;
constexpr FieldTest kPos = FieldTest::NonNegative;

// The argument must be a literal number, as it is pasted into the member name and also added to
// the id: PEAK_ROW(1) binds Peak1 to 978, just after the title's 977.
#define PEAK_ROW(i) Bind<&PriorBuf::Peak##i>("Peak" #i, 977 + i),
#define LOC_ROW(i) Bind<&PriorBuf::PeakLoc##i>("PeakLoc" #i, 987 + i, kNum, 1),
// A width is held to what its heading says (">= 0"), and its refusal names that range.
#define WIDTH_ROW(i) Bind<&PriorBuf::PeakWidth##i>("PeakWidth" #i, 997 + i, kPos, 1),

constexpr FieldBinding<PriorBuf> kPriorBindings[] = {
    Bind<&PriorBuf::title>("title", 977),
    VELCARO_PRIOR_TEN(PEAK_ROW) VELCARO_PRIOR_TEN(LOC_ROW) VELCARO_PRIOR_TEN(WIDTH_ROW)
    Bind<&PriorBuf::PeakAmplitude1>("PeakAmplitude1", 1008, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude2>("PeakAmplitude2", 1009, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude3>("PeakAmplitude3", 1010, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude4>("PeakAmplitude4", 111, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude5>("PeakAmplitude5", 112, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude6>("PeakAmplitude6", 113, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude7>("PeakAmplitude7", 114, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude8>("PeakAmplitude8", 115, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude9>("PeakAmplitude9", 116, kPos, 1),
    Bind<&PriorBuf::PeakAmplitude10>("PeakAmplitude10", 117, kPos, 1),
};
// One title and four groups of ten fields; a row dropped from or added to the table stops the
// build.
static_assert(std::size(kPriorBindings) == 41);

#undef PEAK_ROW
#undef LOC_ROW
#undef WIDTH_ROW

using PriorText = char (*)[20];
// Pointers into the buffer passed to RowOf, valid only as long as that buffer. The text pointers
// keep the array length of 20 in their type.
struct PriorRow {
  CheckState* on;
  PriorText loc, width, amplitude;
};
// The peak number p runs from 1 to 10 and is not checked; the arrays here start at 0, hence p - 1.
PriorRow RowOf(PriorBuf& b, int p) {
  CheckState* on[] = {&b.Peak1, &b.Peak2, &b.Peak3, &b.Peak4, &b.Peak5,
                      &b.Peak6, &b.Peak7, &b.Peak8, &b.Peak9, &b.Peak10};
  PriorText loc[] = {&b.PeakLoc1, &b.PeakLoc2, &b.PeakLoc3, &b.PeakLoc4, &b.PeakLoc5,
                &b.PeakLoc6, &b.PeakLoc7, &b.PeakLoc8, &b.PeakLoc9, &b.PeakLoc10};
  PriorText width[] = {&b.PeakWidth1, &b.PeakWidth2, &b.PeakWidth3, &b.PeakWidth4, &b.PeakWidth5,
                  &b.PeakWidth6, &b.PeakWidth7, &b.PeakWidth8, &b.PeakWidth9, &b.PeakWidth10};
  PriorText amp[] = {&b.PeakAmplitude1, &b.PeakAmplitude2, &b.PeakAmplitude3, &b.PeakAmplitude4,
                &b.PeakAmplitude5, &b.PeakAmplitude6, &b.PeakAmplitude7, &b.PeakAmplitude8,
                &b.PeakAmplitude9, &b.PeakAmplitude10};
  return {on[p - 1], loc[p - 1], width[p - 1], amp[p - 1]};
}

// OK with a location, width or amplitude that is no number (or a negative width or amplitude)
// names the field and stays open.
class TMCDPriorParamsBox : public TransferDialog<PriorBuf> {
 public:
  TMCDPriorParamsBox(platform::Window* parent, LoadedTemplate loaded, PriorBuf& buffer)
      : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                       PriorTransferBindings()) {}
};

}  // namespace

std::span<const FieldBinding<PriorParamsTransferStruct>> PriorTransferBindings() {
  return kPriorBindings;
}

int PriorListOfCode(int which, std::string* title) {
  if (!bMultiWLContiDisc && !bFloMultiContiDisc) {
    if (which < 1 || which > 3) return 0;
    *title = FormatInt("segment %d ", which);
    return which;
  }
  // Code 23 means segment 2, spectrum 3. Code 14 is refused for its spectrum 4, and the title is
  // left untouched on each refusal.
  const int segment = which / 10, spectrum = which % 10;
  if (segment < 1 || segment > 3 || spectrum < 1 || spectrum > 3) return 0;
  *title = "segment " + std::to_string(segment) + ", spectrum " + std::to_string(spectrum);
  return MWLPriorList(segment, spectrum);
}

void FillPriorBuffer(PriorParamsTransferStruct& b, int list, const std::string& title) {
  SetField(b.title, title);
  const PriorPeakList& l = PriorList(list);
  for (int p = 1; p <= kPriorPeaks; ++p) {
    const PriorRow r = RowOf(b, p);
    // A width of 0 still counts as a used peak; only a negative one switches the row off.
    const bool on = l.FWH[p] >= 0;
    *r.on = Checked(on);
    SetNumber(*r.loc, "%.3f ", on ? l.S[p] : 0);
    // An unused peak shows 0 instead of its stored -1, which the field's own test for non-negative
    // numbers would refuse.
    SetNumber(*r.width, "%.3f ", on ? l.FWH[p] : 0);
    SetField(*r.amplitude, on ? FormatNumber("%.1f ", l.Amplitude[p]) : FormatNumber("%.3f ", 0));
  }
}

void ApplyPriorBuffer(const PriorParamsTransferStruct& b, int list) {
  // RowOf needs a buffer it may point into for writing, so a copy stands in for the const
  // argument.
  PriorBuf copy = b;
  PriorPeakList& l = PriorList(list);
  for (int p = 1; p <= kPriorPeaks; ++p) {
    const PriorRow r = RowOf(copy, p);
    if (*r.on) {
      l.S[p] = FieldNumber(*r.loc);
      l.FWH[p] = FieldNumber(*r.width);
      l.Amplitude[p] = FieldNumber(*r.amplitude);
    } else {
      l.S[p] = 0;
      l.FWH[p] = -1;
      l.Amplitude[p] = 0;
    }
    // A checked row with width 2 and amplitude 0 ends with width -1, so the next filling shows it
    // unchecked and with zeros.
    if (l.Amplitude[p] <= 0) l.FWH[p] = -1;
  }
}

bool CheckPriorBuffer(PriorParamsTransferStruct& b) {
  return FirstInvalidField(b, PriorTransferBindings()) < 0;
}

void GetMCDPriorParameters(platform::Window* owner, PriorParamsTransferStruct& b, int which) {
  std::string title;
  const int list = PriorListOfCode(which, &title);
  // Leaves before the buffer is touched, so an unfitting code changes neither buffer nor list.
  if (list == 0) return;
  FillPriorBuffer(b, list, title);
  LoadedTemplate loaded;
  LoadPriorDialogTemplate(&loaded.t, &loaded.error);
  TMCDPriorParamsBox box(owner, std::move(loaded), b);
  // Without OK the list keeps its values, but the caller's buffer has already been overwritten by
  // the filling.
  if (box.Execute() != IDOK) return;
  ApplyPriorBuffer(b, list);
}
