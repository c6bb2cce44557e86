// The context menus of the three database lists: the commands in button
// order (Print only as a button), their captions and grayed entries for the
// selection, and the command chosen runs as its button would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "controls/ListCtrl.h"
#include "dialogs/ui/BoundaryListDlg.h"
#include "dialogs/ui/RteListDlg.h"
#include "dialogs/ui/SortedList.h"
#include "dialogs/ui/WptListDlg.h"
#include "dialogs/ui/tests/DialogTestSupport.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/WaypointList.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// An entry as the menu shows it: its text, and "-" before it when grayed.
using Entries = std::vector<std::string>;

// Right-clicks the list, notes the menu's entries and chooses the one with
// the text choose (an empty text closes the menu).
Entries ChooseFromMenu(CSortedList* list, const std::string& choose) {
  Entries seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll.stop();
    QAction* pick = nullptr;
    for (QAction* a : menu->actions()) {
      const std::string text = a->text().toStdString();
      seen.push_back(a->isEnabled() ? text : "-" + text);
      if (text == choose) pick = a;
    }
    if (!pick) {
      menu->close();
      return;
    }
    menu->setActiveAction(pick);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  poll.start();
  list->List()->rightClicked(0, 0);
  return seen;
}

void SelectOnly(CSortedList* list, const std::vector<int>& rows) {
  ClearAllListItemStates(list->List());
  for (int r : rows) SetListItemSelectedState(list->List(), r, true);
}

}  // namespace

TEST(DatabaseListMenu, WaypointsActivateFromTheMenuAndPrintIsNoEntry) {
  CWaypointList db;
  for (const char* name : {"WP1", "WP2", "WP3"}) {
    CWaypoint w;
    w.m_sName = name;
    w.m_Position = {-0.025, 0.72};  // a waypoint is activated only with a position
    db.Add(&w);
  }
  CVessel vessel;
  vessel.SetActive(1);
  int sort = 1;
  Opened<CWptListDlg> dlg;
  dlg.SetData(&db, nullptr, &vessel, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());

  SelectOnly(dlg.List(), {});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), ""),
            (Entries{"-Properties", "-Activate", "Add", "-Remove", "-Export To GPS"}));
  SelectOnly(dlg.List(), {0, 2});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), ""),
            (Entries{"-Properties", "-Activate", "Add", "Remove", "-Export To GPS"}));

  SelectOnly(dlg.List(), {1});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "Activate"),
            (Entries{"Properties", "Activate", "Add", "Remove", "-Export To GPS"}));
  EXPECT_TRUE(db.GetListItemAt(2)->IsActive());
  EXPECT_EQ(vessel.GetActiveWaypoint(), db.GetListItemAt(2));
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "De-activate"),
            (Entries{"Properties", "De-activate", "Add", "Remove", "-Export To GPS"}));
  EXPECT_FALSE(db.GetListItemAt(2)->IsActive());
  EXPECT_EQ(vessel.GetActiveWaypoint(), nullptr);

  // Man Overboard grays Activate.
  vessel.SetManOverboard(1);
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "")[1], "-Activate");
}

TEST(DatabaseListMenu, RoutesHideFromTheMenuAndActivateNeedsPoints) {
  CRouteList routes;
  for (int points : {2, 0}) {
    CRoute r;
    r.m_sName = points ? "Full" : "Empty";
    for (int i = 0; i < points; ++i) r.AppendWaypoint(CWaypoint());
    r.m_bShown = 1;
    routes.AddRoute(&r);
  }
  CVessel vessel;
  vessel.SetActive(1);
  int sort = 1;
  Opened<CRteListDlg> dlg;
  dlg.SetData(&routes, nullptr, nullptr, &vessel, nullptr, nullptr, nullptr, &sort, nullptr);
  ASSERT_TRUE(dlg.Open());

  SelectOnly(dlg.List(), {1});  // "Empty"
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "Hide"),
            (Entries{"Properties", "Hide", "-Activate", "Add", "Remove", "-Export To GPS"}));
  EXPECT_EQ(routes.GetListItemAt(2)->m_bShown, 0);
  EXPECT_EQ(dlg.List()->List()->GetItemText(1, kRouteDisplayColumn), "No");
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "")[1], "Display");

  SelectOnly(dlg.List(), {0});  // "Full"
  ChooseFromMenu(dlg.List(), "Activate");
  EXPECT_TRUE(routes.GetListItemAt(1)->IsActive());
  EXPECT_EQ(dlg.List()->List()->GetItemText(0, kRouteActiveColumn), "Yes");
  SelectOnly(dlg.List(), {0, 1});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), ""),
            (Entries{"-Properties", "-Display", "-Activate", "Add", "Remove", "-Export To GPS"}));
}

TEST(DatabaseListMenu, BoundariesDisplayFromTheMenu) {
  CBoundaryList list;
  for (const char* name : {"Anchorage", "Shoal"}) {
    CBoundary b;
    b.m_sName = name;
    b.SetDisplay(1);
    list.AddBoundary(b);
  }
  int sort = 1;
  Opened<CBoundaryListDlg> dlg;
  dlg.SetData(&list, &sort);
  ASSERT_TRUE(dlg.Open());

  SelectOnly(dlg.List(), {1});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), "Hide"), (Entries{"Properties", "Hide", "Add", "Remove"}));
  EXPECT_EQ(list.GetBoundary(2)->GetDisplay(), 0);
  EXPECT_EQ(dlg.List()->List()->GetItemText(1, kBoundaryDisplayColumn), "No");
  SelectOnly(dlg.List(), {});
  EXPECT_EQ(ChooseFromMenu(dlg.List(), ""), (Entries{"-Properties", "-Display", "Add", "-Remove"}));
}
