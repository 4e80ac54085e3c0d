// Headless backend: every modal interaction takes its answer from a queue that a test or a
// script fills and falls back to Cancel/No/the default when none fits; everything shown, played
// or launched is logged for assertions. Drawing on a window is recorded, and also rasterised
// onto a pixel surface of the window's client area so that saved and restored pixels can be
// checked (lines, fills, rectangles, polygons, ellipses and arcs; text is not rasterised). The
// rasterising waits until pixels are read, so that a script that never reads them does not pay
// for it.
#pragma once
#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

class PixelSurface;

struct ScriptedAnswer {
  // Key: a key press that the next poll of a running synchronous loop takes (text: its name).
  enum Kind { Ok, Cancel, Yes, No, Text, Files, Dialog, Key } kind = Ok;
  std::string text;
  std::vector<std::string> files;
  // Dialog: the values a user enters, by control id (edits take the text, check boxes and radio
  // buttons "1" or "0"), then the push button pressed (1 OK, 2 Cancel, or another button).
  std::vector<std::pair<int, std::string>> fields;
  int button = kIdOk;
  // Key: the window it goes to, its key code, the character it types (0: none), modifiers.
  int keyWindow = 0, key = 0, keyChar = 0;
  unsigned keyMods = 0;
  // Key: taken by the first key poll whose number (KeyPollCount) is at least this; 0: the next.
  long atPoll = 0;

  static ScriptedAnswer Button(Kind k) {
    ScriptedAnswer a;
    a.kind = k;
    return a;
  }
  static ScriptedAnswer WithText(const std::string& t) {
    ScriptedAnswer a;
    a.kind = Text;
    a.text = t;
    return a;
  }
  static ScriptedAnswer WithFiles(const std::vector<std::string>& f) {
    ScriptedAnswer a;
    a.kind = Files;
    a.files = f;
    return a;
  }
  static ScriptedAnswer KeyPress(int window, int key, int ch, unsigned mods,
                                  const std::string& name) {
    ScriptedAnswer a;
    a.kind = Key;
    a.keyWindow = window;
    a.key = key;
    a.keyChar = ch;
    a.keyMods = mods;
    a.text = name;
    return a;
  }
  static ScriptedAnswer DialogInput(const std::vector<std::pair<int, std::string>>& fields,
                                    int button = kIdOk) {
    ScriptedAnswer a;
    a.kind = Dialog;
    a.fields = fields;
    a.button = button;
    return a;
  }
};

struct LogEntry {
  std::string kind;     // "messagebox", "prompt", "openfiles", "savefile", "richtext", "dialog",
                        // "beep", "sound", "stopsound", "process", "editor", "url", "clipboard",
                        // "shown text", ...
  std::string caption;  // caption or title; program name for "process"; "sync"/"async" sound
  std::string text;     // message, prompt, path, or the program's arguments joined by blanks
  std::string answer;   // what the interaction returned ("ok", "cancel", "yes", "no", text)
  std::vector<std::string> args = {};  // "process": the argument list as passed, one each;
                                       // "savefile": the folder the dialog opens in
};

class HeadlessBackend : public Backend {
 public:
  // Queue of answers for the coming modal interactions.
  void PushAnswer(const ScriptedAnswer& a);
  void PushButton(Answer a);
  void PushText(const std::string& t);
  void PushCancel();
  size_t PendingAnswers() const;
  // Removes and returns the answers still queued (none of the interactions took them).
  std::vector<ScriptedAnswer> TakeUnusedAnswers();

  // Every modal interaction (message box, prompt, file dialog, templated dialog) also writes one
  // line to this stream: its kind, caption, text and the answer given. Null (the default): none.
  void SetEcho(std::FILE* stream);
  // Whether the log, the direct drawing and the pixel surfaces are kept (the default, for
  // tests). The program's headless run reads none of them and turns them off, so that a long
  // script neither draws pixels nobody sees nor keeps a record that grows with every paint.
  void KeepRecords(bool keep);
  // While set, OpenInEditor fails as without a text editor (the attempt is still logged).
  void SetEditorMissing(bool missing);
  // While set, StartProgram fails as for a program that cannot be started (still logged).
  void SetProgramStartFails(bool fails);

  std::vector<LogEntry> Log() const;
  std::vector<LogEntry> LogOf(const std::string& kind) const;
  void ClearLog();
  std::string ClipboardText() const;
  CursorShape Cursor() const;
  // Id of the window that holds the mouse capture, 0 when none does.
  int CapturedWindow() const;
  // Everything drawn directly on a window since the last ClearDirectDrawing.
  Metafile DirectDrawing(int windowId) const;
  void ClearDirectDrawing(int windowId);
  // Pixel of a window's surface (white where nothing was drawn); kNoPixel outside the client
  // area or for a window that was never drawn on.
  static constexpr Color kNoPixel = 0xFFFFFFFF;
  Color Pixel(int windowId, int x, int y) const;
  // The pixels of a rectangle, row by row (kNoPixel outside the client area).
  std::vector<Color> Pixels(int windowId, const Rect& r) const;
  // Number of pixel blocks saved by SaveBits and not yet released.
  size_t SavedBitsCount() const;

  bool ThreadSafe() const override { return true; }
  Answer MessageBox(Window* owner, const std::string& text, const std::string& caption,
                    Buttons buttons, Icon icon, int defaultButton) override;
  bool Prompt(Window* owner, const std::string& caption, const std::string& prompt,
              std::string& text, size_t maxChars) override;
  bool OpenFiles(Window* owner, const FileDialogSpec& spec,
                 std::vector<std::string>& files) override;
  // Takes a Text or Files answer as the chosen file; an Ok answer accepts the proposed name
  // (initialName, relative to initialDir when not absolute); otherwise Cancel. A chosen file
  // that holds loaded data (HeldDataOf) is asked about first: the overwrite question naming
  // them, logged as a message box; its No (the default) ends the dialog as Cancel.
  bool SaveFile(Window* owner, const FileDialogSpec& spec, std::string& file) override;
  bool RichText(const std::string& initial, std::string& result) override;
  // Takes Dialog answers (edits, then a button), or plain Ok/Cancel answers, until the dialog
  // ends; a rejected OK keeps it open for the next answer; no fitting answer left: Cancel. Each
  // answer is logged as "dialog" with the title, the edits ("id=value ...") and "ok", "cancel",
  // "rejected" or "button <id>".
  Answer RunDialog(Window* owner, const DialogTemplate& t,
                   const std::vector<DialogBinding>& bindings, TransferBuffer& buffer,
                   const DialogCallbacks& callbacks) override;
  void Beep(BeepKind kind) override;
  void PlaySound(const std::string& path, bool async) override;
  void StopSound() override;
  void SetClipboardText(const std::string& text) override;
  bool GetClipboardText(std::string& text) override;
  void SetClipboardPicture(const Metafile& mf, Size size) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                    int* exitCode) override;
  bool OpenInEditor(const std::string& path) override;
  bool OpenUrl(const std::string& url) override;
  void SetCursor(CursorShape shape) override;
  // Logged as "shown text"; told on the echo stream as a line "velcaro: shown text [caption]"
  // and the text's lines, each indented by two blanks.
  void TellShownText(const std::string& caption, const std::string& text) override;
  void CaptureMouse(Window& w) override;
  void ReleaseMouseCapture() override;
  void MenuChanged(Window&) override {}
  // Drops the window's pixel surface (a test that starts many windows would keep every one).
  void WindowDestroyed(int windowId) override;
  std::unique_ptr<DC> WindowDC(Window& w) override;
  int SaveBits(Window& w, const Rect& r) override;
  void RestoreBits(Window& w, int token) override;
  void RestoreBitsAt(Window& w, int token, Point at) override;
  void FreeBits(int token) override;
  // While a key poll looks at the queue or a synchronous loop runs (platform/backend.h,
  // platform/clock.h) and a Key answer is first in the queue (and due at this poll): posts its
  // key-down, character and key-up to the thread's queue and answers true; else false.
  bool PumpInput(int timeoutMs) override;

  // Moves recorded operations to the end of a window's direct drawing (used by WindowDC).
  void AppendDirect(int windowId, Metafile&& mf);

 private:
  void Add(LogEntry e);
  bool MayReplace(Window* owner, const FileDialogSpec& spec, const std::string& file);
  // Takes the front answer when its kind is one of kinds.
  bool Take(std::initializer_list<ScriptedAnswer::Kind> kinds, ScriptedAnswer* out);

  mutable std::mutex mutex_;
  std::deque<ScriptedAnswer> answers_;
  std::FILE* echo_ = nullptr;
  std::atomic<bool> keep_records_{true};
  bool editor_missing_ = false;
  bool start_fails_ = false;
  std::vector<LogEntry> log_;
  std::string clipboard_;
  CursorShape cursor_ = CursorShape::Arrow;
  int captured_ = 0;
  // The window's pixel surface, made or resized to its client size.
  std::shared_ptr<PixelSurface> SurfaceOf(Window& w);
  std::shared_ptr<PixelSurface> FindSurface(int windowId) const;

  std::map<int, Metafile> direct_;
  std::map<int, std::shared_ptr<PixelSurface>> surfaces_;
  struct SavedBits {
    Rect rect;
    std::vector<Color> pixels;  // row by row; kNoPixel where the rectangle left the surface
  };
  // Filled when the surface's pending drawing is done up to the save (see PixelSurface).
  std::map<int, std::shared_ptr<SavedBits>> saved_bits_;
  int next_token_ = 1;
};

// An answer as a script writes it after "answer ": "ok", "text 1", "files a.DAT", "dialog 471=1 ok".
std::string ScriptForm(const ScriptedAnswer& a);

// The installed backend when it is the headless one, else null.
HeadlessBackend* Headless();
// Installs a fresh headless backend and returns it (tests call this per case).
HeadlessBackend& InstallHeadless();

}  // namespace platform
