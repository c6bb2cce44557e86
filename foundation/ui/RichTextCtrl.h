#pragma once
// Small window classes shared by dialogs and the chart view: a rich text
// control that shows rich text (the subset the program writes, converted to
// Qt rich text) and tells its parent when the user types or clicks in it; a
// rubber-band tracker that cannot leave a given rectangle (an overlay
// repainted on each move); a scroll bar that remembers whether it is shown;
// a picture control that paints a bitmap file or resource.
#include <QPointer>
#include <QRubberBand>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/core/DC.h"
#include "platform/core/ShowCodes.h"
#include "platform/qt/Wnd.h"

// The rich text subset as Qt rich text (HTML): groups, \b \i \ul (and their
// ends), \par \line \tab, \fs, \cf with the colour table, \'hh characters
// (Windows-1252), \uN characters, the escapes \\ \{ \}; the font table,
// colour table, stylesheet and info groups and every other control word are
// skipped.
std::string RtfToHtml(const std::string& rtf);

class CRichTextCtrl : public QTextEdit {
  Q_OBJECT
 public:
  explicit CRichTextCtrl(QWidget* parent = nullptr, int id = 0);
  // Replaces the whole content. Text that does not start with "{\rtf" is
  // shown as plain text.
  void SetRtf(const std::string& rtf);
  // Who is told of key presses (lParam 1) and left clicks (lParam 2).
  void SetNotify(CWnd* parent) { m_notify = parent; }
  static uint32_t Message();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Notify(intptr_t what);
  CWnd* m_notify = nullptr;
  int m_id;
};

class CBoundedRectTracker {
 public:
  CBoundedRectTracker() = default;
  ~CBoundedRectTracker();
  void SetBounds(int left, int top, int right, int bottom) { m_bounds = CRect(left, top, right, bottom); }
  const CRect& GetBounds() const { return m_bounds; }
  // Keeps the rectangle inside the bounds (the handle is not used).
  void AdjustRect(int handle, CRect* rect) const;
  // The rubber band over a widget: Track shows the adjusted rectangle of two
  // corner points; End hides it and returns the last rectangle.
  void Track(QWidget* over, CPoint from, CPoint to);
  CRect End();
  const CRect& GetRect() const { return m_rect; }

 private:
  CRect m_bounds;
  CRect m_rect;
  QPointer<QRubberBand> m_band;
};

class CExtScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit CExtScrollBar(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
  // shown := (command is SW_SHOW); shows or hides by the command; returns shown.
  int ShowWindow(int command);
  int IsShown() const { return m_shown; }

 private:
  int m_shown = 0;
};

// Draws a bitmap file (or, failing that, a resource picture) into the
// window's client area inset by the dialog frame; stretched or at 1:1.
// False when neither yields a picture.
bool DrawPicture(QWidget* window, const char* path, int resource, bool stretch, QPainter* painter = nullptr);

class CPictureCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CPictureCtrl(QWidget* parent = nullptr, int id = 0);
  void SetPicture(const std::string& path, int resource) { m_path = path; m_resource = resource; update(); }
  bool LastDrawn() const { return m_drawn; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string m_path;
  int m_resource = 0;
  bool m_drawn = false;
};

// Result codes.
constexpr long S_OK = 0;
constexpr long E_FAIL = static_cast<long>(0x80004005L);
constexpr long E_INVALIDARG = static_cast<long>(0x80070057L);
// The version of the desktop's web component. There is none on Linux: the
// outs are zeroed and E_FAIL returned; E_INVALIDARG for a null out.
long GetInternetExplorerVersion(int* major, int* minor, int* build);
