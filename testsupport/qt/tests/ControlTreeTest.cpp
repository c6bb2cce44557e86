#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "testsupport/qt/QtTestSupport.h"

namespace {

// A dialog with one control of each kind the dump describes.
struct Sample {
  QDialog dlg;
  Sample() {
    dlg.setWindowTitle("Sample \"one\"");
    auto* layout = new QVBoxLayout(&dlg);
    auto* edit = new QLineEdit("a\\b\nc", &dlg);
    edit->setObjectName("1001");
    layout->addWidget(edit);
    auto* box = new QGroupBox("Options", &dlg);
    box->setObjectName("1002");
    auto* inner = new QVBoxLayout(box);
    auto* check = new QCheckBox("Track up", box);
    check->setObjectName("1003");
    check->setChecked(true);
    check->setEnabled(false);
    inner->addWidget(check);
    auto* spin = new QSpinBox(box);
    spin->setObjectName("1004");
    spin->setRange(0, 99);
    spin->setValue(42);
    inner->addWidget(spin);
    layout->addWidget(box);
    auto* combo = new QComboBox(&dlg);
    combo->setObjectName("1005");
    combo->addItems({"North up", "Course up"});
    combo->setCurrentIndex(1);
    layout->addWidget(combo);
    auto* hidden = new QLabel("Hidden", &dlg);
    hidden->setObjectName("1006");
    hidden->hide();
    layout->addWidget(hidden);
    auto* ok = new QPushButton("OK", &dlg);
    ok->setObjectName("1");
    layout->addWidget(ok);
  }
};

TEST(ControlTree, DumpListsEveryControlWithItsState) {
  Sample s;
  const std::string dump = qttest::DumpControlTree(&s.dlg);
  // Line by line: the dialog, then its controls one level in, the group's
  // children two levels in; Qt's helper widgets do not appear.
  const char* expected[] = {
      "- QDialog text=\"Sample \\\"one\\\"\" value=- enabled=1 checked=- visible=0\n",
      "  1001 QLineEdit text=\"a\\\\b\\nc\" value=- enabled=1 checked=- visible=1\n",
      "  1002 QGroupBox text=\"Options\" value=- enabled=1 checked=- visible=1\n",
      "    1003 QCheckBox text=\"Track up\" value=- enabled=0 checked=1 visible=1\n",
      "    1004 QSpinBox text=\"42\" value=42 enabled=1 checked=- visible=1\n",
      "  1005 QComboBox text=\"Course up\" value=1 enabled=1 checked=- visible=1\n",
      "  1006 QLabel text=\"Hidden\" value=- enabled=1 checked=- visible=0\n",
      "  1 QPushButton text=\"OK\" value=- enabled=1 checked=- visible=1\n",
  };
  size_t at = 0;
  for (const char* line : expected) {
    size_t found = dump.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in:\n" << dump;
    at = found + std::string(line).size();
  }
  EXPECT_EQ(dump.find("qt_"), std::string::npos) << dump;
  EXPECT_EQ(dump.rfind("- QDialog", 0), 0u) << "the dialog comes first:\n" << dump;
}

TEST(ControlTree, ScreenshotSavesTheDumpBesideThePicture) {
  Sample s;
  s.dlg.show();
  const std::string png = qttest::SaveScreenshot(&s.dlg, "control_tree_sample");
  ASSERT_FALSE(png.empty());
  const std::string txt = png.substr(0, png.size() - 4) + ".txt";
  QFile file(QString::fromStdString(txt));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << txt;
  EXPECT_EQ(file.readAll().toStdString(), qttest::DumpControlTree(&s.dlg));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(png)));
  EXPECT_TRUE(qttest::SaveScreenshot(nullptr, "none").empty());
}

}  // namespace
