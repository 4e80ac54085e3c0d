// The keys the menu bar and the Keyboard Shortcuts window show: pressing each runs the command
// shown with it, in both editions.
#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <sstream>

#include "qt_fixture.h"
#include "shell/menus.h"

namespace {

using platform::MsgType;

// Keys are sent as Qt events to the canvas and judged by the Command messages that reach the
// window, so a test covers the whole way from key press to command.
class ShortcutsTest : public qt_testing::QtTest {
 protected:
  // Presses a key written "Ctrl+E", "Alt+G", "Shift+F5" on the window's canvas; the command it
  // ran, or 0.
  int Press(qt_testing::RecordingWindow& w, const std::string& keys) {
    Qt::KeyboardModifiers mods;
    std::string key = keys;
    // Takes one modifier off the front per round until no plus is left: "Ctrl+Shift+F5" gives
    // Control and Shift, with "F5" remaining. An unknown modifier is reported, but the parsing
    // goes on.
    for (size_t plus; (plus = key.find('+')) != std::string::npos;) {
      const std::string mod = key.substr(0, plus);
      if (mod == "Ctrl") mods |= Qt::ControlModifier;
      else if (mod == "Alt") mods |= Qt::AltModifier;
      else if (mod == "Shift") mods |= Qt::ShiftModifier;
      else ADD_FAILURE() << "modifier " << mod << " in " << keys;
      key = key.substr(plus + 1);
    }
    // 0 means that the key was not recognised. Letters and function keys are counted from the
    // first of their run: "G" is Key_A + 6, "F5" is Key_F1 + 4. A lone "F" is a letter, as the
    // first branch takes every single capital.
    int qtKey = 0;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') qtKey = Qt::Key_A + (key[0] - 'A');
    else if (key.size() > 1 && key[0] == 'F') qtKey = Qt::Key_F1 + std::stoi(key.substr(1)) - 1;
    // A key without a modifier is refused too, so a bare "F5" counts as a failure here.
    if (qtKey == 0 || mods == Qt::NoModifier) {
      ADD_FAILURE() << "not a shortcut: \"" << keys << "\"";
      return 0;
    }
    // Drops the messages of showing the window and of earlier presses, so that only the commands
    // of this key are counted.
    w.got.clear();
    QWidget* canvas = backend().CanvasOf(w);
    // Both events may live on the stack, because sendEvent delivers them before it returns and
    // does not take ownership.
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods);
    QCoreApplication::sendEvent(canvas, &press);
    QCoreApplication::sendEvent(canvas, &release);
    Pump();
    std::vector<platform::Message> commands = w.Of(MsgType::Command);
    // Two commands from one press give 0 as well, so a key that runs its item twice fails the
    // comparison with the id.
    return commands.size() == 1 ? commands[0].key : 0;
  }
};

// Every command action of a menu bar (the Help corner bar included) with its shown key.
void CollectKeys(const QList<QAction*>& actions, std::map<int, std::string>* keys,
                 std::map<int, std::string>* texts) {
  for (QAction* a : actions) {
    // An entry that opens a submenu is only descended into; it is not recorded itself.
    if (QMenu* m = a->menu()) {
      CollectKeys(m->actions(), keys, texts);
      continue;
    }
    QVariant id = a->property("velcaroCommand");
    // Entries without a command id, such as separators, are passed over.
    if (!id.isValid()) continue;
    const std::string text = a->text().toStdString();
    (*texts)[id.toInt()] = text;
    // The shown key is what follows the tab: "Lamm Equation Options\tAlt+G" gives "Alt+G" for 711.
    // An item without a tab gets an entry in texts only.
    const size_t tab = text.find('\t');
    if (tab != std::string::npos) (*keys)[id.toInt()] = text.substr(tab + 1);
  }
}

TEST_F(ShortcutsTest, EveryKeyTheMenuShowsRunsItsItem) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "second edition" : "main menu");
    qt_testing::RecordingWindow w;
    w.menu = LoadMenuResource(second ? kSecondEditionMenu : kMainMenu);
    w.accelerators = LoadAcceleratorResource(second ? kSecondAccelerators : kMainAccelerators);
    Show(w);
    auto* frame = qobject_cast<QMainWindow*>(backend().CanvasOf(w)->window());
    ASSERT_NE(frame, nullptr);
    std::map<int, std::string> keys, texts;
    CollectKeys(frame->menuBar()->actions(), &keys, &texts);
    // The corner bar is a widget of its own, so its entries are not among the menu bar's actions.
    if (QWidget* corner = frame->menuBar()->cornerWidget(Qt::TopRightCorner))
      CollectKeys(corner->actions(), &keys, &texts);
    // Without this lower bound, a menu that showed no keys would pass the loop below unnoticed.
    EXPECT_GE(keys.size(), 10u);
    for (const auto& [id, key] : keys) EXPECT_EQ(Press(w, key), id) << key << " shown for " << id;
    if (!second) {
      // The table holds where the resource's text named another key.
      EXPECT_EQ(texts[711], "Lamm Equation Options\tAlt+G");
      EXPECT_EQ(texts[819], "Update Current Configuration \tCtrl+U");
      EXPECT_EQ(texts[525], "&Experiment Parameters\tCtrl+X");
      // Differs from Alt+G, which runs 711, only in the modifier.
      EXPECT_EQ(Press(w, "Ctrl+G"), 594);
    } else {
      // Asked with count, since operator[] would insert an empty text for a missing id.
      EXPECT_EQ(texts.count(200), 0u);
      EXPECT_EQ(keys.count(965), 0u);  // "Paste Config." has no key in this edition
    }
  }
}

TEST_F(ShortcutsTest, EveryKeyTheShortcutsWindowListsRunsItsCommand) {
  // What each line of the window names, as the menus call it.
  const std::map<std::string, int> named = {
      {"Data->Load Experiment", 523},
      {"Data->Load New Sedimentation Velocity Data", 200},
      {"Data->Read Configuration from File", 804},
      {"Data->Save All Experiments", 548},
      {"Data->Save Fit Data", 203},
      {"Data->save current configuration as", 803},
      {"Data->update current configuration", 819},
      {"Copy->Paste Config. From Clipboard", 965},
      {"Display->Data Range", 517},
      {"Display->Subtract All Systematic Noise From Raw Data", 518},
      {"Display->Show Last Fit Info Again", 543},
      {"Display->Display Thermodynamic Information", 963},
      {"Global Parameters", 212},
      {"Experiment Parameters", 525},
      {"Run->Global Run", 213},
      {"Fit->Global Fit", 215},
      {"Statistics->Integrate Distribution", 940},
      {"Plot->NOLBY data, fit & residuals, NOLBY distribution", 594},
      {"Options->Lamm Equation Options", 711},
      {"toggle mouse sliding", 134}};
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "second edition" : "main menu");
    qt_testing::RecordingWindow w;
    // The window gets no menu here, only the accelerator table, from which the listed text is also
    // made.
    w.accelerators = LoadAcceleratorResource(second ? kSecondAccelerators : kMainAccelerators);
    Show(w);
    const std::string text = KeyboardShortcutsText(w.accelerators);
    EXPECT_EQ(text.rfind("current keyboard shortcuts:\n\n", 0), 0u);
    // Cuts off the heading; the empty lines that remain are skipped in the loop.
    std::istringstream lines(text.substr(text.find('\n')));
    std::string line;
    size_t listed = 0;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      // A line may stand in parentheses as a whole; they are removed so that they do not end up in
      // the key or the name.
      if (line.front() == '(' && line.back() == ')') line = line.substr(1, line.size() - 2);
      // The spaces matter: the hyphen in "Data->Data Range" must not split the line. The name
      // starts three characters on, after the separator.
      const size_t dash = line.find(" - ");
      ASSERT_NE(dash, std::string::npos) << line;
      auto it = named.find(line.substr(dash + 3));
      ASSERT_NE(it, named.end()) << line;
      EXPECT_EQ(Press(w, line.substr(0, dash)), it->second) << line;
      ++listed;
    }
    // Every key of the table is listed.
    EXPECT_EQ(listed, w.accelerators.entries.size());
  }
}

}  // namespace
