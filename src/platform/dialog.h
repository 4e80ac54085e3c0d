// Dialogs built from a template of controls (static text, edit, check box, radio button, group
// box, push buttons) that fill their controls from a transfer buffer, one value per transferring
// control, and write them back only when the dialog ends with OK and its CanClose check agrees.
//
// Template text, one entry a line ('#' starts a comment line); sizes and positions are in dialog
// units (a quarter of the average character width across, an eighth of the line height down):
//   dialog "A + B <--> AB" 320 240                    title, width, height
//   static  -1  "Component A"   10  10  60  8
//   edit    405 ""              70  10  40  12  limit 19
//   check   401 "optimize atot" 10  30  60  10  disabled
//   radio   441 "Claverie"      10  40  60  10  group
//   radio   444 "moving hat"    10  50  60  10
//   group   -1  "Simulation"     5   5 200 100
//   button  1   "OK"            10 180  50  14  default
//   button  2   "Cancel"        70 180  50  14
// Kinds: static, edit, check, radio, group (a group box), button. Flags after the rectangle:
// group (the radio button starts a new group of mutually exclusive buttons; later radio buttons
// join it until the next one with this flag), disabled (shown greyed), hidden, default (the
// default push button), limit N (an edit holds at most N characters). Texts take the escapes
// \t, \n, \" and \\. Push button 1 is OK and 2 is Cancel; other buttons go to the dialog's onButton.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

struct DialogControl {
  enum Kind { Static, Edit, CheckBox, Radio, GroupBox, Button } kind = Static;
  int id = -1;           // -1 for labels and frames that take no part in the transfer
  std::string text;      // caption; for an edit it is ignored (the buffer fills it)
  Rect rect;             // dialog units
  bool groupStart = false;
  bool disabled = false;
  bool hidden = false;
  bool isDefault = false;
  size_t maxChars = 0;   // edits: 0 = no limit

  bool Transfers() const { return kind == Edit || kind == CheckBox || kind == Radio; }
};

// Push button ids with a fixed meaning.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

struct DialogTemplate {
  std::string title;
  Size size;  // dialog units
  std::vector<DialogControl> controls;

  // Parses template text; false (and the reason with its line in *error) on a malformed line.
  bool Parse(const std::string& text, std::string* error = nullptr);
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  const DialogControl* Find(int id) const;
  // The ids of the radio buttons in the group of the radio button `id` (itself included).
  std::vector<int> RadioGroup(int id) const;
};

// One transferred value: the text of an edit, or the check state of a check box or radio button.
struct DialogValue {
  std::string text;
  bool checked = false;
  friend bool operator==(const DialogValue&, const DialogValue&) = default;
};
using TransferBuffer = std::vector<DialogValue>;

// Binds a control of the template to the buffer entry of the same position.
struct DialogBinding {
  int id = 0;
  size_t maxChars = 0;  // edits: overrides the template's limit when not 0
};

// Every transferring control of the template in template order (the default binding).
std::vector<DialogBinding> TemplateBindings(const DialogTemplate& t);
// Checks that every bound id names a transferring control of the template and that the buffer
// has one value per binding; false with the reason in *error otherwise.
bool CheckBindings(const DialogTemplate& t, const std::vector<DialogBinding>& bindings,
                   const TransferBuffer& buffer, std::string* error);
// The character limit in force for a binding (0 = none).
size_t BindingLimit(const DialogTemplate& t, const DialogBinding& b);
// Cuts text to at most maxChars bytes (0 = no limit) without splitting a UTF-8 sequence.
std::string ClipText(const std::string& text, size_t maxChars);

enum class ButtonAction { Stay, CloseOk, CloseCancel };

struct DialogCallbacks {
  // Sees the values as the user has entered them; false keeps the dialog open (the callback
  // tells the user why). Null: every entry is accepted.
  std::function<bool(const TransferBuffer& current)> canClose;
  // A push button other than OK and Cancel: may change the current values (the dialog shows
  // them again) and says whether the dialog stays open or ends (CloseOk still asks canClose).
  std::function<ButtonAction(int id, TransferBuffer& current)> onButton;
};

// The state of a running dialog's values as a user changes them, shared by the backends: edits
// and clicks by control id, with the radio-button groups kept exclusive.
class DialogSession {
 public:
  DialogSession(const DialogTemplate& t, const std::vector<DialogBinding>& bindings,
                const TransferBuffer& initial);
  // Index of the buffer entry bound to a control, or -1.
  int IndexOf(int id) const;
  // Sets an edit's text (clipped to its limit) or a button's state ("1"/"0"); a radio button
  // that becomes checked clears the others of its group. False for an unbound id.
  bool Set(int id, const std::string& value);
  // A click on a check box toggles it; on a radio button checks it and clears its group.
  bool Click(int id);
  const TransferBuffer& Values() const { return values_; }
  TransferBuffer& Values() { return values_; }

 private:
  const DialogTemplate& t_;
  const std::vector<DialogBinding>& bindings_;
  TransferBuffer values_;
};

}  // namespace platform
