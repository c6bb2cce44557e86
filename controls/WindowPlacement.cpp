#include "controls/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdint>

#include "foundation/SettingsStore.h"
#include "platform/core/DC.h"

namespace {

constexpr const char* kEntry = "Window Position";

void Put(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t Get(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

void RestoreWindowPlacement(CWnd* window, const char* section, int show) {
  if (!window || !window->GetWidget()) return;
  QWidget* w = window->GetWidget();
  uint8_t b[44] = {};
  const char* sect = section ? section : "Settings";
  int state = show;
  if (CSettingsStore::GetBinary(sect, kEntry, b, sizeof b) == 44 && Get(b) == 44) {
    const CRect r(Get(b + 28), Get(b + 32), Get(b + 36), Get(b + 40));
    if (r.Width() > 0 && r.Height() > 0 && r.Width() < 20000 && r.Height() < 20000) {
      QRect rect(r.left, r.top, r.Width(), r.Height());
      // Pull the rectangle back inside the screens.
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->virtualGeometry();
        rect.setSize(rect.size().boundedTo(desk.size()));
        rect.moveLeft(std::clamp(rect.left(), desk.left(), desk.right() - rect.width() + 1));
        rect.moveTop(std::clamp(rect.top(), desk.top(), desk.bottom() - rect.height() + 1));
      }
      w->resize(rect.size());
      w->move(rect.topLeft());
    }
    if (show == SW_SHOWNORMAL) state = Get(b + 8);
  }
  window->ShowWindow(state);
}

void SaveWindowPlacement(CWnd* window, const char* section) {
  if (!window || !window->GetWidget()) return;
  QWidget* w = window->GetWidget();
  const QRect g = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
  if (!g.isValid()) return;
  int show = SW_SHOW;
  if (!w->isVisible()) show = SW_HIDE;
  else if (w->isMinimized()) show = SW_SHOWMINIMIZED;
  else if (w->isMaximized()) show = SW_SHOWMAXIMIZED;
  uint8_t b[44] = {};
  Put(b, 44);
  Put(b + 4, w->isMaximized() ? static_cast<int32_t>(WPF_RESTORETOMAXIMIZED) : 0);
  Put(b + 8, show);
  Put(b + 12, -1);
  Put(b + 16, -1);
  Put(b + 20, -1);
  Put(b + 24, -1);
  Put(b + 28, g.left());
  Put(b + 32, g.top());
  Put(b + 36, g.left() + g.width());
  Put(b + 40, g.top() + g.height());
  CSettingsStore::WriteBinary(section ? section : "Settings", kEntry, b, sizeof b);
}
