/*
 * Tests the framework layer with real widgets: command routing, menus and bars, child windows,
 * property sheets and dialogs, messages and timers, printing and the profile. Small document,
 * view, child, frame and application classes write to a shared log or count calls, and the fixture
 * builds a running application from them, with the log emptied first. Tests drive the event loop
 * by waiting for a condition with a time limit, since painting, layout and posted messages come
 * later than the call that causes them. Modal windows are driven by a timer set before they open,
 * because opening them blocks the test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPaintEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "platform/core/Folders.h"
#include "platform/core/Messages.h"
#include "platform/core/Profile.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogBar.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Printing.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/ToolBar.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Command ids of the test.
constexpr uint32_t ID_BOTH = 32771;  // view and main frame handle it
constexpr uint32_t ID_FRAME_ONLY = 32772;
constexpr uint32_t ID_DOC_ONLY = 32773;
constexpr uint32_t ID_CHILD_ONLY = 32774;
constexpr uint32_t ID_APP_ONLY = 32775;
// No class of the test registers this id, so it stands for a command without a handler.
constexpr uint32_t ID_NOBODY = 32776;
constexpr uint32_t ID_DISABLED = 32777;  // handled, but its update disables it
constexpr uint32_t ID_CHECKED = 32778;

// The command handlers write here, so a test can see which target ran and how often. It outlives
// the single test, so it has to be emptied before use.
std::vector<std::string> g_log;

class TestDoc : public CDocument {
 public:
  TestDoc() {
    // The title in the entry tells which of several documents got the command.
    OnCommand(ID_DOC_ONLY, [this] { g_log.push_back("doc:" + GetTitle()); });
  }
};

// Shares ID_BOTH with the frame so that the routing order shows, and counts its paints and updates
// for the tests.
class TestView : public CView {
 public:
  TestView() {
    OnCommand(ID_BOTH, [this] { g_log.push_back("view:" + GetDocument()->GetTitle()); });
  }
  void OnDraw(CDC* dc) override {
    // A small chart-like picture: water, a coast, a route, a label.
    CRect r = dc->IsPrinting() ? CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES))
                               : GetClientRect();
    // The filling covers the whole area first; what follows is drawn over it.
    dc->FillSolidRect(r, RGB(200, 225, 255));
    CPoint coast[] = {{r.left, r.top},
                      {r.left + r.Width() / 2, r.top},
                      {r.left + r.Width() / 3, r.top + r.Height() / 2},
                      {r.left, r.top + r.Height() * 2 / 3}};
    // Pen and brush must be selected before the shape: the pen draws the outline and the brush
    // fills it.
    dc->SelectPen(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
    dc->SelectBrush(CBrush(RGB(240, 220, 150)));
    dc->Polygon(coast, 4);
    dc->SelectPen(CPen(PS_DASH, 1, RGB(200, 0, 0)));
    dc->MoveTo(r.left + r.Width() / 2, r.bottom - 10);
    dc->LineTo(r.right - 10, r.top + 20);
    dc->SelectBrush(CBrush(HS_CROSS, RGB(255, 0, 0)));
    // With a transparent background the gaps of the hatched brush and of the text let the picture
    // below show through.
    dc->SetBkMode(TRANSPARENT);
    dc->Ellipse(r.right - 60, r.bottom - 60, r.right - 20, r.bottom - 20);
    dc->SelectFont(dc->CreatePointFont(100, "DejaVu Sans", FW_BOLD));
    dc->SetTextColor(RGB(0, 0, 128));
    dc->TextOut(r.left + 8, r.bottom - 24, GetDocument() ? GetDocument()->GetTitle() : "");
    // Counted at the end of a drawing, on screen and on paper alike; the printing test relies on
    // one count for a page.
    ++paints;
  }
  void OnUpdate(CView* sender, intptr_t hint, void* object) override {
    ++updates;
    // The base class still does its own work, so counting does not change how the view behaves.
    CView::OnUpdate(sender, hint, object);
  }
  bool OnPreparePrinting(CPrintInfo* info) override {
    // Sets the number of pages the print loop will run, which a test chooses through the pages
    // member.
    info->SetMaxPage(pages);
    return true;
  }
  int paints = 0;
  int updates = 0;
  int pages = 1;
};

class TestChild : public CMDIChildWnd {
 public:
  TestChild() {
    OnCommand(ID_CHILD_ONLY, [this] { g_log.push_back("child:" + GetWindowText()); });
  }
};

// The last but one in the command chain. It handles one id that the view handles too, one of its
// own, one that is disabled by its update handler and one that toggles.
class TestFrame : public CMDIFrameWnd {
 public:
  TestFrame() {
    OnCommand(ID_BOTH, [] { g_log.push_back("frame"); });
    OnCommand(ID_FRAME_ONLY, [] { g_log.push_back("frame"); });
    // The entry must not turn up in the log: the update handler disables the command, and a
    // disabled command is not to run.
    OnCommand(ID_DISABLED, [] { g_log.push_back("disabled ran"); });
    OnUpdateCommand(ID_DISABLED, [](CCmdUI& ui) { ui.Enable(false); });
    OnCommand(ID_CHECKED, [this] { checked = !checked; });
    OnUpdateCommand(ID_CHECKED, [this](CCmdUI& ui) {
      // The update handler reads the same member the command toggles, so the menu and the tool bar
      // follow the state at their next update.
      ui.SetCheck(checked);
      ui.SetText(checked ? "Checked" : "Unchecked");
    });
  }
  bool checked = false;
};

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("ZARN Test") {
    OnCommand(ID_APP_ONLY, [] { g_log.push_back("app"); });
  }
};

// An application with a main frame and the test template.
struct Fixture {
  // Members are destroyed after the destructor's body, so the application object still exists
  // while the frame is being deleted there.
  TestApp app;
  TestFrame* frame;
  CMultiDocTemplate* tmpl;
  Fixture() {
    g_log.clear();
    // Made on the heap so that the destructor can choose the moment of its end, before the
    // application and its templates go.
    frame = new TestFrame;
    frame->resize(900, 600);
    // The application owns the template; this pointer is borrowed and holds as long as app does.
    tmpl = app.AddDocTemplate(CMultiDocTemplate::Create<TestDoc, TestChild, TestView>(129));
    frame->show();
    qttest::ProcessEvents();
  }
  ~Fixture() {
    delete frame;
    // Lets events left over from the deletion run while the application object still exists, so
    // that they do not reach into the next test.
    qttest::ProcessEvents();
  }
  // The cast holds because the template makes a TestView for its documents.
  TestView* ViewOf(CDocument* d) { return static_cast<TestView*>(d->GetFirstView()); }
};

}  // namespace

// The clock's pane changes every second: the bar draws that pane again, not
// the whole bar; a text that no longer fits lays the panes out again.
TEST(Framework, AStatusPaneThatKeepsItsSizeIsTheOnlyPartDrawnAgain) {
  // Joins the regions of the paint events it sees and counts them, without holding the events
  // back.
  struct PaintWatch : QObject {
    QRegion region;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        region += static_cast<QPaintEvent*>(e)->region();
        ++paints;
      }
      return false;
    }
  };
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addStretch(1);
  auto* status = new CStatusBar(&window);
  layout->addWidget(status);
  status->SetIndicators({0, 1, 2, 3}, {"Ready", "METRES", "12:00:00", "15 Dec 2026"});
  // The pane gets room for a time of this form, so that a change from one time to the next need
  // not alter its width.
  status->SetPaneWidthForText(2, "00:00:00");
  window.resize(800, 200);
  PaintWatch bar, pane;
  status->installEventFilter(&bar);
  status->GetPane(2)->installEventFilter(&pane);
  window.show();
  // The window is first painted by the event loop some time after show; without that wait, the
  // first paint would be counted as the result of a text change.
  ASSERT_TRUE(qttest::WaitFor([&] { return pane.paints > 0; }, 30000));
  // The first change after the bar is shown lays it out as shown.
  pane.paints = 0;
  status->SetPaneText(2, "11:59:59");
  ASSERT_TRUE(qttest::WaitFor([&] { return pane.paints > 0; }, 30000));
  // Taken after the first change has settled the layout, as the measure for the later changes.
  const QRect paneRect = status->GetPane(2)->geometry();
  for (const char* time : {"12:00:01", "12:00:02", "12:00:03"}) {
    SCOPED_TRACE(time);
    // Both watchers start from nothing, so that what they hold afterwards comes from this one
    // text.
    bar.region = QRegion();
    pane.paints = 0;
    status->SetPaneText(2, time);
    // The pane's paint is the bar's paint of the same pass.
    ASSERT_TRUE(qttest::WaitFor([&] { return pane.paints > 0; }, 30000));
    EXPECT_EQ(status->GetPane(2)->geometry(), paneRect);
    // The region is compared as one rectangle, so a second area painted elsewhere in the bar would
    // stretch it beyond the pane. An empty region fails as well, since a null rectangle lies
    // within no other.
    EXPECT_TRUE(paneRect.contains(bar.region.boundingRect()))
        << "drawn again: " << bar.region.boundingRect().x() << "," << bar.region.boundingRect().y()
        << " " << bar.region.boundingRect().width() << "x" << bar.region.boundingRect().height();
  }
  // A text wider than the pane: the panes are laid out again to show it.
  status->SetPaneText(2, "12:00:04 and a long note");
  EXPECT_TRUE(
      qttest::WaitFor([&] { return status->GetPane(2)->width() > paneRect.width(); }, 30000));
}

// Follows two documents and three windows through opening, updating, a failed open and closing.
TEST(Framework, TemplateOpensTwoChildWindows) {
  Fixture f;
  CDocument* a = f.tmpl->OpenDocumentFile(nullptr);
  CDocument* b = f.tmpl->OpenDocumentFile(nullptr);
  // Stops the test here when either is null, as both are used from now on.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(f.tmpl->GetDocuments().size(), 2u);
  EXPECT_EQ(f.frame->GetChildFrames().size(), 2u);
  // The titles are numbered in the order of opening, which the later tests use to tell the
  // documents apart.
  EXPECT_EQ(a->GetTitle(), "Chart1");
  EXPECT_EQ(b->GetTitle(), "Chart2");
  TestView* vb = f.ViewOf(b);
  EXPECT_EQ(f.frame->GetActiveView(), vb);  // the newest is active
  EXPECT_TRUE(vb->IsActiveView());
  EXPECT_FALSE(f.ViewOf(a)->IsActiveView());
  EXPECT_EQ(vb->GetParentFrame()->GetWindowText(), "Chart2");
  EXPECT_EQ(vb->GetParentFrame()->GetActiveDocument(), b);

  // A second window on the same document ("New Window"); an update of all
  // views reaches every view but the sender.
  CMDIChildWnd* second = f.tmpl->CreateNewFrame(b);
  // The new frame gets its first update in a step of its own, after it has been created with its
  // view.
  f.tmpl->InitialUpdateFrame(second, b);
  ASSERT_EQ(b->GetViews().size(), 2u);
  auto* vb2 = static_cast<TestView*>(b->GetViews()[1]);
  // The first updates have already been counted, so the check looks at the difference: one more
  // for vb, none for the sender vb2.
  int before = vb->updates, before2 = vb2->updates;
  b->UpdateAllViews(vb2, 1);
  EXPECT_EQ(vb->updates, before + 1);
  EXPECT_EQ(vb2->updates, before2);
  EXPECT_TRUE(qttest::WaitFor([&] { return vb2->paints > 0; }, 10000));

  // Opening a file that cannot be read leaves nothing behind.
  EXPECT_EQ(f.tmpl->OpenDocumentFile("/nonexistent/chart.tif"), nullptr);
  EXPECT_EQ(f.tmpl->GetDocuments().size(), 2u);
  // One window on the first document and two on the second make three; the failed open added none.
  EXPECT_EQ(f.frame->GetChildFrames().size(), 3u);

  // Closing the last frame of a document deletes the document.
  delete second;
  EXPECT_EQ(f.tmpl->GetDocuments().size(), 2u);
  // This was the only window of the first document, so the document goes with it, and a must not
  // be used after this line.
  delete a->GetFirstView()->GetParentFrame();
  EXPECT_EQ(f.tmpl->GetDocuments().size(), 1u);
  EXPECT_EQ(f.tmpl->GetDocuments()[0], b);
  // With the other windows gone, the view that is left has become the active one.
  EXPECT_EQ(f.frame->GetActiveView(), vb);
}

// Sends one command for each link of the chain and reads from the log who took it.
TEST(Framework, CommandsRouteToActiveViewFirstThenDownTheChain) {
  Fixture f;
  CDocument* a = f.tmpl->OpenDocumentFile(nullptr);
  CDocument* b = f.tmpl->OpenDocumentFile(nullptr);

  // Pairs a command id with the log entry its rightful handler writes. The second document is the
  // active one, hence Chart2 where a title appears.
  struct Case {
    uint32_t id;
    const char* expect;
  } cases[] = {
      {ID_BOTH, "view:Chart2"},  // the active view wins over the frame
      {ID_DOC_ONLY, "doc:Chart2"}, {ID_CHILD_ONLY, "child:Chart2"},
      {ID_FRAME_ONLY, "frame"},    {ID_APP_ONLY, "app"},
  };
  for (const Case& c : cases) {
    g_log.clear();
    EXPECT_TRUE(qttest::SendCommand(f.frame, c.id)) << c.id;
    // Exactly one entry shows that the first handler ends the search: if the view and the frame
    // both ran for ID_BOTH, there would be two.
    ASSERT_EQ(g_log.size(), 1u) << c.id;
    EXPECT_EQ(g_log[0], c.expect);
  }
  // After activating the other window its view gets the command.
  f.frame->MDIActivate(f.ViewOf(a)->GetParentFrame());
  g_log.clear();
  qttest::SendCommand(f.frame, ID_BOTH);
  EXPECT_EQ(g_log, std::vector<std::string>{"view:Chart1"});
  // Without any chart window the frame takes it.
  delete f.ViewOf(a)->GetParentFrame();
  // The documents go with their last windows, so neither a nor b may be used from here on.
  delete f.ViewOf(b)->GetParentFrame();
  g_log.clear();
  EXPECT_TRUE(qttest::SendCommand(f.frame, ID_BOTH));
  EXPECT_EQ(g_log, std::vector<std::string>{"frame"});
  EXPECT_FALSE(qttest::SendCommand(f.frame, ID_DOC_ONLY));  // nobody handles it now
}

// Checks that a command's state reaches the menu and the tool bar, both when a menu opens and on a
// request to update.
TEST(Framework, UpdateUiDisablesChecksAndRenamesActions) {
  Fixture f;
  f.tmpl->OpenDocumentFile(nullptr);
  f.frame->SetMenu({{0,
                     "&View",
                     {{ID_CHECKED, "Placeholder"},
                      {0, ""},
                      {ID_DISABLED, "Disabled"},
                      {ID_NOBODY, "Nobody"},
                      {ID_BOTH, "Both"}}}});
  auto* bar = new CToolBar(f.frame);
  ASSERT_TRUE(bar->Create(f.frame, 301, "Standard Toolbar", {ID_BOTH, 0, ID_DISABLED, ID_CHECKED}));

  EXPECT_FALSE(qttest::QueryCommand(f.frame, ID_DISABLED).m_enabled);
  EXPECT_FALSE(qttest::QueryCommand(f.frame, ID_NOBODY).m_enabled);  // no handler anywhere
  EXPECT_TRUE(qttest::QueryCommand(f.frame, ID_BOTH).m_enabled);
  g_log.clear();
  // A handler is registered for this id, but its update handler comes first and disables it; the
  // empty log shows that the command did not run.
  EXPECT_FALSE(qttest::SendCommand(f.frame, ID_DISABLED));
  EXPECT_TRUE(g_log.empty());

  // The menu asks before it shows.
  QMenu* view = f.frame->GetMenuPopup(0);
  ASSERT_NE(view, nullptr);
  // Emitting the signal by hand refreshes the items without opening the popup, which would wait
  // for input.
  emit view->aboutToShow();
  // Finds a menu item by the command id stored as a property of the action, since its text may be
  // changed by an update handler.
  auto find = [&](uint32_t id) {
    for (QAction* a : view->actions())
      if (a->property("commandId").toUInt() == id) return a;
    // The cast gives this return the type QAction*, the same as the one above, which a lambda with
    // a deduced return type needs.
    return static_cast<QAction*>(nullptr);
  };
  EXPECT_FALSE(find(ID_DISABLED)->isEnabled());
  EXPECT_FALSE(find(ID_NOBODY)->isEnabled());
  EXPECT_TRUE(find(ID_BOTH)->isEnabled());
  EXPECT_FALSE(find(ID_CHECKED)->isChecked());
  // The text given to SetMenu was "Placeholder", so the update handler must have renamed the item.
  EXPECT_EQ(find(ID_CHECKED)->text(), "Unchecked");

  // Triggering the menu action runs the command; the tool bar follows.
  find(ID_CHECKED)->trigger();
  EXPECT_TRUE(f.frame->checked);
  // Updates the menu item and the tool bar button together, without the menu being opened again.
  // The new text below proves that the update handler ran, which the check mark alone might not.
  f.frame->UpdateCommandUI();
  EXPECT_TRUE(find(ID_CHECKED)->isChecked());
  EXPECT_EQ(find(ID_CHECKED)->text(), "Checked");
  EXPECT_TRUE(bar->GetButtonAction(ID_CHECKED)->isChecked());
  EXPECT_FALSE(bar->GetButtonAction(ID_DISABLED)->isEnabled());

  // Floating and docking again.
  bar->Float(QPoint(200, 200));
  // Events are handled after floating and again after docking, so that the changes have taken
  // effect before they are checked.
  qttest::ProcessEvents();
  EXPECT_TRUE(bar->IsFloating());
  bar->Dock(Qt::LeftToolBarArea);
  qttest::ProcessEvents();
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(f.frame->toolBarArea(bar), Qt::LeftToolBarArea);

  // Hides the button in the bar alone; the command and its menu item are untouched.
  bar->ShowButton(ID_CHECKED, false);
  EXPECT_FALSE(bar->IsButtonVisible(ID_CHECKED));
  EXPECT_TRUE(bar->IsButtonVisible(ID_BOTH));
  EXPECT_TRUE(find(ID_CHECKED)->isVisible());  // the menu item stays
}

// Sets a window's placement, reads it back, and repeats this with a maximised window that is then
// restored.
TEST(Framework, ChildWindowPlacementRoundTrips) {
  Fixture f;
  CDocument* d = f.tmpl->OpenDocumentFile(nullptr);
  CMDIChildWnd* child = d->GetFirstView()->GetParentFrame();

  WINDOWPLACEMENT normal;
  normal.showCmd = SW_SHOWNORMAL;
  // Left, top, right and bottom: a window 400 wide and 300 high at 30, 40.
  normal.rcNormalPosition = CRect(30, 40, 430, 340);
  ASSERT_TRUE(child->SetWindowPlacement(normal));
  qttest::ProcessEvents();
  WINDOWPLACEMENT got;
  ASSERT_TRUE(child->GetWindowPlacement(&got));
  // The size in bytes of the Win32 structure: three 32-bit fields make 12, two points 16 and the
  // rectangle 16.
  EXPECT_EQ(got.length, 44u);
  EXPECT_EQ(got.showCmd, static_cast<uint32_t>(SW_SHOWNORMAL));
  EXPECT_EQ(got.rcNormalPosition, normal.rcNormalPosition);

  // Maximised: the normal rectangle is kept and comes back on restore.
  WINDOWPLACEMENT max = normal;
  max.showCmd = SW_SHOWMAXIMIZED;
  // Differs from the rectangle set before, so that a value left over from the first placement
  // would be noticed.
  max.rcNormalPosition = CRect(50, 60, 350, 260);
  child->SetWindowPlacement(max);
  qttest::ProcessEvents();
  EXPECT_TRUE(child->IsMaximised());
  ASSERT_TRUE(child->GetWindowPlacement(&got));
  EXPECT_EQ(got.showCmd, static_cast<uint32_t>(SW_SHOWMAXIMIZED));
  // While maximised the window fills the area, yet the placement must report the rectangle it will
  // return to.
  EXPECT_EQ(got.rcNormalPosition, max.rcNormalPosition);
  child->MDIRestore();
  qttest::ProcessEvents();
  EXPECT_FALSE(child->IsMaximised());
  QRect g = child->geometry();
  // The edges are built from position and size, because the right edge of a QRect is one less than
  // x plus width. Here 50 + 300 gives 350 and 60 + 200 gives 260.
  EXPECT_EQ(CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height()), max.rcNormalPosition);
}

namespace {

// A page that counts the calls of its hooks and lets the test decide, through valid, whether it
// may be left.
class CheckedPage : public CPropertyPage {
 public:
  explicit CheckedPage(const std::string& caption) : CPropertyPage(caption) {
    auto* l = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    SetControlId(edit, 1001);
    l->addWidget(edit);
  }
  bool OnSetActive() override {
    ++activations;
    return true;
  }
  bool OnKillActive() override {
    ++validations;
    // False keeps the page active and refuses a change of page as well as OK.
    return valid;
  }
  bool OnApply() override {
    ++applied;
    return true;
  }
  QLineEdit* edit;
  bool valid = true;
  int activations = 0, validations = 0, applied = 0;
};

}  // namespace

// Works the sheet from inside its modal loop: leaving an invalid page by tab, by call and by OK,
// then Apply and the final OK.
TEST(Framework, PropertySheetRefusesToLeaveAnInvalidPage) {
  CPropertySheet sheet("Vessel Properties");
  CheckedPage general("General"), track("Track");
  sheet.AddPage(&general);
  sheet.AddPage(&track);
  // Shows after the dialog that the steps ran to their end; without it, a sheet closed early could
  // pass unnoticed.
  bool checkedInside = false;
  // DoModal blocks until the sheet closes, so the steps are queued beforehand and run in its event
  // loop. With the sheet as context they are dropped should it be destroyed first.
  QTimer::singleShot(0, &sheet, [&] {
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(general.activations, 1);
    general.valid = false;
    // A tab click on the second page is refused; the first stays.
    sheet.GetTabControl()->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // The tab control has already moved when the sheet hears of the click, so the tab too must be
    // put back, not just the page index.
    EXPECT_EQ(sheet.GetTabControl()->currentIndex(), 0);
    EXPECT_FALSE(sheet.SetActivePage(1));
    // The second page must not be told of an activation that was refused.
    EXPECT_EQ(track.activations, 0);
    // OK is refused too.
    FindControl<QPushButton>(&sheet, IDOK)->click();
    EXPECT_TRUE(sheet.isVisible());
    // Once valid the change goes through.
    general.valid = true;
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(track.activations, 1);
    // Apply is enabled by a change and applies the changed page only.
    EXPECT_FALSE(sheet.GetApplyButton()->isEnabled());
    // Marks this page as changed, which enables Apply and makes it the one page to be applied.
    track.SetModified();
    EXPECT_TRUE(sheet.GetApplyButton()->isEnabled());
    sheet.GetApplyButton()->click();
    EXPECT_EQ(track.applied, 1);
    EXPECT_EQ(general.applied, 0);
    // Applying clears the change, so the button goes grey until the next one.
    EXPECT_FALSE(sheet.GetApplyButton()->isEnabled());
    FindControl<QLineEdit>(&sheet, 1001)->setText("x");
    // Both pages are valid now, so OK closes the sheet and DoModal returns below.
    FindControl<QPushButton>(&sheet, IDOK)->click();
    checkedInside = true;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(checkedInside);
}

namespace {

struct Record {
  std::string name;
  int value = 0;
  // Comparing field by field is what tells an edited copy from the original.
  bool operator==(const Record&) const = default;
};

// Edits the record it is given by reference, which in these tests is the helper's copy, so a
// cancelled dialog leaves the caller's record alone.
class NameDialog : public CDialog {
 public:
  explicit NameDialog(Record& r) : m_record(r) {
    auto* l = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    // The id lets a test find the field without reaching into the dialog's members.
    SetControlId(m_edit, 1001);
    l->addWidget(m_edit);
    AddOkCancel(l);
  }
  bool OnInitDialog() override {
    m_edit->setText(ToQString(m_record.name));
    return true;
  }
  void OnOK() override {
    if (m_edit->text().isEmpty()) return;  // refused: stays open
    // The record is written when the text has been accepted, before the dialog ends with IDOK.
    m_record.name = FromQString(m_edit->text());
    EndDialog(IDOK);
  }
  Record& m_record;
  QLineEdit* m_edit;
};

// The "show" helper of the pattern.
bool ShowNameDialog(Record& record, const std::function<void(NameDialog&)>& user) {
  // The helper hands over a copy and gets the dialog's result back; the caller's record changes
  // just when the result is IDOK and the copy differs.
  return EditRecordCopy(record, [&](Record& copy) {
    NameDialog dlg(copy);
    // Stands in for the user: the callback runs once the modal loop of DoModal has started.
    QTimer::singleShot(0, &dlg, [&] { user(dlg); });
    return dlg.DoModal();
  });
}

}  // namespace

// Goes through cancel, OK without a change, a refused OK and an accepted change, and checks the
// record after them.
TEST(Framework, DialogHelperCopiesBackOnlyOnOkWithAChange) {
  Record r{"Alpha", 1};
  auto type = [](const char* text, int button) {
    // The inner function outlives this call, so it takes its values by copy. Copying the text
    // pointer is enough, as it points to string literals.
    return [=](NameDialog& d) {
      FindControl<QLineEdit>(&d, 1001)->setText(text);
      FindControl<QPushButton>(&d, button)->click();
      // An empty name leaves the dialog open after OK; without this way out, DoModal would not
      // return and the test would hang.
      if (d.isVisible()) d.EndDialog(IDCANCEL);  // refused OK: give up
    };
  };
  EXPECT_FALSE(ShowNameDialog(r, type("Beta", IDCANCEL)));
  EXPECT_EQ(r.name, "Alpha");
  EXPECT_FALSE(ShowNameDialog(r, type("Alpha", IDOK)));  // OK without a change
  EXPECT_FALSE(ShowNameDialog(r, type("", IDOK)));       // invalid: not accepted
  EXPECT_EQ(r.name, "Alpha");
  EXPECT_TRUE(ShowNameDialog(r, type("Beta", IDOK)));
  EXPECT_EQ(r.name, "Beta");
  // The field that the dialog does not edit comes through the copying back unchanged.
  EXPECT_EQ(r.value, 1);
}

// Posts from a second thread and checks the thread, the order and the values on arrival, then what
// happens to a message whose window is gone.
TEST(Framework, PostedMessagesFromAWorkerArriveOnTheGuiThreadInOrder) {
  class Receiver : public QWidget, public CWnd {
   public:
    explicit Receiver(uint32_t msg) {
      OnMessage(msg, [this](uintptr_t w, intptr_t l) {
        // The widget belongs to the thread that created it, so this compares the handler's thread
        // with the GUI thread.
        if (QThread::currentThread() != thread()) offThread = true;
        received.push_back(static_cast<int>(w));
        lastL = l;
        return 0;
      });
    }
    // GetWidget is const but returns a pointer that can change the widget, hence the cast.
    QWidget* GetWidget() const override { return const_cast<Receiver*>(this); }
    std::vector<int> received;
    intptr_t lastL = 0;
    bool offThread = false;
  };
  uint32_t msg = RegisterWindowMessage("UM_RS232_DATA");
  ASSERT_NE(msg, 0u);
  Receiver target(msg);
  // The worker knows the window just as a message target, as a sender outside the window layer
  // would.
  CMessageTarget* sink = &target;
  constexpr int kCount = 2000;
  std::thread worker([&] {
    // The counter travels in wParam to show the order; the negative lParam shows that its sign
    // survives.
    for (int i = 0; i < kCount; ++i) sink->PostMessage(msg, static_cast<uintptr_t>(i), -7);
  });
  // After the join the 2000 messages are queued, but this thread has not run its event loop since,
  // so none can have been delivered yet.
  worker.join();
  EXPECT_TRUE(target.received.empty());  // nothing runs on the worker
  ASSERT_TRUE(qttest::WaitFor([&] { return target.received.size() == kCount; }, 10000));
  EXPECT_FALSE(target.offThread);
  // Stops at the first message out of place instead of reporting the rest as well.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(target.received[i], i);
  EXPECT_EQ(target.lastL, -7);

  // Messages posted to a window that is gone are dropped, not delivered.
  // (A message to a live window, posted after, arrives once the dropped one
  // has had its turn.)
  auto* gone = new Receiver(msg);
  gone->PostMessage(msg, 1, 0);
  delete gone;
  // This one carries 2000 and is the 2001st to arrive, which gives the wait below something to
  // wait for; that nothing happened could not be waited for.
  target.PostMessage(msg, kCount, 0);
  ASSERT_TRUE(qttest::WaitFor([&] { return target.received.size() == kCount + 1; }, 10000));
  EXPECT_EQ(target.received.back(), kCount);
}

// Checks that a timer repeats, that killing it stops the ticks, and that killing reports whether
// there was one.
TEST(Framework, TimersTickUntilKilled) {
  class Ticker : public QWidget, public CWnd {
   public:
    QWidget* GetWidget() const override { return const_cast<Ticker*>(this); }
    void OnTimer(uint32_t id) override {
      // Each id has its own counter, so that the ticks of one timer are not taken for those of the
      // other.
      if (id == 6) ++ticks;
      if (id == 7) ++later;
    }
    int ticks = 0, later = 0;
  } t;
  t.SetTimer(6, 5);
  EXPECT_TRUE(t.IsTimerRunning(6));
  // Three ticks show that the timer repeats and does not fire just once.
  ASSERT_TRUE(qttest::WaitFor([&] { return t.ticks >= 3; }, 10000));
  EXPECT_TRUE(t.KillTimer(6));
  EXPECT_FALSE(t.IsTimerRunning(6));
  int after = t.ticks;
  // A timer of the same period started after it: while this one ticks three
  // times, one that still ran would tick too.
  t.SetTimer(7, 5);
  ASSERT_TRUE(qttest::WaitFor([&] { return t.later >= 3; }, 10000));
  EXPECT_EQ(t.ticks, after);
  // The id was removed by the first call, so a second one finds nothing and says so.
  EXPECT_FALSE(t.KillTimer(6));
  EXPECT_TRUE(t.KillTimer(7));
}

namespace {

// Reads a PDF written by Qt: page objects and their media boxes.
struct PdfFacts {
  int pages = 0;
  std::vector<std::pair<double, double>> sizes;  // points
};

// Searches the raw bytes of the file for page objects and page sizes, without parsing the PDF
// structure. A file that cannot be opened gives 0 pages and no sizes, which the tests then report.
PdfFacts ReadPdf(const std::string& path) {
  QFile f(QString::fromStdString(path));
  PdfFacts facts;
  if (!f.open(QIODevice::ReadOnly)) return facts;
  // Latin-1 turns each byte into one character, so compressed streams in the file cannot upset the
  // conversion.
  QString text = QString::fromLatin1(f.readAll());
  // The page tree has nodes of type /Pages; the last part of the pattern refuses the s, so that
  // they are not counted as pages.
  QRegularExpression page(R"(/Type\s*/Page[^s])");
  auto it = page.globalMatch(text);
  while (it.hasNext()) {
    it.next();
    ++facts.pages;
  }
  QRegularExpression box(R"(/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\])");
  auto bi = box.globalMatch(text);
  while (bi.hasNext()) {
    auto m = bi.next();
    // The box holds two opposite corners: [0 0 842 595] gives a width of 842 - 0 and a height of
    // 595 - 0.
    facts.sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                             m.captured(4).toDouble() - m.captured(2).toDouble());
  }
  return facts;
}

}  // namespace

// Prints a view to a file, runs the preview, and then drives a print job by hand, reading the
// files back to check them.
TEST(Framework, PrintsAViewToPdfWithPageCountAndSize) {
  Fixture f;
  CDocument* d = f.tmpl->OpenDocumentFile(nullptr);
  auto* view = static_cast<TestView*>(d->GetFirstView());
  view->pages = 3;
  std::string path = testenv::Root() + "chart.pdf";
  auto printer = MakePdfPrinter(path, QPageSize::A4, QPageLayout::Landscape, 300);

  CDC::Device dev = CPrintJob::PrinterDevice(printer.get());
  EXPECT_TRUE(dev.printing);
  EXPECT_EQ(dev.dpiX, 300);
  // The printable area of landscape A4 is a little under 297 x 210 mm.
  EXPECT_GT(dev.widthMM, 250);
  EXPECT_LE(dev.widthMM, 297);
  EXPECT_GT(dev.heightMM, 170);
  EXPECT_LE(dev.heightMM, 210);
  // At 300 dots to the inch a millimetre is about 11.8 dots, so the tolerance of 5 is less than
  // half a millimetre.
  EXPECT_NEAR(dev.width, dev.widthMM * 300 / 25.4, 5);

  int paintsBefore = view->paints;
  // The result is the number of pages printed, the 3 that OnPreparePrinting reported.
  EXPECT_EQ(PrintView(view, printer.get()), 3);
  EXPECT_EQ(view->paints, paintsBefore + 3);  // OnPrint drew through OnDraw
  PdfFacts facts = ReadPdf(path);
  EXPECT_EQ(facts.pages, 3);
  ASSERT_FALSE(facts.sizes.empty());
  // A point is 1/72 inch, so 297 / 25.4 * 72 gives 841.9. In landscape the long side is the width.
  for (auto [w, h] : facts.sizes) {
    EXPECT_NEAR(w, 841.9, 1.0);  // 297 mm in points
    EXPECT_NEAR(h, 595.3, 1.0);  // 210 mm
  }

  // The preview runs the same loop for the preview pages.
  int previewPaints = view->paints;
  // The preview is modal and blocks the test, so a timer set beforehand closes it after 300 ms.
  QTimer::singleShot(300, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  PrintPreview(view, f.frame);
  // At least three more: the preview may draw a page again, so the exact number is left open.
  EXPECT_GE(view->paints, previewPaints + 3);

  // A job of our own, as the chart printout does it: two pages.
  std::string path2 = testenv::Root() + "job.pdf";
  // Made with the default page settings, which the sizes checked at the end show to be upright A4.
  auto p2 = MakePdfPrinter(path2);
  CPrintJob job(p2.get());
  ASSERT_TRUE(job.StartDoc("Chart 1234"));
  for (int copy = 0; copy < 2; ++copy) {
    ASSERT_TRUE(job.StartPage());
    // The device context is fetched anew for the page just started.
    CDC* dc = job.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    dc->SelectPen(CPen(PS_SOLID, 2, RGB(0, 0, 0)));
    // Keeps 100 dots away from the edges of the printable area, whatever its size.
    dc->Rectangle(100, 100, dc->GetDeviceCaps(HORZRES) - 100, dc->GetDeviceCaps(VERTRES) - 100);
    EXPECT_TRUE(job.EndPage());
  }
  EXPECT_TRUE(job.EndDoc());
  // Read after EndDoc, when the file has been finished.
  PdfFacts two = ReadPdf(path2);
  EXPECT_EQ(two.pages, 2);
  ASSERT_FALSE(two.sizes.empty());
  // Width before height: 210 mm and 297 mm, the other way round from the landscape file.
  EXPECT_NEAR(two.sizes[0].first, 595.3, 1.0);
  EXPECT_NEAR(two.sizes[0].second, 841.9, 1.0);
}

// Needs no frame or template: the application object alone gives access to the profile and the
// command line.
TEST(Framework, ProfileValuesLiveUnderCompanyAndApplication) {
  TestApp app;
  app.SetRegistryKey("Quorvane Tessaly Limited");
  EXPECT_EQ(app.ProfileKey("Settings"),
            "Software\\Quorvane Tessaly Limited\\" + folders::ExecutableTitle() + "\\Settings");
  // The key is the process-wide profile key, which the settings store reads
  // too (the foundation's tests check that side).
  EXPECT_EQ(app.GetRegistryKey(), "Quorvane Tessaly Limited");
  EXPECT_EQ(::GetRegistryKey(), "Quorvane Tessaly Limited");
  EXPECT_TRUE(HasRegistryKey());
  EXPECT_EQ(GetProfileKeyPath("Settings"), app.ProfileKey("Settings"));
  // Nothing has been written yet, so the default comes back.
  EXPECT_EQ(app.GetProfileInt("Settings", "Restore Options", 5), 5);
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Restore Options", 16));
  // The default differs from the value written, so 16 can only have come from the store.
  EXPECT_EQ(app.GetProfileInt("Settings", "Restore Options", 0), 16);
  EXPECT_TRUE(app.WriteProfileString("Settings", "Install Path", "/opt/zarn/"));
  EXPECT_EQ(app.GetProfileString("Settings", "Install Path"), "/opt/zarn/");

  CCommandLineInfo info;
  // Writable arrays, because argv is passed as pointers to char that are not const.
  char prog[] = "ZARN";
  char* none[] = {prog};
  app.ParseCommandLine(1, none, info);
  // The program's own name is the first argument and is passed over, so this counts as no file.
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
  char file[] = "/charts/1234.gtx";
  char* one[] = {prog, file};
  app.ParseCommandLine(2, one, info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(info.m_strFileName, "/charts/1234.gtx");
}

// Builds a full frame with menus, a tool bar, a dialog bar and a status bar, saves its picture,
// and then works the Window menu.
TEST(Framework, ScreenshotOfMdiFrameWithTwoTiledViews) {
  Fixture f;
  f.frame->setWindowTitle("ZARN");
  f.frame->SetMenu({{0, "&Charts", {{ID_BOTH, "Open"}}},
                    {0, "&View", {{ID_CHECKED, "Console"}}},
                    {0, "&Window", {{ID_FRAME_ONLY, "Tile"}}}});
  // The part after the line break becomes the button's tool tip, as checked further down.
  f.frame->SetCommandText(ID_BOTH, "Open a chart\nOpen Chart");
  f.frame->SetCommandText(ID_FRAME_ONLY, "Tile the windows\nTile");
  f.frame->SetCommandText(ID_CHECKED, "Show the console\nConsole");
  f.frame->SetCommandText(ID_DISABLED, "Not available\nDisabled");
  auto* bar = new CToolBar(f.frame);
  bar->Create(f.frame, 301, "Standard Toolbar",
              {ID_BOTH, ID_FRAME_ONLY, 0, ID_CHECKED, ID_DISABLED});
  auto* console = new QLabel("Vessel\nLat 50 48.000 N\nLon 001 05.000 W\nCOG 123\nSOG 5.4 kn");
  console->setMinimumWidth(160);
  console->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* dock = new CDialogBar(f.frame);
  ASSERT_TRUE(dock->Create(f.frame, console, 59420, "Console", Qt::LeftDockWidgetArea));
  CStatusBar* status = f.frame->GetStatusBar();
  status->SetIndicators({0, 1, 2, 3, 4, 5},
                        {"Ready", "Zoom - ( 1 : 1 )", "METRES", "UTC TIME", "UTC DATE", "DATE"});
  // Six panes have the indexes 0 to 5, so a text for pane 6 is refused below.
  EXPECT_EQ(status->GetCount(), 6);
  EXPECT_TRUE(status->SetPaneText(2, "FATHOMS"));
  EXPECT_EQ(status->GetPaneText(2), "FATHOMS");
  EXPECT_FALSE(status->SetPaneText(6, "x"));

  CDocument* a = f.tmpl->OpenDocumentFile(nullptr);
  CDocument* b = f.tmpl->OpenDocumentFile(nullptr);
  // Compares the two child frames within their common parent; it serves to show both that tiling
  // separates them and that cascading does not.
  auto overlap = [&] {
    return a->GetFirstView()->GetParentFrame()->geometry().intersects(
        b->GetFirstView()->GetParentFrame()->geometry());
  };
  f.frame->MDITile();
  // Tiled side by side, and the view painted.
  EXPECT_TRUE(qttest::WaitFor([&] { return !overlap() && f.ViewOf(a)->paints > 0; }, 10000));
  EXPECT_FALSE(overlap());
  EXPECT_GT(f.ViewOf(a)->paints, 0);

  f.frame->UpdateCommandUI();
  // The button is grey because of the frame's update handler, which UpdateCommandUI has just
  // asked.
  EXPECT_FALSE(bar->GetButtonAction(ID_DISABLED)->isEnabled());
  EXPECT_EQ(bar->GetButtonAction(ID_BOTH)->toolTip(), "Open Chart");
  std::string path = qttest::SaveScreenshot(f.frame, "mdi_frame_two_views");
  // An empty path means that the picture could not be saved.
  ASSERT_FALSE(path.empty());
  QImage shot(QString::fromStdString(path));
  EXPECT_EQ(shot.size(), f.frame->size());
  std::printf("screenshot: %s\n", path.c_str());

  // Cascading overlaps them again.
  f.frame->MDICascade();
  EXPECT_TRUE(qttest::WaitFor(overlap, 10000));

  // The Window popup lists the open windows, the active one checked;
  // choosing the covered one brings it to the front.
  QMenu* window = f.frame->GetMenuPopup(2);
  ASSERT_NE(window, nullptr);
  // Has the popup refreshed and picks out the window entries by their leading mnemonic and check
  // mark. Call it again after a change: the entries are made anew, and pointers from an earlier
  // call must not be used.
  auto listed = [&] {
    emit window->aboutToShow();
    std::vector<QAction*> items;
    for (QAction* action : window->actions())
      if (action->text().startsWith('&') && action->isCheckable()) items.push_back(action);
    return items;
  };
  std::vector<QAction*> items = listed();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0]->text().startsWith("&1 "));
  EXPECT_TRUE(items[1]->text().startsWith("&2 "));
  CMDIChildWnd* frameA = a->GetFirstView()->GetParentFrame();
  // The test does not assume which window is active after cascading; it reads this from the check
  // marks, of which exactly one must be set.
  const int active = items[0]->isChecked() ? 0 : 1;
  EXPECT_NE(items[0]->isChecked(), items[1]->isChecked());
  // Picks the other entry: 1 - 0 is 1 and 1 - 1 is 0.
  items[1 - active]->trigger();
  // Entry 0 is the first document's window. If entry 1 was active, entry 0 was chosen and frameA
  // must now be active; if entry 0 was active, frameA must not be. Comparing the two truths covers
  // both cases.
  EXPECT_TRUE(
      qttest::WaitFor([&] { return (f.frame->MDIGetActive() == frameA) == (active == 1); }, 10000));
  items = listed();  // made anew, not added again
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[1 - active]->isChecked());
  EXPECT_EQ(f.frame->MDIGetActive() == frameA, active == 1);

  // Two windows on one document have the same title; their entries are
  // told apart, in the order the windows were opened, and a window alone
  // on its document keeps its title.
  CMDIChildWnd* again = f.tmpl->CreateNewFrame(b);
  // The new window gets its title and view ready here, before the titles are compared.
  f.tmpl->InitialUpdateFrame(again, b);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CMDIChildWnd* frameB = b->GetFirstView()->GetParentFrame();
  // Equal titles are the condition for the numbered entries below, so the test stops if they
  // differ.
  ASSERT_EQ(frameB->windowTitle(), again->windowTitle());
  items = listed();
  ASSERT_EQ(items.size(), 3u);
  const QString title = frameB->windowTitle();
  EXPECT_EQ(items[0]->text(), "&1 " + frameA->windowTitle());
  EXPECT_EQ(items[1]->text(), "&2 " + title + " : 1");
  EXPECT_EQ(items[2]->text(), "&3 " + title + " : 2");
  delete again;
  items = listed();
  ASSERT_EQ(items.size(), 2u);
  // With one window left on the document, the number after the title is gone again.
  EXPECT_EQ(items[1]->text(), "&2 " + title);
}
