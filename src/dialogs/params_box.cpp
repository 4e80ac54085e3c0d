/*
 * Closing the dialog runs three tests in turn: the fields with a check order, then the edits that
 * only the model's rows read back, then the optional range check of the caller. The first two
 * return an index into the global binding table, from which the refusal takes the field's name and
 * its permitted values. The two caption functions translate an edit's id into the caption of its
 * floating box, so that the message can use the wording on the screen.
 */
#include "dialogs/params_box.h"

#include "dialogs/dialog_templates.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"

TParamsBox::TParamsBox(platform::Window* parent, int templateId, TTransferStruct& buffer)
    : TParamsBox(parent, LoadTemplate(LoadParamDialogTemplate, templateId), buffer) {}

TParamsBox::TParamsBox(platform::Window* parent, LoadedTemplate loaded, TTransferStruct& buffer)
    : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                     GlobalTransferBindings()) {}

int FirstInvalidGlobalField(TTransferStruct& buffer) {
  const auto table = GlobalTransferBindings();
  const bool fileNameTested = bHetABC2Site_comp2 && bXpContainSpectroscopy;
  int last = 0;
  for (const auto& b : table) last = b.checkOrder > last ? b.checkOrder : last;
  // Orders start at 1, so a field of order 0 is left out here. The order outranks the table
  // position: with bad texts in row 0 (order 2) and row 5 (order 1), the result is 5.
  for (int order = 1; order <= last; ++order)
    for (size_t i = 0; i < table.size(); ++i) {
      const auto& b = table[i];
      if (b.checkOrder != order) continue;
      if (b.id == kFilenameEditId && !fileNameTested) continue;
      if (!PassesFieldTest(b.ref(buffer).text, b.test)) return int(i);
    }
  return -1;
}

bool GlobalTransferValid(TTransferStruct& buffer) { return FirstInvalidGlobalField(buffer) < 0; }

int FirstInvalidRowEdit(TTransferStruct& buffer, std::span<const ParamRow> rows) {
  const auto table = GlobalTransferBindings();
  for (const ParamRow& r : rows) {
    if (r.use == RowUse::FillOnly || r.value.s || (r.when && !r.when(buffer))) continue;
    const FieldRef f = r.field(buffer);
    if (!f.text || ValidFloat(f.text)) continue;
    // Addresses are compared, not contents: the row and the binding must point at the same text in
    // the buffer. A bad text whose binding has a check order is passed over, as
    // FirstInvalidGlobalField covers it.
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].kind == FieldKind::Edit && table[i].checkOrder == 0 &&
          table[i].ref(buffer).text == f.text)
        return int(i);
  }
  return -1;
}

EditCaption FloatingBoxCaptions(const platform::DialogTemplate& t, std::span<const ParamRow> rows,
                                TTransferStruct& buffer) {
  // The template and the buffer are captured by reference and the rows as a span, so all three
  // must outlive the returned function.
  return [&t, rows, &buffer](int id) -> std::string {
    const auto table = GlobalTransferBindings();
    const char* field = nullptr;
    for (const auto& b : table)
      if (b.id == id && b.kind == FieldKind::Edit) field = b.ref(buffer).text;
    for (const ParamRow& r : rows) {
      // The link runs from the edit's id to its text, to the row using that text, to the row's
      // check box and finally to the binding that owns the box.
      if (!field || !r.field || !r.check || r.field(buffer).text != field) continue;
      if (r.when && !r.when(buffer)) continue;
      const CheckState* box = r.check(buffer).check;
      for (const auto& b : table) {
        if (b.kind != FieldKind::Check || b.ref(buffer).check != box) continue;
        const std::string caption = ShownCaption(t, b.id);
        if (!caption.empty() && caption != "fit") return caption;
      }
    }
    return "";
  };
}

EditCaption SpeciesBoxCaptions(const platform::DialogTemplate& t) {
  return [&t](int id) -> std::string {
    // The rows of ids 401 to 428: presence, c, D or M and s boxes (+1 to +3), then the c, D or M
    // and s edits (+4 to +6), seven a row.
    if (id < 401 || id > 428) return "";
    // Id 405 gives place 4, the c edit, and its box is 402; places 0 to 3 are boxes and get no
    // caption.
    const int place = (id - 401) % 7;
    if (place < 4) return "";
    const std::string caption = ShownCaption(t, id - 3);
    return caption == "fit" ? "" : caption;
  };
}

bool TParamsBox::CanClose() {
  int bad = FirstInvalidGlobalField(Buffer());
  if (bad < 0) bad = FirstInvalidRowEdit(Buffer(), rows_);
  if (bad >= 0) {
    const auto& b = GlobalTransferBindings()[size_t(bad)];
    const std::string label =
        FieldLabel(Template(), b.id, b.name, FloatingBoxCaptions(Template(), rows_, Buffer()),
                   SpeciesBoxCaptions(Template()));
    ReportRefusedEntry(Parent(), EntryRefusal(label, RangeOfTest(b.test)));
    return false;
  }
  const std::string why = rangeCheck_ ? rangeCheck_(Buffer()) : "";
  if (why.empty()) return true;
  ReportRefusedEntry(Parent(), why);
  return false;
}
