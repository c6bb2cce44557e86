// Chart files through the chart loader, then the georeferencing conversions.
#include <tiffio.h>

#include "chartframework/MapolinChart.h"
#include "fuzz/FuzzSupport.h"

// Swallows libtiff's errors and warnings, which malformed input would otherwise print on run after
// run.
static void Quiet(const char*, const char*, va_list) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  std::string path = fuzzsupport::WriteScratch(data, size, ".GTX");
  CMapolinChart chart;
  if (chart.LoadChart(path) == 1) {
    chart.GetTopLeft();
    chart.GetBottomRight();
    tagXY geo{};
    // The way back is tried only with a position the first conversion reported as good by
    // returning 1.
    if (chart.ChartToGeo(CPoint(10, 10), &geo, false) == 1) {
      CPoint client;
      chart.GeoToClient(geo, &client, false);
    }
  }
  return 0;
}
