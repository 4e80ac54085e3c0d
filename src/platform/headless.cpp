#include "platform/headless.h"

#include "platform/window.h"

namespace platform {

namespace {
const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::Ok: return "ok";
    case Answer::Cancel: return "cancel";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
  }
  return "";
}

// Records into a metafile and hands it to the window's direct drawing when destroyed.
class HeadlessWindowDC : public RecordingDC {
 public:
  HeadlessWindowDC(HeadlessBackend& b, int window) : backend_(b), window_(window) {}
  ~HeadlessWindowDC() override {
    MetafileHandle mf = Close();
    backend_.AppendDirect(window_, *mf);
    DeleteMetafile(mf);
  }

 private:
  HeadlessBackend& backend_;
  int window_;
};
}  // namespace

void HeadlessBackend::PushAnswer(const ScriptedAnswer& a) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(a);
}

void HeadlessBackend::PushButton(Answer a) {
  ScriptedAnswer::Kind k = ScriptedAnswer::Ok;
  switch (a) {
    case Answer::Ok: k = ScriptedAnswer::Ok; break;
    case Answer::Cancel: k = ScriptedAnswer::Cancel; break;
    case Answer::Yes: k = ScriptedAnswer::Yes; break;
    case Answer::No: k = ScriptedAnswer::No; break;
  }
  PushAnswer(ScriptedAnswer::Button(k));
}

void HeadlessBackend::PushText(const std::string& t) { PushAnswer(ScriptedAnswer::WithText(t)); }
void HeadlessBackend::PushCancel() { PushAnswer(ScriptedAnswer::Button(ScriptedAnswer::Cancel)); }

size_t HeadlessBackend::PendingAnswers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answers_.size();
}

std::vector<LogEntry> HeadlessBackend::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<LogEntry> HeadlessBackend::LogOf(const std::string& kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LogEntry> out;
  for (const LogEntry& e : log_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

void HeadlessBackend::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

std::string HeadlessBackend::ClipboardText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboard_;
}

CursorShape HeadlessBackend::Cursor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

Metafile HeadlessBackend::DirectDrawing(int windowId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = direct_.find(windowId);
  return it == direct_.end() ? Metafile{} : it->second;
}

void HeadlessBackend::ClearDirectDrawing(int windowId) {
  std::lock_guard<std::mutex> lock(mutex_);
  direct_.erase(windowId);
}

void HeadlessBackend::AppendDirect(int windowId, const Metafile& mf) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& target = direct_[windowId].ops;
  target.insert(target.end(), mf.ops.begin(), mf.ops.end());
}

void HeadlessBackend::Add(LogEntry e) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back(std::move(e));
}

bool HeadlessBackend::Take(std::initializer_list<ScriptedAnswer::Kind> kinds, ScriptedAnswer* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (answers_.empty()) return false;
  for (ScriptedAnswer::Kind k : kinds) {
    if (answers_.front().kind == k) {
      *out = answers_.front();
      answers_.pop_front();
      return true;
    }
  }
  return false;
}

Answer HeadlessBackend::MessageBox(Window*, const std::string& text, const std::string& caption,
                                   Buttons buttons, Icon, int) {
  ScriptedAnswer a;
  Answer result = Answer::Ok;
  switch (buttons) {
    case Buttons::Ok:
      Take({ScriptedAnswer::Ok}, &a);
      result = Answer::Ok;
      break;
    case Buttons::OkCancel:
      result = Take({ScriptedAnswer::Ok, ScriptedAnswer::Cancel}, &a) && a.kind == ScriptedAnswer::Ok
                   ? Answer::Ok
                   : Answer::Cancel;
      break;
    case Buttons::YesNo:
      result = Take({ScriptedAnswer::Yes, ScriptedAnswer::No}, &a) && a.kind == ScriptedAnswer::Yes
                   ? Answer::Yes
                   : Answer::No;
      break;
    case Buttons::YesNoCancel:
      if (Take({ScriptedAnswer::Yes, ScriptedAnswer::No, ScriptedAnswer::Cancel}, &a))
        result = a.kind == ScriptedAnswer::Yes  ? Answer::Yes
                 : a.kind == ScriptedAnswer::No ? Answer::No
                                                : Answer::Cancel;
      else
        result = Answer::Cancel;
      break;
  }
  Add({"messagebox", caption, text, AnswerName(result)});
  return result;
}

bool HeadlessBackend::Prompt(Window*, const std::string& caption, const std::string& prompt,
                             std::string& text, size_t maxChars) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Text}, &a)) {
    Add({"prompt", caption, prompt + "\n" + text, a.text});
    text = ClipText(a.text, maxChars);
    return true;
  }
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"prompt", caption, prompt + "\n" + text, "cancel"});
  return false;
}

bool HeadlessBackend::OpenFiles(Window*, const FileDialogSpec& spec,
                                std::vector<std::string>& files) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Files, ScriptedAnswer::Text}, &a)) {
    files = a.kind == ScriptedAnswer::Files ? a.files : std::vector<std::string>{a.text};
    std::string joined;
    for (const std::string& f : files) joined += (joined.empty() ? "" : " ") + f;
    Add({"openfiles", spec.title, spec.initialDir, joined});
    return !files.empty();
  }
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"openfiles", spec.title, spec.initialDir, "cancel"});
  return false;
}

bool HeadlessBackend::SaveFile(Window*, const FileDialogSpec& spec, std::string& file) {
  ScriptedAnswer a;
  if (Take({ScriptedAnswer::Text, ScriptedAnswer::Files}, &a)) {
    file = a.kind == ScriptedAnswer::Text ? a.text : (a.files.empty() ? "" : a.files.front());
    Add({"savefile", spec.title, spec.initialName, file});
    return !file.empty();
  }
  Take({ScriptedAnswer::Cancel}, &a);
  Add({"savefile", spec.title, spec.initialName, "cancel"});
  return false;
}

bool HeadlessBackend::RichText(const std::string& initial, std::string& result) {
  ScriptedAnswer a;
  result = Take({ScriptedAnswer::Text}, &a) ? a.text : initial;
  Add({"richtext", "", initial, result});
  return true;
}

Answer HeadlessBackend::RunDialog(Window*, const DialogTemplate& t,
                                  const std::vector<DialogBinding>& bindings,
                                  TransferBuffer& buffer, const DialogCallbacks& callbacks) {
  DialogSession session(t, bindings, buffer);
  for (;;) {
    ScriptedAnswer a;
    if (!Take({ScriptedAnswer::Dialog, ScriptedAnswer::Ok, ScriptedAnswer::Cancel}, &a)) {
      Add({"dialog", t.title, "", "cancel"});
      return Answer::Cancel;
    }
    std::string edits;
    for (const auto& [id, value] : a.fields) {
      edits += (edits.empty() ? "" : " ") + std::to_string(id) + "=" + value;
      if (!session.Set(id, value)) edits += "(no such control)";
    }
    int button = a.kind == ScriptedAnswer::Dialog ? a.button
                 : a.kind == ScriptedAnswer::Ok   ? kIdOk
                                                  : kIdCancel;
    ButtonAction action = button == kIdOk       ? ButtonAction::CloseOk
                          : button == kIdCancel ? ButtonAction::CloseCancel
                                                : ButtonAction::Stay;
    if (button != kIdOk && button != kIdCancel) {
      if (callbacks.onButton) action = callbacks.onButton(button, session.Values());
      Add({"dialog", t.title, edits, "button " + std::to_string(button)});
      if (action == ButtonAction::Stay) continue;
      edits.clear();
    }
    if (action == ButtonAction::CloseCancel) {
      Add({"dialog", t.title, edits, "cancel"});
      return Answer::Cancel;
    }
    if (callbacks.canClose && !callbacks.canClose(session.Values())) {
      Add({"dialog", t.title, edits, "rejected"});
      continue;
    }
    buffer = session.Values();
    Add({"dialog", t.title, edits, "ok"});
    return Answer::Ok;
  }
}

void HeadlessBackend::Beep(BeepKind kind) {
  Add({"beep", "", "", std::to_string(static_cast<int>(kind))});
}

void HeadlessBackend::PlaySound(const std::string& path, bool async) {
  Add({"sound", async ? "async" : "sync", path, ""});
}

void HeadlessBackend::StopSound() { Add({"stopsound", "", "", ""}); }

void HeadlessBackend::SetClipboardText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clipboard_ = text;
  }
  Add({"clipboard", "", text, ""});
}

bool HeadlessBackend::GetClipboardText(std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text = clipboard_;
  return true;
}

void HeadlessBackend::SetClipboardPicture(const Metafile& mf, Size) {
  Add({"clipboardpicture", "", std::to_string(mf.ops.size()), ""});
}

bool HeadlessBackend::StartProgram(const std::string& program,
                                   const std::vector<std::string>& args, bool wait,
                                   int* exitCode) {
  std::string joined;
  for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
  Add({"process", program, joined, wait ? "wait" : "nowait"});
  if (exitCode) *exitCode = 0;
  return true;
}

bool HeadlessBackend::OpenInEditor(const std::string& path) {
  Add({"editor", "", path, ""});
  return true;
}

bool HeadlessBackend::OpenUrl(const std::string& url) {
  Add({"url", "", url, ""});
  return true;
}

void HeadlessBackend::SetCursor(CursorShape shape) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = shape;
}

std::unique_ptr<DC> HeadlessBackend::WindowDC(Window& w) {
  return std::make_unique<HeadlessWindowDC>(*this, w.Id());
}

int HeadlessBackend::SaveBits(Window& w, const Rect& r) {
  int token;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    token = next_token_++;
    saved_bits_[token] = r;
  }
  Add({"savebits", "", std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.right) + " " + std::to_string(r.bottom),
       std::to_string(token)});
  return token;
}

void HeadlessBackend::RestoreBits(Window& w, int token) {
  Rect r;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = saved_bits_.find(token);
    if (it == saved_bits_.end()) return;
    r = it->second;
    saved_bits_.erase(it);
  }
  Add({"restorebits", "", std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                              std::to_string(r.right) + " " + std::to_string(r.bottom),
       std::to_string(token)});
}

HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&GetBackend()); }

HeadlessBackend& InstallHeadless() {
  auto b = std::make_unique<HeadlessBackend>();
  HeadlessBackend& ref = *b;
  InstallBackend(std::move(b));
  return ref;
}

}  // namespace platform
