#pragma once
// The page of a printed chart: the frame on the printable area, the title
// block above the chart and the three parts of the title block, and the
// notice text the title block carries. Pure geometry and text, so that it can
// be checked without a printer.
#include <string>

#include "platform/core/DC.h"

struct tagChartPageLayout {
  double px = 0;  // device pixels per millimetre, across
  double py = 0;  // and down
  CRect frame;    // framed area: 195 x 282 mm centred on the page, or the whole area
  CRect title;    // the top eighth of the frame
  CRect chart;    // the frame less 2.5 mm margins, below the title block
};

// Lays out a page whose printable area is width x height device pixels and
// widthMM x heightMM millimetres; orientation 1 portrait, 2 landscape. The
// frame is 195 x 282 mm (282 x 195 mm in landscape) centred on the area when
// the area is larger than that, otherwise the whole area. false (layout
// untouched) when the area reports no size in pixels or millimetres.
bool ComputeChartPageLayout(int width, int height, double widthMM, double heightMM, int orientation,
                            tagChartPageLayout* layout);

// The three parts of the title block side by side: the logo from the left
// edge over two ninths of the width, the text up to two thirds, the notice
// over the rest.
void SplitChartTitleBlock(const CRect& title, CRect* logo, CRect* text, CRect* notice);

// The chart text of the title block: number and name, then datum and scale.
// The datum the chart was placed by (placedDatum, from its keys) is shown
// where given; otherwise datum 1 is WGS84 and any other datum is shown as
// unknown.
std::string FormatChartTitleText(const std::string& number, const std::string& name, int datum,
                                 unsigned scale, const std::string& placedDatum = "");

// The printing notice for the day (day of the year 1..366 and year): the
// date written out, and the year in its closing line.
std::string FormatChartPrintNotice(int dayOfYear, int year);
