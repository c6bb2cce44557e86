// The chart view in its frame: scroll bars, zoom commands, dragging, the
// rubber band, arrow keys, auto-pan and the cursor read-out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <cfloat>

#include "chartframework/ui/MapolinResources.h"
#include "chartframework/ui/tests/ChartUiSupport.h"
#include "controls/MyMessageBox.h"
#include "foundation/AngleFormat.h"
#include "foundation/PositionText.h"

using namespace chartui;

namespace {

constexpr int kChartW = 2000;
constexpr int kChartH = 1500;

}  // namespace

TEST(MapolinView, ScrollLineMovesOneChartPixelAndPageThreeQuartersOfTheWindow) {
  ChartWindow win;
  ASSERT_NE(win.view, nullptr);
  win.Load(kChartW, kChartH, {1000, 700});
  const int W = win.view->width(), H = win.view->height();
  ASSERT_GT(W, 200);
  ASSERT_EQ(win.Centre(), CPoint(1000, 700));
  QScrollBar* hbar = win.view->GetScrollBarCtrl(SB_HORZ);
  QScrollBar* vbar = win.view->GetScrollBarCtrl(SB_VERT);
  ASSERT_TRUE(hbar && vbar);
  EXPECT_TRUE(hbar->isVisible());
  EXPECT_TRUE(vbar->isVisible());
  EXPECT_TRUE(win.child->GetScrollBar(8)->isVisible());
  EXPECT_EQ(hbar->value(), 1000 - W / 2);
  EXPECT_EQ(vbar->value(), 700 - H / 2);

  win.view->OnHScroll(SB_LINERIGHT, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(1001, 700));
  win.view->OnVScroll(SB_LINEUP, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(1001, 699));
  EXPECT_EQ(win.view->GetPageSize(false), W * 3 / 4);
  win.view->OnHScroll(SB_PAGELEFT, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(1001 - W * 3 / 4, 699));
  win.view->OnVScroll(SB_PAGEDOWN, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(1001 - W * 3 / 4, 699 + H * 3 / 4));
  // The ends of the bar.
  win.view->OnHScroll(SB_LEFT, 0);
  win.Settle();
  EXPECT_EQ(win.Centre().x, W / 2);
  EXPECT_EQ(hbar->value(), 0);

  // Ten times magnified: a line is one chart pixel, ten window pixels.
  win.doc->Zoom(ZOOM_LEVEL_0);
  win.CentreOn({10000, 7000});
  ASSERT_EQ(win.Centre(), CPoint(10000, 7000));
  win.view->OnHScroll(SB_LINERIGHT, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(10010, 7000));
  EXPECT_EQ(win.view->GetPageSize(false), (W / 10) * 3 / 4);
  win.view->OnHScroll(SB_PAGERIGHT, 0);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(10010 + 10 * ((W / 10) * 3 / 4), 7000));

  // The user's own scroll bar clicks arrive as the same requests.
  int before = win.Centre().y;
  vbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  win.Settle();
  EXPECT_EQ(win.Centre().y, before + 10);
}

TEST(MapolinView, ScrollBarsHideWhenTheChartFits) {
  ChartWindow win;
  win.Load(300, 200, {150, 100});
  EXPECT_FALSE(win.view->GetScrollBarCtrl(SB_HORZ)->isVisible());
  EXPECT_FALSE(win.view->GetScrollBarCtrl(SB_VERT)->isVisible());
  EXPECT_FALSE(win.child->GetScrollBar(8)->isVisible());
  // Magnified the chart no longer fits.
  ASSERT_TRUE(qttest::SendCommand(win.main.get(), ID_GTIFF_CHART_ZOOM_IN));
  ASSERT_TRUE(qttest::SendCommand(win.main.get(), ID_GTIFF_CHART_ZOOM_IN));
  EXPECT_TRUE(win.view->GetScrollBarCtrl(SB_HORZ)->isVisible());
}

TEST(MapolinView, ZoomCommandsEnabledByLevel) {
  ChartWindow win;
  CMDIFrameWnd* main = win.main.get();
  const uint32_t ids[] = {ID_GTIFF_CHART_PROPERTIES, ID_TOOLS_FIND_POSITION,
                          ID_GTIFF_CHART_ZOOM_1TO1, ID_GTIFF_CHART_ZOOM_IN,
                          ID_GTIFF_CHART_ZOOM_OUT};
  auto states = [&] {
    std::vector<bool> out;
    for (uint32_t id : ids) out.push_back(qttest::QueryCommand(main, id).m_enabled);
    return out;
  };
  // Without a chart nothing is enabled.
  EXPECT_EQ(states(), std::vector<bool>({false, false, false, false, false}));
  win.Load(kChartW, kChartH, {1000, 700});
  struct Case {
    int level;
    std::vector<bool> enabled;  // properties, find, 1:1, in, out
  } cases[] = {
      {9, {true, true, false, true, true}},
      {0, {true, true, true, false, true}},
      {18, {true, true, true, true, false}},
      {5, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    win.doc->Zoom(enumZoomLevel(c.level));
    EXPECT_EQ(states(), c.enabled) << "level " << c.level;
  }
  // The commands step the level; a disabled one is refused.
  win.doc->Zoom(ZOOM_LEVEL_9);
  EXPECT_TRUE(qttest::SendCommand(main, ID_GTIFF_CHART_ZOOM_IN));
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_8);
  EXPECT_TRUE(qttest::SendCommand(main, ID_GTIFF_CHART_ZOOM_1TO1));
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_9);
  EXPECT_FALSE(qttest::SendCommand(main, ID_GTIFF_CHART_ZOOM_1TO1));
  EXPECT_TRUE(qttest::SendCommand(main, ID_GTIFF_CHART_ZOOM_OUT));
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_10);
  win.doc->Zoom(ZOOM_LEVEL_18);
  EXPECT_FALSE(qttest::SendCommand(main, ID_GTIFF_CHART_ZOOM_OUT));
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_18);
  // The tool bar buttons follow the same states.
  win.main->UpdateCommandUI();
  QAction* out = win.child->GetMapolinToolBar()->GetButtonAction(ID_GTIFF_CHART_ZOOM_OUT);
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(out->isEnabled());
}

TEST(MapolinView, DragPansByTheMouseDelta) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  const CPoint start = win.Centre();
  win.Mouse(QEvent::MouseButtonPress, {300, 200});
  EXPECT_EQ(win.view->GetLMBMode(), LMB_DRAGGING);
  EXPECT_EQ(win.view->GetCursorMode(), CURSOR_DRAG);
  win.Mouse(QEvent::MouseMove, {290, 195});
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(start.x + 10, start.y + 5));
  // Each move is measured from where the drag started.
  win.Mouse(QEvent::MouseMove, {270, 180});
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(start.x + 30, start.y + 20));
  win.Mouse(QEvent::MouseButtonRelease, {270, 180});
  win.Settle();
  EXPECT_EQ(win.view->GetLMBMode(), LMB_PAN);
  EXPECT_EQ(win.view->GetCursorMode(), CURSOR_NORMAL);
  EXPECT_EQ(win.Centre(), CPoint(start.x + 30, start.y + 20));
  EXPECT_EQ(win.view->GetScrollBarCtrl(SB_HORZ)->value(), start.x + 30 - win.view->width() / 2);
  EXPECT_EQ(win.view->GetScrollBarCtrl(SB_VERT)->value(), start.y + 20 - win.view->height() / 2);
  // Moving without the button pans nothing.
  win.Mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(start.x + 30, start.y + 20));
}

TEST(MapolinView, RubberBandZoomsToTheRectangle) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  const int W = win.view->width(), H = win.view->height();
  auto band = [&](CPoint from, CPoint to) {
    win.view->SetLMBMode(LMB_ZOOM_RECT);
    win.Mouse(QEvent::MouseButtonPress, from);
    EXPECT_TRUE(win.view->IsTrackingRectangle());
    EXPECT_EQ(win.view->GetCursorMode(), CURSOR_ZOOM_RECT);
    win.Mouse(QEvent::MouseMove, to);
    win.Mouse(QEvent::MouseButtonRelease, to);
    win.Settle();
    EXPECT_FALSE(win.view->IsTrackingRectangle());
    EXPECT_EQ(win.view->GetLMBMode(), LMB_PAN);
    EXPECT_EQ(win.view->GetCursorMode(), CURSOR_NORMAL);
  };
  // Too small in one direction: nothing but the mode reset.
  band({100, 100}, {110, 200});
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_9);
  EXPECT_EQ(win.Centre(), CPoint(1000, 700));

  // A third of the window (dragged from bottom right to top left): three
  // times, level 7, centred on the rectangle's centre.
  const CPoint a(W / 2 + W / 6, H / 2 + H / 6), b(a.x - W / 3, a.y - H / 3);
  CPoint underCentre;
  win.doc->ClientToChartPixel(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2), &underCentre, false);
  band(a, b);
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_7);
  CPoint now;
  win.doc->ClientToChartPixel(CPoint(W / 2, H / 2), &now, false);
  EXPECT_NEAR(now.x, underCentre.x, 1);
  EXPECT_NEAR(now.y, underCentre.y, 1);

  // Level 8 and half the window: level 7.
  win.doc->Zoom(ZOOM_LEVEL_8);
  win.Settle();
  band({W / 4, H / 4}, {W / 4 + W / 2, H / 4 + H / 2});
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_7);
  // Already beyond four times: back to level 6.
  win.doc->Zoom(ZOOM_LEVEL_3);
  win.Settle();
  band({W / 4, H / 4}, {W / 4 + W / 2, H / 4 + H / 2});
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_6);
  // The rectangle stays inside the window: dragged far outside, it is the
  // 40 x 40 corner that is zoomed to.
  win.doc->Zoom(ZOOM_LEVEL_9);
  win.CentreOn({1000, 700});
  win.doc->ClientToChartPixel(CPoint(W - 20, H - 20), &underCentre, false);
  band({W - 40, H - 40}, {W + 500, H + 500});
  EXPECT_EQ(win.doc->GetZoomLevel(), ZOOM_LEVEL_6);
  win.doc->ClientToChartPixel(CPoint(W / 2, H / 2), &now, false);
  EXPECT_NEAR(now.x, underCentre.x, 1);
  EXPECT_NEAR(now.y, underCentre.y, 1);
}

TEST(MapolinView, ArrowKeysPanAndReleaseStops) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  win.view->setFocus();
  win.Key(QEvent::KeyPress, Qt::Key_Up);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_UP);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(1000, 668));
  win.Key(QEvent::KeyPress, Qt::Key_Left);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_UP_LEFT);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(968, 636));
  // The held key repeats the step.
  win.Key(QEvent::KeyRelease, Qt::Key_Left, true);
  win.Key(QEvent::KeyPress, Qt::Key_Left, true);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(936, 604));
  // Releasing one of them stops panning until a key is pressed again.
  win.Key(QEvent::KeyRelease, Qt::Key_Left);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_NONE);
  win.Key(QEvent::KeyPress, Qt::Key_Shift);
  win.Settle();
  EXPECT_EQ(win.Centre(), CPoint(936, 604));
  win.Key(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_UP_RIGHT);
  win.Key(QEvent::KeyRelease, Qt::Key_Up);
  win.Key(QEvent::KeyPress, Qt::Key_Down);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_DOWN_RIGHT);
  win.Settle();
  EXPECT_EQ(win.view->GetScrollBarCtrl(SB_HORZ)->value(), win.Centre().x - win.view->width() / 2);
}

// A symbol whose character code is an arrow's virtual code ('%' and '&' are
// VK_LEFT's and VK_UP's) neither pans nor ends a pan.
TEST(MapolinView, SymbolKeysAreNotTakenForArrows) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  win.view->setFocus();
  win.Key(QEvent::KeyPress, Qt::Key_Percent);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_NONE);
  win.Key(QEvent::KeyRelease, Qt::Key_Percent);
  win.Key(QEvent::KeyPress, Qt::Key_Up);
  win.Key(QEvent::KeyPress, Qt::Key_Percent);
  win.Key(QEvent::KeyRelease, Qt::Key_Ampersand);
  EXPECT_EQ(win.view->GetKeyPanDirection(), CHART_PAN_UP);
  win.Key(QEvent::KeyRelease, Qt::Key_Up);
}

TEST(MapolinView, AutoPanNearTheEdges) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  const int W = win.view->width(), H = win.view->height();
  // The margin follows the window height (of the size before the last).
  EXPECT_GE(win.view->GetAutoPanMargin(), 20);
  EXPECT_LE(win.view->GetAutoPanMargin(), std::max(20, H / 20 + 5));
  // The top-left corner region pans left: the horizontal edges win.
  CPoint corner(5, 5);
  EXPECT_TRUE(win.view->AutoPan(&corner));
  EXPECT_EQ(win.view->GetAutoPanDirection(), CHART_PAN_LEFT);
  EXPECT_TRUE(win.view->IsTimerRunning(CMapolinView::kAutoPanTimer));
  EXPECT_TRUE(qttest::WaitFor(
      [&] {
        win.Settle();
        return win.Centre().x <= 1000 - 64;
      },
      10000));
  EXPECT_EQ(win.Centre().y, 700);
  // Back inside: the timer stops.
  CPoint middle(W / 2, H / 2);
  EXPECT_FALSE(win.view->AutoPan(&middle));
  EXPECT_EQ(win.view->GetAutoPanDirection(), CHART_PAN_NONE);
  EXPECT_FALSE(win.view->IsTimerRunning(CMapolinView::kAutoPanTimer));
  CPoint bottom(W / 2, H - 3);
  EXPECT_TRUE(win.view->AutoPan(&bottom));
  EXPECT_EQ(win.view->GetAutoPanDirection(), CHART_PAN_DOWN);
  EXPECT_FALSE(win.view->AutoPan(&middle));
  // At the chart's left edge it cannot move further left.
  win.CentreOn({0, 700});
  CPoint left(3, H / 2);
  EXPECT_FALSE(win.view->AutoPan(&left));
  EXPECT_FALSE(win.view->IsTimerRunning(CMapolinView::kAutoPanTimer));
  CPoint outside(-5, H / 2);
  EXPECT_FALSE(win.view->AutoPan(&outside));
}

TEST(MapolinView, StatusBarShowsThePositionUnderTheCursor) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  CMapolinStatusBar* bar = win.child->GetMapolinStatusBar();
  ASSERT_TRUE(bar->IsCreated());
  ASSERT_EQ(win.view->GetStatusBar(), bar);
  const int W = win.view->width(), H = win.view->height();
  for (CPoint p : {CPoint(37, 21), CPoint(W - 1, H - 1), CPoint(W / 2, H / 2)}) {
    win.Mouse(QEvent::MouseMove, p, Qt::NoButton);
    // Window pixel p shows chart pixel centre - half window + p at 1:1.
    tagXY g = charttest::MercatorGeoOfPixel(1000 - W / 2 + p.x, 700 - H / 2 + p.y);
    // Minutes to three decimals, as every position on screen.
    EXPECT_EQ(bar->GetPaneText(1), FormatPositionAngle(g.y, ANGLE_LATITUDE_DM))
        << p.x << "," << p.y;
    EXPECT_EQ(bar->GetPaneText(2), FormatPositionAngle(g.x, ANGLE_LONGITUDE_DM))
        << p.x << "," << p.y;
    EXPECT_EQ(bar->GetPaneText(1), FormatAngleEx(g.y, ANGLE_LATITUDE_DM, 3));
  }
  EXPECT_FALSE(bar->GetPaneText(1).empty());
  EXPECT_TRUE(bar->GetRenderingStatus());
  win.Settle();
  EXPECT_FALSE(bar->GetRenderingStatus());
  // Exactly (0, 0) and missing values empty the panes.
  tagXY zero{0, 0};
  bar->UpdateCursorCoords(&zero);
  EXPECT_EQ(bar->GetPaneText(1), "");
  EXPECT_EQ(bar->GetPaneText(2), "");
  tagXY none{DBL_MAX, DBL_MAX};
  bar->UpdateCursorCoords(&none);
  EXPECT_EQ(bar->GetPaneText(1), "");
  // A second Create does nothing more.
  EXPECT_EQ(bar->Create(win.child), 1);
  EXPECT_EQ(bar->GetCount(), 4);
}

TEST(MapolinView, CentreOnPositionAndActivation) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  tagXY target = charttest::MercatorGeoOfPixel(500, 400);
  win.view->CentreOnPosition(&target);
  win.Settle();
  EXPECT_NEAR(win.Centre().x, 500, 1);
  EXPECT_NEAR(win.Centre().y, 400, 1);
  // Deactivation in favour of another view resets the left-button mode.
  win.view->SetLMBMode(LMB_ZOOM_RECT);
  CPoint corner(2, 2);
  win.view->AutoPan(&corner);
  win.view->OnActivateView(false, nullptr, win.view);
  EXPECT_EQ(win.view->GetLMBMode(), LMB_PAN);
  EXPECT_EQ(win.view->GetAutoPanDirection(), CHART_PAN_NONE);
  EXPECT_FALSE(win.view->IsTimerRunning(CMapolinView::kAutoPanTimer));
}

// Find Position with a position off the chart says so and leaves the chart
// where it was; a position on it is centred.
TEST(MapolinView, FindPositionOffTheChartIsRefused) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  for (CPoint pixel :
       {CPoint(-300, 700), CPoint(1000, kChartH + 50), CPoint(kChartW + 4000, -900)}) {
    SCOPED_TRACE(testing::Message() << pixel.x << "," << pixel.y);
    std::string text;
    qttest::OnNextModal([&text](QWidget* w) {
      if (auto* box = qobject_cast<CMyMessageBox*>(w))
        text = FromQString(box->GetTextLabel()->text());
      w->close();
    });
    tagXY off = charttest::MercatorGeoOfPixel(pixel.x, pixel.y);
    win.view->CentreOnPosition(&off);
    win.Settle();
    EXPECT_EQ(text, "The position is not on the chart.");
    EXPECT_EQ(win.Centre(), CPoint(1000, 700));
  }
  tagXY on = charttest::MercatorGeoOfPixel(1900, 100);
  win.view->CentreOnPosition(&on);
  win.Settle();
  CPoint desired;
  win.doc->GetDesiredCentre(&desired);
  EXPECT_NEAR(desired.x, 1900, 1);
  EXPECT_NEAR(desired.y, 100, 1);

  // A chart without an outline: off its image is off the chart.
  chartwriter::ChartSpec spec = charttest::MercatorChart(kChartW, kChartH);
  std::erase_if(spec.keys, [](const chartwriter::Key& k) {
    return k.id == ChartBoundaryGeoKey || k.id == ChartBoundaryCountGeoKey;
  });
  std::string path = testenv::MakeDir("bare") + "BARE.tif";
  ASSERT_TRUE(chartwriter::WriteChart(path, spec));
  ASSERT_EQ(win.view->LoadChart(path), 1);
  // Its outline is its image's edges.
  const std::vector<GeoPixPtDef>& outline = win.doc->GetBoundingVertexes();
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(CPoint(outline[2].x, outline[2].y), CPoint(kChartW, kChartH));
  win.CentreOn({1000, 700});
  std::string text;
  qttest::OnNextModal([&text](QWidget* w) {
    if (auto* box = qobject_cast<CMyMessageBox*>(w))
      text = FromQString(box->GetTextLabel()->text());
    w->close();
  });
  tagXY off = charttest::MercatorGeoOfPixel(kChartW + 10, 700);
  win.view->CentreOnPosition(&off);
  win.Settle();
  EXPECT_EQ(text, "The position is not on the chart.");
  EXPECT_EQ(win.Centre(), CPoint(1000, 700));
  tagXY inside = charttest::MercatorGeoOfPixel(kChartW - 10, 700);
  win.view->CentreOnPosition(&inside);
  win.doc->GetDesiredCentre(&desired);
  EXPECT_NEAR(desired.x, kChartW - 10, 1);
}

// The tool bar's two resources: the 21 x 20 buttons Create loads and the
// same buttons at 32 x 32, each with a picture drawn at its size.
TEST(MapolinToolBar, LoadsTheLargeButtons) {
  ChartWindow win;
  CMapolinToolBar* bar = win.child->GetMapolinToolBar();
  ASSERT_TRUE(bar->IsCreated());
  EXPECT_EQ(bar->GetResource(), IDR_MAPOLIN_TOOLBAR);
  EXPECT_EQ(bar->iconSize(), QSize(21, 20));
  ASSERT_EQ(bar->LoadToolBar(IDR_MAPOLIN_TOOLBAR_LARGE), 1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(bar->iconSize(), QSize(32, 32));
  // The buttons are laid out again through layout requests, each of which
  // may post the next (button, tool bar, window, tool bar again): the
  // events posted so far can all be delivered before the last of them is.
  // Wait until the buttons have their size (the time only guards a hang).
  const auto allLaidOut = [bar] {
    for (uint32_t id : CMapolinToolBar::Buttons()) {
      QAction* a = id == 0 ? nullptr : bar->GetButtonAction(id);
      QWidget* button = a ? bar->widgetForAction(a) : nullptr;
      if (button && button->height() < 32) return false;
    }
    return true;
  };
  qttest::WaitFor(allLaidOut, 10000);
  for (uint32_t id : CMapolinToolBar::Buttons()) {
    if (id == 0) continue;
    SCOPED_TRACE(id);
    QAction* a = bar->GetButtonAction(id);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->icon().availableSizes().contains(QSize(32, 32)));
    QWidget* button = bar->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    EXPECT_GE(button->height(), 32);
  }
  qttest::SaveScreenshot(win.main.get(), "chart_toolbar_large");
  // Another resource changes nothing; the small buttons come back.
  EXPECT_EQ(bar->LoadToolBar(12345), 0);
  EXPECT_EQ(bar->iconSize(), QSize(32, 32));
  ASSERT_EQ(bar->LoadToolBar(IDR_MAPOLIN_TOOLBAR), 1);
  EXPECT_EQ(bar->iconSize(), QSize(21, 20));
}

// The chart's picture is kept from one paint to the next and made again in
// the room of the one before when the part shown moves: after each pan (by a
// pixel, further, to the chart's corners and back) the window draws what a
// window that keeps nothing yet draws there.
TEST(MapolinView, AChartPictureMadeAgainAfterEachPanDrawsAsAFreshWindow) {
  ChartWindow win;
  win.Load(kChartW, kChartH, {1000, 700});
  const auto paint = [](ChartWindow& w) {
    return w.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const CPoint centres[] = {{1037, 711}, {1100, 650},  {1101, 650},
                            {60, 40},    {1990, 1490}, {1000, 700}};
  for (const CPoint& c : centres) {
    SCOPED_TRACE(testing::Message() << "centre " << c.x << "," << c.y);
    const int builds = win.view->GetChartPictureBuilds();
    win.CentreOn(c);
    const QImage panned = paint(win);
    EXPECT_EQ(win.view->GetChartPictureBuilds(), builds + 1);
    ChartWindow fresh;
    fresh.Load(kChartW, kChartH, c);
    ASSERT_EQ(fresh.Centre(), win.Centre());
    EXPECT_EQ(panned, paint(fresh));
  }
}
