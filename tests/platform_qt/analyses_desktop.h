// The desktop fixture of the analyses: a window of the Qt backend (offscreen) at 1400 x 1000, the
// analyses' folders copied, their scripts and README's desktop recipes done on the window, and
// the modal widgets answered by clicking and typing into the real widgets, the answers taken
// from the script lines and the recipe.
#pragma once
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "analyses/analysis_runs.h"
#include "analyses/desktop_recipe.h"
#include "analyses/distribution_checks.h"
#include "distribution/max_entropy.h"
#include "distribution/run.h"
#include "desktop_user.h"
#include "qt_fixture.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/files.h"
#include "plot/winplot.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "support/reset_all_state.h"

namespace {

namespace fs = std::filesystem;

// One "answer" line of a script, or one answer of README's recipe.
struct QueuedAnswer {
  std::string kind;  // ok, cancel, yes, no, text, files, dialog
  std::string text;
  std::vector<std::string> words;  // files, or ID=VALUE fields then ok/cancel
  // Recipe answers only: the words the widget must show (prompt or message text, dialog
  // title), the label of each control set, and a save dialog answered by the bare name typed
  // into the folder the dialog opens in.
  std::string expect;
  std::vector<std::pair<std::string, std::string>> labels;  // control_ID, label
  bool nameOnly = false;
  bool optional = false;  // dropped when the step ends without its message box
  // Called with the message box or prompt this answer is taken for, before it is answered.
  std::function<void(QWidget*)> whileShown;
};

// A control's text as a person reads it: without "&", blanks and a trailing colon.
inline QString Plain(QString t) {
  t.remove('&');
  t = t.simplified();
  while (t.endsWith(':') || t.endsWith(' ')) t.chop(1);
  return t;
}

// The label a person reads for a control: a box's own text; for an edit the nearest text left of
// it on its row, else a text just above it.
inline QString LabelOf(QWidget* dialog, QWidget* control) {
  if (auto* b = qobject_cast<QAbstractButton*>(control)) return Plain(b->text());
  const QRect c = control->geometry();
  QString label;
  int best = 1 << 30;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
      text = static_cast<QAbstractButton*>(w)->text();
    if (w == control || Plain(text).isEmpty() || w->parentWidget() != control->parentWidget())
      continue;
    const QRect r = w->geometry();
    if (std::abs(r.center().y() - c.center().y()) <= c.height() / 2 && r.left() < c.left() &&
        c.left() - r.left() < best) {
      best = c.left() - r.left();
      label = Plain(text);
    }
  }
  if (!label.isEmpty()) return label;
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    const QRect r = l->geometry();
    if (r.bottom() <= c.top() && c.top() - r.bottom() <= c.height() &&
        std::abs(r.left() - c.left()) <= c.height())
      label = Plain(l->text());
  }
  return label;
}

// Blank-separated words, double quotes holding blanks.
inline std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  bool quoted = false, any = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) out.push_back(w);
      w.clear();
      any = false;
    } else {
      w.push_back(c);
      any = true;
    }
  }
  if (any) out.push_back(w);
  return out;
}

// Answers the modal widgets of the Qt backend from a queue, as the headless backend answers its
// interactions: the front answer when it fits the widget, else Cancel, No or the only button.
// Only the latest one made answers: an earlier one kept alive for its log (a first run's, while
// the second runs) would otherwise answer the same widgets with Cancel, and which click came
// last would depend on the machine's load.
class DesktopAnswers {
 public:
  DesktopAnswers() : previous_(current_) {
    current_ = this;
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~DesktopAnswers() { current_ = previous_; }
  DesktopAnswers(const DesktopAnswers&) = delete;
  DesktopAnswers& operator=(const DesktopAnswers&) = delete;
  void Push(QueuedAnswer a) { queue_.push_back(std::move(a)); }
  const std::vector<std::string>& Log() const { return log_; }
  size_t Pending() const { return queue_.size(); }
  // Drops the optional answers left at the end of a step.
  void DropOptional() {
    std::erase_if(queue_, [](const QueuedAnswer& a) { return a.optional; });
  }
  // The widgets that met no fitting answer and got Cancel, No or their default.
  const std::vector<std::string>& Unanswered() const { return unanswered_; }

 private:
  bool TakeIf(std::initializer_list<const char*> kinds, QueuedAnswer* out) {
    if (queue_.empty()) return false;
    for (const char* k : kinds)
      if (queue_.front().kind == k) {
        *out = queue_.front();
        queue_.pop_front();
        return true;
      }
    return false;
  }

  static std::string Absolute(const std::string& f) { return fs::absolute(f).lexically_normal(); }

  // Acts after Poll has returned: the action may open a nested modal, and the timer must be
  // free to answer it.
  void Later(std::function<void()> act) {
    busy_ = true;
    QTimer::singleShot(0, [this, act] {
      busy_ = false;
      act();
    });
  }

  void Poll() {
    if (busy_ || current_ != this) return;
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    const std::string name = w->objectName().toStdString();
    const std::string title = w->windowTitle().toStdString();
    QueuedAnswer a;
    if (name == "velcaro_messagebox") {
      auto* box = static_cast<QMessageBox*>(w);
      QAbstractButton* button = nullptr;
      if (TakeIf({"ok", "cancel", "yes", "no"}, &a)) {
        const QMessageBox::StandardButton wanted =
            a.kind == "ok"       ? QMessageBox::Ok
            : a.kind == "cancel" ? QMessageBox::Cancel
            : a.kind == "yes"    ? QMessageBox::Yes
                                 : QMessageBox::No;
        button = box->button(wanted);
        Expect(a, box->text());
        if (a.whileShown) a.whileShown(box);
      } else {
        unanswered_.push_back("message box [" + title + "] " + box->text().toStdString());
      }
      if (!button) button = box->escapeButton();
      const QMessageBox::StandardButton pressed = box->standardButton(button);
      const char* answer = pressed == QMessageBox::Ok       ? "ok"
                           : pressed == QMessageBox::Cancel ? "cancel"
                           : pressed == QMessageBox::Yes    ? "yes"
                                                            : "no";
      log_.push_back("message box [" + title + "] " + box->text().toStdString() + " -> " + answer);
      Later([button] { button->click(); });
    } else if (name == "velcaro_prompt") {
      auto* edit = w->findChild<QLineEdit*>("prompt_edit");
      if (TakeIf({"text"}, &a)) {
        if (QLabel* label = w->findChild<QLabel*>()) Expect(a, label->text());
        if (a.whileShown) a.whileShown(w);
        edit->setText(QString::fromStdString(a.text));
        log_.push_back("prompt [" + title + "] -> " + a.text);
        Later([w] { static_cast<QDialog*>(w)->accept(); });
      } else {
        if (!TakeIf({"cancel"}, &a)) unanswered_.push_back("prompt [" + title + "]");
        log_.push_back("prompt [" + title + "] -> cancel");
        Later([w] { static_cast<QDialog*>(w)->reject(); });
      }
    } else if (name == "velcaro_filedialog") {
      auto* d = static_cast<QFileDialog*>(w);
      std::vector<std::string> files;
      if (TakeIf({"files"}, &a))
        files = a.words;
      else if (TakeIf({"text"}, &a))
        files = {a.text};
      if (files.empty()) {
        if (!TakeIf({"cancel"}, &a)) unanswered_.push_back("file dialog [" + title + "]");
        log_.push_back("file dialog [" + title + "] -> cancel");
        Later([d] { static_cast<QDialog*>(d)->reject(); });
        return;
      }
      if (a.nameOnly) {
        // The name typed into the folder the dialog shows.
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(files[0]));
        log_.push_back("file dialog [" + title + "] in " + d->directory().path().toStdString() +
                       " -> " + files[0]);
        Later([d] { static_cast<QDialog*>(d)->accept(); });
        return;
      }
      // Several files: their folder as the dialog's folder, their names quoted in the name edit.
      const fs::path folder = fs::path(Absolute(files[0])).parent_path();
      QString names;
      for (const std::string& f : files)
        names += (names.isEmpty() ? "\"" : " \"") +
                 QString::fromStdString(fs::path(Absolute(f)).filename().string()) + "\"";
      d->setDirectory(QString::fromStdString(folder.string()));
      d->findChild<QLineEdit*>("fileNameEdit")->setText(files.size() == 1
                                                           ? QString::fromStdString(Absolute(files[0]))
                                                           : names);
      log_.push_back("file dialog [" + title + "] -> " + names.toStdString());
      Later([d] { static_cast<QDialog*>(d)->accept(); });
    } else if (name == "velcaro_dialog") {
      std::string button = "cancel";
      if (TakeIf({"dialog", "ok", "cancel"}, &a)) {
        if (!a.expect.empty() && title != a.expect)
          ADD_FAILURE() << "a dialog \"" << title << "\" where README says \"" << a.expect << "\"";
        for (const auto& [id, label] : a.labels) {
          QWidget* control = w->findChild<QWidget*>(QString::fromStdString(id));
          if (!control) ADD_FAILURE() << title << ": no control " << id;
          else if (LabelOf(w, control).toStdString() != label)
            ADD_FAILURE() << title << ": " << id << " is labelled \""
                          << LabelOf(w, control).toStdString() << "\", README says \"" << label << "\"";
        }
        button = a.kind == "dialog" ? a.words.back() : a.kind;
        for (size_t k = 0; a.kind == "dialog" && k + 1 < a.words.size(); ++k) {
          const size_t eq = a.words[k].find('=');
          const QString id = QString::fromStdString("control_" + a.words[k].substr(0, eq));
          const QString value = QString::fromStdString(a.words[k].substr(eq + 1));
          QWidget* control = w->findChild<QWidget*>(id);
          if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(value);
          else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            if (value != "0") radio->click();
          } else if (auto* check = qobject_cast<QCheckBox*>(control))
            check->setChecked(value != "0");
        }
      } else {
        unanswered_.push_back("dialog [" + title + "]");
      }
      log_.push_back("dialog [" + title + "] -> " + button);
      QPushButton* press = w->findChild<QPushButton*>(button == "ok" ? "control_1" : "control_2");
      Later([press] { press->click(); });
    } else if (auto* other = qobject_cast<QDialog*>(w)) {
      // A modal the program does not show through the platform layer (Qt's own question of a
      // file dialog): left by Escape and failed, rather than waited for.
      unanswered_.push_back("modal " + name + " [" + title + "]");
      log_.push_back("modal " + name + " [" + title + "] -> cancel");
      Later([other] { other->reject(); });
    }
  }

  // A recipe answer met a widget that does not show its words.
  static void Expect(const QueuedAnswer& a, const QString& shown) {
    if (!a.expect.empty() && !shown.contains(QString::fromStdString(a.expect)))
      ADD_FAILURE() << "README expects \"" << a.expect << "\", the program asks \""
                    << shown.toStdString() << "\"";
  }

  static inline DesktopAnswers* current_ = nullptr;  // the one that answers
  DesktopAnswers* previous_;
  bool busy_ = false;
  std::vector<std::string> unanswered_;
  QTimer timer_;
  std::deque<QueuedAnswer> queue_;
  std::vector<std::string> log_;
};

class AnalysesDesktopTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    OpenWindow();
  }

  // The program's folders and its window, shown as large as on a desktop of 1600 x 1200
  // pixels, where the whole menu bar shows.
  void OpenWindow() {
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    window = std::make_unique<TXLAWindow>();
    Show(*window);
    backend().ResizeClient(*window, {1400, 1000});
    Pump();
  }
  void TearDown() override {
    fs::current_path(oldFolder);
    window.reset();
    // The loaded experiments go with the window (the next test's state reset would drop them).
    FreeExperimentArray();
    QtTest::TearDown();
  }

  // Runs a script of the analysis in its folder: answers queued, every other line done by the
  // script driver on the desktop window. False (with the line) when a line cannot be done.
  bool RunDesktopScript(const std::string& analysis, const std::string& script,
                        DesktopAnswers& answers) {
    fs::current_path(copy.Folder(analysis));
    std::ifstream in(script);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("answer ", 0) == 0) {
        QueuedAnswer a;
        std::vector<std::string> words = SplitWords(line.substr(7));
        a.kind = words.empty() ? "" : words[0];
        if (a.kind == "text") a.text = line.substr(line.find("text") + 5);
        a.words.assign(words.begin() + (words.empty() ? 0 : 1), words.end());
        answers.Push(a);
        continue;
      }
      std::string error;
      bool quit = false;
      int code = 0;
      if (!RunScriptLine(*window, line, &error, &quit, &code)) {
        ADD_FAILURE() << script << " line " << n << ": " << error;
        return false;
      }
      Pump();
      if (quit) break;
    }
    for (const std::string& u : answers.Unanswered())
      if (u.rfind("modal ", 0) == 0) ADD_FAILURE() << script << ": " << u;
    return true;
  }

  // The command of a menu path of the menu shown: each level's text without "&" and key.
  static int MenuCommand(const std::vector<platform::MenuItem>& items,
                         const std::vector<std::string>& path, size_t level = 0) {
    for (const platform::MenuItem& item : items) {
      if (item.kind == platform::MenuItem::Separator) continue;
      std::string text = item.text.substr(0, item.text.find('\t'));
      text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
      if (desktop_recipe::Trim(text) != path[level]) continue;
      if (level + 1 == path.size())
        return item.kind == platform::MenuItem::Command ? item.id : 0;
      if (item.kind == platform::MenuItem::Popup) return MenuCommand(item.children, path, level + 1);
    }
    return 0;
  }

  static QueuedAnswer FromRecipe(const desktop_recipe::Answer& r) {
    using desktop_recipe::Answer;
    QueuedAnswer a;
    a.expect = r.expect;
    a.optional = r.optional;
    switch (r.kind) {
      case Answer::Files: a.kind = "files"; a.words = r.words; break;
      case Answer::Prompt: a.kind = "text"; a.text = r.words[0]; break;
      case Answer::Message: a.kind = r.button; break;
      case Answer::SaveAs:
        a.kind = "text";
        a.text = r.words[0];
        a.nameOnly = true;
        break;
      case Answer::Dialog:
        a.kind = "dialog";
        for (const desktop_recipe::Field& f : r.fields) {
          a.words.push_back(std::to_string(f.id) + "=" + f.value);
          a.labels.push_back({"control_" + std::to_string(f.id), f.label});
        }
        a.words.push_back(r.button);
        break;
    }
    return a;
  }

  // README's desktop recipe, step by step as a person does it: the menu item clicked in the
  // menu bar and its pop-ups (or its key pressed on the window, after checking that the key is
  // the item's), then exactly the answers the recipe gives, each to a widget showing the
  // recipe's words; nothing asked that the recipe leaves out.
  void RunDesktopRecipe(const std::string& analysis, const desktop_recipe::Recipe& recipe,
                        DesktopAnswers& answers) {
    fs::current_path(copy.Folder(analysis));
    for (const desktop_recipe::Step& step : recipe.steps) {
      SCOPED_TRACE("README line " + std::to_string(step.line));
      const int id = MenuCommand(window->menu.bar, step.menu);
      ASSERT_NE(id, 0) << "no such item in the menu shown";
      for (const desktop_recipe::Answer& a : step.answers) answers.Push(FromRecipe(a));
      if (!step.key.empty()) {
        ASSERT_EQ(window->accelerators.KeyText(id), step.key);
        ASSERT_TRUE(desktop_user::PressKeys(backend().CanvasOf(*window), step.key));
      } else {
        std::string error;
        ASSERT_TRUE(desktop_user::ClickMenuPath(backend().FrameOf(*window), step.menu, &error))
            << error;
      }
      Pump();
      answers.DropOptional();
      ASSERT_EQ(answers.Pending(), 0u) << "answers left untaken\n" << Logged(answers);
      ASSERT_TRUE(answers.Unanswered().empty())
          << "asked what README does not answer: " << answers.Unanswered().front();
    }
  }

  std::string Logged(const DesktopAnswers& answers) const {
    std::string all;
    for (const std::string& l : answers.Log()) all += l + "\n";
    return all;
  }

  analysis_runs::AnalysesCopy copy;
  fs::path oldFolder = fs::current_path();
  std::unique_ptr<TXLAWindow> window;
  // fit.script of one analysis on the desktop: the report against the truth, the bad entries
  // refused with their message, data and fit painted.
  void CheckFitScript(const char* folder, int points) {
    DesktopAnswers answers;
    ASSERT_TRUE(RunDesktopScript(folder, "fit.script", answers));
    const std::string log = Logged(answers);
    EXPECT_EQ(answers.Pending(), 0u) << log;
    const analysis_runs::CovarianceReport report = analysis_runs::ReadCovarianceReport(
        copy.File(folder, "analysis_.velcaro_CovarianceMatrix_Results.txt"));
    analysis_runs::ExpectWithinThreeErrors(
        report, analysis_runs::ReadExpected(copy.File(folder, "expected.txt")));
    EXPECT_GE(report.chiSquare / points, 0.9);
    EXPECT_LE(report.chiSquare / points, 1.1);
    EXPECT_EQ(analysis_runs::LinesWith(log, "] Invalid Entry").size(), 2u) << log;
    const analysis_runs::PaintedCurves painted =
        analysis_runs::CountCurves(testing_support::ReadFile(copy.File(folder, "fit.svg")));
    EXPECT_GT(painted.dataPoints, 0);
    EXPECT_GT(painted.fitCurves, 0);
  }

  // A second run of the program: all state afresh and a new window.
  void RestartWindow() {
    window.reset();
    FreeExperimentArray();
    testing_support::ResetAllState();
    OpenWindow();
  }

  // rerun.script after fit.script, in a second run: the saved configuration gives back the
  // fitted parameters, the chi-square as printed and the same global parameter file; the
  // configuration naming a missing experiment file is declined and changes nothing.
  void CheckRerunScript(const char* folder) {
    const std::string reportFile = "analysis_.velcaro_CovarianceMatrix_Results.txt";
    const analysis_runs::CovarianceReport fitted =
        analysis_runs::ReadCovarianceReport(copy.File(folder, reportFile));
    const std::string fittedParameters =
        testing_support::ReadFile(copy.File(folder, "fit-parameters.txt"));
    ASSERT_TRUE(fitted.read);
    ASSERT_FALSE(fittedParameters.empty());
    RestartWindow();
    DesktopAnswers answers;
    ASSERT_TRUE(RunDesktopScript(folder, "rerun.script", answers));
    const std::string log = Logged(answers);
    EXPECT_EQ(answers.Pending(), 0u) << log;
    EXPECT_EQ(analysis_runs::LinesWith(log, "could not find ").size(), 1u) << log;
    EXPECT_EQ(analysis_runs::LinesWith(log, "not read: not all of its experiments could be "
                                            "loaded - the analysis is unchanged -> ok")
                  .size(),
              1u)
        << log;
    const analysis_runs::CovarianceReport rerun =
        analysis_runs::ReadCovarianceReport(copy.File(folder, reportFile));
    ASSERT_TRUE(rerun.read);
    EXPECT_EQ(rerun.order, fitted.order);
    for (const std::string& name : fitted.order)
      EXPECT_EQ(rerun.parameters.at(name).value, fitted.parameters.at(name).value) << name;
    EXPECT_EQ(rerun.chiSquare, fitted.chiSquare);
    EXPECT_EQ(testing_support::ReadFile(copy.File(folder, "rerun-parameters.txt")),
              fittedParameters);
    EXPECT_GT(analysis_runs::CountCurves(
                  testing_support::ReadFile(copy.File(folder, "rerun.svg"))).fitCurves,
              0);
  }
};

}  // namespace
