#include "platform/qt/modal_dialogs.h"

#include <QCollator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dialog.h"
#include "platform/services.h"
#include "platform/qt/text.h"

namespace platform {

namespace {

struct ButtonSet {
  Buttons buttons;
  std::vector<std::pair<QMessageBox::StandardButton, Answer>> list;  // left to right
  Answer escape;                                                     // Escape and close box
};
const ButtonSet kButtonSets[] = {
    {Buttons::Ok, {{QMessageBox::Ok, Answer::Ok}}, Answer::Ok},
    {Buttons::OkCancel, {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}},
     Answer::Cancel},
    {Buttons::YesNo, {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}}, Answer::No},
    {Buttons::YesNoCancel,
     {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No},
      {QMessageBox::Cancel, Answer::Cancel}},
     Answer::Cancel},
};

QMessageBox::Icon ToQIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The file dialog as the system's common dialogs behave: Qt's own dialog, so that it looks and
// works the same on every desktop (and offscreen).
void Configure(QFileDialog& d, const FileDialogSpec& spec) {
  d.setObjectName("velcaro_filedialog");
  d.setOption(QFileDialog::DontUseNativeDialog);
  if (!spec.title.empty()) d.setWindowTitle(ToQ(spec.title));
  if (!spec.initialDir.empty()) d.setDirectory(ToQ(spec.initialDir));
  QStringList filters;
  for (const FileFilter& f : spec.filters) filters << ToQ(NameFilter(f));
  if (!filters.isEmpty()) d.setNameFilters(filters);
  std::string ext = spec.defaultExt;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (!ext.empty() && ext.find_first_of("*?") == std::string::npos) d.setDefaultSuffix(ToQ(ext));
  if (!spec.initialName.empty()) d.selectFile(ToQ(spec.initialName));
}

}  // namespace

int CaptionWidth(const QWidget& w, const std::string& caption) {
  // Title bars draw their text bold, often a size larger than the window's own text; the
  // window's icon and its close, minimise and maximise buttons take the rest of the bar.
  constexpr double kTitleScale = 1.2;
  constexpr int kTitleBarControls = 170;
  QFont font = w.font();
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * kTitleScale);
  else font.setPixelSize(int(font.pixelSize() * kTitleScale + 0.5));
  return QFontMetrics(font).horizontalAdvance(ToQ(caption)) + kTitleBarControls;
}

std::string NameFilter(const FileFilter& f) {
  std::string description = f.description;
  // A description that already shows its patterns in parentheses keeps only its words.
  size_t open = description.rfind('(');
  if (!description.empty() && description.back() == ')' && open != std::string::npos)
    description = description.substr(0, open);
  while (!description.empty() && description.back() == ' ') description.pop_back();
  std::string patterns = f.patterns.empty() ? "*" : f.patterns;
  std::replace(patterns.begin(), patterns.end(), ';', ' ');
  return (description.empty() ? patterns : description) + " (" + patterns + ")";
}

Answer ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                      Buttons buttons, Icon icon, int defaultButton) {
  const ButtonSet* set = &kButtonSets[0];
  for (const ButtonSet& s : kButtonSets)
    if (s.buttons == buttons) set = &s;
  QMessageBox box(parent);
  box.setObjectName("velcaro_messagebox");
  box.setWindowTitle(ToQ(caption));
  box.setTextFormat(Qt::PlainText);  // model schemes such as "A+B <-> AB" are no markup
  box.setText(ToQ(text));
  box.setIcon(ToQIcon(icon));
  std::vector<std::pair<QAbstractButton*, Answer>> made;
  for (const auto& [standard, answer] : set->list)
    made.push_back({box.addButton(standard), answer});
  int index = std::clamp(defaultButton, 1, int(made.size())) - 1;
  box.setDefaultButton(static_cast<QPushButton*>(made[size_t(index)].first));
  for (const auto& [button, answer] : made)
    if (answer == set->escape) box.setEscapeButton(button);
  // As wide as its caption needs: a box lays itself out for its text and buttons only, and a
  // short text ("Invalid Entry") left its caption cut in the title bar.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins m = grid->contentsMargins();
    const int width = CaptionWidth(box, caption) - m.left() - m.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
  for (const auto& [button, answer] : made)
    if (box.clickedButton() == button) return answer;
  return set->escape;
}

bool ShowPrompt(QWidget* parent, const std::string& caption, const std::string& prompt,
                std::string& text, size_t maxChars) {
  QDialog d(parent);
  d.setObjectName("velcaro_prompt");
  d.setWindowTitle(ToQ(caption));
  auto* layout = new QVBoxLayout(&d);
  auto* label = new QLabel(ToQ(prompt), &d);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  auto* edit = new QLineEdit(ToQ(text), &d);
  edit->setObjectName("prompt_edit");
  if (maxChars > 0) edit->setMaxLength(int(std::min<size_t>(maxChars, 1 << 20)));
  edit->selectAll();
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(box);
  d.setMinimumWidth(std::max(360, CaptionWidth(d, caption)));
  edit->setFocus();
  if (d.exec() != QDialog::Accepted) return false;
  text = ClipText(FromQ(edit->text()), maxChars);
  return true;
}

bool ShowOpenFiles(QWidget* parent, const FileDialogSpec& spec, std::vector<std::string>& files) {
  QFileDialog d(parent);
  Configure(d, spec);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(spec.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted) return false;
  // In the order the folder lists them ("00002" before "00010"), whatever order the clicks chose
  // them in: the first is the first file of the folder, as its user reads the list.
  QStringList chosen = d.selectedFiles();
  QCollator order;
  order.setNumericMode(true);
  order.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&order](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
  files.clear();
  for (const QString& f : chosen) files.push_back(FromQ(f));
  return !files.empty();
}

namespace {

// The save dialog whose overwrite question names what a file holds (HeldDataOf); other files
// get the common dialog's own question.
class SaveDialog : public QFileDialog {
 public:
  explicit SaveDialog(QWidget* parent) : QFileDialog(parent) {}
  void accept() override {
    const QStringList files = selectedFiles();
    const QFileInfo info(files.value(0));
    const std::string held =
        !files.isEmpty() && info.isFile() ? HeldDataOf(FromQ(info.absoluteFilePath())) : "";
    if (held.empty()) {
      QFileDialog::accept();
      return;
    }
    if (ShowMessageBox(this, OverwriteQuestion(FromQ(info.fileName()), held),
                       FromQ(windowTitle()), Buttons::YesNo, Icon::Warning, 2) != Answer::Yes)
      return;  // the dialog stays for another name
    setOption(QFileDialog::DontConfirmOverwrite, true);  // asked already
    QFileDialog::accept();
    setOption(QFileDialog::DontConfirmOverwrite, false);
  }
};

}  // namespace

bool ShowSaveFile(QWidget* parent, const FileDialogSpec& spec, std::string& file) {
  SaveDialog d(parent);
  Configure(d, spec);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  file = FromQ(d.selectedFiles().front());
  return !file.empty();
}

bool ShowTextWindow(QWidget* parent, const std::string& initial, std::string& result) {
  QDialog d(parent);
  d.setObjectName("velcaro_richtext");
  d.setWindowTitle("Text");
  auto* layout = new QVBoxLayout(&d);
  auto* edit = new QPlainTextEdit(&d);
  edit->setObjectName("richtext_edit");
  edit->setPlainText(ToQ(initial));
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  layout->addWidget(edit);
  layout->addWidget(box);
  d.resize(640, 480);
  d.exec();
  result = FromQ(edit->toPlainText());
  return true;
}

}  // namespace platform
