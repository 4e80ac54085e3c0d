/*
 * Implements the platform's backend on Qt: windows become frames looked up by window id, and
 * dialogs, clipboard, sound, cursor and programs are handed to Qt or to helpers. Drawing runs
 * through a FrameDC onto the backing image of a frame's canvas, which collects the changed areas
 * and shows them later. During work, plain texts are queued on the canvas, and other drawing
 * flushes that queue first to keep the order. PumpInput drives Qt's events and serves requests
 * from worker threads. Frames belong to the window thread, so calls that may come from elsewhere
 * test for it before touching them.
 */
#include "platform/qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/qt/modal_dialogs.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/template_dialog.h"
#include "platform/qt/text.h"
#include "platform/qt/vector_state.h"
#include "platform/qt/window_widget.h"
#include "platform/svg.h"
#include "platform/window.h"

namespace platform {

namespace {

// Largest share of the screen a new window takes.
constexpr double kMaxScreenShare = 0.9;
// Attempts to reach an exact client size (the frame's decorations settle in between).
constexpr int kResizeAttempts = 5;

// Draws on a window's backing image; the canvas shows the result when the context is gone.
class FrameDC : public QPainterDC {
 public:
  // The canvas must not be null: its painter is fetched before canvas_ is set. canvas_ itself
  // turns null if the canvas is deleted while this context lives, hence the tests before each use.
  explicit FrameDC(Canvas* canvas) : QPainterDC(canvas->BeginPainting()), canvas_(canvas) {}
  ~FrameDC() override {
    // The painter is let go before the canvas is told that drawing ended; the base destructor
    // would do it only afterwards.
    End();
    if (canvas_) canvas_->EndDrawing();
    ClearUpperVectorHalves();  // the work goes on after the drawing
  }

 protected:
  void Drew(const QRect& area) override {
    if (canvas_) canvas_->MarkChanged(area);
  }
  // While the window thread works, a plain text (level, opaque) waits for the next showing;
  // anything else drawn first draws the texts waiting, so the order of the drawing stays.
  void DrawText(DPoint p, const std::string& text, double heightPx, double angleDeg) override {
    // A text waits only while a message is being dispatched. Rotated or transparent texts are
    // drawn at once, because they do not cover what an earlier text left beneath them.
    if (canvas_ && !immediate_ && angleDeg == 0 && bk_mode_ == BkMode::Opaque &&
        DispatchDepth() > 0) {
      // Measured now, in the current font, so that the canvas can compare widths without drawing.
      // A text that is empty once its control characters are removed measures 0 and is not queued.
      const double width = TextAdvance(text, heightPx);
      if (width <= 0) return;  // nothing to draw
      // The callback outlives this context, so it holds copies of the font, colours and alignment
      // instead of reading the members later. The copied canvas pointer tells it whether the
      // canvas still exists.
      canvas_->AddWaitingText(TextKey(p, heightPx), width,
                              [canvas = canvas_, p, text, heightPx, font = font_,
                               colour = text_color_, back = bk_color_, align = text_align_] {
                                if (!canvas) return;
                                FrameDC dc(canvas);
                                // Without this the replayed text could be queued again, or start
                                // another flush of the queue it is being drawn from.
                                dc.immediate_ = true;
                                dc.font_ = font;
                                dc.text_color_ = colour;
                                dc.bk_color_ = back;
                                dc.text_align_ = align;
                                dc.DrawText(p, text, heightPx, 0);
                              });
      return;
    }
    Waiting();
    // A queued text is noted when its callback comes through here, not when it is queued.
    if (canvas_) canvas_->NoteText(text);
    QPainterDC::DrawText(p, text, heightPx, angleDeg);
  }
  void DrawPolyline(const std::vector<DPoint>& pts, const Pen& pen, double width) override {
    Waiting();
    QPainterDC::DrawPolyline(pts, pen, width);
  }
  void DrawPolygon(const std::vector<DPoint>& pts, const Pen& pen, double width,
                   const Brush& brush) override {
    Waiting();
    QPainterDC::DrawPolygon(pts, pen, width, brush);
  }
  void DrawEllipse(DPoint centre, double rx, double ry, const Pen& pen, double width,
                   const Brush& brush) override {
    Waiting();
    QPainterDC::DrawEllipse(centre, rx, ry, pen, width, brush);
  }
  void DrawArc(DPoint centre, double rx, double ry, double a0, double sweep, const Pen& pen,
               double width) override {
    Waiting();
    QPainterDC::DrawArc(centre, rx, ry, a0, sweep, pen, width);
  }
  void DrawTextClipped(DPoint p, const std::string& text, double heightPx, double angleDeg,
                       DPoint a, DPoint b) override {
    Waiting();
    if (canvas_) canvas_->NoteText(text);
    QPainterDC::DrawTextClipped(p, text, heightPx, angleDeg, a, b);
  }
  void DrawFill(DPoint topLeft, DPoint bottomRight, Color c) override {
    Waiting();
    QPainterDC::DrawFill(topLeft, bottomRight, c);
  }

  // The opaque texts drawn before on the new one's line are cleared first, with its background.
  void OpaqueTextBox(const QRectF& box) override {
    // Runs before the new text is painted, so the clearing cannot wipe it. FillDeviceBoxes reports
    // each box through Drew, which marks the cleared pixels as changed too.
    if (canvas_) FillDeviceBoxes(canvas_->TakeTextBoxesUnder(box), bk_color_);
  }

 private:
  // Called first by each drawing override, so that queued texts stay beneath what is drawn after
  // them. A context replaying a queued text skips it.
  void Waiting() {
    if (canvas_ && !immediate_) canvas_->DrawWaitingTexts();
  }
  // The place, font and colours of a text: a later text with the same key covers it when it is
  // at least as wide.
  std::string TextKey(DPoint p, double heightPx) const {
    const Font& f = font_;
    // The space after each number keeps neighbours apart: 1 and 23 give "1 23 ", 12 and 3 give "12
    // 3 ". The face name comes last because it may itself contain spaces.
    std::string key;
    for (double v : {p.x, p.y, heightPx}) key += std::to_string(v) + ' ';
    for (long v : {long(f.height), long(f.width), long(f.weight), long(f.italic), long(f.underline),
                   long(f.strikeOut), long(f.charSet), long(f.quality), long(f.pitchAndFamily),
                   long(text_color_), long(bk_color_), long(text_align_)})
      key += std::to_string(v) + ' ';
    return key + f.face;
  }

  QPointer<Canvas> canvas_;
  bool immediate_ = false;  // draws a waiting text now
};

// Copies pixels into an image at a position, clipped to the image (both 32-bit formats); the
// area of the image changed.
QRect CopyPixels(QImage& target, const QImage& source, QPoint at) {
  // For example, a 20x20 source at (-5, 90) on a 100x100 target gives an area of 15x10 at (0, 90).
  // Each of its rows then skips 5 source pixels (20 bytes) and copies 60 bytes.
  QRect area = QRect(at, source.size()).intersected(target.rect());
  if (area.isEmpty()) return area;
  // The rows are copied as raw bytes, so both images must have the same pixel layout.
  QImage src = source.convertToFormat(target.format());
  const size_t bytes = size_t(area.width()) * 4;
  // bottom() is the last row inside the area, not one past it, hence <=.
  for (int y = area.top(); y <= area.bottom(); ++y)
    std::memcpy(target.scanLine(y) + size_t(area.left()) * 4,
                src.constScanLine(y - at.y()) + size_t(area.left() - at.x()) * 4, bytes);
  return area;
}

Qt::CursorShape ToQCursor(CursorShape s) {
  switch (s) {
    case CursorShape::Wait: return Qt::WaitCursor;
    case CursorShape::Cross: return Qt::CrossCursor;
    case CursorShape::SizeWE: return Qt::SizeHorCursor;
    case CursorShape::SizeNS: return Qt::SizeVerCursor;
    case CursorShape::Arrow: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

// Takes the event dispatcher of the constructing thread, so the backend has to be created on the
// window thread for Wake to reach PumpInput's wait.
QtBackend::QtBackend() : dispatcher_(QAbstractEventDispatcher::instance()) {}

QtBackend::~QtBackend() {
  if (wait_cursor_) QApplication::restoreOverrideCursor();
  for (auto& [id, frame] : frames_) delete frame.data();
}

// Null for an unknown id and also for an entry whose frame is already gone; callers must test the
// result.
Frame* QtBackend::Find(int windowId) const {
  auto it = frames_.find(windowId);
  return it == frames_.end() ? nullptr : it->second.data();
}

QMainWindow* QtBackend::FrameOf(const Window& w) const { return Find(w.Id()); }

QWidget* QtBackend::CanvasOf(const Window& w) const {
  Frame* f = Find(w.Id());
  return f ? f->canvas() : nullptr;
}

QImage QtBackend::ImageOf(const Window& w) const {
  Frame* f = Find(w.Id());
  // A deep copy, so later drawing on the canvas does not alter the returned picture.
  return f ? f->canvas()->Image().copy() : QImage();
}

std::vector<std::string> QtBackend::TextsOf(const Window& w) const {
  Frame* f = Find(w.Id());
  return f ? f->canvas()->Texts() : std::vector<std::string>();
}

// An open modal dialog comes first, since a new dialog parented to a window behind it could end up
// underneath. Then follow the owner's frame and the first frame that exists; with none the dialog
// has no parent.
QWidget* QtBackend::ParentFor(Window* owner) const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (owner)
    if (Frame* f = Find(owner->Id())) return f;
  for (const auto& [id, frame] : frames_)
    if (frame) return frame.data();
  return nullptr;
}

Answer QtBackend::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                             Buttons buttons, Icon icon, int defaultButton) {
  return ShowMessageBox(ParentFor(owner), text, caption, buttons, icon, defaultButton);
}

bool QtBackend::Prompt(Window* owner, const std::string& caption, const std::string& prompt,
                       std::string& text, size_t maxChars) {
  return ShowPrompt(ParentFor(owner), caption, prompt, text, maxChars);
}

bool QtBackend::OpenFiles(Window* owner, const FileDialogSpec& spec,
                          std::vector<std::string>& files) {
  return ShowOpenFiles(ParentFor(owner), spec, files);
}

bool QtBackend::SaveFile(Window* owner, const FileDialogSpec& spec, std::string& file) {
  return ShowSaveFile(ParentFor(owner), spec, file);
}

bool QtBackend::RichText(const std::string& initial, std::string& result) {
  return ShowTextWindow(ParentFor(nullptr), initial, result);
}

Answer QtBackend::RunDialog(Window* owner, const DialogTemplate& t,
                            const std::vector<DialogBinding>& bindings, TransferBuffer& buffer,
                            const DialogCallbacks& callbacks) {
  return RunTemplateDialog(ParentFor(owner), t, bindings, buffer, callbacks);
}

void QtBackend::Beep(BeepKind) { QApplication::beep(); }

void QtBackend::PlaySound(const std::string& path, bool async) { sound_.Play(path, async); }

void QtBackend::StopSound() { sound_.Stop(); }

void QtBackend::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQ(text));
}

bool QtBackend::GetClipboardText(std::string& text) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) {
    // On failure the caller's text is emptied, not left as it was.
    text.clear();
    return false;
  }
  text = FromQ(data->text());
  return true;
}

void QtBackend::SetClipboardPicture(const Metafile& mf, Size size) {
  // Offers the picture as pixels and as SVG, so the receiving program can choose. The clipboard
  // takes ownership of the data object.
  auto* data = new QMimeData;
  data->setImageData(RenderMetafileToImage(mf, size));
  std::string svg = RenderMetafileToSvg(mf, size);
  data->setData("image/svg+xml", QByteArray(svg.data(), qsizetype(svg.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

bool QtBackend::StartProgram(const std::string& program, const std::vector<std::string>& args,
                             bool wait, int* exitCode) {
  return RunProgram(program, args, wait, exitCode);
}

bool QtBackend::OpenInEditor(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

bool QtBackend::OpenUrl(const std::string& url) {
  // Completes loose input first, so a bare host name gets the http scheme and an absolute path
  // becomes a file URL. The scheme comes back in lower case, which the exact comparisons below
  // rely on.
  QUrl u = QUrl::fromUserInput(ToQ(url));
  // Web addresses and local files only: no other handler is started from here.
  const QString scheme = u.scheme();
  if (!u.isValid() || (scheme != "http" && scheme != "https" && scheme != "file")) return false;
  return QDesktopServices::openUrl(u);
}

void QtBackend::SetCursor(CursorShape shape) {
  // The wait cursor covers the whole program until another shape is set; the other shapes
  // belong to the client areas and last until the next mouse move.
  if (shape == CursorShape::Wait) {
    // Qt stacks override cursors. Pushing only once, however often Wait is set, lets a single
    // restore bring the normal cursors back.
    if (!wait_cursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
    wait_cursor_ = true;
    return;
  }
  if (wait_cursor_) QApplication::restoreOverrideCursor();
  wait_cursor_ = false;
  for (auto& [id, frame] : frames_)
    if (frame) frame->canvas()->setCursor(ToQCursor(shape));
}

void QtBackend::CaptureMouse(Window& w) {
  // Sets or clears the flag on each canvas, so capturing for one window takes it from the others.
  for (auto& [id, frame] : frames_)
    if (frame) frame->canvas()->SetCaptured(id == w.Id());
}

void QtBackend::ReleaseMouseCapture() {
  for (auto& [id, frame] : frames_)
    if (frame) frame->canvas()->SetCaptured(false);
}

void QtBackend::MenuChanged(Window& w) {
  if (Frame* f = Find(w.Id())) f->Update(w);
}

void QtBackend::TitleChanged(Window& w) {
  if (Frame* f = Find(w.Id())) f->setWindowTitle(ToQ(w.Title()));
}

std::unique_ptr<DC> QtBackend::WindowDC(Window& w) {
  // The thread is tested before the lookup, so other threads never read the frame map here.
  Frame* f = IsWindowThread() ? Find(w.Id()) : nullptr;
  if (!f) return std::make_unique<RecordingDC>();  // nothing shown: the drawing goes nowhere
  return std::make_unique<FrameDC>(f->canvas());
}

// Returns a token even when nothing could be saved; the record then has no pixels and putting it
// back does nothing.
int QtBackend::SaveBits(Window& w, const Rect& r) {
  int token = next_token_++;
  SavedBits saved{w.Id(), QPoint(r.left, r.top), QPoint(), QImage()};
  if (Frame* f = Find(w.Id())) {
    QRect inside =
        QRect(r.left, r.top, r.Width(), r.Height()).intersected(f->canvas()->Image().rect());
    if (!inside.isEmpty()) {
      // The offset remembers how much was cut off at the top left. A rectangle saved from (-10, 5)
      // keeps pixels from (0, 5) and an offset of (10, 0); put back at (100, 50), they land at
      // (110, 50).
      saved.offset = inside.topLeft() - saved.origin;
      saved.pixels = f->canvas()->Image().copy(inside);
    }
  }
  saved_[token] = std::move(saved);
  return token;
}

void QtBackend::PutBack(Window& w, const SavedBits& saved, QPoint at) {
  Frame* f = Find(w.Id());
  if (!f || saved.pixels.isNull()) return;
  // Queued texts are older than this restore; drawn later, they would cover the pixels put back.
  f->canvas()->DrawWaitingTexts();
  std::shared_ptr<QImage> image = f->canvas()->BeginDrawing();
  f->canvas()->MarkChanged(CopyPixels(*image, saved.pixels, at + saved.offset));
  f->canvas()->EndDrawing();
}

void QtBackend::RestoreBits(Window& w, int token) {
  auto it = saved_.find(token);
  if (it == saved_.end()) return;
  // Restoring uses the token up: the record is moved out before its entry is erased, and a second
  // call with the token does nothing.
  SavedBits saved = std::move(it->second);
  saved_.erase(it);
  PutBack(w, saved, saved.origin);
}

void QtBackend::RestoreBitsAt(Window& w, int token, Point at) {
  auto it = saved_.find(token);
  // Unlike RestoreBits this keeps the record, so the same pixels can be put back at several places
  // until FreeBits or the window's destruction drops them.
  if (it != saved_.end()) PutBack(w, it->second, QPoint(at.x, at.y));
}

void QtBackend::FreeBits(int token) { saved_.erase(token); }

bool QtBackend::PumpInput(int timeoutMs) {
  if (!IsWindowThread()) return false;  // only the window thread receives desktop input
  const bool busy = DispatchDepth() > 0;
  // The key polls of work come thousands of times a second: between two looks at Qt's events
  // (kWorkPumpMs apart) a poll serves only the workers' requests, and the keys already queued
  // are the caller's to find. Painting is not done here: what the work drew is shown by the
  // canvas's own timer, which runs as Qt's events are processed.
  const auto now = std::chrono::steady_clock::now();
  // The short path needs the last full pass to have been a busy one too, so the first poll after
  // work begins always looks at Qt's events. A call that may wait never takes it.
  if (timeoutMs <= 0 && busy && pumped_busy_ && now < next_pump_) {
    ServeWindowRequests();
    return true;
  }
  pumped_busy_ = busy;
  next_pump_ = now + std::chrono::milliseconds(kWorkPumpMs);
  // A local object's destructor does this so that it happens on whichever way the full pass is
  // left.
  struct AfterQt {
    ~AfterQt() { ClearUpperVectorHalves(); }  // the caller's work goes on
  } afterQt;
  PostWaitingInput();
  for (auto& [id, frame] : frames_)
    if (frame) frame->canvas()->NoteWork(busy);
  ServeWindowRequests();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // processEvents leaves deleteLater requests pending, so they are delivered explicitly here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ServeWindowRequests();
  MessageQueue& q = ThisThreadQueue();
  const bool paintWaits = q.Peek(nullptr, 0, MsgType::Paint, MsgType::Paint, false);
  // Waits only when the events just handled left no message and no paint for the caller. There is
  // one wait and no loop: any event ends it, so the call can return before the timeout.
  if (timeoutMs > 0 && q.Size() == 0 && !paintWaits) {
    // Nothing is connected to the timer; its expiry is merely an event that ends the wait below,
    // which has no time limit of its own.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ServeWindowRequests();
  }
  return true;
}

void QtBackend::ShowWindow(Window& w) {
  Frame* f = Find(w.Id());
  // Only the first showing creates and sizes the frame; later calls just bring it to the front,
  // keeping the size it has.
  if (!f) {
    f = new Frame(w.Id());
    frames_[w.Id()] = f;
    f->Update(w);
    QSize client(std::max(1, w.ClientSize().cx), std::max(1, w.ClientSize().cy));
    if (QScreen* screen = f->screen()) {
      // With 1920x1000 available the frame may take 1728x900; a menu bar 25 high then leaves the
      // client at most 1728x875.
      QSize avail = screen->availableGeometry().size() * kMaxScreenShare;
      client = client.boundedTo(avail - QSize(0, f->menuBar()->sizeHint().height()));
    }
    f->resize(client.width(), client.height() + f->menuBar()->sizeHint().height());
  }
  f->show();
  f->raise();
  f->activateWindow();
  f->canvas()->setFocus();
}

void QtBackend::WindowDestroyed(int windowId) {
  if (!IsWindowThread()) return;
  // Drops the window's saved pixels along with its frame, so tokens still held for it become
  // unknown and restoring them does nothing.
  for (auto it = saved_.begin(); it != saved_.end();)
    it = it->second.window == windowId ? saved_.erase(it) : std::next(it);
  auto it = frames_.find(windowId);
  if (it == frames_.end()) return;
  delete it->second.data();
  frames_.erase(it);
}

void QtBackend::BeginPaint(Window& w) {
  if (Frame* f = Find(w.Id())) f->canvas()->Erase();
}

void QtBackend::Wake() {
  // May be called from another thread: wakeUp is thread-safe and interrupts the wait in PumpInput,
  // which then serves the requests.
  if (dispatcher_) dispatcher_->wakeUp();
}

void QtBackend::ResizeClient(Window& w, Size size) {
  Frame* f = Find(w.Id());
  if (!f) return;
  for (int attempt = 0; attempt < kResizeAttempts; ++attempt) {
    QSize now = f->canvas()->size();
    if (now == QSize(size.cx, size.cy)) return;
    // Changes the frame by what the client lacks: a frame of 820x640 around a client of 800x600,
    // asked for 640x480, becomes 660x520. Processing events lets the layout settle before the next
    // measurement; after the last attempt the size reached is kept without report.
    f->resize(f->size() + QSize(size.cx, size.cy) - now);
    QCoreApplication::processEvents();
  }
}

}  // namespace platform
