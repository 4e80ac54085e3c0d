// A parameter dialog given a text that is no number names the refused field: "Invalid Entry:
// <the field's label> must be <the values it takes>" (caption "Input Error"), for every model's
// global parameter dialog and for the Lamm options, the prior, the hybrid and the fluorescence
// dialogs.
#include <algorithm>
#include <map>
#include <set>

#include "dialogs/dialog_templates.h"
#include "dialogs/entry_errors.h"
#include "dialogs/flo_dialog.h"
#include "dialogs/mcd_dialog.h"
#include "dialogs/multiwl_dialog.h"
#include "dialogs/prior_dialog.h"
#include "global_dialog_fixture.h"
#include "model/model_catalogue.h"
#include "shell/state.h"

namespace {

class EntryRefusalsTest : public GlobalDialogTest {
 protected:
  // The texts of the "Input Error" boxes shown so far.
  std::vector<std::string> Refusals() {
    std::vector<std::string> out;
    for (const auto& e : ui().LogOf("messagebox"))
      if (e.caption == "Input Error") out.push_back(e.text);
    return out;
  }
};

constexpr const char* kAnyNumber = " must be a number from -3.4e38 to 3.4e38";
constexpr const char* kNotNegative = " must be a number not below 0";

// The label a refusal names: the text between "Invalid Entry: " and " must be" (" must lie" for
// a value held to a range).
std::string LabelOf(const std::string& refusal) {
  const std::string head = "Invalid Entry: ";
  size_t end = refusal.rfind(" must be ");
  if (end == std::string::npos) end = refusal.rfind(" must lie ");
  if (refusal.rfind(head, 0) != 0 || end == std::string::npos || end < head.size()) return "";
  return refusal.substr(head.size(), end - head.size());
}

// Every field of every model's dialog that a person can type into and that is tested: "abc"
// there is refused, naming the field by a text of its template (never the buffer's own name of
// the field) that no other field of the dialog shares.
TEST_F(EntryRefusalsTest, EveryModelsDialogNamesEachFieldItRefuses) {
  int dialogs = 0;
  std::vector<std::pair<bool*, std::string>> models = {
      {&bContinuousSDistribution, "c(s)"},
      {&b2dDistSRAnalysis, "2d s-Rh"},
      {&b2dDistSFFAnalysis, "2d s-f/f0"},
      {&b2dDistMFFAnalysis, "2d M-f/f0"}};
  for (const ModelCatalogueEntry& m : ModelCatalogue())
    models.push_back({&(TheGlobalModelState().*m.flag), m.modelLine});
  for (int edition : {0, 1})
  for (const auto& [flag, name] : models) {
    Select(*flag);
    rOZUROVIVU = edition;
    const ModelBranch* branch = CurrentModelBranch();
    if (!branch || branch->templateId() < 0) continue;  // a dialog of its own, or none
    const int templateId = branch->templateId();
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(LoadParamDialogTemplate(templateId, &t, &error)) << error;
    SCOPED_TRACE(name + " template " + std::to_string(templateId) + " edition " +
                 std::to_string(edition));
    ++dialogs;
    std::map<std::string, std::string> fieldOfLabel;
    for (const auto& b : GlobalTransferBindings()) {
      const platform::DialogControl* c = t.Find(b.id);
      if (b.kind != FieldKind::Edit || b.test == FieldTest::None || b.id == kFilenameEditId ||
          !c || c->hidden || c->disabled)
        continue;
      SCOPED_TRACE(b.name);
      ui().ClearLog();
      Ok({{b.name, "abc"}});
      Cancel();
      window->CmFitParams();
      const std::vector<std::string> refusals = Refusals();
      ASSERT_EQ(refusals.size(), 1u);
      const std::string label = LabelOf(refusals[0]);
      EXPECT_FALSE(label.empty()) << refusals[0];
      EXPECT_EQ(refusals[0], "Invalid Entry: " + label +
                                 (b.test == FieldTest::NonNegative ? kNotNegative : kAnyNumber));
      EXPECT_EQ(label.find(b.name), std::string::npos) << "no text of the dialog names it";
      const auto [at, fresh] = fieldOfLabel.insert({label, b.name});
      EXPECT_TRUE(fresh) << "\"" << label << "\" names " << at->second << " as well";
    }
  }
  EXPECT_GE(dialogs, 20);
}

// The fields of the finding and of the dialogs already named so, each with the texts that are no
// number: letters, "nan", "inf" and nothing.
TEST_F(EntryRefusalsTest, TheModelDialogsOfTheFindingNameTheirFields) {
  const struct {
    bool* model;
    const char* field;
    const char* label;
  } cases[] = {
      {&bMonoDimer, "s4Edit", "log(Ka)"},  // monomer-dimer
      {&bHetABC, "s4Edit", "log(Ka)"},     // A + B <-> AB
      {&bHetABC, "s2Edit", "incfA"},
      {&bSpeciesAnalysis, "d2Edit", "M (Species 2)"},
      {&bSpeciesAnalysis, "s4Edit", "s (Species 4)"},
      {&bContinuousSDistribution, "c1Edit", "resolution"},  // c(s)
      {&bContinuousSDistribution, "s1Edit", "s max"},
      {&b2dDistSFFAnalysis, "d1Edit", "s min"},  // 2-D s-f/f0
      {&b2dDistSFFAnalysis, "s3Edit", "ff0 max"},
  };
  for (const auto& c : cases)
    for (const char* text : {"abc", "nan", "inf", ""}) {
      SCOPED_TRACE(std::string(c.field) + " \"" + text + "\"");
      Select(*c.model);
      ui().ClearLog();
      Ok({{c.field, text}});
      Cancel();
      window->CmFitParams();
      EXPECT_EQ(Refusals(), std::vector<std::string>{"Invalid Entry: " + std::string(c.label) +
                                                     kAnyNumber});
    }
}

// The dialogs of their own: the Lamm options, the prior, the hybrid model's and the fluorescence
// model's, each refusing a text that is no number by its field's label.
TEST_F(EntryRefusalsTest, TheOtherParameterDialogsNameTheirFields) {
  const struct {
    const char* dialog;
    std::function<void(TXLAWindow&)> open;
    int id;
    const char* label;
    const char* values;
  } cases[] = {
      {"Lamm options", [](TXLAWindow& w) { w.GetLammEqParameters(); }, 138,
       "points per sigma", kNotNegative},
      {"Lamm options", [](TXLAWindow& w) { w.GetLammEqParameters(); }, 874,
       "max relative sedimentation per step", kNotNegative},
      {"prior", [](TXLAWindow& w) { GetMCDPriorParameters(&w, w.cPriorParamsTransferStruct, 1); }, 999, "Width (S) (peak #2)", kNotNegative},
      {"hybrid", [](TXLAWindow& w) { w.GetMixContiDiscParameters(); }, 602,
       "s min (segment 1)", kAnyNumber},
      {"hybrid", [](TXLAWindow& w) { w.GetMixContiDiscParameters(); }, 617,
       "M (species 2)", kNotNegative},
      {"fluorescence", [](TXLAWindow& w) { w.GetMonoChromFloMultiContiDiscParameters(); },
       779, "rate constant [1/hour] (fluorophore #1)", kNotNegative},
      {"fluorescence", [](TXLAWindow& w) { w.GetMonoChromFloMultiContiDiscParameters(); },
       744, "fluo#2 (species 2)", kNotNegative},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.id));
    ui().ClearLog();
    AnswerDialog({{c.id, "abc"}});
    AnswerCancel();
    c.open(*window);
    EXPECT_EQ(Refusals(), std::vector<std::string>{"Invalid Entry: " + std::string(c.label) +
                                                   c.values});
  }
}

// The multi-wavelength dialog's OK check names the field it refuses, on the template of one
// wavelength and of three.
TEST_F(EntryRefusalsTest, TheMultiWavelengthDialogNamesTheFieldItRefuses) {
  const struct {
    int n;
    char (MultiWLTransferStruct::*field)[20];
    const char* label;
    const char* values;
  } cases[] = {
      {1, &MultiWLTransferStruct::smin1Edit, "s min (segment 1)", kAnyNumber},
      {1, &MultiWLTransferStruct::M2, "M2", kAnyNumber},
      {3, &MultiWLTransferStruct::smax2Edit, "s max (segment 2)", kAnyNumber},
      // A frictional ratio is refused as when its segment is on and out of range.
      {2, &MultiWLTransferStruct::ff02Edit, "the frictional ratio of segment 2",
       " must lie between 1 and 100"},
  };
  for (const auto& c : cases)
    for (const char* text : {"abc", "nan", ""}) {
      SCOPED_TRACE(std::string(c.label) + " \"" + text + "\"");
      MultiWLTransferStruct b;
      FillMultiWLBuffer(b);
      std::snprintf(b.*c.field, sizeof(b.*c.field), "%s", text);
      std::vector<MultiWLDialogMessage> messages;
      EXPECT_FALSE(CheckMultiWLBuffer(b, c.n, &messages));
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, "Invalid Entry: " + std::string(c.label) + c.values);
      EXPECT_EQ(messages[0].caption, "Input Error");
    }
  // Every tested field each template shows: named by a text of the dialog, never the buffer's
  // own name of the field, and by a label no other field of the dialog shares.
  for (int n : {1, 2, 3}) {
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(LoadMultiWLDialogTemplate(MultiWLTemplateId(n), &t, &error)) << error;
    std::map<std::string, std::string> fieldOfLabel;
    for (const auto& f : MultiWLTransferBindings()) {
      const platform::DialogControl* c = t.Find(f.id);
      if (f.kind != FieldKind::Edit || f.test == FieldTest::None || !c || c->hidden) continue;
      SCOPED_TRACE(std::to_string(n) + " wavelengths, " + f.name);
      MultiWLTransferStruct b;
      FillMultiWLBuffer(b);
      std::snprintf(f.ref(b).text, 20, "%s", "abc");
      std::vector<MultiWLDialogMessage> messages;
      EXPECT_FALSE(CheckMultiWLBuffer(b, n, &messages));
      ASSERT_EQ(messages.size(), 1u);
      const std::string label = LabelOf(messages[0].text);
      EXPECT_FALSE(label.empty()) << messages[0].text;
      // (Check boxes captioned "M1" and "S1" show the names of their fields.)
      const bool shown = std::any_of(t.controls.begin(), t.controls.end(),
                                     [&](const platform::DialogControl& k) {
                                       return !k.hidden && k.text == f.name;
                                     });
      if (!shown) {
        EXPECT_EQ(label.find(f.name), std::string::npos) << "no text of the dialog names it";
      }
      const auto [at, fresh] = fieldOfLabel.insert({label, f.name});
      EXPECT_TRUE(fresh) << "\"" << label << "\" names " << at->second << " as well";
    }
  }
}

}  // namespace
