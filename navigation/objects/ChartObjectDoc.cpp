#include "navigation/objects/ChartObjectDoc.h"

int CMapolinChartDoc::GeoToClient(const tagXY& geo, CPoint* client, bool check) {
  if (!m_pChart) return 0;
  return m_pChart->GeoToClient(geo, client, check) == 1 ? 1 : 0;
}

int CMapolinChartDoc::ClientToGeo(const CPoint& client, tagXY* geo, bool check) {
  if (!m_pChart) return 0;
  return m_pChart->ClientToGeo(client, geo, check) == 1 ? 1 : 0;
}

tagXY CMapolinChartDoc::GetGenInfoMarkPos() const {
  if (!m_pChart) return {DBL_MAX, DBL_MAX};
  return m_pChart->GetGenInfoMarkPos();
}

int CMapolinChartDoc::GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) {
  if (!m_pChart) {
    if (lines) *lines = nullptr;
    if (count) *count = 0;
    return 1;
  }
  return m_pChart->GetLines(from, to, lines, count);
}

bool CMapolinChartDoc::GetCalcPrintCoordsMode() const {
  return m_pChart && m_pChart->GetCalcPrintCoordsMode();
}
double CMapolinChartDoc::GetPrintPixelScalingX() const {
  return m_pChart ? m_pChart->GetPrintPixelScalingX() : 1.0;
}
double CMapolinChartDoc::GetPrintPixelScalingY() const {
  return m_pChart ? m_pChart->GetPrintPixelScalingY() : 1.0;
}
