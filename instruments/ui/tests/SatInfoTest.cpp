// The sky plot on screen (pixel probes) and the satellite information
// window fed with a real receiver's sentences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <cfloat>
#include <fstream>
#include <string>

#include "controls/ControlsStrings.h"
#include "instruments/ui/SatInfoDlg.h"
#include "platform/core/Profile.h"
#include "platform/qt/QtDC.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

class SatInfoParentWnd : public QWidget, public CWnd {
 public:
  SatInfoParentWnd() {
    resize(300, 200);
    OnMessage(CSatInfoDlg::CloseMessage(), [this](uintptr_t, intptr_t) {
      ++closes;
      return 0;
    });
  }
  QWidget* GetWidget() const override { return const_cast<SatInfoParentWnd*>(this); }
  int closes = 0;
};

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// True when a pixel of the colour lies within d pixels of (x, y).
bool Near(const QImage& image, int x, int y, const QColor& c, int d = 1) {
  for (int dy = -d; dy <= d; ++dy)
    for (int dx = -d; dx <= d; ++dx)
      if (image.pixelColor(x + dx, y + dy) == c) return true;
  return false;
}

TEST(SatInfoTest, SkyPlotPixelsSitWhereTheSatellitesAre) {
  COruk::SatInfoDef sats[12];
  sats[0] = {7, 90, 0, 40, 0, 1};   // zenith, used
  sats[1] = {12, 0, 90, 30, 0, 0};  // east horizon
  CSatVisibilityGraph graph;
  graph.SetSatInfo(sats);
  graph.SetAzimuthSectorColour(0xff0000);  // blue
  // Label and trail in one colour per kind, so a label drawn over its own
  // position leaves the probed pixel in that colour.
  graph.SetSatelliteTextColour(false, 0xff);
  QImage image(184, 184, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter painter(&image);
    CQtDC dc(&painter);
    graph.Draw(&dc, CRect(0, 0, 184, 184));  // centre (92, 92), R 90
  }
  const QColor green(0, 255, 0), red(255, 0, 0), white(255, 255, 255), blue(0, 0, 255),
      black(0, 0, 0);
  EXPECT_EQ(At(image, 92, 92), green);  // elevation 90 at the centre
  EXPECT_EQ(At(image, 182, 92), red);   // elevation 0, azimuth 90: R to the right
  EXPECT_EQ(At(image, 0, 0), black);    // background fills the rectangle
  // Rings at radius 90, 60 and 30 (probed to the west, away from labels and
  // sectors), nothing between them.
  EXPECT_TRUE(Near(image, 2, 92 + 10, white));
  EXPECT_TRUE(Near(image, 32, 92 + 10, white, 2));
  EXPECT_TRUE(Near(image, 62, 92 + 10, white, 2));
  EXPECT_EQ(At(image, 47, 92 + 10), black);
  // Sector lines every 45 degrees: north-east and south diagonal points.
  EXPECT_TRUE(Near(image, 92 + 21, 92 - 21, blue));
  EXPECT_TRUE(Near(image, 92, 92 + 45, blue));
  EXPECT_FALSE(Near(image, 92 + 40, 92 - 17, blue));  // between two sectors
}

// The first lines of the recorded receiver log up to its first complete
// satellite table.
std::vector<std::string> ReceiverLines() {
  std::ifstream in(std::string(ZARN_SOURCE_DIR "/instruments/tests/data/gpsd-ais-nmea.log"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '$') continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (line.rfind("$GPGSV,3,3", 0) == 0) break;
  }
  return lines;
}

TEST(SatInfoTest, WindowShowsTheReceiversFixAndSatellites) {
  SetRegistryKey("Test Company");
  COruk gps;
  const auto lines = ReceiverLines();
  ASSERT_GT(lines.size(), 4u);
  for (const std::string& l : lines) gps.Decode(l.c_str());
  ASSERT_EQ(gps.GetSatInfo()[0].prn, 3);

  SatInfoParentWnd parent;
  parent.show();
  CSatInfoDlg dlg;
  EXPECT_EQ(dlg.IsCreated(), 0);
  ASSERT_EQ(dlg.Create(&parent, &gps), 1);
  EXPECT_EQ(dlg.IsCreated(), 1);
  EXPECT_FALSE(parent.isEnabled());
  dlg.resize(560, 420);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  dlg.Update(true);

  EXPECT_EQ(FindControl<QLabel>(&dlg, 21411)->text(), "10");
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21410)->text(), "9");
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21414)->text(), "3");
  EXPECT_EQ(FindControl<QProgressBar>(&dlg, 21429)->value(), 23);
  EXPECT_EQ(FindControl<QProgressBar>(&dlg, 21429)->maximum(), 99);
  // Ten satellites: the last two slots are empty.
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21425)->text().toStdString(), controls::NoValueText());
  EXPECT_EQ(FindControl<QProgressBar>(&dlg, 21440)->value(), 0);
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21427)->text(),
            "Data Ok (No Differential)");  // GGA quality 1
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21407)->text(), "3D Position");
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21403)->text(), "Latitude:");
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21400)->text(), "HDOP:");
  EXPECT_FALSE(dlg.SkyPlot()->Picture().isNull());
  qttest::SaveScreenshot(&dlg, "instruments_satellite_information");

  // A receiver that sends GGA but no GSA gives the horizontal dilution only:
  // the others are not there, never 0.0.
  {
    COruk ggaOnly;
    ggaOnly.Decode("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    CSatInfoDlg only;
    ASSERT_EQ(only.Create(&parent, &ggaOnly), 1);
    only.Update(true);
    EXPECT_EQ(FindControl<QLabel>(&only, 21401)->text(), "0.9");
    EXPECT_EQ(FindControl<QLabel>(&only, 21442)->text().toStdString(), controls::NoValueText());
    EXPECT_EQ(FindControl<QLabel>(&only, 21413)->text().toStdString(), controls::NoValueText());
    FindControl<QPushButton>(&only, 1)->click();
    EXPECT_TRUE(qttest::WaitFor([&] { return parent.closes == 1; }, 10000));
    parent.closes = 0;
  }

  // Missing values show the not-available text.
  gps.SetHDOP(DBL_MAX);
  gps.SetWgs84Lat(DBL_MAX);
  dlg.Update(true);
  EXPECT_EQ(FindControl<QLabel>(&dlg, 21401)->text().toStdString(), controls::NoValueText());
  EXPECT_EQ(FindControl<QLabel>(&dlg, 32125)->text().toStdString(), controls::NoValueText());

  // Close posts the message, gives the parent back and can be repeated.
  FindControl<QPushButton>(&dlg, 1)->click();
  EXPECT_EQ(dlg.IsCreated(), 0);
  EXPECT_TRUE(parent.isEnabled());
  EXPECT_TRUE(qttest::WaitFor([&] { return parent.closes == 1; }, 10000));
  ASSERT_EQ(dlg.Create(&parent, &gps), 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &escape);
  EXPECT_EQ(dlg.IsCreated(), 0);
  EXPECT_TRUE(parent.isEnabled());
  EXPECT_TRUE(qttest::WaitFor([&] { return parent.closes == 2; }, 10000));
}

}  // namespace
