// The desktop backend: each shown platform::Window gets a Qt frame with its menu bar, icon and a
// client canvas with a backing image; input becomes platform messages on the window thread's
// queue; modal interactions are Qt dialogs. Qt is touched on the window thread only: ThreadSafe
// is false, so workers' requests go through RunOnWindowThread and are served while the window
// thread pumps input or waits for its workers.
#pragma once
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <string>
#include <vector>
#include <chrono>
#include <map>
#include <memory>

#include "platform/backend.h"
#include "platform/sound_player.h"

class QAbstractEventDispatcher;
class QMainWindow;

namespace platform {

class Frame;

class QtBackend : public Backend {
 public:
  // Needs the QApplication (see application.h) to exist already.
  QtBackend();
  ~QtBackend() override;

  bool ThreadSafe() const override { return false; }
  Answer MessageBox(Window* owner, const std::string& text, const std::string& caption,
                    Buttons buttons, Icon icon, int defaultButton) override;
  bool Prompt(Window* owner, const std::string& caption, const std::string& prompt,
              std::string& text, size_t maxChars) override;
  bool OpenFiles(Window* owner, const FileDialogSpec& spec,
                 std::vector<std::string>& files) override;
  bool SaveFile(Window* owner, const FileDialogSpec& spec, std::string& file) override;
  bool RichText(const std::string& initial, std::string& result) override;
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
  void CaptureMouse(Window& w) override;
  void ReleaseMouseCapture() override;
  void MenuChanged(Window& w) override;
  void TitleChanged(Window& w) override;
  std::unique_ptr<DC> WindowDC(Window& w) override;
  int SaveBits(Window& w, const Rect& r) override;
  void RestoreBits(Window& w, int token) override;
  void RestoreBitsAt(Window& w, int token, Point at) override;
  void FreeBits(int token) override;
  bool PumpInput(int timeoutMs) override;
  void ShowWindow(Window& w) override;
  void WindowDestroyed(int windowId) override;
  void BeginPaint(Window& w) override;
  void Wake() override;

  // The frame of a shown window, or null.
  QMainWindow* FrameOf(const Window& w) const;
  // The client canvas of a shown window, or null.
  QWidget* CanvasOf(const Window& w) const;
  // A copy of the window's backing image (null image when the window is not shown).
  QImage ImageOf(const Window& w) const;
  // The texts drawn into the window's picture since it was last erased, in drawing order.
  std::vector<std::string> TextsOf(const Window& w) const;
  // Resizes the frame so that the client area gets the given size (processes the resulting
  // layout events).
  void ResizeClient(Window& w, Size size);

 private:
  Frame* Find(int windowId) const;
  // The parent for a modal dialog: the active modal dialog, else the owner's frame, else any.
  QWidget* ParentFor(Window* owner) const;

  // Pixels of a client rectangle: the part that lay inside the client area, at offset from the
  // rectangle's upper-left corner origin.
  struct SavedBits {
    int window;
    QPoint origin;
    QPoint offset;
    QImage pixels;
  };
  void PutBack(Window& w, const SavedBits& saved, QPoint at);

  std::map<int, QPointer<Frame>> frames_;
  std::map<int, SavedBits> saved_;
  int next_token_ = 1;
  bool wait_cursor_ = false;
  SoundPlayer sound_;
  QAbstractEventDispatcher* dispatcher_ = nullptr;  // the window thread's, for Wake
  // Key polls during work: the last look at Qt's events was made during work, and the time of
  // the next one (monotonic).
  bool pumped_busy_ = false;
  std::chrono::steady_clock::time_point next_pump_;
};

// Time between two looks at Qt's events from the key polls of work, ms: a key stops the work
// within this, far below what a person notices.
constexpr int kWorkPumpMs = 1;

}  // namespace platform
