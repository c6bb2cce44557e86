#pragma once
// What the navigation objects need of the chart they are drawn on: the
// conversion of a position to a window point (printer pixels while the chart
// computes print coordinates), the split of a line into the pieces that lie
// on the chart, and the print scaling. The chart document of the chart
// windows hands its chart over through CMapolinChartDoc; tests use a chart of
// their own.
#include <cfloat>

#include "chartframework/MapolinChart.h"  // tagLine
#include "foundation/Geometry.h"          // tagXY
#include "platform/core/DC.h"

class CChartObjectDoc {
 public:
  virtual ~CChartObjectDoc() = default;
  // 1 converted, 0 not (with check: also when the position lies off the chart).
  virtual int GeoToClient(const tagXY& geo, CPoint* client, bool check) = 0;
  // 1 converted, 0 not. A chart that cannot convert back gives 0.
  virtual int ClientToGeo(const CPoint& client, tagXY* geo, bool check) {
    (void)client;
    (void)geo;
    (void)check;
    return 0;
  }
  // Pieces of the line from -> to on the chart; *lines (null when none) is
  // freed by the caller with ::operator delete. 1, or -1 when memory ran out.
  // The chart's general-information mark (DBL_MAX, DBL_MAX when it has none).
  virtual tagXY GetGenInfoMarkPos() const { return {DBL_MAX, DBL_MAX}; }
  virtual int GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) = 0;
  virtual bool GetCalcPrintCoordsMode() const = 0;
  virtual double GetPrintPixelScalingX() const = 0;
  virtual double GetPrintPixelScalingY() const = 0;
};

// The chart object of a chart window as seen by the navigation objects.
class CMapolinChartDoc : public CChartObjectDoc {
 public:
  explicit CMapolinChartDoc(CMapolinChart* chart) : m_pChart(chart) {}
  int GeoToClient(const tagXY& geo, CPoint* client, bool check) override;
  int ClientToGeo(const CPoint& client, tagXY* geo, bool check) override;
  tagXY GetGenInfoMarkPos() const override;
  int GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) override;
  bool GetCalcPrintCoordsMode() const override;
  double GetPrintPixelScalingX() const override;
  double GetPrintPixelScalingY() const override;

 private:
  CMapolinChart* m_pChart;
};
