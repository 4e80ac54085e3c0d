// The message of an entry a parameter dialog refuses: "Invalid Entry: <label> must be <values>",
// the field named by the text a person reads for it in the template shown and followed by the
// values it takes. Every parameter dialog words its refusals this way.
#pragma once
#include <cfloat>
#include <functional>
#include <string>

#include "dialogs/transfer_binding.h"
#include "platform/dialog.h"

// The values a field takes: [lo, hi], lo excluded when loOpen.
struct EntryRange {
  double lo, hi;
  bool loOpen;
};
constexpr double kEntryFloatMax = FLT_MAX;
constexpr EntryRange kAnyNumber{-kEntryFloatMax, kEntryFloatMax, false};
constexpr EntryRange kNotNegative{0, kEntryFloatMax, false};

// "a number from -3.4e38 to 3.4e38", "a number not below 0", "a number above 0", ...
std::string EntryRangeText(const EntryRange& r);
// "Invalid Entry: <label> must be <EntryRangeText(r)>".
std::string EntryRefusal(const std::string& label, const EntryRange& r);
// The values a field test lets through.
EntryRange RangeOfTest(FieldTest test);

// What a dialog knows of the label of its edit `id` ("" when nothing): the caption of the check
// box that floats the edit's parameter, a name its layout does not show whole.
using EditCaption = std::function<std::string(int id)>;

// The text a person reads for the edit `id` of a template: what `known` says of it; else the
// text just left of it on its row (no other edit between them); else what `paired` says of it
// (the caption of a box that goes with the edit by its place in the transfer buffer); else, for
// an edit in a table, its column's heading and its row's label ("s min (segment 1)"). A label
// that several shown edits of the template share is told apart by the heading just above its
// row, its row's label, its frame's title or the first check box in its frame ("M (Species 2)"),
// else by `fallback`; an edit that none of these sets apart keeps the label alone when it stands
// just beside the label's text or when all the others are told apart. `fallback` when the edit is not shown or nothing labels it.
std::string FieldLabel(const platform::DialogTemplate& t, int id, const std::string& fallback,
                       const EditCaption& known = {}, const EditCaption& paired = {});

// The caption of the control `id` as a person reads it, when the template shows it ("" else).
std::string ShownCaption(const platform::DialogTemplate& t, int id);

// FieldTestRefusal and ReportRefusedEntry: transfer_binding.h.
