// The external programs start through the platform from an argument list: a path with blanks
// stays one argument, and nothing in a path is read by a shell.
#include "shell/external_programs.h"

#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

std::string NolbyProgramPath() { return VELCAROPATH + "NOLBY/NOLBY.exe"; }
std::string KestinProgramPath() { return VELCAROPATH + "KESTIN/KESTIN.exe"; }

bool WriteExchangeFile(const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomically(path, text)) return true;
  ErrorMessage("\n\aAttention: could not open " + path, 0);
  return false;
}

bool StartExchangeProgram(TXLAWindow* owner, const std::string& program,
                          const std::vector<std::string>& args, const char* failText) {
  if (platform::StartProgram(program, args, false)) return true;
  platform::MessageBox(failText, "ERROR", platform::Buttons::Ok, platform::Icon::Error,
                       AsPlatformWindow(owner));
  return false;
}

bool ExportToNolby(TXLAWindow* owner, const std::string& fileName, const std::string& text,
                   const std::string& mode) {
  const std::string path = TempFolder() + fileName;
  if (!WriteExchangeFile(path, text)) return false;
  const std::string program = NolbyPath.empty() ? NolbyProgramPath() : NolbyPath;
  if (platform::FileExists(program))
    StartExchangeProgram(owner, program, {mode, path}, "cannot start NOLBY");
  return true;
}
