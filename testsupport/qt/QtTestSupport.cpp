#include "testsupport/qt/QtTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "platform/qt/MDIFrameWnd.h"

namespace qttest {

void OnNextModal(std::function<void(QWidget*)> action, int delayMs) {
  QTimer::singleShot(delayMs, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      OnNextModal(action, 10);
      return;
    }
    action(modal);
  });
}

void PressOnNextModal(int id, int delayMs) {
  OnNextModal(
      [id](QWidget* modal) {
        if (QPushButton* b = FindControl<QPushButton>(modal, id)) b->click();
      },
      delayMs);
}

std::string OutputDir() {
  QString dir;
  if (const char* env = std::getenv("ZARN_TEST_OUTPUT_DIR"); env && *env)
    dir = QString::fromUtf8(env);
  else
    dir = QDir::currentPath() + "/test-output";
  QDir().mkpath(dir);
  std::string s = dir.toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string SaveScreenshot(QWidget* widget, const std::string& name) {
  if (!widget) return std::string();
  std::string path = OutputDir() + name + ".png";
  if (!widget->grab().save(QString::fromStdString(path), "PNG")) return std::string();
  if (SaveControlTree(widget, name).empty()) return std::string();
  return path;
}

void ProcessEvents(int ms) {
  QDeadlineTimer deadline(ms);
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (ms > 0) QThread::msleep(1);
  } while (!deadline.hasExpired());
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

CCmdUI QueryCommand(CMDIFrameWnd* frame, uint32_t id) {
  CCmdUI ui(id);
  if (frame) frame->RouteUpdate(ui);
  return ui;
}

bool SendCommand(CMDIFrameWnd* frame, uint32_t id) {
  if (!frame) return false;
  CCmdUI ui = QueryCommand(frame, id);
  if (!ui.m_enabled) return false;
  return frame->RouteCommand(id);
}

}  // namespace qttest
