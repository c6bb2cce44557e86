#pragma once
// Opens a dialog as its modal run does (OnInitDialog, then shown) without
// entering the modal loop, so a test can drive it.
#include "testsupport/qt/QtTestSupport.h"

template <class D>
class Opened : public D {
 public:
  bool Open() {
    if (!this->OnInitDialog()) return false;
    this->show();
    qttest::ProcessEvents();
    return true;
  }
};

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QHeaderView>

#include "controls/ListCtrl.h"

// Every column of the list lies within its viewport (none beyond the right
// edge) and is at least as wide as its heading text.
inline void ExpectColumnsShowWhole(CListCtrl* list, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  const int room = list->viewport()->width();
  const QFontMetrics metrics(list->horizontalHeader()->font());
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    const std::string heading = list->GetColumnHeading(c);
    const int left = list->columnViewportPosition(c);
    const int width = list->GetColumnWidth(c);
    EXPECT_GE(left, 0) << heading;
    EXPECT_LE(left + width, room) << heading << ": column ends at " << left + width
                                  << ", the list shows " << room;
    EXPECT_GE(width, metrics.horizontalAdvance(QString::fromStdString(heading))) << heading;
  }
}
