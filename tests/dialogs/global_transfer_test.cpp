// The global parameter buffer and TParamsBox: presets, ids and their order rules, field widths,
// and which texts OK accepts.
#include <set>

#include "dialogs/params_box.h"
#include "global_dialog_fixture.h"

namespace {

using T = TTransferStruct;

TEST(GlobalTransfer, PresetsAreThoseOfAFreshBuffer) {
  T b;
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(CompCh(b, r), 1u);
    EXPECT_EQ(ConcCh(b, r), 1u);
    EXPECT_EQ(DiffCh(b, r), 0u);
    EXPECT_EQ(SedCh(b, r), 1u);
  }
  EXPECT_EQ(b.xinitCh, 0u);
  EXPECT_EQ(b.constinitCh, 1u);
  EXPECT_EQ(b.timederivCh, 1u);
  EXPECT_EQ(b.claverieCh, 1u);
  // Every other check state is clear and every text empty.
  const std::set<std::string> checkedByDefault = {
      "comp1Ch", "c1Ch", "s1Ch", "comp2Ch", "c2Ch", "s2Ch", "comp3Ch", "c3Ch", "s3Ch",
      "comp4Ch", "c4Ch", "s4Ch", "constinitCh", "timederivCh", "claverieCh"};
  for (const auto& f : GlobalTransferBindings()) {
    const FieldRef r = f.ref(b);
    if (r.text)
      EXPECT_STREQ(r.text, "") << f.name;
    else
      EXPECT_EQ(*r.check, checkedByDefault.count(f.name) ? 1u : 0u) << f.name;
  }
}

TEST(GlobalTransfer, IdsAndTheirOrderFollowTheLayout) {
  const auto t = GlobalTransferBindings();
  ASSERT_EQ(t.size(), 115u);
  std::set<int> ids;
  for (const auto& f : t) EXPECT_TRUE(ids.insert(f.id).second) << "duplicate id " << f.id;
  // Species rows: presence, float c, D, s, then the three edits, ids 401 to 428 in order.
  const char* row[] = {"comp%dCh", "c%dCh", "d%dCh", "s%dCh", "c%dEdit", "d%dEdit", "s%dEdit"};
  for (int r = 1; r <= 4; ++r)
    for (int k = 0; k < 7; ++k) {
      const auto& f = t[(r - 1) * 7 + k];
      char name[16];
      std::snprintf(name, sizeof name, row[k], r);
      EXPECT_STREQ(f.name, name);
      EXPECT_EQ(f.id, 401 + (r - 1) * 7 + k);
    }
  EXPECT_STREQ(t[31].name, "rinoiseCh");
  EXPECT_EQ(t[31].id, 455);
  // Fields 66 to 103: each edit before its box; from 104 on each box before its edit.
  int edits = 0;
  for (int n = 66; n <= 103; ++n) {
    if (t[n - 1].kind != FieldKind::Edit) continue;
    ++edits;
    EXPECT_EQ(t[n].kind, FieldKind::Check) << "field " << n + 1 << " floats field " << n;
  }
  EXPECT_EQ(edits, 18);
  EXPECT_EQ(t[65].kind, FieldKind::Edit);
  for (int n = 104; n <= 115; n += 2) {
    EXPECT_EQ(t[n - 1].kind, FieldKind::Check) << n;
    EXPECT_EQ(t[n].kind, FieldKind::Edit) << n + 1;
    EXPECT_EQ(t[n - 1].id, 382 + (n - 104)) << n;
  }
  // Text widths: 259 characters for the two file names, 19 for every other edit.
  for (const auto& f : t) {
    if (f.kind != FieldKind::Edit) continue;
    const bool path = f.id == 478 || f.id == 672;
    EXPECT_EQ(f.width, path ? 260u : 20u) << f.name;
  }
  // The check order runs 1..36 without gaps, one edit each.
  std::set<int> orders;
  for (const auto& f : t)
    if (f.checkOrder) {
      EXPECT_TRUE(orders.insert(f.checkOrder).second) << f.name;
    }
  EXPECT_EQ(orders.size(), 36u);
  EXPECT_EQ(*orders.rbegin(), 36);
}

// A buffer whose tested edits all hold "0".
T ValidBuffer() {
  T b;
  for (const auto& f : GlobalTransferBindings())
    if (f.test != FieldTest::None) SetFieldText(f.ref(b), "0");
  return b;
}

class CanCloseTest : public GlobalDialogTest {};

TEST_F(CanCloseTest, NumberTextsAcceptedAndRejected) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"0", true},      {"0.0", true},   {"0abc", false},   {"12abc", false},
               {"-3.5", true},   {"1e5", true},   {"", false},       {" 0", true},
               {"-0", true},     {"+0", true},    {"-0.000", true},  {"1e-50", true},
               {"nan", false},   {"inf", false},  {"abc", false},    {"1e39", false},
               {"1,5", false},   {"0x10", false}};
  // A shown and a hidden number edit behave alike (the test does not see the template).
  for (const char* field : {"s1Edit", "HetEnthalpyBBEdit", "XSpecEditV"})
    for (const auto& c : cases) {
      T b = ValidBuffer();
      for (const auto& f : GlobalTransferBindings())
        if (std::string(f.name) == field) SetFieldText(f.ref(b), c.text);
      EXPECT_EQ(GlobalTransferValid(b), c.ok) << field << " \"" << c.text << "\"";
    }
}

TEST_F(CanCloseTest, GridAndStepTakeNoNegativeNumbers) {
  for (const char* text : {"-1", "0", "12"}) {
    T b = ValidBuffer();
    SetField(b.grEdit, text);
    EXPECT_EQ(GlobalTransferValid(b), text[0] != '-') << text;
    b = ValidBuffer();
    SetField(b.mxEdit, text);
    EXPECT_EQ(GlobalTransferValid(b), text[0] != '-') << text;
  }
  // The edits no check reads may hold anything.
  T b = ValidBuffer();
  for (auto e : {&T::blEdit, &T::mnEdit, &T::boEdit, &T::toEdit, &T::sgridEdit, &T::KBACEdit,
                 &T::sBACEdit, &T::dHBACEdit, &T::KCABEdit, &T::sCABEdit, &T::dHCABEdit})
    SetField(b.*e, "abc");
  SetField(b.filenameEdit2, "abc");
  EXPECT_TRUE(GlobalTransferValid(b));
}

TEST_F(CanCloseTest, FileNameEditIsANumberOnlyUnderTheCompetitiveModelWithSpectroscopy) {
  T b = ValidBuffer();
  SetField(b.filenameEdit, "abc");
  EXPECT_TRUE(GlobalTransferValid(b));
  Select(bHetABC2Site_comp2);
  EXPECT_TRUE(GlobalTransferValid(b));
  Add(1, FLUORESCENCEBIND);
  ASSERT_TRUE(bXpContainSpectroscopy);
  EXPECT_FALSE(GlobalTransferValid(b));
  SetField(b.filenameEdit, "0.35");
  EXPECT_TRUE(GlobalTransferValid(b));
  Select(bHetABC2Site_comp);
  SetField(b.filenameEdit, "abc");
  EXPECT_TRUE(GlobalTransferValid(b));
}

TEST_F(CanCloseTest, RejectedOkBeepsOnceAndCancelThenEndsTheDialog) {
  Buffer() = ValidBuffer();
  Ok({{"s1Edit", "1,5"}});
  AnswerCancel();
  TParamsBox box(window.get(), 400, Buffer());
  EXPECT_EQ(box.Execute(), IDCANCEL);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Entry: s (Species 1) must be a number from -3.4e38 to 3.4e38"});
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");
  EXPECT_EQ(ui().LogOf("beep").size(), 1u);
  // The buffer is as it was: nothing of the rejected entries reaches the caller.
  EXPECT_STREQ(Buffer().s1Edit, "0");
}

TEST_F(CanCloseTest, AnEmptyHiddenEditBlocksOk) {
  Buffer() = ValidBuffer();
  SetField(Buffer().HetkoffAAEdit, "");  // template 400 hides it
  Ok();
  EXPECT_EQ(TParamsBox(window.get(), 400, Buffer()).Execute(), IDCANCEL);
  // Named by the field's own name: the template shows nothing that labels it.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid Entry: HetkoffAAEdit must be a number from -3.4e38 to 3.4e38"});
}

}  // namespace
