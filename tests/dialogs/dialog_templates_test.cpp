// The dialog templates against lists typed from the parameter dialogs' tables: every bound
// control in every template with its kind; the fields each template shows and greys; the
// captions of its check boxes and radio buttons; its labels; its radio groups.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/lamm_transfer.h"
#include "dialogs/xp_transfer.h"
#include "support/testing.h"

namespace {

using platform::DialogControl;
using platform::DialogTemplate;

// "1-7, 13, 20-25" -> {1, ..., 7, 13, 20, ..., 25}
std::set<int> Fields(const std::string& spec) {
  // Turns a compact list into the set of its numbers. Both ends of a range are included, repeated
  // numbers collapse, and a part without a number adds nothing.
  std::set<int> out;
  std::istringstream in(spec);
  std::string part;
  while (std::getline(in, part, ',')) {
    int a = 0, b = 0;
    // The count of converted numbers tells the two forms apart: " 20-25" gives two and is
    // expanded, " 13" gives one and falls through to the single-number form. %d skips the blank
    // after the comma.
    if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2)
      for (int k = a; k <= b; ++k) out.insert(k);
    else if (std::sscanf(part.c_str(), "%d", &a) == 1)
      out.insert(a);
  }
  return out;
}

// Takes its first set by value, so the caller's set keeps its members; numbers in drop that are
// not in it are ignored.
std::set<int> Less(std::set<int> s, const std::set<int>& drop) {
  for (int k : drop) s.erase(k);
  return s;
}

// Expected looks of one template. Its size is in the template's own units, as width and height.
struct Golden {
  int id;
  int width, height;
  // Field numbers, not control ids: field f is entry f - 1 of the binding table. A field missing
  // here must be hidden.
  std::set<int> shown;
  // Visible label texts as a set, so a text that stands on a template twice counts once and the
  // order does not matter.
  std::set<std::string> labels;
};

// Complete for 692; the lists for 693 and 399 are made from copies of it.
const std::set<std::string> kSedLabels = {"v-bar (ml/g)", "buffer density (g/ml)", "noise",
                                          "Comment", "For Associating Systems:", "Centerpiece",
                                          "Rotor type", "Pathlength", "Temperature"};
const std::set<std::string> kTitrationLabels = {
    "cell conc [uM]", "noise", "Comment", "syringe conc [uM]", "max", "Temperature [C]",
    "binary interaction: titration of", "molar ratio C/A", "molar ratio C/B", "molar ratio B/A",
    "for ternary interactions:", "cell volume [ul]", "Buffer Ionization Enthalpy", "[kcal/Mol]",
    "pH", "linked salt [mM]", "Buffer Ionization Heat Capacity", "[cal/(K*Mol)]"};
const std::set<std::string> kSpecLabels = {"complex species signal changes", "noise", "Comment",
                                           "component molar signal increments (per cm) ",
                                           "Pathlength", "Temperature"};
// Carries both forms of the heading for complex species, along with the note that the model has
// none.
const std::set<std::string> kNoComplexLabels = {
    "signal changes of complex species", "no complex for this model", "noise", "Comment",
    "component molar signal increments (per cm) ", "Pathlength", "Temperature",
    "complex species signal changes"};
const std::set<std::string> kMacroLabels = {
    "complex species signal changes [AB = BA, CB = BC]", "noise", "Comment",
    "component molar signal increments (per cm) ", "Pathlength", "Temperature"};

// Fields 67 to 90 form four runs of six, one place in each run per complex species. Species k uses
// 66 + k for its name, 72 + k and 84 + k for entries, and 78 + k for its link box.
std::vector<Golden> GoldenTemplates() {
  // The two check boxes that the kSpectroscopy templates have and their kAnisotropy counterparts
  // lack; subtracting this set yields the latter's field lists.
  const std::set<int> noiseAndPlot = {13, 15};
  const std::set<int> s328 = Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48");
  // One complex species: the first place of each run, 67, 73, 79 and 85.
  const std::set<int> s329 = Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67, 73, 79, 85");
  // Two species take the first two places of each run, so 67-68 goes with 73-74, 79-80 and 85-86.
  const std::set<int> s330 =
      Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67-68, 73-74, 79-80, 85-86");
  const std::set<int> s1011 =
      Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67-69, 73-75, 79-81, 85-87");
  const std::set<int> s352 = Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67-90");
  // Species 1, 3, 4 and 6 are shown and 2 and 5 left out, which gives the gaps at 68 and 71 and at
  // the same places six, twelve and eighteen fields on.
  const std::set<int> s554 = Fields(
      "1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67, 69-70, 72-73, 75-76, 78-79, 81-82, 84-85, "
      "87-88, 90");
  // Beyond the six species come two more, whose fields 91 to 98 follow the runs and are not part
  // of them: 91 and 92 are their link boxes, 95 and 96 their names.
  const std::set<int> s490 = Fields("1-7, 13, 15, 20-25, 27, 30-33, 37, 45-48, 67-98");
  std::set<std::string> s399Labels = kSedLabels;
  s399Labels.insert({"buffer viscosity (P)", "smin", "smax"});
  // 693 shows no rotor entry, so its label stays hidden too.
  std::set<std::string> s693Labels = kSedLabels;
  // The matching field is 34, which 692 lists in 13-37 and 693 skips between 33 and 35. Field list
  // and labels have to be changed together.
  s693Labels.erase("Rotor type");
  // The rows give id, width, height, shown fields and labels. Near twins differ in few fields: 893
  // is 573 without 9 and 47.
  return {
      {694, 299, 179, Fields("5-10, 13, 20-25, 27, 37, 41-42"),
       {"buffer viscosity (P)", "v-bar (ml/g)", "buffer density (g/ml)", "noise", "Comment",
        "amplitude", "Temperature"}},
      {692, 293, 301, Fields("1-9, 13-37, 45-48, 91, 93"), kSedLabels},
      {693, 289, 300, Fields("1-9, 13-33, 35-37, 45-48, 91, 93"), s693Labels},
      {399, 294, 312, Fields("1-10, 13-34, 37, 39, 45-49, 63-64, 91, 93"), s399Labels},
      {695, 303, 271, Fields("1-10, 13, 16, 20-25, 27, 30-33, 37-48"),
       {"buffer viscosity (P)", "v-bar (ml/g)", "buffer density (g/ml)", "noise", "Comment",
        "For Associating Systems:", "Pathlength", "Temperature"}},
      {573, 284, 406, Fields("1-10, 13-33, 35, 37-42, 45-47, 49-72, 75, 77, 79"),
       kTitrationLabels},
      {893, 287, 406, Fields("1-8, 10, 13-33, 35, 37-42, 45-46, 49-72, 75, 77, 79"),
       kTitrationLabels},
      {168, 278, 151, Fields("5-7, 13, 20-25, 37-40"), {"noise", "Comment", "Temperature"}},
      {937, 278, 182, Fields("1-3, 5-7, 13-14, 20-25, 37, 45"),
       {"signal C/A", "noise", "Comment", "signal B/A", "Temperature"}},
      {328, 277, 251, s328, kNoComplexLabels},
      {169, 277, 250, Less(s328, noiseAndPlot), kNoComplexLabels},
      {329, 278, 270, s329, kSpecLabels},
      {326, 278, 271, Less(s329, noiseAndPlot), kSpecLabels},
      {330, 277, 270, s330, kSpecLabels},
      {327, 277, 271, Less(s330, noiseAndPlot), kSpecLabels},
      {351, 277, 270, s330, kSpecLabels},
      {353, 277, 271, Less(s330, noiseAndPlot), kSpecLabels},
      {1011, 282, 278, s1011,
       {"noise", "Comment", "component molar signal increments (per cm) ", "Pathlength",
        "Temperature", "complex macroscopic signal changes per binding interface"}},
      {360, 285, 278, s1011, kSpecLabels},
      {361, 277, 284, Less(s1011, noiseAndPlot), kSpecLabels},
      {352, 281, 327, s352, kSpecLabels},
      {354, 278, 324, Less(s352, noiseAndPlot), kSpecLabels},
      {554, 280, 296, s554, kMacroLabels},
      {555, 283, 302, Less(s554, noiseAndPlot), kMacroLabels},
      {490, 287, 361, s490, kSpecLabels},
      {495, 287, 361, Less(s490, noiseAndPlot), kSpecLabels},
  };
}

// These four families cover the templates except 694, 695, 168 and 937, which are named singly
// where they are needed. A new template has to join a family or be named likewise, or its captions
// come out as "?".
const std::vector<int> kSpectroscopy = {328, 329, 330, 351, 352, 360, 490, 554, 1011};
const std::vector<int> kAnisotropy = {169, 326, 327, 353, 354, 361, 495, 555};
const std::vector<int> kTitration = {573, 893};
const std::vector<int> kSedimentation = {692, 693, 399};

// Appends the lists in the order given and keeps duplicates. Braced lists such as {695} can be
// mixed with the named ones.
std::vector<int> Join(std::initializer_list<std::vector<int>> lists) {
  std::vector<int> out;
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// Captions of check boxes and radio buttons, field -> (templates, caption).
std::map<int, std::vector<std::pair<std::vector<int>, std::string>>> GoldenCaptions() {
  // The same field is bound in each template but is captioned by its purpose there, so a field has
  // several groups of templates. Field 16 is "Meniscus" in V, "unmixed neck" in T and a check box
  // for correction factors in 695.
  const std::vector<int> S = Join({kSpectroscopy, kAnisotropy});
  const std::vector<int> T = kTitration;
  const std::vector<int> V = kSedimentation;
  const std::vector<int> all = Join({S, T, V, {694, 695, 168, 937}});
  const std::vector<int> V695 = Join({V, {695}});
  // Edit fields have no row, since their text is a value. A group may include templates that hide
  // the field: 84 is listed for the whole of S although 329 does not show it, which does no harm
  // because captions are looked up for shown fields alone.
  return {
      {3, {{V695, "extinction coefficient A"}, {T, "local incomptent A"}, {S, "component A"},
           {{937}, "surface conc. A"}}},
      {4, {{V695, "extinction coefficient B"}, {T, "local incompetent B"}, {S, "component B"}}},
      {7, {{all, "active"}}},
      {13, {{Join({V, {694}}), "fit baseline"}, {T, "baseline"},
            {{168, 695, 937}, "plot in log units"},
            {kSpectroscopy, "normalize with signal of non-interacting mixture"}}},
      {14, {{V, "fit RI Noise"}, {T, "fit"}, {{937}, "fit Baseline"}}},
      {15, {{V, "fit TI Noise"}, {T, "fit"}, {kSpectroscopy, "plot signal difference"}}},
      {16, {{V, "Meniscus"}, {T, "unmixed neck"}, {{695}, "allow concentration correction factors"}}},
      {17, {{V, "Bottom"}, {T, "fit"}}},
      {22, {{all, "use for sigma of MC sims:"}}},
      {23, {{all, "use local rmsd"}}},
      {24, {{all, "*sqrt     (N1/Nx)"}}},
      {28, {{V, "redirect men./bot."}, {T, "slope"}}},
      {30, {{V695, "redirect xt A"}, {T, "recalculate concs"}, {S, "redirect"}}},
      {32, {{V695, "redirect xt B"}, {T, "use stored concs"}, {S, "redirect"}}},
      {35, {{{692, 693}, "TI noise rotor stretch"}, {T, "cacodylate"}}},
      {36, {{{692, 693}, "mass cons. w. rotor stretch"}}},
      {38, {{T, "PBS"}, {{168}, "free A binds to surface (as in calibration section)"},
            {{695}, "sw isotherm"}}},
      {39, {{T, "TRIS"}, {{168}, "free B binds to surface (as in calibration section)"},
            {{695}, "Mw isotherm"}, {{399}, "no backdiffusion necessary"}}},
      {40, {{T, "HEPES"}, {{168}, "free C binds to surface (as in calibration section)"},
            {{695}, "partial conc. isotherm"}}},
      {41, {{{694}, "intensity autocorrelation g(2)-1"}, {T, "imidazole"},
            {{695}, "EPT sw fast "}}},
      {42, {{{694}, "field autocorrelation g(1)"}, {T, "other"}, {{695}, "EPT partial conc. "}}},
      {43, {{{695}, "all complex sw"}}},
      {44, {{{695}, "all complex signal fraction"}}},
      {46, {{V695, "extinction coefficient C"}, {T, "local incompetent C"}, {S, "component C"}}},
      {47, {{V695, "redirect xt C"}, {{573}, "delta-H loc"}, {S, "redirect"}}},
      {49, {{T, "B  into A"}, {{399}, "partial boundary fitting"}}},
      {50, {{T, "A  into B"}}},
      {51, {{T, "B  into AC"}}},
      {52, {{T, "AC into B"}}},
      {53, {{T, "BC into A"}}},
      {54, {{T, "A  into BC"}}},
      {55, {{T, "C  into AB"}}},
      {56, {{T, "AB into C"}}},
      {57, {{T, "A  into C"}}},
      {58, {{T, "C  into A"}}},
      {59, {{T, "B  into C"}}},
      {60, {{T, "C  into B"}}},
      {61, {{T, "BC  into AC"}}},
      {67, {{T, "corr. factor"}, {S, "AB"}}},
      {68, {{T, "corr. factor"}, {{327, 330, 360, 361}, "ABB"}, {{1011}, "ABB/AB"},
            {{351, 353}, "AC"}, {{352, 354, 490, 495}, "BA/AB"}}},
      {69, {{T, "fit local"}, {{1011}, "ABBB/AB"}, {{352, 354, 490, 495, 554, 555}, "BAB"},
            {{360, 361}, "BA/AB"}}},
      {70, {{T, "fit global"}, {{352, 354, 554, 555}, "CB"}, {{490, 495}, "AC"}}},
      {71, {{T, "fit local"}, {{352, 354}, "BC/CB"}, {{490, 495}, "CA/AC"}}},
      {72, {{T, "fit global"}, {{352, 354, 554, 555}, "BCB"}, {{490, 495}, "CAC"}}},
      {79, {{T, "use weighted fit"}, {S, "link to xp"}}},
      {80, {{S, "link to xp"}}},
      {81, {{S, "link to xp"}}},
      {82, {{S, "link to xp"}}},
      {83, {{S, "link to xp"}}},
      {84, {{S, "link to xp"}}},
      {91, {{V, "correct for HD Exchange: buffer D mol fraction"}, {{490, 495}, "link to xp"}}},
      {92, {{{490, 495}, "link to xp"}}},
      {95, {{{490, 495}, "BAC"}}},
      {96, {{{490, 495}, "CAB/BAC"}}},
  };
}

std::string GoldenCaption(int templateId, int field) {
  // Built on the first call and kept, as the lookup runs for each captioned field of each
  // template.
  static const auto captions = GoldenCaptions();
  auto it = captions.find(field);
  if (it == captions.end()) return "?";
  // The first group that contains the template wins, so a template must not stand in two groups of
  // one field; the second would never be reached.
  for (const auto& [templates, text] : it->second)
    for (int t : templates)
      if (t == templateId) return text;
  // A shown check box or radio button missing from the table is compared with "?" and so fails
  // with its field number instead of passing unnoticed.
  return "?";
}

// Radio groups as control ids.
std::vector<std::set<int>> GoldenRadioGroups(int templateId) {
  // The pair 345 and 346 is in each template; the others depend on the id. Sets are used because
  // membership matters here, not the order of the buttons.
  std::vector<std::set<int>> groups = {{345, 346}};
  if (templateId == 694) groups.push_back({886, 885});
  if (templateId == 695) groups.push_back({737, 738, 881, 885, 886, 887, 888});
  if (templateId == 168) groups.push_back({737, 738, 881});
  // Both titration templates add five groups to the common pair, six in total. The long one holds
  // the thirteen titration directions, which exclude one another.
  if (templateId == 573 || templateId == 893) {
    groups.push_back({675, 677});
    groups.push_back({737, 738, 881, 885, 690, 886});
    groups.push_back({894, 895, 896, 897, 898, 899, 900, 901, 938, 939, 953, 954, 162});
    groups.push_back({179, 180});
    groups.push_back({181, 378});
  }
  return groups;
}

// Fields that are visible but disabled. Hidden ones are disabled too and must not be listed, as
// the test collects greyed fields after it has skipped the hidden.
std::set<int> GoldenGreyed(int templateId) {
  // Fit boxes for noise and the two rotor stretch boxes: 693 shows them but does not let them be
  // used.
  if (templateId == 693) return {14, 15, 35, 36};
  for (int t : Join({kSpectroscopy, kAnisotropy}))
    if (t == templateId) return {27};
  return {};
}

TEST(DialogTemplates, EveryExperimentTemplateMatchesItsTables) {
  const auto table = XTransferBindings();
  const std::vector<Golden> golden = GoldenTemplates();
  // A template added to the program without a row in the golden table is caught here by the count;
  // the loop would never visit it.
  ASSERT_EQ(golden.size(), XPTemplateIds().size());
  for (const Golden& g : golden) {
    SCOPED_TRACE("template " + std::to_string(g.id));
    DialogTemplate t;
    std::string error;
    ASSERT_TRUE(LoadXPDialogTemplate(g.id, &t, &error)) << error;
    EXPECT_EQ(t.title, "Experimental Parameters");
    EXPECT_EQ(t.size.cx, g.width);
    EXPECT_EQ(t.size.cy, g.height);
    EXPECT_TRUE(TemplateHoldsTable(t, table, &error)) << error;
    // ASSERT guards the pointers that the next checks dereference.
    ASSERT_NE(t.Find(1), nullptr);
    ASSERT_NE(t.Find(2), nullptr);
    EXPECT_EQ(t.Find(1)->text, "OK");
    EXPECT_EQ(t.Find(2)->text, "Cancel");

    std::set<int> shown, greyed;
    // Fields are counted from 1 to match the golden lists, hence f - 1 for the table.
    for (size_t f = 1; f <= table.size(); ++f) {
      const DialogControl* c = t.Find(table[f - 1].id);
      ASSERT_NE(c, nullptr);
      if (c->hidden) {
        EXPECT_TRUE(c->disabled) << "field " << f;  // hidden controls are disabled too
        // A hidden field takes no part in the comparisons below, so its caption may be anything.
        continue;
      }
      shown.insert(int(f));
      if (c->disabled) greyed.insert(int(f));
      // The text of an edit control is its content, filled in at run time; the other kinds carry a
      // fixed caption.
      if (c->kind != DialogControl::Edit) {
        EXPECT_EQ(c->text, GoldenCaption(g.id, int(f))) << "field " << f;
      }
    }
    EXPECT_EQ(shown, g.shown);
    EXPECT_EQ(greyed, GoldenGreyed(g.id));

    std::set<std::string> labels;
    // Hidden labels are left out, so one that should have been hidden with its entry shows up as
    // an extra text.
    for (const DialogControl& c : t.controls)
      if (c.kind == DialogControl::Static && !c.hidden) labels.insert(c.text);
    EXPECT_EQ(labels, g.labels);

    std::vector<std::set<int>> groups;
    for (const DialogControl& c : t.controls) {
      if (c.kind != DialogControl::Radio) continue;
      // Each radio button reports its whole group, so a group of thirteen is met thirteen times;
      // the search below keeps the first.
      std::vector<int> ids = t.RadioGroup(c.id);
      std::set<int> group(ids.begin(), ids.end());
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    std::vector<std::set<int>> expected = GoldenRadioGroups(g.id);
    // The controls' order in the template and the order of the golden list are unrelated, so both
    // are sorted before they are compared.
    std::sort(groups.begin(), groups.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups, expected);
  }
}

TEST(DialogTemplates, LammTemplateHoldsEveryFieldWithItsGroups) {
  DialogTemplate t;
  std::string error;
  ASSERT_TRUE(LoadLammDialogTemplate(&t, &error)) << error;
  EXPECT_EQ(t.title, "Numerical Control of Lamm Equation Solution");
  EXPECT_EQ(t.size.cx, 319);
  EXPECT_EQ(t.size.cy, 331);
  EXPECT_TRUE(TemplateHoldsTable(t, LammTransferBindings(), &error)) << error;
  // Bound like the other fields, so they must exist in the template, yet they are kept out of the
  // user's sight and reach.
  for (int id : {147, 148}) {  // "Fit Tolerance" and "Experimental Initial Distribution"
    ASSERT_NE(t.Find(id), nullptr);
    EXPECT_TRUE(t.Find(id)->hidden && t.Find(id)->disabled) << id;
  }
  std::set<std::string> boxes, hiddenLabels;
  for (const DialogControl& c : t.controls) {
    if (c.kind == DialogControl::GroupBox) boxes.insert(c.text);
    if (c.kind == DialogControl::Static && c.hidden) hiddenLabels.insert(c.text);
    // Controls without a positive id, such as plain labels, are passed over; the two hidden ones
    // were checked above. Whatever else has an id must be visible and enabled.
    if (c.id > 0 && c.id != 147 && c.id != 148) {
      EXPECT_FALSE(c.hidden || c.disabled) << c.id;
    }
  }
  EXPECT_EQ(boxes, (std::set<std::string>{"Finite Element Algorithm",
                                          "Finite Element Spatial Discretization",
                                          "Temporal Discretization", "Backdiffusion",
                                          "Account for Finite Resolution in ABS",
                                          "Sedimentation/Reaction Systems"}));
  // An exact set: any further label that gets hidden by accident fails here.
  EXPECT_EQ(hiddenLabels, std::set<std::string>{"Fit Tolerance"});
  EXPECT_EQ(t.RadioGroup(141), (std::vector<int>{141, 957}));
  // Asked with the middle button, the group still comes back from its first member on, 142 to 144.
  // Here the order counts, as the lists are compared as vectors.
  EXPECT_EQ(t.RadioGroup(143), (std::vector<int>{142, 143, 144}));
}

}  // namespace
