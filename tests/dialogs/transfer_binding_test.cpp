// The two parameter dialogs on their bound buffers: the number tests of CanClose and their order,
// the conditional tests, the run of a dialog with a rejected entry, and the edit lengths.
#include <string>

#include "dialogs/lamm_settings.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/state.h"
#include "support/testing.h"

namespace {

using testing_support::VelcaroTest;

// Every tested text field of a record set to "0", so that only what a test puts in can fail.
template <class Record>
void FillTestedWithZero(Record& r, std::span<const FieldBinding<Record>> table) {
  for (const FieldBinding<Record>& b : table)
    if (b.test != FieldTest::None) SetFieldText(b.ref(r), "0");
}

template <class Record>
std::string FirstInvalidName(Record& r, std::span<const FieldBinding<Record>> table) {
  const int i = FirstInvalidField(r, table);
  return i < 0 ? "" : table[size_t(i)].name;
}

struct TextCase {
  const char* text;
  bool number;       // passes "number"
  bool nonNegative;  // passes "number, not negative"
};
constexpr TextCase kTexts[] = {
    {"0", true, true},     {"0.0", true, true},  {"0abc", false, false}, {"1e-3", true, true},
    {"-1", true, false},   {"", false, false},   {" 0", true, true},     {"-0", true, true},
    {".0", true, true},    {"abc", false, false}, {"nan", false, false}, {"inf", false, false},
    {"0,5", false, false}, {"0x10", false, false},
};

TEST_F(VelcaroTest, BothDialogsTestNumbersByTheSameRules) {
  for (const TextCase& c : kTexts) {
    XTransferStruct x;
    FillTestedWithZero(x, XTransferBindings());
    SetField(x.vbarEdit, c.text);  // a number
    EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), c.number ? "" : "vbarEdit") << c.text;
    SetField(x.vbarEdit, "0");
    SetField(x.viscEdit, c.text);  // a non-negative number
    EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), c.nonNegative ? "" : "viscEdit")
        << c.text;

    LammParamsTransferStruct l;
    FillTestedWithZero(l, LammTransferBindings());
    SetField(l.InactivateGridTol, c.text);  // a number
    EXPECT_EQ(FirstInvalidName(l, LammTransferBindings()), c.number ? "" : "InactivateGridTol")
        << c.text;
    SetField(l.InactivateGridTol, "0");
    SetField(l.DefaultGridsize, c.text);  // a non-negative number
    EXPECT_EQ(FirstInvalidName(l, LammTransferBindings()), c.nonNegative ? "" : "DefaultGridsize")
        << c.text;
  }
}

TEST_F(VelcaroTest, ExperimentChecksFollowTheirOrderHiddenFieldsAndSwitches) {
  XTransferStruct x;
  EXPECT_NE(FirstInvalidField(x, XTransferBindings()), -1);  // a fresh buffer never passes
  FillTestedWithZero(x, XTransferBindings());
  SetField(x.extAEdit, "abc");  // field 1, tenth in the check order
  SetField(x.noiseEdit, "-2");  // field 20, eighth
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "noiseEdit");
  SetField(x.noiseEdit, "0");
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "extAEdit");
  SetField(x.extAEdit, "0");

  SetField(x.concfacEdit, "");  // hidden in every template, tested all the same
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "concfacEdit");
  SetField(x.concfacEdit, "1");

  SetField(x.RedirSpecChange3Edit, "xp");  // letters pass while its box is clear
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "");
  x.RedirSpecChange3Ch = 1;
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "RedirSpecChange3Edit");

  SetField(x.xptypeEdit, "");  // texts that are never tested
  SetField(x.commentEdit, "");
  x.RedirSpecChange3Ch = 0;
  EXPECT_EQ(FirstInvalidName(x, XTransferBindings()), "");
}

TEST_F(VelcaroTest, LammWhenOptimizedIsNotTestedAndReadsAsZero) {
  LammParamsTransferStruct l;
  FillLammBuffer(l);
  EXPECT_EQ(FirstInvalidField(l, LammTransferBindings()), -1);  // built-ins pass
  SetField(l.SchangemethodOpt, "x");
  EXPECT_EQ(FirstInvalidField(l, LammTransferBindings()), -1);
  ReadLammBuffer(l);
  EXPECT_EQ(SCHANGEMETHODOPT, 0.0f);
}

// A buffer that passes every test.
XTransferStruct ValidExperimentBuffer() {
  XTransferStruct x;
  FillTestedWithZero(x, XTransferBindings());
  SetField(x.vbarEdit, "0.73");
  return x;
}

TEST_F(VelcaroTest, RejectedEntryKeepsDialogOpenAndCancelKeepsTheBuffer) {
  XTransferStruct x = ValidExperimentBuffer();
  ui().PushAnswer(platform::ScriptedAnswer::DialogInput({{458, "abc"}, {471, "0.01"}}));
  ui().PushAnswer(platform::ScriptedAnswer::Button(platform::ScriptedAnswer::Cancel));
  TXPBox box(nullptr, 399, x);
  EXPECT_EQ(box.Execute(), IDCANCEL);
  EXPECT_STREQ(x.vbarEdit, "0.73");
  EXPECT_STREQ(x.noiseEdit, "0");
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  // "Invalid Entry", then the field by the text beside it and the values it takes.
  EXPECT_EQ(boxes[0].text, "Invalid Entry: v-bar (ml/g) must be a number from -3.4e38 to 3.4e38");
  EXPECT_EQ(boxes[0].caption, "Input Error");
  auto beeps = ui().LogOf("beep");
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].answer, std::to_string(int(platform::BeepKind::Asterisk)));
  auto dialogs = ui().LogOf("dialog");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].answer, "rejected");
  EXPECT_EQ(dialogs[1].answer, "cancel");
}

TEST_F(VelcaroTest, OkTakesEntriesBackCutToTheFieldWidths) {
  XTransferStruct x = ValidExperimentBuffer();
  // The temperature's digits past the field width are zeros (it must stay a temperature).
  const std::string long20 = "25." + std::string(27, '0'), long200(250, 'c'), long500(600, 'f');
  ui().PushAnswer(platform::ScriptedAnswer::DialogInput(
      {{458, "0.75"}, {736, long20}, {472, long200}, {456, long500}, {457, "0"}}));
  TXPBox box(nullptr, 399, x);
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_STREQ(x.vbarEdit, "0.75");
  EXPECT_EQ(std::string(x.temperatureEdit), long20.substr(0, 19));
  EXPECT_EQ(std::string(x.commentEdit), long200.substr(0, 199));
  EXPECT_EQ(std::string(x.fnameEdit), long500.substr(0, 499));
  EXPECT_EQ(x.activeCh, 0u);
}

// A number shown rounded reads back as the number it was filled with while its field keeps the
// text, also through a dialog closed with OK; a text the user changed, or a plain text put over
// it, reads back as it stands.
TEST_F(VelcaroTest, AnUnchangedNumberFieldReadsBackAsTheNumberItWasFilledWith) {
  XTransferStruct x = ValidExperimentBuffer();
  SetField(x.menEdit, "6.0012", 6.00123456789);
  SetField(x.botEdit, "7.2000", 7.2000001);
  ui().PushAnswer(platform::ScriptedAnswer::DialogInput({{470, "7.2"}}));
  TXPBox box(nullptr, 399, x);
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(FieldNumber(x.menEdit), 6.00123456789);
  EXPECT_EQ(FieldNumber(x.botEdit), 7.2);
  SetField(x.menEdit, "6.0012");
  EXPECT_EQ(FieldNumber(x.menEdit), 6.0012);
}

TEST_F(VelcaroTest, LammDialogRefusesGridsAndLevelsSolversCannotTake) {
  struct Case {
    int id;
    const char* text;
    const char* message;  // "" when accepted
  };
  const Case cases[] = {
      {137, "4", "Invalid Entry: default FE grid size must lie between 5 and 1000000"},
      {137, "1000001", "Invalid Entry: default FE grid size must lie between 5 and 1000000"},
      {137, "1000000.9", ""},
      {140, "3", "Invalid Entry: upper limit must lie between 5 and 1000000"},
      {139, "5", ""},
      {877, "4", "Invalid Entry: correction level (1 to 3) must lie between 1 and 3"},
      {877, "0.5", "Invalid Entry: correction level (1 to 3) must lie between 1 and 3"},
      {877, "3.9", ""},
      // A step control of 0 or less never lets a run end, a tiny one takes days.
      {872, "0", "Invalid Entry: max dc/c must be at least 0.001"},
      {872, "1e-6", "Invalid Entry: max dc/c must be at least 0.001"},
      {872, "0.001", ""},
      {872, "-1", "Invalid Entry: max dc/c must be a number not below 0"},  // negative: refused by the field test
      {872, "0.05", ""},
  };
  for (const Case& c : cases) {
    ResetDialogsState();
    ui().ClearLog();
    LammParamsTransferStruct l;
    FillLammBuffer(l);
    ui().PushAnswer(platform::ScriptedAnswer::DialogInput({{c.id, c.text}}));
    LammPBox box(nullptr, 880, l);
    const bool accepted = *c.message == '\0';
    EXPECT_EQ(box.Execute(), accepted ? IDOK : IDCANCEL) << c.text;
    auto boxes = ui().LogOf("messagebox");
    ASSERT_EQ(boxes.size(), accepted ? 0u : 1u) << c.text;
    if (!accepted) {
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, "Input Error");
    }
  }
}

TEST_F(VelcaroTest, UnknownTemplateIsReportedAndCountsAsCancel) {
  XTransferStruct x = ValidExperimentBuffer();
  ui().PushAnswer(platform::ScriptedAnswer::Button(platform::ScriptedAnswer::Ok));
  TXPBox box(nullptr, 999, x);
  EXPECT_EQ(box.Execute(), IDCANCEL);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_TRUE(ui().LogOf("dialog").empty());
}

}  // namespace
