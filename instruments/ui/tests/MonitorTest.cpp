// The sentence and AIS monitors: counting, listing, decoded fields and the
// stored placement.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <string>

#include "controls/AsciiListBox.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "platform/core/Profile.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

class ParentWnd : public QWidget, public CWnd {
 public:
  QWidget* GetWidget() const override { return const_cast<ParentWnd*>(this); }
};

std::string Text(const QWidget* w, int id) {
  const QLabel* l = FindControl<QLabel>(w, id);
  return l ? l->text().toStdString() : "<no control>";
}

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryKey("Test Company"); }
};

TEST_F(MonitorTest, SentenceMonitorCountsByTypeAndListsEveryLine) {
  ParentWnd parent;
  COrukMonitor mon(&parent);
  ASSERT_EQ(mon.Create(), 1);
  EXPECT_EQ(mon.GetTitle(), "Oruk Monitor");
  EXPECT_FALSE(mon.isVisible());  // starts hidden
  EXPECT_EQ(Text(&mon, 1101), "0");
  // Hidden, a line is counted but neither listed nor shown; the counts show
  // when the window opens.
  EXPECT_EQ(mon.AddString("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), 1);
  EXPECT_EQ(mon.GetList()->GetCount(), 0);
  EXPECT_EQ(Text(&mon, 1101), "0");
  mon.show();
  EXPECT_EQ(Text(&mon, 1101), "1");
  FindControl<QPushButton>(&mon, 32208)->click();

  EXPECT_EQ(mon.AddString(nullptr), 0);
  EXPECT_EQ(mon.GetList()->GetCount(), 0);
  EXPECT_EQ(mon.AddString("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), 1);
  EXPECT_EQ(Text(&mon, 1101), "1");
  mon.AddString("$GPRMC,213950.00,A,5250.53669,N,00542.34920,E,0.020,,070420,,,A*7D");
  EXPECT_EQ(Text(&mon, 1204), "1");  // position group
  EXPECT_EQ(Text(&mon, 1203), "1");  // course group
  mon.AddString("$GPZDA,195959.00,14,01,2020,00,00*6A");
  mon.AddString("no sentence here");
  mon.AddString("$GP");  // too short to name a sentence
  mon.AddString("junk before $HEHDT,74.20,T*2B");
  EXPECT_EQ(Text(&mon, 1105), "1");
  EXPECT_EQ(mon.GetList()->GetCount(), 6);
  for (int id : {1103, 1108, 1110, 1287, 1206}) EXPECT_EQ(Text(&mon, id), "0") << id;

  // Counts show modulo 1000.
  for (int i = 1; i < 1000; ++i) mon.AddString("$GPGGA,1");
  EXPECT_EQ(mon.GetCount(0), 1000);
  EXPECT_EQ(Text(&mon, 1101), "0");

  // Reset empties the list and the counts; the texts follow at the next
  // sentence of their kind.
  FindControl<QPushButton>(&mon, 32208)->click();
  EXPECT_EQ(mon.GetList()->GetCount(), 0);
  EXPECT_EQ(mon.GetCount(1), 0);
  EXPECT_EQ(Text(&mon, 1204), "1");
  mon.AddString("$GPRMC,x");
  EXPECT_EQ(Text(&mon, 1204), "1");

  // It cannot be tracked smaller than 250 x 250.
  EXPECT_GE(mon.minimumWidth(), 250);
  EXPECT_GE(mon.minimumHeight(), 250);
}

TEST_F(MonitorTest, MonitorsKeepTheirPlacementUnderTheirCaption) {
  ParentWnd parent;
  {
    COrukMonitor mon(&parent);
    mon.Create("Port 3 Monitor");
    mon.Toggle();
    EXPECT_TRUE(mon.isVisible());
    mon.resize(520, 410);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    FindControl<QPushButton>(&mon, 1)->click();  // close: stores, hides
    EXPECT_FALSE(mon.isVisible());
  }
  COrukMonitor again(&parent);
  again.Create("Port 3 Monitor");
  EXPECT_FALSE(again.isVisible());  // restored hidden
  EXPECT_EQ(again.size(), QSize(520, 410));
  again.Toggle();
  EXPECT_TRUE(again.isVisible());
  again.Hide();
  EXPECT_FALSE(again.isVisible());
  // Another caption has its own placement.
  COrukMonitor other(&parent);
  other.Create();
  EXPECT_NE(other.size(), QSize(520, 410));
}

TEST_F(MonitorTest, SentenceMonitorShowsAReceiverLog) {
  ParentWnd parent;
  COrukMonitor mon(&parent);
  mon.Create();
  std::ifstream in(ZARN_SOURCE_DIR "/instruments/tests/data/gpsd-ais-nmea.log");
  std::string line;
  int n = 0;
  mon.show();
  while (std::getline(in, line) && n < 60) {
    if (line.empty() || line[0] == '#') continue;
    mon.AddString(line.c_str());
    ++n;
  }
  EXPECT_EQ(mon.GetList()->GetCount(), n);
  EXPECT_GT(mon.GetCount(0), 0);
  EXPECT_GT(mon.GetCount(4), 0);
  mon.resize(560, 420);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(&mon, "instruments_sentence_monitor");
}

TEST_F(MonitorTest, AisMonitorFillsOwnVesselAndTargetFields) {
  ParentWnd parent;
  CAisMonitor mon(&parent);
  ASSERT_EQ(mon.Create(), 1);
  EXPECT_EQ(mon.GetTitle(), "AIS Monitor");
  CAis ais;
  const char* target = "!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42";
  // Hidden, a line is neither listed nor formatted; shown, the fields give
  // the last vessel heard.
  mon.AddData(target, ais.Decode(target, 1), &ais);
  EXPECT_EQ(mon.GetList()->GetCount(), 0);
  EXPECT_EQ(Text(&mon, 1002), "");
  mon.show();
  EXPECT_EQ(Text(&mon, 1002), "440348000");
  EXPECT_EQ(mon.GetList()->GetCount(), 0);

  mon.AddData(target, ais.Decode(target, 1), &ais);
  EXPECT_EQ(Text(&mon, 1001), "1");
  EXPECT_EQ(Text(&mon, 1002), "440348000");
  EXPECT_EQ(Text(&mon, 1033), "");  // no own-vessel report yet
  EXPECT_NE(Text(&mon, 1007), "");
  EXPECT_TRUE(FindControl<QLabel>(&mon, 1002)->styleSheet().contains("#ffff00"));

  const char* own = "!AIVDO,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*48";
  const unsigned long ownMmsi = ais.Decode(own, 1);
  ASSERT_EQ(ownMmsi, 371798000u);
  mon.AddData(own, ownMmsi, &ais);
  EXPECT_EQ(Text(&mon, 1006), "371798000");
  // The own vessel's status box gives its navigation status.
  CAisTarget* ownTarget = nullptr;
  ASSERT_TRUE(ais.GetOwnVessel(&ownTarget) && ownTarget);
  EXPECT_FALSE(ownTarget->GetNavStatusText().empty());
  EXPECT_EQ(Text(&mon, 1033), ownTarget->GetNavStatusText());
  EXPECT_EQ(Text(&mon, 1001), "1");  // the target count stays
  EXPECT_TRUE(FindControl<QLabel>(&mon, 1006)->styleSheet().contains("#00ffff"));

  // A line that completed nothing is only listed.
  mon.AddData("!AIVDM,2,1,7,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C", 0,
              &ais);
  EXPECT_EQ(mon.GetList()->GetCount(), 3);
  EXPECT_EQ(Text(&mon, 1033), ownTarget->GetNavStatusText());

  // Every value box has a label beside it and room for a twenty-character
  // name or destination, in the own vessel's column as in the target's.
  mon.resize(mon.sizeHint());
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  for (QGroupBox* box : mon.findChildren<QGroupBox*>()) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->rowCount(); ++r) {
      QLayoutItem* value = grid->itemAtPosition(r, 1);
      if (!value || !value->widget()) continue;
      auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget());
      ASSERT_TRUE(label);
      EXPECT_FALSE(label->text().isEmpty()) << box->title().toStdString() << " row " << r;
      EXPECT_GE(value->widget()->width(),
                value->widget()->fontMetrics().horizontalAdvance(QString(20, QChar('M'))))
          << box->title().toStdString() << " row " << r;
    }
  }
  qttest::SaveScreenshot(&mon, "instruments_ais_monitor");
  // The window has a Close button of its own.
  FindControl<QPushButton>(&mon, 2)->click();
  EXPECT_FALSE(mon.isVisible());
}

}  // namespace
