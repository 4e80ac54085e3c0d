// Starting the titration-integration program on a raw titration file. The file's path reaches the
// program as one argument with forward slashes; the command line is also left in
// "kestincommandline.txt" in the current folder (one line without line end).
#include <algorithm>
#include <string>

#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/external_programs.h"
#include "shell/main_window.h"

void TXLAWindow::CallKESTIN(const char* filename) {
  const std::string program = KestinProgramPath();
  std::string file = filename ? filename : "";
  std::replace(file.begin(), file.end(), '\\', '/');
  if (!platform::FileExists(program)) {
    platform::MessageBox("Can't seem to find KESTIN at " + program + " - Sorry!", "KESTIN",
                         platform::Buttons::Ok, platform::Icon::None, this);
    return;
  }
  if (!platform::WriteFileAtomically("kestincommandline.txt", program + " " + file)) {
    ErrorMessage("Attention: could not open kestincommandline.txt", 0);
    return;
  }
  StartExchangeProgram(this, program, {file}, "cannot start KESTIN");
}
