// Printing a chart window: the page frame, the title block and the chart
// with the navigation layers chosen in the chart print options, one page for
// each copy asked for.
#include "app/ui/ZARNView.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

#include "app/ChartPageLayout.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNDoc.h"
#include "controls/MyMessageBox.h"
#include "controls/PrinterSettings.h"
#include "foundation/AppInfo.h"
#include "foundation/ColourPalette.h"
#include "foundation/LabelPlacer.h"
#include "georef/ChartPrintOptions.h"
#include "georef/ui/ChartPrintOptionsDlg.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/Divider.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/Waypoint.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Folders.h"
#include "platform/core/Resources.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/Printing.h"
#include "platform/qt/QtDC.h"
#include "widgets/MessageBox.h"

namespace {

// What the last printed page's labels were placed among.
CLabelPlacer& LastPrintPlacer() {
  static CLabelPlacer placer;
  return placer;
}

const StringTableEntry kZARNViewPrintStrings[] = {
    {64153, "Failed to write printer settings file."},
    {64315, "An error occurred whilst printing."},
};
[[maybe_unused]] const bool kZARNViewPrintRegistered = resources::RegisterStringTable(
    "ZARN", kZARNViewPrintStrings, sizeof(kZARNViewPrintStrings) / sizeof(kZARNViewPrintStrings[0]),
    true);

constexpr const char* kNoPageSizeText =
    "The printer does not report the size of its page, so the chart cannot be printed.";
constexpr int kLogoResource = 25215;
// PrintChart's result when the printer reported no page size (the message
// has been shown).
constexpr int kNoPageSize = -20;

CPrinterSettings* g_printerSettings = nullptr;

ChartPrintDialogFunction& PrintDialogOverride() {
  static ChartPrintDialogFunction dialog;
  return dialog;
}

bool RunChartPrintDialog(QPrinter* printer, QWidget* parent, const std::string& documentName) {
  PreparePrinterForDialog(printer, documentName);
  if (PrintDialogOverride()) return PrintDialogOverride()(printer, parent);
  QPrintDialog dialog(printer, parent);
  SetUpPrintDialog(&dialog, tagPrintDialogOptions{});
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog.setMinMax(1, 1);
  return dialog.exec() == QDialog::Accepted;
}

// Today as day of the year (1..366) and year, local time.
void Today(int* dayOfYear, int* year) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *dayOfYear = local.tm_yday + 1;
  *year = local.tm_year + 1900;
}

// The program's logo: the logo picture of the resources when there is one,
// otherwise a compass rose over the program's name, drawn here.
const QImage& LogoImage() {
  static const QImage logo = [] {
    const std::string path = ResolveBitmapResource(kLogoResource);
    QImage image;
    if (!path.empty()) image.load(QString::fromStdString(path));
    if (!image.isNull()) return image.convertToFormat(QImage::Format_ARGB32);
    image = QImage(240, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor navy(24, 56, 120);
    p.setPen(QPen(navy, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(120, 80), 68, 68);
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      const double r = i % 2 ? 22 : 64;
      const QPointF pt(120 + r * std::sin(a), 80 - r * std::cos(a));
      if (i == 0)
        star.moveTo(pt);
      else
        star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawPath(star);
    QFont font("DejaVu Sans");
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(navy);
    p.drawText(QRect(0, 150, 240, 50), Qt::AlignCenter, "ZARN");
    return image;
  }();
  return logo;
}

// The logo fitted into the area with the aspect it has on the screen, made up
// for a printer whose resolutions across and down differ; centred.
void DrawLogo(QWidget* view, CDC* dc, const CRect& area) {
  const QImage& logo = LogoImage();
  if (logo.isNull() || area.IsRectEmpty()) return;
  const double screenX = view && view->logicalDpiX() > 0 ? view->logicalDpiX() : 96;
  const double screenY = view && view->logicalDpiY() > 0 ? view->logicalDpiY() : 96;
  const double aspect = (logo.height() * screenY) / (logo.width() * screenX);
  double w = area.Width(), h = w * aspect;
  if (h > area.Height()) {
    h = area.Height();
    w = h / aspect;
  }
  const double printerX = dc->GetDeviceCaps(LOGPIXELSX), printerY = dc->GetDeviceCaps(LOGPIXELSY);
  if (printerX > 0 && printerY > 0) {
    if (printerY >= printerX)
      w = w * printerX / printerY;
    else
      h = h * printerY / printerX;
  }
  const int iw = int(w), ih = int(h);
  if (iw <= 0 || ih <= 0) return;
  const int x = area.left + (area.Width() - iw) / 2, y = area.top + (area.Height() - ih) / 2;
  dc->DrawImage(CRect(x, y, x + iw, y + ih), DCImageOf(logo),
                CRect(0, 0, logo.width(), logo.height()));
}

// The title block of a printed chart in rect: logo, the program's name and
// company with the chart text, and the notice; view gives the screen's
// resolution for the logo's aspect.
void DrawPrintTitleBlock(QWidget* view, CDC* dc, const CRect* rect, CZARNDoc* document) {
  if (!dc || !rect || !document || rect->IsRectEmpty()) return;
  CRect logoArea, textArea, noticeArea;
  SplitChartTitleBlock(*rect, &logoArea, &textArea, &noticeArea);
  const int W = rect->Width();
  DrawLogo(view, dc, CRect(logoArea.left + W / 15, logoArea.top, logoArea.right, logoArea.bottom));

  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetTextAlign(TA_LEFT | TA_TOP);

  // The program, its maker and the chart, at the largest size that fits.
  const std::string line1 = GetAppTitle();
  const std::string line2 = GetAppCompanyName();
  const std::string chartText =
      FormatChartTitleText(document->GetNumber(), document->GetName(), int(document->GetDatum()),
                           document->GetScale(), document->GetPlacedDatum());
  CFont font1, font2, font3;
  CSize extent1, extent2;
  CRect chartRect;
  int smallHeight = 0, blockWidth = 0, blockHeight = 0;
  for (int size = 16;; --size) {
    font1 = CFont("Arial", dc->PointSizeToHeight((size + 2) * 10), FW_BOLD);
    font2 = CFont("Arial", dc->PointSizeToHeight(size * 10), FW_BOLD);
    font3 = CFont("Arial", dc->PointSizeToHeight(std::max(1, size - 4) * 10), FW_NORMAL);
    dc->SelectFont(font1);
    extent1 = dc->GetTextExtent(line1);
    dc->SelectFont(font2);
    extent2 = dc->GetTextExtent(line2);
    dc->SelectFont(font3);
    smallHeight = dc->GetTextMetrics().tmHeight;
    chartRect = CRect(0, 0, 0, 0);
    dc->DrawText(chartText, chartRect, DT_LEFT | DT_CALCRECT);
    blockWidth = std::max({extent1.cx, extent2.cx, chartRect.Width()});
    blockHeight = extent1.cy + smallHeight / 2 + extent2.cy + smallHeight / 2 + chartRect.Height();
    if ((blockWidth <= textArea.Width() && blockHeight <= textArea.Height()) || size <= 4) break;
  }
  const int x = textArea.left + (textArea.Width() - blockWidth) / 2;
  int y = textArea.top + (textArea.Height() - blockHeight) / 2;
  dc->SelectFont(font1);
  dc->TextOut(x, y, line1);
  y += extent1.cy + smallHeight / 2;
  dc->SelectFont(font2);
  dc->TextOut(x, y, line2);
  y += extent2.cy + smallHeight / 2;
  dc->SelectFont(font3);
  dc->DrawText(chartText, CRect(x, y, x + blockWidth, y + chartRect.Height()), DT_LEFT | DT_NOCLIP);

  // The notice, at the largest size from 10 points down that fits its area.
  int dayOfYear = 1, year = 1970;
  Today(&dayOfYear, &year);
  const std::string notice = FormatChartPrintNotice(dayOfYear, year);
  CRect noticeRect;
  for (int size = 10; size >= 1; --size) {
    dc->SelectFont(CFont("Arial", dc->PointSizeToHeight(size * 10), FW_NORMAL));
    noticeRect = CRect(0, 0, noticeArea.Width(), 0);
    dc->DrawText(notice, noticeRect, DT_CENTER | DT_CALCRECT);
    if (noticeRect.Width() <= noticeArea.Width() && noticeRect.Height() <= noticeArea.Height())
      break;
  }
  // Centred both ways (a multi-line text is centred on its own height).
  const int top = noticeArea.top + (noticeArea.Height() - noticeRect.Height()) / 2;
  dc->DrawText(notice, CRect(noticeArea.left, top, noticeArea.right, top + noticeRect.Height()),
               DT_CENTER | DT_NOCLIP);
  dc->RestoreDC(saved);
}

// The layers the chart window's layer table prints, in print order, with
// the options' choices; the result of the first layer that failed, else 1.
int PrintLayers(CZARNView* view, CDC* dc, const tagChartPrintOptions& o) {
  // On paper as on screen: the labels go where they cover no other label or
  // symbol, drawn after every layer.
  CLabelPlacer placer;
  // The labels stand wholly inside the chart's picture on the page.
  CRect picture;
  if (dc->GetClipBox(&picture) != NULLREGION) placer.SetPicture(picture);
  struct LabelLayer {
    CLabelPlacer& placer;
    CDC* dc;
    CLabelPlacer::Scope scope{&placer};
    ~LabelLayer() {
      placer.Flush(dc, MapPaletteColour(RGB(255, 255, 255)));
      LastPrintPlacer() = placer;
    }
  } labelLayer{placer, dc};
  return view->PrintLayers(dc, o);
}

// One page: frame, title block, chart and layers. 1, or the chart's or the
// failing layer's result.
int PrintPage(CZARNView* view, CDC* dc, CZARNDoc* doc, const tagChartPageLayout& layout, int mode,
              const tagChartPrintOptions& options) {
  const int saved = dc->SaveDC();
  dc->SelectPen(CPen(PS_SOLID, 2, RGB(0, 0, 0)));
  dc->SelectBrush(CBrush::Null());
  dc->Rectangle(layout.frame);
  dc->MoveTo(layout.title.left, layout.title.bottom);
  dc->LineTo(layout.title.right, layout.title.bottom);

  // Each page starts from the layout afresh, so that every copy is the same.
  CRect title = layout.title, chart = layout.chart;
  title.bottom -= 2;
  chart.top += 2;
  DrawPrintTitleBlock(view, dc, &title, doc);

  const enumChartPrintMode printMode = mode == 1 ? CHART_PRINT_WHOLE : CHART_PRINT_WINDOW;
  int result = doc->Print(dc, &chart, printMode);
  if (result == 1) {
    doc->SetCalcPrintCoordsMode(true);
    doc->SetChartPrintMode(printMode);
    // The layers stay inside the chart's outline and inside the rectangle
    // the picture was printed into: the window's part of a chart is less
    // than its outline.
    const std::vector<GeoPixPtDef>& vertexes = doc->GetBoundingVertexes();
    if (vertexes.size() >= 3) {
      std::vector<CPoint> points(vertexes.size());
      for (size_t i = 0; i < vertexes.size(); ++i)
        doc->GeoToClient(tagXY{vertexes[i].X, vertexes[i].Y}, &points[i], false);
      dc->IntersectClipPolygon(points.data(), int(points.size()), WINDING);
    }
    dc->IntersectClipRect(*doc->GetPrintBounds());
    result = PrintLayers(view, dc, options);
    doc->SetCalcPrintCoordsMode(false);
  }
  dc->RestoreDC(saved);
  return result;
}

}  // namespace

void CZARNView::SetPrinterSettings(CPrinterSettings* settings) { g_printerSettings = settings; }

CPrinterSettings* CZARNView::GetPrinterSettings() {
  if (g_printerSettings) return g_printerSettings;
  static CPrinterSettings* programFolder = [] {
    auto* settings = new CPrinterSettings();
    settings->SetFolder(folders::ProgramFolder());
    settings->Read();  // missing or unreadable: the system's default printer
    return settings;
  }();
  return programFolder;
}

void SetChartPrintDialog(ChartPrintDialogFunction dialog) {
  PrintDialogOverride() = std::move(dialog);
}

int CZARNView::PrintChart(int mode) {
  CZARNDoc* doc = GetDocument();
  if (!doc || !doc->IsValidChartLoaded()) return 0;
  tagChartPrintOptions* options = m_host.GetPrintOptions();
  if (ShowChartPrintOptionsDlg(options, this) != 1) return 0;

  CPrinterSettings* settings = GetPrinterSettings();
  QPrinter printer(QPrinter::HighResolution);
  if (settings->IsValid()) settings->ApplyTo(&printer);
  printer.setCopyCount(1);
  printer.setFromTo(1, 1);
  if (!RunChartPrintDialog(&printer, this, doc->GetName())) return 0;
  const int copies = std::max(1, printer.copyCount());

  // The printer chosen is kept for the next print; a settings file that
  // cannot be written does not stop this one.
  settings->TakeFrom(&printer);
  const int written = settings->Write();
  if (written == -1)
    MemoryErrorMessage(-1, this);
  else if (written != 1)
    ErrorMessageBox(LoadResString(64153), this, kErrorStyle);

  // The copies are the pages this loop prints.
  printer.setCopyCount(1);
  const QRectF mm = printer.pageRect(QPrinter::Millimeter);
  const int orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  tagChartPageLayout layout;
  if (!ComputeChartPageLayout(printer.width(), printer.height(), mm.width(), mm.height(),
                              orientation, &layout)) {
    ErrorMessageBox(kNoPageSizeText, this, kErrorStyle);
    return kNoPageSize;
  }

  // Paper in day colours whatever the screen's palette: the chart's colour
  // table and the objects' pens for the print, the screen's back after it.
  struct DayColoursOnPaper {
    CZARNDoc* doc;
    CChartViewHost& host;
    const int palette = GetColourPalette();
    std::optional<CDaylightColours> day;
    DayColoursOnPaper(CZARNDoc* d, CChartViewHost& h) : doc(d), host(h) {
      if (palette == 0) return;
      day.emplace();
      doc->SetPaletteMode(PALETTE_DAY);
      host.RecreateChartObjectPens();
    }
    ~DayColoursOnPaper() {
      if (palette == 0) return;
      day.reset();
      doc->SetPaletteMode(enumPaletteMode(palette));
      host.RecreateChartObjectPens();
    }
  } dayColours(doc, m_host);

  int result = 1;
  CPrintJob job(&printer);
  if (!job.StartDoc(doc->GetName())) {
    result = 0;
  } else {
    for (int copy = 0; copy < copies && result == 1; ++copy) {
      if (!job.StartPage()) {
        result = 0;
        break;
      }
      result = PrintPage(this, job.GetDC(), doc, layout, mode, *options);
      if (!job.EndPage()) result = 0;
    }
    if (!job.EndDoc()) result = 0;
  }

  if (result == 1) return 1;
  if (result == -11 || result == -13 || result == -14)
    ErrorMessageBox(LoadResString(64153), this, kErrorStyle);
  else if (result == -1)
    MemoryErrorMessage(-1, this);
  else
    ErrorMessageBox(LoadResString(64315), this, kErrorStyle);
  return result;
}

const CLabelPlacer& LastPrintedChartLabels() { return LastPrintPlacer(); }
