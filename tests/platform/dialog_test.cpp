// Dialog templates (the text parser, radio groups) and templated dialogs in the headless backend:
// transfer buffers filled from scripted edits, written back only on an accepted OK.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/command_outcome.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/message_queue.h"
#include "platform/services.h"
#include "support/testing.h"

namespace {

using platform::Answer;
using platform::DialogControl;
using platform::ScriptedAnswer;
using platform::TransferBuffer;
using DialogTest = testing_support::VelcaroTest;

// Each control line holds a kind, an id, a quoted text, then x, y, width and height, and last the
// optional flags. The tests rely on the order of the lines: it fixes the positions in the transfer
// buffer, so that v[0] is edit 405 and v[6] is edit 439.
const char* kTemplate = R"(# global parameters of a hetero-association
dialog "A + B <--> AB" 320 240
static  -1  "Component A"     10  10  60   8
edit    405 ""                70  10  40  12  limit 19
check   401 "optimize \"atot\"" 10 30 60 10 disabled
group   -1  "Simulation"       5  40 200  40
radio   441 "Claverie"        10  50  60  10  group
radio   444 "moving hat"      70  50  60  10
radio   447 "local"           10  65  60  10  group
radio   448 "global"          70  65  60  10
edit    439 ""                70  90  40  12  hidden
button  1   "OK"              10 180  50  14  default
button  2   "Cancel"          70 180  50  14
button  3   "&Defaults"      130 180  50  14
)";

// Parses the shared template. A parse failure is recorded with its message but does not stop the
// test, as a function returning a value cannot use ASSERT_TRUE.
platform::DialogTemplate Parsed() {
  platform::DialogTemplate t;
  std::string error;
  EXPECT_TRUE(t.Parse(kTemplate, &error)) << error;
  return t;
}

TEST(DialogTemplateTest, ParsesOneControlALine) {
  platform::DialogTemplate t = Parsed();
  EXPECT_EQ(t.title, "A + B <--> AB");
  EXPECT_EQ(t.size, (platform::Size{320, 240}));
  ASSERT_EQ(t.controls.size(), 12u);
  const DialogControl* edit = t.Find(405);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->kind, DialogControl::Edit);
  // The text gives a width and height, the rectangle its far edges: 70 + 40 = 110 and 10 + 12 =
  // 22.
  EXPECT_EQ(edit->rect, (platform::Rect{70, 10, 110, 22}));
  EXPECT_EQ(edit->maxChars, 19u);
  EXPECT_EQ(t.Find(401)->text, "optimize \"atot\"");
  EXPECT_TRUE(t.Find(401)->disabled);
  EXPECT_TRUE(t.Find(439)->hidden);
  EXPECT_TRUE(t.Find(1)->isDefault);
  EXPECT_FALSE(t.Find(2)->isDefault);
  EXPECT_EQ(t.Find(-1), nullptr);  // labels and frames have no id to find
  // A radio button flagged "group" opens a group that runs to the next such flag, so 441 and 444
  // belong together and 447 starts anew. Any member's id finds the whole group.
  EXPECT_EQ((std::vector<int>{441, 444}), t.RadioGroup(444));
  EXPECT_EQ((std::vector<int>{447, 448}), t.RadioGroup(447));
  EXPECT_TRUE(t.RadioGroup(405).empty());
  // Labels, frames and push buttons carry no value and get no binding. The hidden edit 439 does,
  // so hiding a control does not shift the buffer.
  std::vector<int> bound;
  for (const platform::DialogBinding& b : platform::TemplateBindings(t)) bound.push_back(b.id);
  EXPECT_EQ((std::vector<int>{405, 401, 441, 444, 447, 448, 439}), bound);
}

TEST(DialogTemplateTest, MalformedTextIsRejectedWithItsLineAndKeepsTheOldTemplate) {
  const char* kHeader = "dialog \"T\" 100 50\n";
  struct Case {
    std::string text;
    std::string error;  // start of the message
  };
  const Case cases[] = {
      {"", "no dialog line"},
      {"edit 5 \"\" 1 1 10 10\n", "line 1: the dialog line must come first"},
      {std::string(kHeader) + "dialog \"U\" 10 10\n", "line 2: second dialog line"},
      {"dialog \"T\" 0 50\n", "line 1: dialog width and height"},
      {std::string(kHeader) + "slider 5 \"\" 1 1 10 10\n", "line 2: unknown control kind"},
      {std::string(kHeader) + "edit 5 \"\" 1 1 10\n", "line 2: x, y, width and height"},
      {std::string(kHeader) + "edit 5 \"\" 1 1 10 1e3\n", "line 2: x, y, width and height"},
      {std::string(kHeader) + "edit 5 \"\" 1 1 10 99999999999999999999\n", "line 2: x, y"},
      {std::string(kHeader) + "edit -1 \"\" 1 1 10 10\n", "line 2: a transferring control"},
      {std::string(kHeader) + "check 5 \"a\" 1 1 10 10\nedit 5 \"\" 1 1 10 10\n",
       "line 3: duplicate control id 5"},
      {std::string(kHeader) + "edit 5 \"\" 1 1 10 10 limit\n", "line 2: limit needs"},
      {std::string(kHeader) + "edit 5 \"\" 1 1 10 10 default\n", "line 2: unknown flag 'default'"},
      {std::string(kHeader) + "static -1 \"open 1 1 10 10\n", "line 2: unclosed quoted text"},
      {std::string(kHeader) + "static -1 1 1 10 10\n", "line 2: quoted text expected"},
      {std::string(kHeader) + "static \"x\" 1 1 10 10\n", "line 2: control id expected"},
  };
  for (const Case& c : cases) {
    platform::DialogTemplate t = Parsed();
    std::string error;
    EXPECT_FALSE(t.Parse(c.text, &error)) << c.text;
    // rfind with position 0 matches only at the start of the message, so a case may give just the
    // beginning of the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    EXPECT_EQ(t.title, "A + B <--> AB");  // untouched
  }
}

TEST(DialogTemplateTest, TextIsClippedWithoutSplittingCharacters) {
  EXPECT_EQ(platform::ClipText("1.234567", 4), "1.23");
  // A limit of 0 means no limit, not an empty text.
  EXPECT_EQ(platform::ClipText("1.23", 0), "1.23");
  // Limits count bytes. Three bytes would end in the middle of the two-byte character, so the cut
  // moves back to before it; with four bytes it fits whole.
  EXPECT_EQ(platform::ClipText("ab\xC2\xB5M", 3), "ab");  // "µ" takes two bytes
  EXPECT_EQ(platform::ClipText("ab\xC2\xB5M", 4), "ab\xC2\xB5");
}

TEST(DialogTemplateTest, ResourceNumbersOutOfRangeAreErrorsNotCrashes) {
  platform::Menu m;
  std::string error;
  EXPECT_FALSE(m.Parse("99999999999999999999 \"huge id\"\n", &error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
  platform::AcceleratorTable a;
  // The number after F must name an existing key: both the huge one and F0 are refused, while F12
  // is accepted.
  EXPECT_FALSE(a.Parse("F99999999999999 523\n", &error));
  EXPECT_FALSE(a.Parse("F0 523\n", &error));
  EXPECT_TRUE(a.Parse("F12 523\n", &error));
  // Function keys have consecutive codes, so F12 is F1 + 11.
  EXPECT_EQ(a.Lookup(platform::Key::F1 + 11, false, false, false), 523);
}

// Gives each test a fresh template and a buffer that matches it field by field. Every buffer entry
// holds a text and a checked state: edits use the first, check boxes and radio buttons the second.
class HeadlessDialogTest : public DialogTest {
 protected:
  // Buffer in template order: 405, 401, 441, 444, 447, 448, 439.
  TransferBuffer buffer{{"1.5", false}, {"", true},  {"", true}, {"", false},
                        {"", false},    {"", false}, {"100", false}};
  platform::DialogTemplate t = Parsed();
};

TEST_F(HeadlessDialogTest, ScriptedEditsAreWrittenBackOnOkOnly) {
  // Answers are queued before RunDialog is called, because the headless dialog takes them from the
  // queue instead of waiting for a user. Check boxes and radio buttons are set with "0" and "1".
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "2.5"}, {401, "0"}, {444, "1"}, {448, "1"}}));
  ASSERT_EQ(platform::RunDialog(t, buffer), Answer::Ok);
  TransferBuffer want{{"2.5", false}, {"", false}, {"", false}, {"", true},
                      {"", false},    {"", true},  {"100", false}};
  EXPECT_EQ(buffer, want);  // 444 cleared 441 in its group; 447/448 are a group of their own

  const TransferBuffer before = buffer;
  // The second argument names the button that ends the answer; without it the answer presses OK.
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "7"}}, platform::kIdCancel));
  EXPECT_EQ(platform::RunDialog(t, buffer), Answer::Cancel);
  EXPECT_EQ(platform::RunDialog(t, buffer), Answer::Cancel);  // no answer queued: Cancel
  EXPECT_EQ(buffer, before);
  auto log = ui().LogOf("dialog");
  // The dialog that found no answer is logged too, so there are three entries for two queued
  // answers.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].caption, "A + B <--> AB");
  EXPECT_EQ(log[0].text, "405=2.5 401=0 444=1 448=1");
  EXPECT_EQ(log[0].answer, "ok");
  EXPECT_EQ(log[1].answer, "cancel");
}

// canClose is asked when OK is pressed. Returning false keeps the dialog running, and it then
// takes the next queued answer, so one RunDialog call can use up several answers.
TEST_F(HeadlessDialogTest, RejectedOkKeepsTheDialogOpenForTheNextAnswer) {
  int checks = 0;
  platform::DialogCallbacks callbacks;
  callbacks.canClose = [&](const TransferBuffer& v) {
    ++checks;
    char* end = nullptr;
    // strtod leaves end at the start of the text when it finds no number there. "abc" is therefore
    // refused and "3" accepted; a text that merely begins with a number passes as well.
    std::strtod(v[0].text.c_str(), &end);
    if (end != v[0].text.c_str()) return true;
    platform::MessageBox("Invalid Entry", "Input Error");
    return false;
  };
  // Both answers must be queued before the call: the first is rejected, and the same RunDialog
  // call goes on to the second.
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "abc"}}));
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "3"}}));
  ASSERT_EQ(platform::RunDialog(t, buffer, callbacks), Answer::Ok);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(buffer[0].text, "3");
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");

  // A rejected entry followed by Cancel leaves the buffer as it was.
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "xyz"}}));
  ui().PushCancel();
  EXPECT_EQ(platform::RunDialog(t, buffer, callbacks), Answer::Cancel);
  EXPECT_EQ(buffer[0].text, "3");
  auto log = ui().LogOf("dialog");
  // One log entry per answer, not per dialog: rejected and ok from the first call, rejected and
  // cancel from the second.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].answer, "rejected");
  EXPECT_EQ(log[2].answer, "rejected");
  EXPECT_EQ(log[3].answer, "cancel");
}

// A button other than OK and Cancel goes to onButton, which may change the working values. Stay
// keeps the dialog open, and both the edits and the changes made by the callback last until a
// later OK writes them back.
TEST_F(HeadlessDialogTest, OtherButtonsMayChangeTheValuesAndLimitsClipEdits) {
  platform::DialogCallbacks callbacks;
  callbacks.onButton = [](int id, TransferBuffer& v) {
    if (id == 3) v[6].text = "200";  // "Defaults"
    return platform::ButtonAction::Stay;
  };
  // Enters 24 digits in edit 405 and presses button 3. The empty answer after it changes nothing
  // and presses OK.
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "123456789012345678901234"}}, 3));
  ui().PushAnswer(ScriptedAnswer::DialogInput({}));
  ASSERT_EQ(platform::RunDialog(t, buffer, callbacks), Answer::Ok);
  // The template's limit of 19 for control 405 cuts the 24 digits, scripted input being clipped
  // like typed input.
  EXPECT_EQ(buffer[0].text, "1234567890123456789");
  EXPECT_EQ(buffer[6].text, "200");
  auto log = ui().LogOf("dialog");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].answer, "button 3");
}

// An edit for an unknown id means the script and the dialog do not match. The whole answer is
// dropped, including its valid edit of 405, and the mismatch is reported as a command failure.
TEST_F(HeadlessDialogTest, AValueForAControlTheDialogLacksCancelsItAndFailsTheCommand) {
  const TransferBuffer before = buffer;
  // Takes any failure already recorded, so that the one read below comes from this dialog.
  platform::TakeCommandFailure(nullptr);
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "7"}, {999, "1"}}));
  EXPECT_EQ(platform::RunDialog(t, buffer, {}), Answer::Cancel);
  EXPECT_EQ(buffer[0].text, before[0].text);
  auto log = ui().LogOf("dialog");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "405=7 999=1(no such control)");
  std::string why;
  ASSERT_TRUE(platform::TakeCommandFailure(&why));
  EXPECT_NE(why.find("has no control 999"), std::string::npos) << why;
}

// Explicit bindings replace the template order: entry i of the buffer belongs to binding i. Each
// binding pairs a control id with a text limit.
TEST_F(HeadlessDialogTest, BindingsChooseTheBufferOrderAndMismatchesAreReported) {
  // The caller's own order: the edit last, one check box only.
  std::vector<platform::DialogBinding> bindings{{401, 0}, {405, 4}};
  TransferBuffer mine{{"", true}, {"1.5", false}};
  // The script names controls by id, so its order need not follow the bindings.
  ui().PushAnswer(ScriptedAnswer::DialogInput({{405, "98765"}, {401, "0"}}));
  ASSERT_EQ(platform::RunDialog(t, mine, {}, bindings), Answer::Ok);
  // The binding's limit of 4 applies here, not the template's 19, so "98765" becomes "9876".
  EXPECT_EQ(mine, (TransferBuffer{{"", false}, {"9876", false}}));

  // Without bindings the template's own seven are used, and a buffer with one entry cannot match
  // them.
  TransferBuffer shortBuffer{{"1", false}};
  EXPECT_EQ(platform::RunDialog(t, shortBuffer), Answer::Cancel);
  std::vector<platform::DialogBinding> missing{{405, 0}, {4242, 0}};
  // Two entries for two bindings, so the sizes agree and only the unknown id 4242 can cause the
  // refusal.
  TransferBuffer two{{"1", false}, {"", false}};
  EXPECT_EQ(platform::RunDialog(t, two, {}, missing), Answer::Cancel);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text, "the transfer buffer holds 1 values for 7 controls");
  EXPECT_EQ(boxes[1].text,
            "the dialog template \"A + B <--> AB\" has no edit, check box or radio button 4242");
  EXPECT_EQ(ui().LogOf("dialog").size(), 1u);  // only the first dialog was shown
}

}  // namespace
