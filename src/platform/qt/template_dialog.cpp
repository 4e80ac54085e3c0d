#include "platform/qt/template_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/qt/modal_dialogs.h"
#include "platform/qt/text.h"

namespace platform {

namespace {

// Dialog units to pixels: a horizontal unit is a quarter of the average character width, a
// vertical one an eighth of the line height, of the dialog's font.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& fm)
      : base_x_((fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") /
                     26 + 1) / 2),
        base_y_(fm.height()) {}
  int X(int dlu) const { return int(std::lround(dlu * base_x_ / 4)); }
  int Y(int dlu) const { return (dlu * base_y_ + 4) / 8; }

 private:
  double base_x_;
  int base_y_;
};

// Positions in pixels of the edges of a template's controls along one axis: each edge keeps its
// distance in dialog units from the edge before it (times a share, below 1 where the space
// between controls must shrink), and a control's far edge lies at least as far from its near
// edge as the control needs. Edges are placed in order, so a control that needs more room moves
// everything beyond it and nothing before it.
class EdgeMap {
 public:
  // The edges (dialog units) and the units' mapping.
  EdgeMap(std::vector<int> edges, const std::function<int(int)>& pixels) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (int e : edges) base_[e] = pixels(e);
    pos_ = base_;
  }
  // Far edge `to` at least `need` pixels beyond near edge `from` (both among the edges).
  void Need(int from, int to, int need) { needs_.push_back({from, to, need}); }
  // Places the edges with the given share of the distances between them.
  void Place(double share = 1.0) {
    bool first = true;
    int previous = 0;
    for (auto& [edge, at] : pos_) {
      at = first ? base_[edge]
                 : pos_[previous] + int(std::lround(share * (base_[edge] - base_[previous])));
      for (const Requirement& r : needs_)
        if (r.to == edge) at = std::max(at, pos_[r.from] + r.need);
      previous = edge;
      first = false;
    }
  }
  int At(int edge) const { return pos_.at(edge); }

 private:
  struct Requirement {
    int from, to, need;
  };
  std::map<int, int> base_, pos_;
  std::vector<Requirement> needs_;
};

// The widest a dialog is laid out (pixels, a small laptop's screen): beyond it the space between
// its controls shrinks, as far as their texts allow.
constexpr int kWidestLayout = 1280;

// Room around the text of an edit (frame and margins) and of a frame's title, in pixels.
constexpr int kEditPadding = 10;
constexpr int kGroupTitlePadding = 16;
constexpr int kButtonPadding = 8;

// A static text shows "&x" as x and "&&" as &.
QString WithoutMnemonics(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return ToQ(out);
}

class TemplateDialog : public QDialog {
 public:
  TemplateDialog(QWidget* parent, const DialogTemplate& t,
                 const std::vector<DialogBinding>& bindings, const TransferBuffer& initial,
                 const DialogCallbacks& callbacks)
      : QDialog(parent), t_(t), bindings_(bindings), callbacks_(callbacks) {
    setObjectName("velcaro_dialog");
    setWindowTitle(ToQ(t.title));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("velcaro_dialog_scroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    page_ = new QWidget;
    page_->setObjectName("velcaro_dialog_page");
    scroll_->setWidget(page_);
    Build();
    Fill(DialogSession(t, bindings, initial).Values());
    Layout();
  }

  const TransferBuffer& Result() const { return result_; }

 private:
  void Build() {
    QPushButton* ok = nullptr;
    bool haveDefault = false;
    for (const DialogControl& c : t_.controls) {
      QWidget* w = nullptr;
      switch (c.kind) {
        case DialogControl::Static: {
          auto* label = new QLabel(WithoutMnemonics(c.text), page_);
          label->setTextFormat(Qt::PlainText);
          label->setWordWrap(true);
          label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
          w = label;
          break;
        }
        case DialogControl::Edit: {
          auto* edit = new QLineEdit(page_);
          w = edit;
          break;
        }
        case DialogControl::CheckBox: w = new QCheckBox(ToQ(c.text), page_); break;
        case DialogControl::Radio: {
          auto* radio = new QRadioButton(ToQ(c.text), page_);
          radio->setAutoExclusive(false);  // the template's groups decide, see Clicked
          const int id = c.id;
          connect(radio, &QRadioButton::clicked, this, [this, id] { RadioClicked(id); });
          w = radio;
          break;
        }
        case DialogControl::GroupBox: {
          auto* frame = new QGroupBox(WithoutMnemonics(c.text), page_);
          frame->setAttribute(Qt::WA_TransparentForMouseEvents);
          w = frame;
          break;
        }
        case DialogControl::Button: {
          auto* button = new QPushButton(ToQ(c.text), page_);
          const int id = c.id;
          connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
          if (c.isDefault) {
            button->setDefault(true);
            haveDefault = true;
          }
          if (c.id == kIdOk) ok = button;
          w = button;
          break;
        }
      }
      widgets_.push_back(w);
      if (c.kind == DialogControl::GroupBox) w->lower();  // a frame lies behind its controls
      w->setEnabled(!c.disabled);
      w->setHidden(c.hidden);
      if (c.id != -1) {
        w->setObjectName(QString("control_%1").arg(c.id));
        controls_[c.id] = w;
      }
    }
    if (ok && !haveDefault) ok->setDefault(true);  // Enter means OK
    for (const DialogBinding& b : bindings_) {
      auto* edit = qobject_cast<QLineEdit*>(controls_[b.id]);
      size_t limit = BindingLimit(t_, b);
      if (edit && limit > 0) edit->setMaxLength(int(std::min<size_t>(limit, 1 << 20)));
    }
  }

  void Fill(const TransferBuffer& values) {
    for (size_t i = 0; i < bindings_.size() && i < values.size(); ++i) {
      QWidget* w = controls_[bindings_[i].id];
      if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(ToQ(values[i].text));
      else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setChecked(values[i].checked);
    }
  }

  TransferBuffer Read() const {
    TransferBuffer values(bindings_.size());
    for (size_t i = 0; i < bindings_.size(); ++i) {
      QWidget* w = controls_.at(bindings_[i].id);
      if (auto* edit = qobject_cast<QLineEdit*>(w))
        values[i].text = ClipText(FromQ(edit->text()), BindingLimit(t_, bindings_[i]));
      else if (auto* button = qobject_cast<QAbstractButton*>(w))
        values[i].checked = button->isChecked();
    }
    return values;
  }

  // A click checks the radio button and clears the others of its group.
  void RadioClicked(int id) {
    for (int other : t_.RadioGroup(id))
      if (auto* b = qobject_cast<QAbstractButton*>(controls_[other])) b->setChecked(other == id);
  }

  void Press(int id) {
    ButtonAction action = id == kIdOk       ? ButtonAction::CloseOk
                          : id == kIdCancel ? ButtonAction::CloseCancel
                                            : ButtonAction::Stay;
    if (id != kIdOk && id != kIdCancel) {
      if (!callbacks_.onButton) return;
      TransferBuffer values = Read();
      action = callbacks_.onButton(id, values);
      Fill(values);
    }
    if (action == ButtonAction::CloseCancel) {
      reject();
    } else if (action == ButtonAction::CloseOk) {
      TransferBuffer values = Read();
      if (callbacks_.canClose && !callbacks_.canClose(values)) return;  // stays open
      result_ = std::move(values);
      accept();
    }
  }

  // The width a control needs to show its text whole; labels of several lines may wrap at
  // their words.
  int Needed(const DialogControl& c, QWidget* w, int height) const {
    const QFontMetrics fm = fontMetrics();
    switch (c.kind) {
      case DialogControl::Static: {
        const QString text = WithoutMnemonics(c.text);
        const bool wraps = height >= 2 * fm.height();
        int need = 0;
        for (const QString& line : text.split('\n'))
          for (const QString& part : wraps ? line.split(' ') : QStringList{line})
            need = std::max(need, fm.horizontalAdvance(part) + 1);
        return need;
      }
      case DialogControl::Edit:
        return fm.horizontalAdvance(static_cast<QLineEdit*>(w)->text()) + kEditPadding;
      case DialogControl::CheckBox:
      case DialogControl::Radio: return w->sizeHint().width();
      case DialogControl::GroupBox:
        return fm.horizontalAdvance(WithoutMnemonics(c.text)) + kGroupTitlePadding;
      case DialogControl::Button:
        return fm.horizontalAdvance(WithoutMnemonics(c.text)) + kButtonPadding;
    }
    return 0;
  }

  // Places the controls: the template's dialog units in the font's metrics, each column and row
  // widened where a control the user sees needs more room to show its text whole (the hidden
  // controls that only keep a field of the transfer buffer take no part); a label that wraps
  // grows downwards and moves what lies below it. A dialog that would be wider than
  // kWidestLayout has the space between its controls shrunk; one larger than the screen's free
  // area scrolls within it.
  void Layout() {
    const DialogUnits units(fontMetrics());
    std::vector<int> xs{0, t_.size.cx}, ys{0, t_.size.cy};
    for (const DialogControl& c : t_.controls) {
      xs.insert(xs.end(), {c.rect.left, c.rect.right});
      ys.insert(ys.end(), {c.rect.top, c.rect.bottom});
    }
    EdgeMap across(xs, [&](int d) { return units.X(d); });
    EdgeMap down(ys, [&](int d) { return units.Y(d); });
    for (size_t i = 0; i < t_.controls.size(); ++i) {
      const DialogControl& c = t_.controls[i];
      if (c.hidden || c.rect.right <= c.rect.left) continue;
      const int height = units.Y(c.rect.bottom) - units.Y(c.rect.top);
      across.Need(c.rect.left, c.rect.right, Needed(c, widgets_[i], height) + 1);
    }
    across.Place();
    if (across.At(t_.size.cx) > kWidestLayout) {
      // The largest share of the spaces that keeps the dialog within the width.
      double fits = 0, wide = 1;
      for (int step = 0; step < 20; ++step) {
        const double share = (fits + wide) / 2;
        across.Place(share);
        (across.At(t_.size.cx) > kWidestLayout ? wide : fits) = share;
      }
      across.Place(fits);
    }
    auto columns = [&](const DialogControl& c) {
      return std::pair(across.At(c.rect.left), across.At(c.rect.right) - across.At(c.rect.left));
    };
    for (size_t i = 0; i < t_.controls.size(); ++i) {
      const DialogControl& c = t_.controls[i];
      if (c.hidden || c.rect.bottom <= c.rect.top) continue;
      if (auto* label = qobject_cast<QLabel*>(widgets_[i]))
        down.Need(c.rect.top, c.rect.bottom, label->heightForWidth(columns(c).second));
    }
    down.Place();
    QSize content(across.At(t_.size.cx), down.At(t_.size.cy));
    for (size_t i = 0; i < t_.controls.size(); ++i) {
      const DialogControl& c = t_.controls[i];
      const auto [x, width] = columns(c);
      const QRect r(x, down.At(c.rect.top), width, down.At(c.rect.bottom) - down.At(c.rect.top));
      widgets_[i]->setGeometry(r);
      if (!c.hidden) content = content.expandedTo(QSize(r.right() + 1, r.bottom() + 1));
    }
    page_->resize(content);
    QSize shown = content;
    const QSize room = Room();
    if (shown.width() > room.width() || shown.height() > room.height()) {
      // Scroll bars take their room inside the dialog, beside the part of the page it shows.
      const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      if (shown.width() > room.width()) shown.rheight() += bar;
      if (shown.height() > room.height()) shown.rwidth() += bar;
      shown = shown.boundedTo(room);
    }
    // At least as wide as the title bar needs to show the title whole (as the screen allows).
    shown.setWidth(std::max(shown.width(), std::min(CaptionWidth(*this, t_.title), room.width())));
    scroll_->setGeometry(0, 0, shown.width(), shown.height());
    setFixedSize(shown);
  }

  // The largest dialog the screen shows whole: its free area less the window frame.
  QSize Room() const {
    constexpr int kFrameRoom = 48;  // title bar and borders of the window manager, in pixels
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return QSize(1 << 20, 1 << 20);
    return s->availableGeometry().size() - QSize(kFrameRoom, kFrameRoom);
  }

  const DialogTemplate& t_;
  QScrollArea* scroll_ = nullptr;  // fills the dialog; scrolls when the page is larger
  QWidget* page_ = nullptr;        // holds the controls at their template places
  std::vector<QWidget*> widgets_;  // one per control of the template, in its order
  const std::vector<DialogBinding>& bindings_;
  const DialogCallbacks& callbacks_;
  std::map<int, QWidget*> controls_;
  TransferBuffer result_;
};

}  // namespace

Answer RunTemplateDialog(QWidget* parent, const DialogTemplate& t,
                         const std::vector<DialogBinding>& bindings, TransferBuffer& buffer,
                         const DialogCallbacks& callbacks) {
  TemplateDialog d(parent, t, bindings, buffer, callbacks);
  if (d.exec() != QDialog::Accepted) return Answer::Cancel;
  buffer = d.Result();
  return Answer::Ok;
}

}  // namespace platform
