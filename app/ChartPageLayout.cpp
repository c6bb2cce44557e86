#include "app/ChartPageLayout.h"

#include <cmath>

#include "foundation/DateTime.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"

namespace {

const StringTableEntry kStrings[] = {
    {63546, "Scale"},
    {63547, "Datum"},
    {63548, "WGS84"},
    {63617, "Unknown"},
    {63870,
     "Note:- This chart has been printed on the\nunderstanding that it is not to be used for\n"
     "navigation, commercial gain or passed to\nthird parties.\n\nThis chart was reproduced on "
     "the %s.\n\nCopyright (c) %s. All rights reserved."},
};
[[maybe_unused]] const bool kRegistered =
    resources::RegisterStringTable("ZARN", kStrings, sizeof(kStrings) / sizeof(kStrings[0]), true);

int Round(double v) { return int(std::lround(v)); }

}  // namespace

bool ComputeChartPageLayout(int width, int height, double widthMM, double heightMM, int orientation,
                            tagChartPageLayout* layout) {
  if (!layout || width <= 0 || height <= 0 || !(widthMM > 0) || !(heightMM > 0)) return false;
  tagChartPageLayout l;
  l.px = width / widthMM;
  l.py = height / heightMM;
  l.frame = CRect(0, 0, width, height);
  double halfWidthMM = 0, halfHeightMM = 0;
  if (orientation == 1) {
    if (widthMM > 195 && heightMM > 282) halfWidthMM = 97.5, halfHeightMM = 141;
  } else if (widthMM > 282 && heightMM > 195) {
    halfWidthMM = 141, halfHeightMM = 97.5;
  }
  if (halfWidthMM > 0) {
    const int cx = width / 2, cy = height / 2;
    const int hw = Round(l.px * halfWidthMM), hh = Round(l.py * halfHeightMM);
    l.frame = CRect(cx - hw, cy - hh, cx + hw, cy + hh);
  }
  l.title = CRect(l.frame.left, l.frame.top, l.frame.right, l.frame.top + l.frame.Height() / 8);
  const int mx = Round(l.px * 2.5), my = Round(l.py * 2.5);
  l.chart = CRect(l.frame.left + mx, l.title.bottom + my, l.frame.right - mx, l.frame.bottom - my);
  *layout = l;
  return true;
}

void SplitChartTitleBlock(const CRect& title, CRect* logo, CRect* text, CRect* notice) {
  const int w = title.Width();
  const int textLeft = title.left + ((w / 3) * 2) / 3;
  const int noticeLeft = title.left + (w / 3) * 2;
  if (logo) *logo = CRect(title.left, title.top, textLeft, title.bottom);
  if (text) *text = CRect(textLeft, title.top, noticeLeft, title.bottom);
  if (notice) *notice = CRect(noticeLeft, title.top, title.right, title.bottom);
}

std::string FormatChartTitleText(const std::string& number, const std::string& name, int datum,
                                 unsigned scale, const std::string& placedDatum) {
  const std::string datumText =
      LoadResString(63547) + ": " +
      (placedDatum.empty() ? LoadResString(datum == 1 ? 63548 : 63617) : placedDatum);
  // A chart whose scale is not known says so, as the window title does.
  const std::string scaleText =
      LoadResString(63546) + ": " + (scale == 0 ? LoadResString(63617) : Format("1:%u", scale));
  return Format("%s %s\n%s %s", number.c_str(), name.c_str(), datumText.c_str(), scaleText.c_str());
}

std::string FormatChartPrintNotice(int dayOfYear, int year) {
  const std::string date = FormatDayOfYear(dayOfYear, year, 1);
  const std::string yearText = Format("%d", year);
  return Format(LoadResString(63870).c_str(), date.c_str(), yearText.c_str());
}
