// The one abstract backend behind the platform layer. Subsystems call the free functions of
// platform/ (services.h, dialog.h, files.h, ...); only platform/ knows which backend runs.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/metafile.h"
#include "platform/types.h"

namespace platform {

class Window;

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No };
enum class BeepKind { Default, Asterisk, Exclamation, Hand, Question };
enum class CursorShape { Arrow, Wait, Cross, SizeWE, SizeNS };

struct FileFilter {
  std::string description;  // "scan files (*.ra*)"
  std::string patterns;     // "*.ra*;*.ip*"
};

struct FileDialogSpec {
  std::string title;
  std::string initialDir;
  std::string initialName;
  std::vector<FileFilter> filters;
  std::string defaultExt;
  bool multiSelect = false;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when the backend may be called from any thread (else calls go to the window thread).
  virtual bool ThreadSafe() const = 0;

  virtual Answer MessageBox(Window* owner, const std::string& text, const std::string& caption,
                            Buttons buttons, Icon icon, int defaultButton) = 0;
  // One-line prompt; text holds the initial text and receives the entry. False on cancel.
  virtual bool Prompt(Window* owner, const std::string& caption, const std::string& prompt,
                      std::string& text, size_t maxChars) = 0;
  virtual bool OpenFiles(Window* owner, const FileDialogSpec& spec,
                         std::vector<std::string>& files) = 0;
  virtual bool SaveFile(Window* owner, const FileDialogSpec& spec, std::string& file) = 0;
  // Modal text window; result receives the text when it closes.
  virtual bool RichText(const std::string& initial, std::string& result) = 0;
  // Runs a dialog built from a template, its controls bound to the buffer entries in binding
  // order (checked by the caller). The buffer receives the values only when the dialog ends
  // with OK and callbacks.canClose agrees; Cancel leaves it as it was.
  virtual Answer RunDialog(Window* owner, const DialogTemplate& t,
                           const std::vector<DialogBinding>& bindings, TransferBuffer& buffer,
                           const DialogCallbacks& callbacks) = 0;
  virtual void Beep(BeepKind kind) = 0;

  virtual void PlaySound(const std::string& path, bool async) = 0;
  virtual void StopSound() = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  virtual bool GetClipboardText(std::string& text) = 0;
  virtual void SetClipboardPicture(const Metafile& mf, Size size) = 0;

  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                            bool wait, int* exitCode) = 0;
  virtual bool OpenInEditor(const std::string& path) = 0;
  virtual bool OpenUrl(const std::string& url) = 0;

  virtual void SetCursor(CursorShape shape) = 0;
  // Text the program draws straight onto the window for a person to read (the parameter
  // display): a backend without a screen tells it otherwise (headless: on standard error).
  virtual void TellShownText(const std::string& caption, const std::string& text) {}
  // Mouse capture: the window receives every mouse message until the capture is released.
  virtual void CaptureMouse(Window& w) {}
  virtual void ReleaseMouseCapture() {}
  // The window's menu or title changed.
  virtual void MenuChanged(Window& w) = 0;
  // Shows the window's new caption (Window::SetTitle).
  virtual void TitleChanged(Window& w) {}

  // Direct drawing on a window's client area (progress lines, controls, rubber bands).
  virtual std::unique_ptr<DC> WindowDC(Window& w) = 0;
  // Saves the pixels of a client rectangle; RestoreBits puts them back and frees the token.
  virtual int SaveBits(Window& w, const Rect& r) = 0;
  virtual void RestoreBits(Window& w, int token) = 0;
  // Copies saved pixels back with their upper-left corner at `at` and keeps them, so that an
  // on-screen control can put its background back more than once; FreeBits releases them.
  // Unknown tokens are ignored.
  virtual void RestoreBitsAt(Window& w, int token, Point at) = 0;
  virtual void FreeBits(int token) = 0;

  // Lets native input reach the message queues, waiting up to timeoutMs for some. False when
  // no further input can arrive (the headless backend: everything is queued up front).
  virtual bool PumpInput(int timeoutMs) = 0;

  // Makes a window visible with its title, menu and icon (headless: nothing to show).
  virtual void ShowWindow(Window& w) {}
  // The window with this id is being destroyed.
  virtual void WindowDestroyed(int windowId) {}
  // A paint message for the window is about to be dispatched: the client area is erased.
  virtual void BeginPaint(Window& w) {}
  // Wakes the window thread from a wait for input; any thread may call it.
  virtual void Wake() {}
};

// A key poll of a running computation (numeric/keypoll.h) lives while the poll looks at the
// queue. The headless backend delivers a scripted key only inside one (or inside a synchronous
// loop, platform/clock.h), so that a key answered ahead of a command reaches the computation's
// next poll and never the command itself.
class KeyPoll {
 public:
  KeyPoll();
  ~KeyPoll();
  KeyPoll(const KeyPoll&) = delete;
  KeyPoll& operator=(const KeyPoll&) = delete;
};
// Whether a key poll is under way on the calling thread.
bool InKeyPoll();
// The number of key polls begun since the start (or the last reset), on any thread; the
// headless backend numbers its deliveries by it.
long KeyPollCount();
void ResetKeyPollCount();

// Installs the backend for the program (takes ownership). The calling thread becomes the
// window thread.
void InstallBackend(std::unique_ptr<Backend> backend);
// The current backend; a headless one is installed on first use when none was.
Backend& GetBackend();
// The current backend, or null when none has been installed yet.
Backend* InstalledBackend();
bool IsWindowThread();

// Runs fn on the window thread and waits for it. Backends that are thread-safe run it at once.
void RunOnWindowThread(const std::function<void()>& fn);
// Serves the requests that worker threads queued for the window thread.
void ServeWindowRequests();

// Jobs on worker threads started by the window thread; Wait waits for them all while serving
// the window requests they queue, so a worker's message box never dead-locks the window. The
// threads are kept for later groups (made once, as many as ever ran at the same time). A job for
// which the system can make no thread runs at once on the starting thread. A job that ends with
// an exception (an allocation refused) does not end the program: Wait rethrows the first one on
// the waiting thread once every job has ended (the destructor only waits).
class WorkerGroup {
 public:
  WorkerGroup();
  ~WorkerGroup();
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  void Start(std::function<void()> work);
  void Wait();

 private:
  void WaitForAll();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
