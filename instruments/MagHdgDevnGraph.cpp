#include "instruments/MagHdgDevnGraph.h"

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <vector>

#include "instruments/Oruk.h"
#include "platform/core/DC.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

// Pixel coordinates: nearest whole pixel, halves away from zero.
int Round(double v) { return static_cast<int>(std::lround(v)); }

std::string FolderOf(const std::string& path) {
  std::string p = text::NormalizeSeparators(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace

CMagHdgDevnGraph::CMagHdgDevnGraph() : m_maxDeviation(DBL_MIN) {}

CMagHdgDevnGraph::CMagHdgDevnGraph(bool showIndicator, uint32_t background, uint32_t labelText,
                                   uint32_t axis, uint32_t data, uint32_t valueIndicator)
    : m_maxDeviation(DBL_MIN) {
  Reset();
  m_showIndicator = showIndicator;
  m_bkGrndColour = background;
  m_labelTextColour = labelText;
  m_axisColour = axis;
  m_dataColour = data;
  m_valueIndicatorColour = valueIndicator;
}

CMagHdgDevnGraph::~CMagHdgDevnGraph() = default;

void CMagHdgDevnGraph::Reset() {
  m_indicatorPosition = 0;
  for (double& d : m_deviation) d = 0.0;
  m_maxDeviation = DBL_MIN;
}

void CMagHdgDevnGraph::ComputeMaxDeviation() {
  double m = DBL_MIN;
  for (double d : m_deviation) m = std::max(m, std::fabs(d));
  m_maxDeviation = m;
}

double CMagHdgDevnGraph::GetDeviation(int heading) const {
  if (heading < 0 || heading > 360) {
    heading %= 360;
    if (heading < 0) heading += 360;
  }
  const int i = heading / 10;
  const int rest = heading % 10;
  if (rest == 0) return m_deviation[i];
  // Between two entries: the straight segment the graph draws.
  return m_deviation[i] + (m_deviation[i + 1] - m_deviation[i]) * rest / 10.0;
}

void CMagHdgDevnGraph::SetDeviation(int heading, double deviation) {
  if (heading < 0 || heading > 360 || heading % 10 != 0) return;
  m_deviation[heading / 10] = deviation;
  if (heading == 0) m_deviation[kEntries - 1] = deviation;
  ComputeMaxDeviation();
  if (m_showIndicator) m_indicatorPosition = heading;
}

void CMagHdgDevnGraph::SetIndicatorPosition(int heading) {
  if (heading < 0 || heading > 360) return;
  if (m_showIndicator) m_indicatorPosition = heading;
}

int CMagHdgDevnGraph::ReadFile(const char* path) {
  if (!path) return -11;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return -11;
  // The whole file is read first: a deviation outside -180..180 degrees
  // makes the file unreadable and leaves the table as it was.
  double values[kEntries] = {};
  int count = 0;
  std::string line;
  while (count < kEntries && std::getline(in, line)) {
    // Text mode: the CR of the line end is not part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Leading blanks allowed, conversion stops at the first character
    // that is not part of a number, nothing readable gives 0.
    const double v = text::ParseDouble(line.c_str());
    if (!std::isfinite(v) || v < -180.0 || v > 180.0) return -12;
    values[count++] = v;
  }
  Reset();
  for (int i = 0; i < count; ++i) m_deviation[i] = values[i];
  m_deviation[kEntries - 1] = m_deviation[0];
  ComputeMaxDeviation();
  return count < kEntries ? -12 : 1;
}

int CMagHdgDevnGraph::WriteFile(const char* path) const {
  if (!path || !*path) return -11;
  std::string bytes;
  for (double d : m_deviation) bytes += Format("%.1lf\r\n", d);
  if (SaveFileAtomic(path, bytes)) return 1;
  // Could the file be created at all?
  return ::access(FolderOf(path).c_str(), W_OK) == 0 ? -13 : -11;
}

int CMagHdgDevnGraph::Draw(CDC* dc, const CRect& rect) const {
  if (!dc) return 0;
  // "MS Sans Serif" is not on Linux desktops; the program's sans face serves.
  CFont font = dc->CreatePointFont(100, "DejaVu Sans");
  CFont oldFont = dc->SelectFont(font);
  const TEXTMETRIC tm = dc->GetTextMetrics();
  const int ave = tm.tmAveCharWidth;

  dc->FillSolidRect(rect, m_bkGrndColour);
  CRect r = rect;
  r.left += ave / 2;
  const int oldBkMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(m_labelTextColour);

  std::string title = LoadOrukString(21609);
  dc->DrawText(title, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  r.left += dc->GetTextExtent(title).cx + ave / 2;
  // Room for half of the last heading label ("360°"), centred on the end
  // of the axis, and a little more.
  r.right -= std::max(2 * ave, dc->GetTextExtent("360\xC2\xB0").cx / 2 + ave / 2);
  CRect top = r;
  dc->DrawText(LoadOrukString(21613), top, DT_CENTER | DT_TOP | DT_SINGLELINE);

  // The scale runs to the next whole degree above the largest deviation, so
  // that its labels name the ends of the axis and the curve stays inside
  // them (a -3.7 entry scales to plus and minus 4 degrees).
  const double scaleMax = m_maxDeviation > 0 ? std::ceil(m_maxDeviation - 1e-9) : 0.0;
  const int maxWhole = static_cast<int>(scaleMax);
  const std::string maxText = Format("%d\xC2\xB0", maxWhole);
  const std::string minText = Format("%d\xC2\xB0", -maxWhole);
  CRect t = r;
  dc->DrawText(maxText, t, DT_LEFT | DT_TOP | DT_SINGLELINE);
  t = r;
  dc->DrawText(minText, t, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
  r.top += tm.tmHeight / 2;
  r.bottom -= tm.tmHeight / 2;
  t = r;
  dc->DrawText("0\xC2\xB0", t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  r.left += std::max(dc->GetTextExtent(maxText).cx, dc->GetTextExtent(minText).cx);

  CPen oldPen = dc->SelectPen(CPen(PS_SOLID, 1, m_axisColour));
  const int zeroY = (r.top + r.bottom) / 2;
  for (int y : {r.top, zeroY, r.bottom}) {
    dc->MoveTo(r.left, y);
    dc->LineTo(r.left + 4, y);
  }
  dc->MoveTo(r.left + 4, r.bottom);
  dc->LineTo(r.left + 4, r.top);
  const int plotLeft = r.left + 4;

  const double xScale = (r.right - plotLeft) / 360.0;
  const double yScale = scaleMax > 0 ? r.Height() / (2.0 * scaleMax) : 0.0;
  auto x = [&](double heading) { return plotLeft + Round(xScale * heading); };

  for (int h = 90; h <= 360; h += 90) {
    dc->MoveTo(x(h), zeroY);
    dc->LineTo(x(h), zeroY + 4);
    std::string label = Format("%d\xC2\xB0", h);
    dc->TextOut(x(h) - dc->GetTextExtent(label).cx / 2, zeroY + 4, label);
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldBkMode);
  dc->MoveTo(plotLeft, zeroY);
  dc->LineTo(x(360), zeroY);

  dc->SelectPen(CPen(PS_SOLID, 1, m_dataColour));
  std::vector<CPoint> points;
  for (int i = 0; i < kEntries; ++i)
    points.emplace_back(x(10.0 * i), zeroY - Round(yScale * m_deviation[i]));
  dc->Polyline(points);

  if (m_showIndicator) {
    dc->SelectPen(CPen(PS_SOLID, 1, m_valueIndicatorColour));
    dc->MoveTo(x(m_indicatorPosition), r.top);
    dc->LineTo(x(m_indicatorPosition), r.bottom);
  }
  dc->SelectFont(oldFont);
  dc->SelectPen(oldPen);
  return 0;
}
