// The desktop frame of a platform::Window: a top-level window with the menu bar and a canvas that
// is the client area. The canvas keeps a backing image that all drawing goes to and turns mouse,
// keyboard, size and drop events into the platform messages of the window's thread queue.
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QMainWindow>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_queue.h"
#include "platform/types.h"

namespace platform {

class Window;

class Canvas : public QWidget {
 public:
  Canvas(int windowId, QWidget* parent);

  // The backing image. Drawing holds it through BeginDrawing/EndDrawing so that a resize in
  // between waits until the last drawing context is gone.
  std::shared_ptr<QImage> BeginDrawing();
  void EndDrawing();
  // BeginDrawing with the image's one painter, shared by every context drawing at the time (Qt
  // allows one painter per device); it ends when the last of them lets it go.
  std::shared_ptr<QPainter> BeginPainting();
  // The picture with the waiting texts drawn.
  const QImage& Image() {
    DrawWaitingTexts();
    return *image_;
  }
  // Erases the backing image to the window colour.
  void Erase();
  // The image changed within area. Between works the area is repainted as Qt's loop comes to
  // it; while the window thread works the changed areas gather and are shown together at most
  // every kShowIntervalMs (the key polls of the work run the timer that shows them), so that a
  // poll costs no copy of the picture.
  void MarkChanged(const QRect& area);
  // Called as the window thread waits for input: while it works (a fit, a run, a movie) the
  // picture as the work found it is kept, and a resize during the work shows that picture at the
  // new size. What the work drew since (progress texts at fixed pixels, overlays) is not scaled
  // with it: drawn again by the work at the new size, it would show twice in two sizes. The
  // opaque texts of the picture are scaled with it, so that a text the work writes over one of
  // them clears all of it.
  void NoteWork(bool busy);
  // A text written during work waits to be drawn until the changes are next shown (or anything
  // else draws on or reads the picture), so that of the progress lines rewritten thousands of
  // times a second only the ones shown are drawn. A text at the same place in the same font and
  // colours, at least as wide (its opaque box covers the earlier one), takes the place of one
  // still waiting. key names the place, font and colours; width is the text's advance.
  void AddWaitingText(std::string key, double width, std::function<void()> draw);
  // Draws the waiting texts in the order they were written.
  void DrawWaitingTexts();
  // A text about to be drawn into the picture.
  void NoteText(const std::string& text) { texts_.push_back({text, std::nullopt}); }
  // The text noted last is an opaque one whose background fills box (device pixels): the boxes
  // of the opaque texts drawn earlier that it overlaps, taken out of the picture, for it to
  // clear (a shorter text leaves no part of a longer one beside it, a text on a row between two
  // no halves of them).
  std::vector<QRectF> TakeTextBoxesUnder(const QRectF& box);
  // The texts the picture holds, in the order they were drawn since it was last erased (what a
  // person reads on the window, as text rather than pixels).
  std::vector<std::string> Texts();
  // While the window holds the mouse capture, moves keep the cursor the program set.
  void SetCaptured(bool captured) { captured_ = captured; }
  bool Captured() const { return captured_; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the window

 private:
  Window* Target() const;
  void ApplySize(QSize s);

  // Shows the changed areas gathered during work.
  void ShowChanged();
  // Runs the timer that shows the changes, unless it runs already.
  void ScheduleShow();

  struct WaitingText {
    std::string key;
    double width;
    std::function<void()> draw;
  };

  int window_id_;
  std::shared_ptr<QImage> image_;
  std::weak_ptr<QPainter> painter_;
  int drawing_ = 0;      // drawing contexts open on the image
  QSize pending_size_;   // a resize that waits for them
  QImage before_work_;   // the picture when the current work began to poll (kept between works)
  // before_work_ holds the current work's picture; cleared when the work paints the window anew,
  // so that its next poll takes the new picture
  bool in_work_ = false;
  bool captured_ = false;  // the window holds the mouse capture
  QRegion changed_;        // drawn during work and not shown yet; emptied as it is shown
  QTimer show_timer_;      // runs while changed_ waits to be shown
  QElapsedTimer shown_;    // monotonic time of the last showing during work
  std::vector<WaitingText> waiting_texts_;  // written during work, not drawn yet
  struct PictureText {
    std::string text;
    std::optional<QRectF> box;  // an opaque level text: the box its background fills
  };
  std::vector<PictureText> texts_;  // drawn since the last erase, less those cleared since
  std::vector<PictureText> texts_before_work_;  // texts_ when before_work_ was taken
};

// Least time between two showings of a window's changes during work (at most some 28 a second).
constexpr int kShowIntervalMs = 35;

class Frame : public QMainWindow {
 public:
  explicit Frame(int windowId);
  Canvas* canvas() const { return canvas_; }
  int WindowId() const { return window_id_; }
  // Sets the title, the menu bar, the icon and the accelerators from the window.
  void Update(const Window& w);

 protected:
  void closeEvent(QCloseEvent* e) override;
  // A key that reaches a menu bar (left in its keyboard mode by a pop-up closed with Escape)
  // goes to the client area when it is Escape or the window thread works: there the work's key
  // poll or the window's Escape finds it.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int window_id_;
  Canvas* canvas_;
  bool asking_ = false;  // the question whether to stop the work is shown
};

// The question a close of the window asks while the window thread works.
constexpr const char* kStopQuestion =
    "a computation is running - stop it and close the window?";

// The background colour of a client area.
constexpr Color kWindowColor = 0xFFFFFF;

// Input of a desktop window for its thread's queue. While the window thread works on a message
// (a fit, a run, a movie: DispatchDepth above 0) only keys go to the queue at once, where the
// work's key poll finds them; mouse, size, drop, command and close messages wait and are posted
// when the work is done, so that a key poll neither takes nor drops them.
void DeliverInput(const Window& w, const Message& m);
// Posts the input that waited (between messages of the window thread); a resize's repaint is
// asked for after its Size message.
void PostWaitingInput();

}  // namespace platform
