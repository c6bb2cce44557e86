/*
 * Paints small instrument read-outs: a table of labelled values with an optional scrolling plot, a
 * compass rose and an attitude view. Callers bind variables by address and every paint reads them
 * afresh, so they must live as long as they stay bound. UpdateDisplay posts a message whose
 * handler, OnPaintWindow, counts it and schedules the Qt repaint; the table window also takes its
 * plot samples there, so a repaint that Qt starts itself adds none. A table is built with
 * ClearTable, then AddLabel before each Add, and SetDisplayData last to size the window.
 */
#include "controls/AlphaWnd.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "controls/ControlsStrings.h"
#include "foundation/AngleFormat.h"
#include "foundation/PositionText.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"

namespace {

// Bound angles are in degrees, while std::sin, std::cos and FormatPositionAngle are given radians.
constexpr double kDegToRad = 0.017453292519943;
// The samples kept per series and also the number of columns the plot's width is divided into.
constexpr size_t kPlotSamples = 120;

// Goes channel by channel because a COLORREF keeps red in its low byte, the reverse of Qt's packed
// RGB.
QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// ---------------------------------------------------------------------------
// CMyFrameWnd

uint32_t CMyFrameWnd::PaintMessage() {
  // The static registers the message on first use and keeps the id, so the poster and the handler
  // use the same number.
  static const uint32_t msg =
      RegisterWindowMessage("UM_PAINT_WINDOW-{73DA41D9-30B0-4F1A-8034-B33C62AD5197}");
  return msg;
}

CMyFrameWnd::CMyFrameWnd(QWidget* parent) : QWidget(parent, Qt::Tool) {
  // The lambda calls the virtual OnPaintWindow when a message arrives, so a derived override runs
  // although the base constructor registers it.
  OnMessage(PaintMessage(), [this](uintptr_t w, intptr_t l) { return OnPaintWindow(w, l); });
  resize(220, 160);
}

int CMyFrameWnd::Create(QWidget* parent, int /*resourceId*/, const char* title) {
  // setParent hides the widget and replaces its window flags, so Qt::Tool is passed again and
  // show() has to come afterwards.
  if (parent && parent != parentWidget()) setParent(parent, Qt::Tool);
  setWindowTitle(ToQString(title ? std::string(title) : m_WindowName));
  show();
  return 1;
}

void CMyFrameWnd::UpdateDisplay() { PostMessage(PaintMessage(), 0, 0); }

intptr_t CMyFrameWnd::OnPaintWindow(uintptr_t, intptr_t) {
  ++m_PaintCount;
  // Only schedules the paint event; Qt may merge several requests into one, so m_PaintCount can
  // exceed the number of actual paints.
  update();
  return 0;
}

// ---------------------------------------------------------------------------
// CDisplayWnd

CDisplayWnd::CDisplayWnd(QWidget* parent) : CMyFrameWnd(parent) {}

void CDisplayWnd::AddOption(const char* name) {
  if (!name) return;
  m_Options.emplace_back(name);
  // m_Options and m_OptionOn run in parallel: index i means the same option in both, so they must
  // grow and shrink together.
  m_OptionOn.push_back(true);
}

void CDisplayWnd::SetOptionNames(const char* const* names) {
  ClearOptions();
  for (; names && *names; ++names) AddOption(*names);
}

// With duplicate names the first one answers, while SetOption switches them all. An unknown name
// counts as off.
bool CDisplayWnd::IsOptionOn(const std::string& name) const {
  for (size_t i = 0; i < m_Options.size(); ++i)
    if (m_Options[i] == name) return m_OptionOn[i];
  return false;
}

void CDisplayWnd::SetOption(const std::string& name, bool on) {
  for (size_t i = 0; i < m_Options.size(); ++i)
    if (m_Options[i] == name) m_OptionOn[i] = on;
  update();
}

void CDisplayWnd::contextMenuEvent(QContextMenuEvent* event) {
  if (m_Options.empty()) return;
  QMenu menu(this);
  for (size_t i = 0; i < m_Options.size(); ++i) {
    QAction* a = menu.addAction(ToQString(m_Options[i]));
    a->setCheckable(true);
    a->setChecked(m_OptionOn[i]);
    // The index is captured by value because the action fires during exec, when the loop variable
    // no longer exists.
    connect(a, &QAction::toggled, this, [this, i](bool on) {
      m_OptionOn[i] = on;
      update();
    });
  }
  menu.exec(event->globalPos());
}

// ---------------------------------------------------------------------------
// CAlphaWnd

CAlphaWnd::CAlphaWnd(QWidget* parent) : CDisplayWnd(parent) {
  // Widths are given in characters and padded with spaces, which lines up only in a fixed-width
  // font.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void CAlphaWnd::ClearTable() {
  m_Rows.clear();
  // Drops a label that no row has taken yet, or it would turn up on the first row of the next
  // table.
  m_PendingLabel.clear();
}

void CAlphaWnd::AddLabel(const char* label) { m_PendingLabel = label ? label : ""; }

// Keeps the address, not the value. The pointer must match the kind: int for ALPHA_INT, characters
// for ALPHA_STRING; other kinds are read as double. The pending label is used up, so a row added
// without AddLabel has none.
void CAlphaWnd::Add(int kind, int style, int format, int width, int decimals, const void* value,
                    const char* formatText) {
  Row row;
  row.label = m_PendingLabel;
  m_PendingLabel.clear();
  row.kind = kind;
  row.style = style;
  row.format = format;
  row.width = width;
  row.decimals = decimals;
  row.value = value;
  row.formatText = formatText ? formatText : "";
  m_Rows.push_back(row);
}

void CAlphaWnd::AddBlankLine() {
  Row row;
  row.blank = true;
  // The end-of-line bit makes the row count in SetDisplayData and move the drawing down. After a
  // row without that bit it merely finishes the shared line.
  row.kind = ALPHA_END_LINE;
  m_Rows.push_back(row);
}

void CAlphaWnd::SetDisplayData() {
  m_bInitialised = 1;
  int lines = m_Title.empty() ? 0 : 1;
  // Counts lines, not rows. A title and three rows, two of them ending a line, give 3 lines and a
  // height of 5 line heights. Titles and plot pointers enter the size too, so set them before this
  // call.
  for (const Row& r : m_Rows)
    if (r.kind & ALPHA_END_LINE) ++lines;
  const QFontMetrics fm(font());
  resize(std::max(220, fm.horizontalAdvance('0') * 40),
         fm.height() * (lines + 2) + (m_Plot1 || m_Plot2 ? 80 : 0));
  update();
}

void CAlphaWnd::SetTitles(const char* title, const char* subtitle) {
  m_Title = title ? title : "";
  m_SubTitle = subtitle ? subtitle : "";
  setWindowTitle(ToQString(m_SubTitle.empty() ? m_Title : m_Title + " - " + m_SubTitle));
}

void CAlphaWnd::SetScrollPlotData(const double* first, const double* second) {
  m_Plot1 = first;
  m_Plot2 = second;
  // Old samples belong to the previous variables and would distort the new plot's scale.
  m_History1.clear();
  m_History2.clear();
}

void CAlphaWnd::SetScrollPosNegColour(COLORREF positive, COLORREF negative) {
  m_PosColour = positive;
  m_NegColour = negative;
}

std::string CAlphaWnd::GetRowText(int index) const {
  if (index < 0 || index >= GetRowCount()) return std::string();
  const Row& r = m_Rows[static_cast<size_t>(index)];
  if (r.blank) return std::string();
  const std::string none = controls::NoValueText();
  if (!r.value || !DataValid()) return none;
  // Removes the flag bits so that a row matches with or without the end of line: 0x603 and 0x203
  // both become 3, which is ALPHA_INT & 0xFF.
  const int kind = r.kind & ~ALPHA_END_LINE & ~0x200;
  if (kind == (ALPHA_STRING & 0xFF)) {
    const char* s = static_cast<const char*>(r.value);
    return s && *s ? std::string(s) : none;
  }
  if (kind == (ALPHA_INT & 0xFF)) {
    const int v = *static_cast<const int*>(r.value);
    // The caller's format must hold a conversion fitting the row's type, an int here and a double
    // below; width, decimals and value format are then ignored.
    if (!r.formatText.empty()) return Format(r.formatText.c_str(), v);
    return Format("%*d", r.width, v);
  }
  const double v = *static_cast<const double*>(r.value);
  // Tested before any formatting, so the no-value marker is never printed as a number.
  if (v == DBL_MAX) return none;
  if (!r.formatText.empty()) return Format(r.formatText.c_str(), v);
  switch (r.format) {
    case ALPHA_FORMAT_LATITUDE:
      return FormatPositionAngle(v * kDegToRad, ANGLE_LATITUDE_PREFERRED);
    case ALPHA_FORMAT_LONGITUDE:
      return FormatPositionAngle(v * kDegToRad, ANGLE_LONGITUDE_PREFERRED);
    case ALPHA_FORMAT_ANGLE:
      return Format("%*.*f", r.width, r.decimals, v);
    default:
      // Pads on the left: width 6 and 1 decimal turn 12.34 into "  12.3".
      return Format("%*.*f", r.width, r.decimals, v);
  }
}

intptr_t CAlphaWnd::OnPaintWindow(uintptr_t w, intptr_t l) {
  auto sample = [](std::vector<double>& h, const double* p) {
    if (!p) return;
    // DBL_MAX is stored as well, so a gap keeps its column in time. The 121st sample pushes out
    // the oldest.
    h.push_back(*p);
    if (h.size() > kPlotSamples) h.erase(h.begin());
  };
  sample(m_History1, m_Plot1);
  sample(m_History2, m_Plot2);
  return CMyFrameWnd::OnPaintWindow(w, l);
}

void CAlphaWnd::DrawWindow(CDC* dc, const CRect& rect) const {
  if (!dc || rect.Width() <= 0 || rect.Height() <= 0) return;
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(rect);
  dc->FillSolidRect(rect, RGB(0, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextAlign(TA_LEFT | TA_BASELINE);
  // At least 1, so that y always advances and the loop below can reach the bottom of the
  // rectangle.
  const int lh = std::max(1, dc->GetTextMetrics().tmHeight);
  const int left = rect.left + 6;
  int x = left;
  // Text is placed by its baseline, so the first line starts one line height below the top edge.
  int y = rect.top + lh;
  if (!m_Title.empty()) {
    dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(x, y, m_SubTitle.empty() ? m_Title : m_Title + " " + m_SubTitle);
    y += lh;
  }
  const COLORREF valueColour = DataValid() ? RGB(0, 255, 0) : RGB(255, 80, 80);
  for (int i = 0; i < GetRowCount() && y <= rect.bottom; ++i) {
    const Row& r = m_Rows[static_cast<size_t>(i)];
    if (!r.blank) {
      const std::string label = r.label + (r.label.empty() ? "" : ": ");
      dc->SetTextColor(RGB(160, 160, 160));
      dc->TextOut(x, y, label);
      x += dc->GetTextExtent(label).cx;
      const std::string value = GetRowText(i);
      dc->SetTextColor(valueColour);
      dc->TextOut(x, y, value);
      x += dc->GetTextExtent(value).cx + dc->GetTextExtent("  ").cx;
    }
    // Without the bit x stays behind the last value, and the next row continues on the same line.
    if (r.kind & ALPHA_END_LINE) {
      x = left;
      y += lh;
    }
  }
  dc->RestoreDC(saved);
}

// Repeats the layout of DrawWindow with QPainter, so a change to the table's look must be made in
// both. The plot is drawn only here.
void CAlphaWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const QFontMetrics fm(font());
  const int lh = fm.height();
  int y = lh;
  int x = 6;
  if (!m_Title.empty()) {
    p.setPen(Qt::white);
    p.drawText(x, y, ToQString(m_SubTitle.empty() ? m_Title : m_Title + " " + m_SubTitle));
    y += lh;
  }
  for (int i = 0; i < GetRowCount(); ++i) {
    const Row& r = m_Rows[static_cast<size_t>(i)];
    if (!r.blank) {
      p.setPen(QColor(160, 160, 160));
      const QString label = ToQString(r.label) + (r.label.empty() ? "" : ": ");
      p.drawText(x, y, label);
      x += fm.horizontalAdvance(label);
      p.setPen(DataValid() ? QColor(0, 255, 0) : QColor(255, 80, 80));
      const QString value = ToQString(GetRowText(i));
      p.drawText(x, y, value);
      x += fm.horizontalAdvance(value) + fm.horizontalAdvance("  ");
    }
    if (r.kind & ALPHA_END_LINE) {
      x = 6;
      y += lh;
    }
  }
  // Scrolling plot below the table.
  if ((m_Plot1 || m_Plot2) && height() - y > 20) {
    const QRect area(6, y, width() - 12, height() - y - 6);
    p.setPen(Qt::darkGray);
    p.drawRect(area);
    // The limits start reversed: with no samples, or only gaps, lo stays above hi and nothing is
    // plotted.
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (const auto* h : {&m_History1, &m_History2})
      for (double v : *h)
        if (v != DBL_MAX) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    if (lo <= hi) {
      // A constant series would otherwise divide by zero; now it lies on the bottom edge.
      if (hi - lo < 1e-9) hi = lo + 1;
      auto draw = [&](const std::vector<double>& h) {
        for (size_t k = 0; k < h.size(); ++k) {
          if (h[k] == DBL_MAX) continue;
          // Multiplies before dividing to keep the fraction: in an area 240 wide, sample 60 lies
          // 60 * 240 / 120 = 120 pixels from the left.
          const int px = area.left() + int(k * size_t(area.width()) / kPlotSamples);
          const int py = area.bottom() - int((h[k] - lo) / (hi - lo) * (area.height() - 1));
          // The sign picks only the colour; bars rise from the lowest value, not from zero. With a
          // range of -5 to 15 and a height of 101, a value of 0 is 25 pixels tall.
          p.setPen(Q(h[k] >= 0 ? m_PosColour : m_NegColour));
          p.drawLine(px, area.bottom(), px, py);
        }
      };
      draw(m_History1);
      draw(m_History2);
    }
  }
}

// ---------------------------------------------------------------------------
// CGyroDisplay

CGyroDisplay::CGyroDisplay(QWidget* parent) : CDisplayWnd(parent) { resize(200, 200); }

void CGyroDisplay::SetData(double* heading, int* dataValid) {
  m_pHeading = heading;
  m_pDataValid = dataValid;
}

void CGyroDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::black);
  const int side = std::min(width(), height()) - 20;
  // Too small for a rose once the margin is taken off, so the window stays black.
  if (side <= 20) return;
  const QPointF c(width() / 2.0, height() / 2.0);
  const double r = side / 2.0;
  p.setPen(QPen(Qt::white, 1));
  p.drawEllipse(c, r, r);
  for (int d = 0; d < 360; d += 10) {
    const double a = d * kDegToRad;
    const double inner = d % 30 ? r * 0.92 : r * 0.85;
    // North is up and angles run clockwise: sine gives x, and cosine is subtracted because y grows
    // downwards. 90 degrees thus points right.
    p.drawLine(QPointF(c.x() + inner * std::sin(a), c.y() - inner * std::cos(a)),
               QPointF(c.x() + r * std::sin(a), c.y() - r * std::cos(a)));
  }
  const char* cardinal[4] = {"N", "E", "S", "W"};
  for (int k = 0; k < 4; ++k) {
    const double a = k * 90 * kDegToRad;
    const QPointF at(c.x() + r * 0.7 * std::sin(a), c.y() - r * 0.7 * std::cos(a));
    p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, cardinal[k]);
  }
  // The pointer is tested before it is read; the same result decides both the needle and the text
  // below.
  const bool valid = DataValid() && m_pHeading && *m_pHeading != DBL_MAX;
  if (valid) {
    const double a = *m_pHeading * kDegToRad;
    p.setPen(QPen(QColor(255, 60, 60), 3));
    p.drawLine(c, QPointF(c.x() + r * 0.8 * std::sin(a), c.y() - r * 0.8 * std::cos(a)));
  }
  p.setPen(Qt::green);
  p.drawText(QRectF(0, height() - 18, width(), 16), Qt::AlignCenter,
             valid ? QString::number(*m_pHeading, 'f', 1) : ToQString(controls::NoValueText()));
}

// ---------------------------------------------------------------------------
// CPitchRollDisplay

CPitchRollDisplay::CPitchRollDisplay(QWidget* parent) : CDisplayWnd(parent) { resize(200, 200); }

void CPitchRollDisplay::SetData(double* heading, double* pitch, double* roll, double* heave,
                                int* dataValid) {
  m_pHeading = heading;
  m_pPitch = pitch;
  m_pRoll = roll;
  m_pHeave = heave;
  m_pDataValid = dataValid;
}

void CPitchRollDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(60, 120, 200));
  // A missing value becomes 0, which keeps DBL_MAX out of the transform below.
  const auto value = [this](const double* v) {
    return DataValid() && v && *v != DBL_MAX ? *v : 0.0;
  };
  const double pitch = value(m_pPitch), roll = value(m_pRoll);
  // The horizon tilts with the roll and moves with the pitch (2 pixels per degree).
  p.translate(width() / 2.0, height() / 2.0 + pitch * 2);
  // Rotates about the origin already moved by the pitch, so the shift stays vertical on screen: a
  // pitch of 10 lowers the horizon 20 pixels whatever the roll. Qt turns clockwise for positive
  // angles, hence the minus.
  p.rotate(-roll);
  p.fillRect(QRectF(-width(), 0, 2.0 * width(), height()), QColor(140, 90, 40));
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(-width(), 0), QPointF(width(), 0));
  // The centre mark and the text stay fixed to the window, so they need the untransformed
  // coordinates.
  p.resetTransform();
  p.setPen(QPen(Qt::yellow, 3));
  p.drawLine(width() / 2 - 30, height() / 2, width() / 2 + 30, height() / 2);
  p.setPen(Qt::white);
  const QString text = QString("P %1  R %2").arg(pitch, 0, 'f', 1).arg(roll, 0, 'f', 1);
  p.drawText(QRect(0, height() - 18, width(), 16), Qt::AlignCenter, text);
}
