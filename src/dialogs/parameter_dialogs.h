// The two parameter dialogs on their transfer buffers: TXPBox shows one experiment's settings on
// one of the 26 experiment templates, LammPBox the Lamm equation options on template 880. Both
// refuse to close on OK while a tested number is invalid ("Invalid Entry", "Input Error").
#pragma once
#include "dialogs/lamm_transfer.h"
#include "dialogs/transfer_binding.h"
#include "dialogs/xp_transfer.h"

struct LoadedTemplate {
  platform::DialogTemplate t;
  std::string error;  // empty when loaded
};
// Template id through a loader of the program's templates.
LoadedTemplate LoadTemplate(bool (*load)(int, platform::DialogTemplate*, std::string*), int id);

// A refused entry is named with the values its field takes (XPEntryError), caption "Input Error".
class TXPBox : public TransferDialog<XTransferStruct> {
 public:
  TXPBox(platform::Window* parent, int templateId, XTransferStruct& buffer);
  bool CanClose() override;

 private:
  TXPBox(platform::Window* parent, LoadedTemplate loaded, int templateId,
         XTransferStruct& buffer);
  int templateId_;
};

// Besides the number tests, refuses grid sizes and limits outside 5 to 1000000 and correction
// levels outside 1 to 3, naming the field: solvers cannot work with them.
class LammPBox : public TransferDialog<LammParamsTransferStruct> {
 public:
  LammPBox(platform::Window* parent, int templateId, LammParamsTransferStruct& buffer);
  bool CanClose() override;

 private:
  LammPBox(platform::Window* parent, LoadedTemplate loaded, LammParamsTransferStruct& buffer);
};
