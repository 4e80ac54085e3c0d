// The fields the hybrid and multi-wavelength dialogs share: the link fields (molar masses and s
// values of discrete species linked in multiples of a base species), filled from the settings
// ("%d") and read back (integer parts), and the common fields of a continuous segment.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/param_rows.h"
#include "dialogs/transfer_binding.h"
#include "distribution/state.h"
#include "evaluation/storage_estimate.h"

namespace platform {
class Window;
}
struct MultiWLTransferStruct;
struct MultiWLDialogMessage;

// Shows the OK check's messages in order, each after its beep when it has one, owned by the
// dialog (dialogs/multiwl_dialog.cpp).
void ShowDialogMessages(const std::vector<MultiWLDialogMessage>& messages, platform::Window* owner);

// The discrete species 1..species (molar mass, s, switches, extinctions or stoichiometries), the
// total-concentration fields and the three spectral switches of the multi-wavelength layout,
// filled from the settings (dialogs/multiwl_dialog.cpp).
void FillSpeciesAndTotals(MultiWLTransferStruct& b, int species);

template <class Buffer>
void FillLinkFields(Buffer& b) {
  b.bmlink = Checked(bMCDlinkM);
  SetField(b.mlinkbase, FormatInt("%d", nMCDlinkMBase));
  SetField(b.mlinkfrom, FormatInt("%d", nMCDlinkMfrom));
  SetField(b.mlinkto, FormatInt("%d", nMCDlinkMto));
  b.bslink = Checked(bMCDlinkS);
  SetField(b.slinkbase, FormatInt("%d", nMCDlinkSBase));
  SetField(b.slinkfrom, FormatInt("%d", nMCDlinkSfrom));
  SetField(b.slinkto, FormatInt("%d", nMCDlinkSto));
}

template <class Buffer>
void ReadLinkFields(const Buffer& b) {
  bMCDlinkM = b.bmlink != 0;
  nMCDlinkMBase = FieldFloor(b.mlinkbase);
  nMCDlinkMfrom = FieldFloor(b.mlinkfrom);
  nMCDlinkMto = FieldFloor(b.mlinkto);
  bMCDlinkS = b.bslink != 0;
  nMCDlinkSBase = FieldFloor(b.slinkbase);
  nMCDlinkSfrom = FieldFloor(b.slinkfrom);
  nMCDlinkSto = FieldFloor(b.slinkto);
}

// A segment view (resolution, s limits, linear/log pair, frictional ratio with its fit flag, the
// segment switch, and the settings behind them): filled with "%d ", "%.3f ".
template <class View>
void FillSegmentFields(const View& s) {
  SetField(*s.res, FormatInt("%d ", *s.n));
  SetField(*s.smin, FormatNumber("%.3f ", *s.vmin));
  SetField(*s.smax, FormatNumber("%.3f ", *s.vmax));
  SetField(*s.ff0, FormatNumber("%.3f ", *s.vff0));
  *s.lin = Checked(*s.linlog == 1);
  *s.log = Checked(*s.linlog != 1);
  *s.fit = Checked(*s.fitff0);
  *s.on = Checked(*s.n >= 1);
}

// The frictional ratio edits of segments 1, 2 and 3 (control ids in every hybrid template).
constexpr int kSegmentFrictionalRatioIds[] = {605, 611, 833};
// The segment (1 to 3) whose frictional ratio edit is `id`; 0 for another edit.
inline int SegmentOfFrictionalRatioId(int id) {
  for (int k = 1; k <= 3; ++k)
    if (kSegmentFrictionalRatioIds[k - 1] == id) return k;
  return 0;
}
// The refusal of segment k's frictional ratio v (NaN: a text that is no number), one text for
// every refusal of it; "" when v is in range.
inline std::string SegmentFrictionalRatioError(int k, double v) {
  return FrictionalRatioError("the frictional ratio of segment " + std::to_string(k), v);
}

// The physical ranges of the segments that are on (segment(k) gives the view of segment k): a
// frictional ratio from 1 to 100, and the storage of their species, with `discrete` discrete
// species, within the memory budget for the experiments loaded. "" when all are in range, else
// the refusal to show.
template <class SegmentOf>
std::string SegmentRangeError(SegmentOf segment, int discrete) {
  double n = discrete;
  for (int k = 1; k <= 3; ++k) {
    const auto s = segment(k);
    if (!*s.on) continue;
    const std::string ff0 = SegmentFrictionalRatioError(k, FieldNumber(*s.ff0));
    if (!ff0.empty()) return ff0;
    const double res = std::floor(FieldNumber(*s.res));
    if (res > 0) n += res;
  }
  return DistributionMemoryRefusal(HybridSetBytes(n), n);
}

// Read back: the resolution's integer part, the fit flag only with a resolution, and the
// resolution 0 when the segment is switched off.
template <class View>
void ReadSegmentFields(const View& s) {
  *s.n = FieldFloor(*s.res);
  *s.vmin = static_cast<float>(FieldNumber(*s.smin));
  *s.vmax = static_cast<float>(FieldNumber(*s.smax));
  *s.linlog = *s.lin ? 1 : 0;
  *s.vff0 = static_cast<float>(FieldNumber(*s.ff0));
  *s.fitff0 = *s.fit && *s.n != 0;
  if (!*s.on) *s.n = 0;
}
