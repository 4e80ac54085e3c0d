// TParamsBox: the global parameter dialog. One class for every model: the template names the
// model's controls and captions, the buffer is always the main window's ParamTransferStruct.
// OK closes only when every tested edit holds a number (hidden edits included); otherwise one
// beep and "Invalid Entry" ("Input Error"), and the dialog stays open.
#pragma once
#include <functional>
#include <string>

#include "dialogs/global_transfer.h"
#include "dialogs/parameter_dialogs.h"

class TParamsBox : public TransferDialog<TTransferStruct> {
 public:
  TParamsBox(platform::Window* parent, int templateId, TTransferStruct& buffer);
  // After the number tests: a text naming an entered value the solvers cannot use ("" when
  // none); OK is then refused with that text.
  void SetRangeCheck(std::function<std::string(TTransferStruct&)> check) {
    rangeCheck_ = std::move(check);
  }
  bool CanClose() override;

 private:
  std::function<std::string(TTransferStruct&)> rangeCheck_;
  TParamsBox(platform::Window* parent, LoadedTemplate loaded, TTransferStruct& buffer);
};

// True when every tested field of the buffer passes its test, in the check order; the file-name
// edit counts only under the competitive two-site model with spectroscopy data, whose templates
// use it for an anisotropy ratio.
bool GlobalTransferValid(TTransferStruct& buffer);
