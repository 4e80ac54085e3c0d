#include "platform/qt/window_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/message_loop.h"
#include "platform/message_queue.h"
#include "platform/qt/icons.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/modal_dialogs.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/text.h"
#include "platform/window.h"

namespace platform {

namespace {

// The local files among dropped URLs.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(FromQ(url.toLocalFile()));
  return files;
}

bool MatchesAccelerator(const Window& w, const QKeyEvent* e) {
  int vk = VirtualKey(e->key());
  Qt::KeyboardModifiers m = e->modifiers();
  return vk != 0 && w.accelerators.Lookup(vk, m & Qt::ControlModifier, m & Qt::AltModifier,
                                          m & Qt::ShiftModifier) != 0;
}

constexpr int kLatin1Limit = 256;  // characters a Char message can carry
// Separate changed areas kept during work; more are merged into their bounding box.
constexpr int kMaxChangedRects = 16;

bool Busy() { return DispatchDepth() > 0; }

// Input held back while the window thread works: the window's id and the message.
std::vector<std::pair<int, Message>>& WaitingInput() {
  static std::vector<std::pair<int, Message>> waiting;
  return waiting;
}

bool IsKey(const Message& m) { return m.type >= kFirstKeyMsg && m.type <= kLastKeyMsg; }

}  // namespace

void DeliverInput(const Window& w, const Message& m) {
  if (!Busy() || IsKey(m)) {
    w.Post(m);
    return;
  }
  // Of the moves that follow one another only the last is kept, as the desktop merges them.
  std::vector<std::pair<int, Message>>& waiting = WaitingInput();
  if (m.type == MsgType::MouseMove && !waiting.empty() && waiting.back().first == w.Id() &&
      waiting.back().second.type == MsgType::MouseMove)
    waiting.back().second = m;
  else
    waiting.push_back({w.Id(), m});
}

void PostWaitingInput() {
  if (Busy() || WaitingInput().empty()) return;
  std::vector<std::pair<int, Message>> waiting;
  waiting.swap(WaitingInput());
  for (const auto& [id, m] : waiting)
    if (Window* w = FindWindow(id)) {
      w->Post(m);
      if (m.type == MsgType::Size) w->Invalidate();  // the repaint of the resize, after it
    }
}

Canvas::Canvas(int windowId, QWidget* parent)
    : QWidget(parent),
      window_id_(windowId),
      image_(std::make_shared<QImage>(1, 1, QImage::Format_RGB32)) {
  image_->fill(ToQColor(kWindowColor));
  setObjectName("velcaro_canvas");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
  show_timer_.setSingleShot(true);
  QObject::connect(&show_timer_, &QTimer::timeout, this, [this] { ShowChanged(); });
}

Window* Canvas::Target() const { return FindWindow(window_id_); }

std::shared_ptr<QImage> Canvas::BeginDrawing() {
  ++drawing_;
  return image_;
}

std::shared_ptr<QPainter> Canvas::BeginPainting() {
  std::shared_ptr<QImage> image = BeginDrawing();
  if (std::shared_ptr<QPainter> p = painter_.lock()) return p;
  auto* painter = new QPainter(image.get());
  std::shared_ptr<QPainter> p(painter, [image](QPainter* q) { delete q; });
  painter_ = p;
  return p;
}

void Canvas::EndDrawing() {
  if (drawing_ > 0) --drawing_;
  if (drawing_ == 0 && pending_size_.isValid()) {
    QSize s = pending_size_;
    pending_size_ = QSize();
    ApplySize(s);
    update();  // the whole client area shows the picture at its new size
  }
}

void Canvas::Erase() {
  waiting_texts_.clear();  // the fill covers them
  texts_.clear();
  in_work_ = false;  // painted anew: a resize shows this picture, the next poll keeps it
  image_->fill(ToQColor(kWindowColor));
  MarkChanged(image_->rect());
}

void Canvas::MarkChanged(const QRect& area) {
  const QRect r = area & image_->rect();
  if (r.isEmpty()) return;
  if (!Busy()) {
    update(r);
    return;
  }
  // Most drawings of a picture fall in the area its first fill marked: no union then.
  if (changed_.rectCount() != 1 || !changed_.boundingRect().contains(r)) {
    changed_ += r;
    if (changed_.rectCount() > kMaxChangedRects) changed_ = changed_.boundingRect();
  }
  ScheduleShow();
}

void Canvas::ScheduleShow() {
  if (show_timer_.isActive()) return;
  const qint64 since = shown_.isValid() ? shown_.elapsed() : qint64(kShowIntervalMs);
  show_timer_.start(int(std::max<qint64>(0, kShowIntervalMs - since)));
}

void Canvas::AddWaitingText(std::string key, double width, std::function<void()> draw) {
  // A waiting text that the new one covers is never seen: what lies under it stays under the
  // new one's box, and nothing drawn since (drawing first draws the waiting texts) is in between.
  std::erase_if(waiting_texts_,
                [&](const WaitingText& t) { return t.key == key && t.width <= width; });
  waiting_texts_.push_back({std::move(key), width, std::move(draw)});
  ScheduleShow();
}

std::vector<QRectF> Canvas::TakeTextBoxesUnder(const QRectF& box) {
  std::vector<QRectF> taken;
  if (texts_.empty()) return taken;
  // Under it: the boxes overlap, by more than a quarter of the lower one's height (the lines of
  // a block of texts, a line apart, may touch).
  const auto under = [&box](const PictureText& t) {
    if (!t.box) return false;
    const QRectF& r = *t.box;
    const double shared = std::min(box.bottom(), r.bottom()) - std::max(box.top(), r.top());
    return r.left() < box.right() && box.left() < r.right() &&
           4 * shared > std::min(box.height(), r.height());
  };
  PictureText noted = std::move(texts_.back());
  texts_.pop_back();
  std::erase_if(texts_, [&](const PictureText& t) {
    if (!under(t)) return false;
    taken.push_back(*t.box);
    return true;
  });
  noted.box = box;
  texts_.push_back(std::move(noted));
  return taken;
}

std::vector<std::string> Canvas::Texts() {
  DrawWaitingTexts();
  std::vector<std::string> out;
  out.reserve(texts_.size());
  for (const PictureText& t : texts_) out.push_back(t.text);
  return out;
}

void Canvas::DrawWaitingTexts() {
  if (waiting_texts_.empty()) return;
  // Taken first: drawing them opens a context, whose drawing would come here again.
  std::vector<WaitingText> texts = std::exchange(waiting_texts_, {});
  for (const WaitingText& t : texts) t.draw();
}

void Canvas::ShowChanged() {
  DrawWaitingTexts();
  show_timer_.stop();  // restarted by that drawing, which is shown now
  if (changed_.isEmpty()) return;
  const QRegion area = std::exchange(changed_, QRegion());
  shown_.start();
  repaint(area);
}

void Canvas::NoteWork(bool busy) {
  if (busy && in_work_) return;
  DrawWaitingTexts();  // written before the work's start (or during the work that ended)
  in_work_ = busy;
  if (!busy) return;
  // Copied into the buffer of the work before: memory written before costs no page faults, and
  // the picture is not copied again into new memory when the work first draws on it.
  if (before_work_.size() != image_->size() || before_work_.format() != image_->format())
    before_work_ = QImage(image_->size(), image_->format());
  std::memcpy(before_work_.bits(), image_->constBits(), size_t(image_->sizeInBytes()));
  texts_before_work_ = texts_;
}

void Canvas::ApplySize(QSize s) {
  DrawWaitingTexts();
  if (drawing_ > 0) {
    pending_size_ = s;
    return;
  }
  if (image_->size() == s) return;
  // The old picture stays in the corner until the window repaints; while the window thread
  // works, which repaints only when it is done, the picture the work began with is scaled to the
  // new size, with the boxes of its opaque texts (a text the work writes over one clears it
  // whole, the part beyond a shorter text too; what the work drew since is not in it).
  auto image = std::make_shared<QImage>(s.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image->fill(ToQColor(kWindowColor));
  {
    QPainter p(image.get());
    if (Busy()) {
      const QImage& picture = in_work_ ? before_work_ : *image_;
      if (in_work_) texts_ = texts_before_work_;
      const double sx = double(image->width()) / std::max(1, picture.width());
      const double sy = double(image->height()) / std::max(1, picture.height());
      for (PictureText& t : texts_)
        if (t.box)
          *t.box = QRectF(t.box->left() * sx, t.box->top() * sy, t.box->width() * sx,
                          t.box->height() * sy);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(image->rect(), picture);
    } else {
      p.drawImage(0, 0, *image_);  // the texts stay where their boxes say
    }
  }
  image_ = image;
  // The buffer the picture is kept in when a work begins, made and written now while the window
  // is idle: a work's start then costs a copy, not the page faults of new memory.
  if (!in_work_) before_work_ = image_->copy();
}

bool Canvas::event(QEvent* e) {
  // An accelerator key comes before the menu bar's mnemonics, as in the system's message loop.
  if (e->type() == QEvent::ShortcutOverride) {
    Window* w = Target();
    if (w && MatchesAccelerator(*w, static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
  }
  return QWidget::event(e);
}

void Canvas::paintEvent(QPaintEvent* e) {
  // Only the part asked for is copied: during work, what the work changed.
  DrawWaitingTexts();
  QPainter p(this);
  for (const QRect& r : e->region()) {
    const QRect in = r & image_->rect();
    if (!in.isEmpty()) p.drawImage(in.topLeft(), *image_, in);
  }
  // A resize waiting for a drawing context: the area the image does not cover yet is blank.
  const QRegion rest = e->region() - QRegion(image_->rect());
  for (const QRect& r : rest) p.fillRect(r, ToQColor(kWindowColor));
}

void Canvas::resizeEvent(QResizeEvent*) {
  ApplySize(size());
  Window* w = Target();
  if (!w) return;
  w->SetClientSize({width(), height()});
  Message m;
  m.type = MsgType::Size;
  m.x = width();
  m.y = height();
  // The repaint comes after the window has its Size message (which keeps the picture's texts):
  // while the window thread works the message waits, and so does the repaint, which would
  // otherwise be painted first, as soon as the work is done.
  const bool waits = Busy();
  DeliverInput(*w, m);
  if (!waits) w->Invalidate();
}

void Canvas::mousePressEvent(QMouseEvent* e) {
  Window* w = Target();
  MsgType type = e->button() == Qt::LeftButton    ? MsgType::LButtonDown
                 : e->button() == Qt::RightButton ? MsgType::RButtonDown
                                                  : MsgType::None;
  if (!w || type == MsgType::None) return;
  QPoint p = e->position().toPoint();
  DeliverInput(*w, MouseMsg(type, 0, p.x(), p.y(), ModifierFlags(e->buttons(), e->modifiers())));
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  Window* w = Target();
  MsgType type = e->button() == Qt::LeftButton    ? MsgType::LButtonUp
                 : e->button() == Qt::RightButton ? MsgType::RButtonUp
                                                  : MsgType::None;
  if (!w || type == MsgType::None) return;
  QPoint p = e->position().toPoint();
  DeliverInput(*w, MouseMsg(type, 0, p.x(), p.y(), ModifierFlags(e->buttons(), e->modifiers())));
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
  Window* w = Target();
  MsgType type = e->button() == Qt::LeftButton    ? MsgType::LButtonDblClk
                 : e->button() == Qt::RightButton ? MsgType::RButtonDblClk
                                                  : MsgType::None;
  if (!w || type == MsgType::None) return;
  QPoint p = e->position().toPoint();
  DeliverInput(*w, MouseMsg(type, 0, p.x(), p.y(), ModifierFlags(e->buttons(), e->modifiers())));
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
  Window* w = Target();
  if (!w) return;
  // The cursor returns to the arrow unless the handler of this move sets another shape; while
  // the window holds the capture (a right drag) it keeps the program's cursor.
  if (!captured_) setCursor(Qt::ArrowCursor);
  QPoint p = e->position().toPoint();
  DeliverInput(*w, MouseMsg(MsgType::MouseMove, 0, p.x(), p.y(),
                            ModifierFlags(e->buttons(), e->modifiers())));
}

void Canvas::keyPressEvent(QKeyEvent* e) {
  Window* w = Target();
  if (!w) return;
  unsigned mods = ModifierFlags(Qt::NoButton, e->modifiers());
  int vk = VirtualKey(e->key());
  QString text = e->text();
  if (vk == 0 && !text.isEmpty() && text[0].unicode() < kLatin1Limit)
    vk = QChar(text[0]).toUpper().unicode();  // a key of another layout: name it by its character
  if (vk != 0) {
    Message m = KeyDownMsg(0, vk);
    m.modifiers = mods;
    w->Post(m);
  }
  // No character for an accelerator or with Alt held (those are not typed text).
  if (MatchesAccelerator(*w, e) || (e->modifiers() & Qt::AltModifier)) return;
  for (QChar c : text) {
    if (c.unicode() >= kLatin1Limit) continue;
    Message m = CharMsg(0, c.unicode());
    m.modifiers = mods;
    w->Post(m);
  }
}

void Canvas::keyReleaseEvent(QKeyEvent* e) {
  Window* w = Target();
  if (!w || e->isAutoRepeat()) return;  // a held key repeats its key-down only
  int vk = VirtualKey(e->key());
  QString text = e->text();
  if (vk == 0 && !text.isEmpty() && text[0].unicode() < kLatin1Limit)
    vk = QChar(text[0]).toUpper().unicode();
  if (vk == 0) return;
  Message m = KeyUpMsg(0, vk);
  m.modifiers = ModifierFlags(Qt::NoButton, e->modifiers());
  w->Post(m);
}

void Canvas::dragEnterEvent(QDragEnterEvent* e) {
  if (!LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void Canvas::dragMoveEvent(QDragMoveEvent* e) {
  if (!LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void Canvas::dropEvent(QDropEvent* e) {
  Window* w = Target();
  std::vector<std::string> files = LocalFiles(e->mimeData());
  if (!w || files.empty()) return;
  e->acceptProposedAction();
  Message m;
  m.type = MsgType::DropFiles;
  QPoint p = e->position().toPoint();
  m.x = p.x();
  m.y = p.y();
  m.files = std::move(files);
  DeliverInput(*w, m);
}

Frame::Frame(int windowId) : window_id_(windowId), canvas_(new Canvas(windowId, this)) {
  setObjectName("velcaro_frame");
  setCentralWidget(canvas_);
  setFocusProxy(canvas_);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void Frame::Update(const Window& w) {
  setWindowTitle(ToQ(w.Title()));
  setWindowIcon(WindowIcon(w.icon));
  const int id = w.Id();
  BuildMenuBar(menuBar(), WithAcceleratorKeys(w.menu, w.accelerators), [id](int command) {
    if (Window* target = FindWindow(id)) DeliverInput(*target, CommandMsg(0, command));
  });
  // The bars of the menu (the Help pop-up stands in a bar of its own); installing twice keeps one.
  for (QMenuBar* bar : {menuBar(), HelpBarOf(menuBar())})
    if (bar) bar->installEventFilter(this);
}

bool Frame::eventFilter(QObject* watched, QEvent* e) {
  // A pop-up of the bar closed with Escape leaves the bar in its keyboard mode, holding the
  // focus: the next key would only end that mode. While the window thread works any key is the
  // user's stop request, and Escape is always the window's (it closes the window's transient
  // views one by one): the client area takes the focus (which ends the mode) and the key, its
  // release too when the bar gets that.
  const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  const bool escape = key && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  if (key && (Busy() || escape) && qobject_cast<QMenuBar*>(watched)) {
    canvas_->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(canvas_, e);
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void Frame::closeEvent(QCloseEvent* e) {
  // The frame stays; the window decides what closing means (its Close message).
  Window* w = FindWindow(window_id_);
  if (!w) {
    e->accept();
    return;
  }
  e->ignore();
  Message m;
  m.type = MsgType::Close;
  if (!Busy()) {
    w->Post(m);
    return;
  }
  // The window thread works (a fit, a run, a movie): stopping it is asked first; a key stops
  // the work at its next key poll, and the window is closed when the work is done.
  if (asking_) return;
  asking_ = true;
  const Answer a = ShowMessageBox(this, kStopQuestion, "ATTENTION", Buttons::YesNo,
                                  Icon::Question, 1);
  asking_ = false;
  if (a != Answer::Yes) return;
  w->Post(KeyDownMsg(0, Key::Escape));
  w->Post(KeyUpMsg(0, Key::Escape));
  DeliverInput(*w, m);
}

}  // namespace platform
