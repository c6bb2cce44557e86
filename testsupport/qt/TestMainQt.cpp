#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testenv::Setup();
  testenv::StartPerTestFolders();
  int rc;
  {
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    qttest::StartModalWatchdog();
    rc = RUN_ALL_TESTS();
  }
  testenv::Teardown();
  return rc;
}
