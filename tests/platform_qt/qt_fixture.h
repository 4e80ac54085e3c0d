// Fixture of the desktop backend's tests: the Qt application (offscreen platform), a fresh Qt
// backend per test, a window that records its messages, and a driver for modal dialogs.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_backend.h"
#include "platform/window.h"
#include "support/testing.h"

namespace qt_testing {

// A window that keeps every message dispatched to it and may act on them.
class RecordingWindow : public platform::Window {
 public:
  std::vector<platform::Message> got;
  std::function<void(const platform::Message&)> onMessage;
  void Dispatch(const platform::Message& m) override {
    got.push_back(m);
    if (onMessage) onMessage(m);
  }

  // The messages of one type, in order.
  std::vector<platform::Message> Of(platform::MsgType type) const {
    std::vector<platform::Message> out;
    for (const platform::Message& m : got)
      if (m.type == type) out.push_back(m);
    return out;
  }
};

// Qt's warnings while a test runs: every one is a fault of the backend.
inline std::vector<std::string>& QtWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

// The offscreen platform's own notices (what it cannot do) are not the program's: a real
// desktop does not give them.
inline void RecordQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const QString category = context.category ? QString(context.category) : QString();
  if (category.startsWith("qt.qpa") || text.startsWith("This plugin does not support")) return;
  QtWarnings().push_back(text.toStdString());
}

class QtTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    QtWarnings().clear();
    previous_handler_ = qInstallMessageHandler(RecordQtMessage);
    platform::EnsureApplication();
    // The desktop paces by the wall clock, as the program does; InstallHeadless (at the test
    // program's start and in TearDown) turns the stepped clock on, which would let a paced loop
    // such as the movie run as fast as it draws.
    platform::UseSteppedClock(false);
    std::unique_ptr<platform::QtBackend> b = MakeBackend();
    backend_ = b.get();
    platform::InstallBackend(std::move(b));
  }
  void TearDown() override {
    platform::InstallHeadless();  // closes the frames of the Qt backend
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInstallMessageHandler(previous_handler_);
    for (const std::string& w : QtWarnings()) ADD_FAILURE() << "Qt warning: " << w;
    QtWarnings().clear();
    VelcaroTest::TearDown();
  }
  platform::QtBackend& backend() { return *backend_; }
  // The backend each test runs on (a fixture may give one that differs in a service).
  virtual std::unique_ptr<platform::QtBackend> MakeBackend() {
    return std::make_unique<platform::QtBackend>();
  }

  // Shows the window and lets its first size and paint messages through.
  void Show(platform::Window& w) {
    backend().ShowWindow(w);
    Pump();
  }
  // Processes Qt events and dispatches every waiting message.
  static void Pump() {
    QCoreApplication::processEvents();
    platform::ProcessPendingMessages();
  }

 private:
  platform::QtBackend* backend_ = nullptr;
  QtMessageHandler previous_handler_ = nullptr;
};

// Calls fn with the modal widget named objectName as soon as it is shown (the modal dialog's own
// event loop runs the check). Gives up after about ten seconds.
inline void WhenModal(const char* objectName, std::function<void(QWidget*)> fn) {
  constexpr int kPollMs = 5;
  constexpr int kMaxPolls = 2000;
  auto* timer = new QTimer;
  auto polls = std::make_shared<int>(0);
  QString name(objectName);
  QObject::connect(timer, &QTimer::timeout, [timer, polls, name, fn] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible() && w->objectName() == name) {
      timer->stop();
      timer->deleteLater();
      fn(w);
    } else if (++*polls > kMaxPolls) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal " << name.toStdString() << " appeared";
    }
  });
  timer->start(kPollMs);
}

}  // namespace qt_testing
