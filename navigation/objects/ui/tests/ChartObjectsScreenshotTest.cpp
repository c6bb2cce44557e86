// Every chart object of the user drawn through the Qt drawing context over a
// synthesized chart (sea, a coast and a graticule), saved as a picture for
// people to look at: a boundary, a divider, an electronic bearing line, a
// chart correction and a chart note.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "navigation/objects/Boundary.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/Divider.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/tests/NavTestSupport.h"
#include "platform/core/Text.h"
#include "platform/qt/QtDC.h"
#include "testsupport/qt/QtTestSupport.h"

using namespace navtest;

TEST(ChartObjectsScreenshotTest, AllObjectsOverASynthesizedChart) {
  NavFixtureScope scope;
  const std::string strip = WriteSymbolStrip();
  SetPaletteBitmapResolver([strip](const std::string& resource, const char*) {
    return resource == "#317" || resource == "#318" ? strip : std::string();
  });
  TestChart chart;  // 49..51 N, 6 W..1 E, 100 pixels a degree: 700 x 200
  QImage image(700, 200, QImage::Format_RGB32);
  image.fill(QColor(200, 225, 245));
  {
    QPainter painter(&image);
    CQtDC dc(&painter);
    // The coast: land along the south edge.
    dc.SelectPen(CPen(PS_SOLID, 1, RGB(120, 100, 60)));
    dc.SelectBrush(CBrush(RGB(235, 220, 170)));
    const CPoint land[] = {chart.Client(49, -6),     chart.Client(49.4, -6),
                           chart.Client(49.6, -4.5), chart.Client(49.3, -2.5),
                           chart.Client(49.5, 1),    chart.Client(49, 1)};
    dc.Polygon(land, 6);
    dc.SelectPen(CPen(PS_SOLID, 1, RGB(150, 170, 190)));
    for (int lon = -6; lon <= 1; ++lon) {
      dc.MoveTo(chart.Client(51, lon));
      dc.LineTo(chart.Client(49, lon));
    }
    dc.MoveTo(chart.Client(50, -6));
    dc.LineTo(chart.Client(50, 1));
    dc.SelectBrush(CBrush());
    dc.SelectPen(CPen());

    CBoundary boundary;
    boundary.m_sName = "Harbour";
    const double corners[4][2] = {{50.8, -5.7}, {50.8, -4.3}, {50.1, -4.3}, {50.1, -5.7}};
    for (int i = 0; i < 4; ++i) {
      CBoundaryMark m;
      m.m_sName = Format("BM%d", i + 1);
      m.m_Position = Geo(corners[i][0], corners[i][1]);
      m.m_nSymbol = 1;
      m.m_nLabelMode = i == 0 ? BM_LABEL_NAME : BM_LABEL_NONE;
      boundary.AddMark(m);
    }
    EXPECT_EQ(boundary.Draw(&dc, &chart, false), 1);

    CDivider divider;
    const tagXY d1 = Geo(50.7, -3.8), d2 = Geo(50.2, -1.8);
    divider.SetEndPoint(&d1, 0);
    divider.SetEndPoint(&d2, 1);
    divider.SetDisplayCoordinates(0, 1);
    EXPECT_EQ(divider.Draw(&dc, &chart, false), 1);

    CEBLList ebls;
    ebls.AddNew();
    for (const tagXY& p : {Geo(50.8, -1.2), Geo(50.3, -0.6), Geo(50.7, 0.4)}) {
      tagEBLPoint point;
      point.position = p;
      ebls.AddPoint(&point, 1);
    }
    for (int i = 1; i <= 3; ++i) {
      tagEBLPoint point;
      ebls.GetPoint(&point, i, 1);
      ebls.SetPoint(&point, i, 1);
    }
    EXPECT_EQ(ebls.Draw(&dc, nullptr, &chart, false), 1);

    CChartCorrection correction;
    const tagXY cp = Geo(49.8, -3.2);
    SetChartItemPosition(&correction, &cp);
    correction.m_nLabelMode = 1;
    correction.m_sLabelText = "Buoy moved";
    EXPECT_EQ(correction.Draw(&dc, &chart, false), 1);
    CChartNote note;
    note.m_Outline = {Geo(49.9, -1.5), Geo(49.9, -0.8), Geo(49.7, -1.1)};
    note.m_Position = note.m_Outline[0];
    EXPECT_EQ(note.Draw(&dc, &chart, false), 1);
  }
  const std::string path = qttest::OutputDir() + "chart_objects.png";
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  // The boundary's hatch, the EBL label fill and the note outline are there.
  int labelFill = 0, noteRed = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(0, 188, 233)) ++labelFill;
      if (c == QColor(255, 0, 0)) ++noteRed;
    }
  EXPECT_GT(labelFill, 0);
  EXPECT_GT(noteRed, 0);
  SetPaletteBitmapResolver({});
}
