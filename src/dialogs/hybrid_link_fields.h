// The link fields the hybrid and multi-wavelength dialogs share (molar masses and s values of
// discrete species linked in multiples of a base species): filled from the settings ("%d") and
// read back (integer parts).
#pragma once
#include "dialogs/transfer_binding.h"
#include "distribution/state.h"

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
