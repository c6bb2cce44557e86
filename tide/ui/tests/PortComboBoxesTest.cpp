// The port selector boxes: items in port order, flags by country, standard
// port marks, filled once, cleared and disabled without ports.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFile>
#include <QHBoxLayout>
#include <QTextStream>
#include <QWidget>

#include "testsupport/qt/QtTestSupport.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"
#include "tide/ui/PortComboBoxes.h"

namespace {

// Fills the port name and port number boxes from an engine loaded with four made-up ports and
// checks their texts, icons and enabled state. The fixture writes the port file and loads the
// engine anew for each test, and the boxes are given a pointer to the engine's port list. Icons
// are compared by their pixels with the image expected for a country or a mark. The last test
// saves pictures and text listings of the boxes and their opened lists.
constexpr int kPortComboBoxesYear = 2010;

// The icon is asked for at the pixmap's own size, and both sides are brought to one format,
// because QImage's comparison also takes size and format into account.
bool SameImage(const QIcon& icon, const QPixmap& pixmap) {
  return icon.pixmap(pixmap.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
         pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The control tree beside a screenshot: every child with object name,
// class, text, value, enabled, visible.
void SaveControlTree(QWidget* root, const std::string& name) {
  QFile file(QString::fromStdString(qttest::OutputDir() + name + ".txt"));
  // A failed ASSERT returns only from this helper, which is why it returns void; the calling test
  // carries on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
  QTextStream out(&file);
  // The search goes through all levels below the root, but the root itself is not listed.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    out << w->objectName() << " " << w->metaObject()->className();
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      out << " text=\"" << box->currentText() << "\" value=" << box->currentIndex() << " items=";
      for (int i = 0; i < box->count(); ++i) out << (i ? "|" : "") << box->itemText(i);
    }
    out << " enabled=" << w->isEnabled() << " visible=" << w->isVisible() << "\n";
  }
}

class PortComboBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four countries cover different flag cases: Svalbard uses another country's flag and
    // Atlantis gets image 0. The number 12A is there for a port number that is not all digits.
    auto a = tidetest::Port("0001", "DOVER");
    a.country = "England";
    auto b = tidetest::Port("12A", "Longyearbyen");
    b.country = "Svalbard";
    auto c = tidetest::Port("0003", "NEWPORT");
    c.country = "USA";
    auto d = tidetest::Port("0004", "Nowhere");
    d.country = "Atlantis";
    tidetest::Write("Ports", kPortComboBoxesYear, tidetest::Ports({a, b, c, d}));
    engine = std::make_unique<CTideEngine>();
    engine->SetYear(kPortComboBoxesYear);
    // A failure here keeps the test body from running, so the tests can index four items freely.
    ASSERT_EQ(engine->GetPortCount(), 4);
  }
  std::unique_ptr<CTideEngine> engine;
};

}  // namespace

TEST_F(PortComboBoxesTest, NameBoxShowsNamesWithFlags) {
  CPortNameComboBoxEx box(nullptr, 1201);
  box.SetPorts(&engine->GetPorts());
  ASSERT_EQ(box.count(), 4);
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(box.itemText(1).toStdString(), "Longyearbyen");
  CCountryImageList flags;
  EXPECT_TRUE(SameImage(box.itemIcon(0), flags.GetImage(2)));   // England
  EXPECT_TRUE(SameImage(box.itemIcon(1), flags.GetImage(12)));  // Svalbard flies Norway's
  EXPECT_TRUE(SameImage(box.itemIcon(2), flags.GetImage(43)));
  EXPECT_TRUE(SameImage(box.itemIcon(3), flags.GetImage(0)));
  // Guards the comparison itself: if SameImage accepted everything, this line would fail.
  EXPECT_FALSE(SameImage(box.itemIcon(3), flags.GetImage(12)));
}

TEST_F(PortComboBoxesTest, NumberBoxMarksStandardPorts) {
  CPortNumberComboBoxEx box(nullptr, 1202);
  box.SetPorts(&engine->GetPorts());
  ASSERT_EQ(box.count(), 4);
  EXPECT_EQ(box.itemText(1).toStdString(), "12A");
  // The mark is both the item's data and the index of its icon. Ports 0001 and 0003 have mark 1,
  // 12A and 0004 have 0, so four digits alone do not earn the mark.
  const int marks[] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.itemData(i).toInt(), marks[i]) << i;
    EXPECT_TRUE(SameImage(box.itemIcon(i), box.GetMarks().GetImage(marks[i]))) << i;
  }
  EXPECT_FALSE(SameImage(box.itemIcon(0), box.GetMarks().GetImage(0)));
}

TEST_F(PortComboBoxesTest, FilledOnceAndClearedWithoutPorts) {
  CPortNameComboBoxEx names;
  CPortNumberComboBoxEx numbers;
  // Copies the first two pointers, not the ports, giving a list whose length tells it apart from
  // the full one.
  std::vector<CTidalPort*> fewer(engine->GetPorts().begin(), engine->GetPorts().begin() + 2);
  names.SetPorts(&engine->GetPorts());
  numbers.SetPorts(&engine->GetPorts());
  names.SetPorts(&fewer);
  numbers.SetPorts(&fewer);
  EXPECT_EQ(names.count(), 4);  // the first list stays
  EXPECT_EQ(numbers.count(), 4);
  // A null list is what empties a box and lets it be filled again: the name box goes from 4 items
  // to 0, then takes the 2 it refused before.
  names.SetPorts(nullptr);
  numbers.SetPorts(nullptr);
  EXPECT_EQ(names.count(), 0);
  EXPECT_FALSE(names.isEnabled());
  EXPECT_EQ(numbers.count(), 0);
  EXPECT_FALSE(numbers.isEnabled());
  names.SetPorts(&fewer);
  EXPECT_EQ(names.count(), 2);
  EXPECT_TRUE(names.isEnabled());
}

TEST_F(PortComboBoxesTest, Screenshots) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* names = new CPortNameComboBoxEx(&window, 1201);
  auto* numbers = new CPortNumberComboBoxEx(&window, 1202);
  layout->addWidget(names);
  layout->addWidget(numbers);
  names->SetPorts(&engine->GetPorts());
  numbers->SetPorts(&engine->GetPorts());
  names->setCurrentIndex(1);
  window.resize(360, 48);
  window.show();
  // Showing and layout work through events, so these are delivered before the picture is taken.
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_FALSE(qttest::SaveScreenshot(&window, "tide_port_boxes").empty());
  SaveControlTree(&window, "tide_port_boxes");
  // The casts give both pointers one type, which the braced list needs.
  for (QComboBox* box : {static_cast<QComboBox*>(names), static_cast<QComboBox*>(numbers)}) {
    // The list must be open while its view is captured, and it is closed again before the next box
    // opens its own.
    box->showPopup();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const std::string name = box == names ? "tide_port_name_list" : "tide_port_number_list";
    EXPECT_FALSE(qttest::SaveScreenshot(box->view(), name).empty());
    SaveControlTree(box->view(), name);
    box->hidePopup();
  }
}
