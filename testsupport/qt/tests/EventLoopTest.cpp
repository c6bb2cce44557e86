// Waiting on the event loop: what was posted before the marker has been
// delivered when DeliverPostedEvents returns, whatever its priority.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <string>

#include "testsupport/qt/QtTestSupport.h"

namespace {

struct Recorder : QObject {
  std::string seen;
  bool event(QEvent* e) override {
    if (e->type() < QEvent::User) return QObject::event(e);
    seen += char('a' + (e->type() - QEvent::User));
    return true;
  }
};

TEST(EventLoop, PostedEventsOfEveryPriorityComeBeforeTheMarker) {
  Recorder r;
  const auto post = [&](int n, int priority) {
    QCoreApplication::postEvent(&r, new QEvent(QEvent::Type(QEvent::User + n)), priority);
  };
  post(0, Qt::LowEventPriority);
  post(1, Qt::NormalEventPriority);
  post(2, Qt::HighEventPriority);
  QMetaObject::invokeMethod(
      &r, [&] { r.seen += 'q'; }, Qt::QueuedConnection);
  post(3, Qt::LowEventPriority);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // Higher priorities first, each in the order posted.
  EXPECT_EQ(r.seen, "cbqad");

  // A widget's update request is among them: its paint is over.
  struct Painted : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
  } w;
  w.resize(40, 30);
  w.show();
  ASSERT_TRUE(qttest::WaitFor([&] { return w.paints > 0; }, 10000));
  const int before = w.paints;
  w.update();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(w.paints, before + 1);
}

}  // namespace
