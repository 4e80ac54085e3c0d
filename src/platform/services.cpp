/*
 * Carries requests for boxes, dialogs, sound, clipboard and programs to the backend on the window
 * thread. The lambdas write results into the caller's locals by reference, which relies on
 * RunOnWindowThread returning after the lambda has run. Results start as Cancel or false, and stay
 * so until the backend's answer is assigned. Two pieces of state are shared between threads, the
 * message box counts and the held-data teller; each has its own mutex, released before a backend
 * or teller is called.
 */
#include "platform/services.h"

#include <map>
#include <mutex>

namespace platform {

namespace {
std::mutex g_box_count_mutex;
std::map<std::string, int>& BoxCounts() {
  // Allocated once and never deleted, so the map outlives the destructors of static objects at
  // exit.
  static auto* counts = new std::map<std::string, int>();
  return *counts;
}
}  // namespace

// Adds up the counts of the texts that contain words: "disk full" shown twice and "disk error"
// once give 3 for "disk". Empty words match each text and give the total.
int MessageBoxesMentioning(const std::string& words) {
  std::lock_guard<std::mutex> lock(g_box_count_mutex);
  int n = 0;
  for (const auto& [text, count] : BoxCounts())
    if (text.find(words) != std::string::npos) n += count;
  return n;
}

Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon,
                  Window* owner, int defaultButton) {
  {
    // Counted before the box opens, and the lock ends with this block: another thread can ask for
    // the count while the box waits for its answer.
    std::lock_guard<std::mutex> lock(g_box_count_mutex);
    ++BoxCounts()[text];
  }
  Answer a = Answer::Cancel;
  RunOnWindowThread(
      [&] { a = GetBackend().MessageBox(owner, text, caption, buttons, icon, defaultButton); });
  return a;
}

bool Prompt(const std::string& caption, const std::string& prompt, std::string& text,
            size_t maxChars, Window* owner) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().Prompt(owner, caption, prompt, text, maxChars); });
  return ok;
}

bool OpenFilesDialog(const FileDialogSpec& spec, std::vector<std::string>& files, Window* owner) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().OpenFiles(owner, spec, files); });
  return ok;
}

namespace {
// The file a save dialog proposes: its name, in its initial folder unless absolute.
std::string ProposedPath(const FileDialogSpec& spec) {
  const std::string& name = spec.initialName;
  // "a.txt" in "/data" or "/data/" gives "/data/a.txt"; an empty name stays empty, which
  // SaveFileDialog takes as no proposal.
  if (name.empty() || name.front() == '/' || spec.initialDir.empty()) return name;
  return spec.initialDir + (spec.initialDir.back() == '/' ? "" : "/") + name;
}
}  // namespace

bool SaveFileDialog(const FileDialogSpec& spec, std::string& file, Window* owner) {
  bool ok = false;
  RunOnWindowThread([&] {
    const std::string proposal = ProposedPath(spec);
    // The teller is asked here, so it runs on the window thread. A proposal that holds data is not
    // offered by name: the dialog gets its folder alone.
    if (proposal.empty() || HeldDataOf(proposal).empty()) {
      ok = GetBackend().SaveFile(owner, spec, file);
      return;
    }
    FileDialogSpec folderOnly = spec;
    const size_t sep = proposal.find_last_of('/');
    // The folder comes from the joined path, so a name with a subfolder counts: "sub/a.txt" in
    // "/data" opens "/data/sub/". The slash is kept, so that "/a.txt" gives "/" and not an empty
    // folder.
    if (sep != std::string::npos) folderOnly.initialDir = proposal.substr(0, sep + 1);
    folderOnly.initialName.clear();
    ok = GetBackend().SaveFile(owner, folderOnly, file);
  });
  return ok;
}

namespace {
std::mutex g_teller_mutex;
HeldDataTeller& Teller() {
  static auto* teller = new HeldDataTeller();
  return *teller;
}
}  // namespace

void SetHeldDataTeller(HeldDataTeller teller) {
  std::lock_guard<std::mutex> lock(g_teller_mutex);
  Teller() = std::move(teller);
}

std::string HeldDataOf(const std::string& path) {
  HeldDataTeller teller;
  {
    // Copied under the lock and called after it: a teller may itself call SetHeldDataTeller
    // without a deadlock.
    std::lock_guard<std::mutex> lock(g_teller_mutex);
    teller = Teller();
  }
  return teller && !path.empty() ? teller(path) : std::string();
}

std::string OverwriteQuestion(const std::string& fileName, const std::string& held) {
  return fileName + " already exists.\n" + (held.empty() ? "" : "It holds " + held + ".\n") +
         "Do you want to replace it?";
}

bool ShowRichText(const std::string& initial, std::string& result) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().RichText(initial, result); });
  return ok;
}

Answer RunDialog(const DialogTemplate& t, TransferBuffer& buffer, const DialogCallbacks& callbacks,
                 const std::vector<DialogBinding>& bindings, Window* owner) {
  // Without bindings from the caller the template's own are used. Either set is checked against
  // the buffer before the dialog opens; a mismatch shows an error box and returns Cancel, the same
  // answer as a cancelled dialog.
  std::vector<DialogBinding> bound = bindings.empty() ? TemplateBindings(t) : bindings;
  std::string error;
  if (!CheckBindings(t, bound, buffer, &error)) {
    MessageBox(error, "ERROR", Buttons::Ok, Icon::Error, owner);
    return Answer::Cancel;
  }
  Answer a = Answer::Cancel;
  RunOnWindowThread([&] { a = GetBackend().RunDialog(owner, t, bound, buffer, callbacks); });
  return a;
}

void Beep(BeepKind kind) {
  RunOnWindowThread([&] { GetBackend().Beep(kind); });
}

void PlaySoundFile(const std::string& path, bool async) {
  RunOnWindowThread([&] { GetBackend().PlaySound(path, async); });
}

void StopSound() {
  RunOnWindowThread([&] { GetBackend().StopSound(); });
}

void SetClipboardText(const std::string& text) {
  RunOnWindowThread([&] { GetBackend().SetClipboardText(text); });
}

bool GetClipboardText(std::string& text) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().GetClipboardText(text); });
  return ok;
}

void SetClipboardPicture(const Metafile& mf, Size size) {
  RunOnWindowThread([&] { GetBackend().SetClipboardPicture(mf, size); });
}

bool StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                  int* exitCode) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().StartProgram(program, args, wait, exitCode); });
  return ok;
}

bool TryOpenInEditor(const std::string& path) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().OpenInEditor(path); });
  return ok;
}

bool OpenInEditor(const std::string& path, Window* owner) {
  // The attempt itself shows no box here, so callers that handle failure themselves can use
  // TryOpenInEditor; the warning is a second request, made after the first has returned.
  if (TryOpenInEditor(path)) return true;
  MessageBox("no text editor could be started to show\n" + path, "WARNING", Buttons::Ok,
             Icon::Warning, owner);
  return false;
}

bool OpenUrl(const std::string& url) {
  bool ok = false;
  RunOnWindowThread([&] { ok = GetBackend().OpenUrl(url); });
  return ok;
}

void SetCursor(CursorShape shape) {
  RunOnWindowThread([&] { GetBackend().SetCursor(shape); });
}

void TellShownText(const std::string& caption, const std::string& text) {
  RunOnWindowThread([&] { GetBackend().TellShownText(caption, text); });
}

void SetCapture(Window& w) {
  RunOnWindowThread([&] { GetBackend().CaptureMouse(w); });
}

void ReleaseCapture() {
  RunOnWindowThread([] { GetBackend().ReleaseMouseCapture(); });
}

}  // namespace platform
