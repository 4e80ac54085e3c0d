#include "platform/qt/template_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/qt/text.h"

namespace platform {

namespace {

// Dialog units to pixels: a horizontal unit is a quarter of the average character width, a
// vertical one an eighth of the line height, of the dialog's font. The horizontal unit is
// stretched where a text of the font needs more room than the template gives it.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& fm, double stretch = 1.0)
      : base_x_(stretch * ((fm.horizontalAdvance(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2)),
        base_y_(fm.height()) {}
  int X(int dlu) const { return int(std::lround(dlu * base_x_ / 4)); }
  int Y(int dlu) const { return (dlu * base_y_ + 4) / 8; }
  QRect Of(const Rect& r) const {
    return QRect(X(r.left), Y(r.top), X(r.right) - X(r.left), Y(r.bottom) - Y(r.top));
  }

 private:
  double base_x_;
  int base_y_;
};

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
          auto* label = new QLabel(WithoutMnemonics(c.text), this);
          label->setTextFormat(Qt::PlainText);
          label->setWordWrap(true);
          label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
          w = label;
          break;
        }
        case DialogControl::Edit: {
          auto* edit = new QLineEdit(this);
          w = edit;
          break;
        }
        case DialogControl::CheckBox: w = new QCheckBox(ToQ(c.text), this); break;
        case DialogControl::Radio: {
          auto* radio = new QRadioButton(ToQ(c.text), this);
          radio->setAutoExclusive(false);  // the template's groups decide, see Clicked
          const int id = c.id;
          connect(radio, &QRadioButton::clicked, this, [this, id] { RadioClicked(id); });
          w = radio;
          break;
        }
        case DialogControl::GroupBox: {
          auto* frame = new QGroupBox(WithoutMnemonics(c.text), this);
          frame->setAttribute(Qt::WA_TransparentForMouseEvents);
          w = frame;
          break;
        }
        case DialogControl::Button: {
          auto* button = new QPushButton(ToQ(c.text), this);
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

  // Places the controls: the template's dialog units in the font's metrics, stretched across so
  // that no text is cut; a label that wraps grows downwards.
  void Layout() {
    const QFontMetrics fm = fontMetrics();
    const DialogUnits plain(fm);
    double stretch = 1.0;
    for (size_t i = 0; i < t_.controls.size(); ++i) {
      const QRect r = plain.Of(t_.controls[i].rect);
      if (r.width() <= 0) continue;
      const int need = Needed(t_.controls[i], widgets_[i], r.height());
      stretch = std::max(stretch, double(need + 1) / r.width());
    }
    const DialogUnits units(fm, stretch);
    for (size_t i = 0; i < t_.controls.size(); ++i) {
      QRect r = units.Of(t_.controls[i].rect);
      if (auto* label = qobject_cast<QLabel*>(widgets_[i]))
        r.setHeight(std::max(r.height(), label->heightForWidth(r.width())));
      widgets_[i]->setGeometry(r);
    }
    setFixedSize(units.X(t_.size.cx), units.Y(t_.size.cy));
  }

  const DialogTemplate& t_;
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
