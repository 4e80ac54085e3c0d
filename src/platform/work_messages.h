// Messages that wait for the end of a command's work: what a run or a fit tells about the result
// it leaves (a key stopped it, a search ended before its target) is shown once the command has
// asked for its new picture, over that picture painted anew, not over the progress texts of the
// work.
#pragma once
#include <string>

#include "platform/backend.h"

namespace platform {

// A command at work while the object lives. When the outermost one ends, the window's pending
// repaint is painted and the messages that waited meanwhile are shown over it, in order.
class CommandWork {
 public:
  explicit CommandWork(Window* window);
  ~CommandWork();
  CommandWork(const CommandWork&) = delete;
  CommandWork& operator=(const CommandWork&) = delete;

 private:
  Window* window_;  // whose picture is painted before the messages (null: none)
  int exceptions_;  // exceptions in flight when the work began
};

// A message for the end of the command's work (shown at once when no command works); the same
// text and caption waiting already is not queued twice. `kind` groups messages that describe a
// result, so that the work can show them before a later result replaces it.
void MessageBoxAfterWork(const std::string& text, const std::string& caption,
                         Icon icon = Icon::None, const std::string& kind = "");
// How many waiting messages hold these words (a command tells by them whether its work has said
// something already, as MessageBoxesMentioning tells of the messages shown).
int MessagesAfterWorkMentioning(const std::string& words);
// Paints the window's pending repaint (window may be null) and shows every waiting message over
// it, in order: for a command whose work ends in steps (a fit of one experiment after another).
void ShowMessagesAfterWork(Window* window);
// Shows now, over the picture as it is, the waiting messages of one kind: the result they
// describe is about to be replaced.
void ShowMessagesAfterWorkNow(const std::string& kind);
// Drops the waiting messages of one kind: the result they describe was not taken after all.
void DropMessagesAfterWork(const std::string& kind);

}  // namespace platform
