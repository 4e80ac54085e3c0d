// Fixture of the desktop backend's tests: the Qt application (offscreen platform), a fresh Qt
// backend per test, a window that records its messages, and a driver for modal dialogs.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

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

class QtTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    platform::EnsureApplication();
    auto b = std::make_unique<platform::QtBackend>();
    backend_ = b.get();
    platform::InstallBackend(std::move(b));
  }
  void TearDown() override {
    platform::InstallHeadless();  // closes the frames of the Qt backend
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VelcaroTest::TearDown();
  }
  platform::QtBackend& backend() { return *backend_; }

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
