// TParamsBox: the global parameter dialog. One class for every model: the template names the
// model's controls and captions, the buffer is always the main window's ParamTransferStruct.
// OK closes only when every tested edit holds a number (hidden edits included), and so does every
// other edit the model's rows read back; otherwise one beep and "Invalid Entry" ("Input Error")
// naming the first field refused and the values it takes, and the dialog stays open.
#pragma once
#include <functional>
#include <span>
#include <string>

#include "dialogs/entry_errors.h"
#include "dialogs/global_transfer.h"
#include "dialogs/param_rows.h"
#include "dialogs/parameter_dialogs.h"

class TParamsBox : public TransferDialog<TTransferStruct> {
 public:
  TParamsBox(platform::Window* parent, int templateId, TTransferStruct& buffer);
  // After the number tests: a text naming an entered value the solvers cannot use ("" when
  // none); OK is then refused with that text.
  void SetRangeCheck(std::function<std::string(TTransferStruct&)> check) {
    rangeCheck_ = std::move(check);
  }
  // The model's field descriptors: a refused edit is named by the caption of the box that
  // floats its parameter, where the template shows one.
  void SetRows(std::span<const ParamRow> rows) { rows_ = rows; }
  bool CanClose() override;

 private:
  std::function<std::string(TTransferStruct&)> rangeCheck_;
  std::span<const ParamRow> rows_;
  TParamsBox(platform::Window* parent, LoadedTemplate loaded, TTransferStruct& buffer);
};

// The row of the first field of the buffer, in the check order, that fails its test (-1: none);
// the file-name edit counts only under the competitive two-site model with spectroscopy data,
// whose templates use it for an anisotropy ratio.
int FirstInvalidGlobalField(TTransferStruct& buffer);
// The row of the first edit the field tests leave alone but a row of the model reads back (a
// row that applies to the buffer as it stands) whose text is no number (-1: none): such a text
// would be read as 0.
int FirstInvalidRowEdit(TTransferStruct& buffer, std::span<const ParamRow> rows);
// True when every tested field of the buffer passes its test.
bool GlobalTransferValid(TTransferStruct& buffer);

// The captions the rows give the template's edits: for an edit, the caption of the box that
// floats its parameter (a row that applies to the buffer as it stands), where the template shows
// that box with a caption that names it ("fit" names nothing).
EditCaption FloatingBoxCaptions(const platform::DialogTemplate& t, std::span<const ParamRow> rows,
                                TTransferStruct& buffer);
// For an edit of the species rows (c, D or M, s of species 1 to 4), the caption of its own
// floating box, where the template shows it.
EditCaption SpeciesBoxCaptions(const platform::DialogTemplate& t);
