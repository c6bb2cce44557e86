/*
 * Saves a window's normal rectangle and show state as one line of text in the settings store and
 * brings them back. Saving reads the widget, formats ten numbers and writes them under a section
 * name; restoring parses them, clamps the rectangle to the current screens, sets the geometry and
 * only then shows the window. Both directions build the section name the same way, so they must be
 * given the same section. Text that does not parse is treated like no stored placement.
 */
#include "controls/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/SettingsStore.h"
#include "platform/core/ShowCodes.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kPlacementEntry = "Window Position";

const char* SectionOrDefault(const char* section) {
  return section && *section ? section : "Settings";
}

// Wayland lets no client place its own windows.
bool PositionsRefused() {
  // A prefix test, because Qt also has platform names such as "wayland-egl".
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

std::string FormatWindowPlacement(const WindowPlacementDef& p) {
  return Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY,
                p.left, p.top, p.right, p.bottom);
}

bool ParseWindowPlacement(const std::string& text, WindowPlacementDef* placement) {
  // Ten numbers separated by commas, as "%u,%u,%d,..." reads them, each
  // within its field's type: a number beyond it is no placement.
  long long v[10];
  const char* s = text.c_str();
  for (int i = 0; i < 10; ++i) {
    // Every number but the first must follow a comma directly. At the end of the text this reads
    // the terminating zero and fails, so too few fields are refused.
    if (i > 0 && *s++ != ',') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number. An unmoved end pointer means an empty field. Text after the tenth number is ignored.
    errno = 0;
    v[i] = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    const long long low = i < 2 ? 0 : INT32_MIN, high = i < 2 ? UINT32_MAX : INT32_MAX;
    if (v[i] < low || v[i] > high) return false;
    s = end;
  }
  if (placement)
    *placement =
        WindowPlacementDef{unsigned(v[0]), unsigned(v[1]), int(v[2]), int(v[3]), int(v[4]),
                           int(v[5]),      int(v[6]),      int(v[7]), int(v[8]), int(v[9])};
  return true;
}

void ClampWindowPlacement(WindowPlacementDef* p, int x, int y, int width, int height) {
  if (!p || width <= 0 || height <= 0) return;
  // Wide, so that any two stored edges have a distance.
  const auto clampAxis = [](int& lo, int& hi, int origin, int extent) {
    if (hi < lo) hi = lo;  // an edge past the other: no extent
    const int size = int(std::min<int64_t>(std::max<int64_t>(int64_t(hi) - lo, 0), extent));
    if (int64_t(hi) > int64_t(origin) + extent) {
      hi = origin + extent;
      lo = hi - size;
    }
    if (lo < origin) {
      lo = origin;
      hi = origin + size;
    }
    if (int64_t(hi) - lo > extent) hi = lo + extent;
  };
  clampAxis(p->left, p->right, x, width);
  clampAxis(p->top, p->bottom, y, height);
}

QRect VirtualScreenRect() {
  QRect all;
  for (QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  if (all.isEmpty()) all = QRect(0, 0, 1024, 768);
  return all;
}

std::string PlacementSection(const char* title) {
  std::string section = title ? title : "";
  std::replace(section.begin(), section.end(), '/', '_');
  std::replace(section.begin(), section.end(), '\\', '_');
  return section;
}

void RestoreWindowPlacement(QWidget* window, const char* section, int showCmd) {
  if (!window) return;
  CSettingsStore store;
  const std::string sectionName = PlacementSection(SectionOrDefault(section));
  WindowPlacementDef p;
  const bool found =
      ParseWindowPlacement(CSettingsStore::GetString(sectionName.c_str(), kPlacementEntry, ""), &p);
  if (found) {
    const QRect screen = VirtualScreenRect();
    ClampWindowPlacement(&p, screen.x(), screen.y(), screen.width(), screen.height());
    if (showCmd != SW_SHOWNORMAL) p.showCmd = static_cast<unsigned>(showCmd);
    // Clamping may leave no extent, so the window gets at least one pixel each way.
    const QRect normal(p.left, p.top, std::max(p.right - p.left, 1), std::max(p.bottom - p.top, 1));
    if (PositionsRefused())
      window->resize(normal.size());
    else
      window->setGeometry(normal);
    // The stored command now decides how the window is shown: a caller passing SW_SHOWNORMAL gets
    // a window that was saved maximised back maximised. The geometry is already set, so it serves
    // as the size to return to.
    showCmd = static_cast<int>(p.showCmd);
  }
  switch (showCmd) {
    case SW_HIDE:
      window->hide();
      // Remembered for the first show.
      if (found && (p.flags & WPF_RESTORETOMAXIMIZED))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      window->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      window->showMaximized();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      window->showNormal();
      break;
    default:
      window->show();
      break;
  }
}

void SaveWindowPlacement(QWidget* window, const char* section) {
  if (!window) return;
  WindowPlacementDef p;
  const Qt::WindowStates state = window->windowState();
  // The rectangle the window has when neither maximised nor minimised; when Qt has none, the
  // current geometry stands in.
  QRect normal = window->normalGeometry();
  if (!normal.isValid()) normal = window->geometry();
  p.left = normal.x();
  p.top = normal.y();
  // Right and bottom lie one past the last pixel, unlike QRect::right(): x 100 with width 400
  // stores 500, and restoring takes 500 - 100 = 400 again.
  p.right = normal.x() + normal.width();
  p.bottom = normal.y() + normal.height();
  p.flags = (state & Qt::WindowMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
  // Hidden comes first, and minimised before maximised, since a window can carry both state bits.
  // The flags above still record that it was maximised.
  if (window->isHidden())
    p.showCmd = SW_HIDE;
  else if (state & Qt::WindowMinimized)
    p.showCmd = SW_SHOWMINIMIZED;
  else if (state & Qt::WindowMaximized)
    p.showCmd = SW_SHOWMAXIMIZED;
  else
    p.showCmd = SW_SHOW;
  CSettingsStore store;
  CSettingsStore::WriteString(PlacementSection(SectionOrDefault(section)).c_str(), kPlacementEntry,
                              FormatWindowPlacement(p));
}
