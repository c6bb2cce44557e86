/*
 * Shows the tide curve in a window made of a plotting view, a bar for date, zone and span, and a
 * frame that joins them. The engine holds the shared state: the bar and the view's keys change its
 * time or modes, then UpdateStartTime refits the plot and asks for a repaint. News travels back
 * from the view to the bar as a posted message whose first parameter is 1 for date and zone, 2 for
 * span and 3 for Escape. A follow-now flag in the view decides whether the timer may move the
 * engine's time. The frame either works on an engine lent by its creator or owns one, and this
 * also decides whether closing merely hides it.
 */
#include "tide/ui/TideWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include "controls/MyButton.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "platform/qt/QtDC.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "tide/ui/TideColoursDlg.h"
#include "tide/ui/TideComboBoxes.h"
#include "tide/ui/TideDialogs.h"
#include "tide/ui/TidePortSheet.h"
#include "tide/ui/TideTablesPrintPreviewDlg.h"

namespace {
const char* const kTimeSpanTxt = "TimeSpan";
int g_timerTicks = 0;  // shared by every view
}  // namespace

uint32_t GetTideViewMessage() {
  // Registered once and kept. Sender and receiver must both take the number from here, as it is
  // assigned at run time.
  static const uint32_t id =
      RegisterWindowMessage("UM_TIDE_VIEW-{4E17D98C-4177-4471-92AE-7C8680A27516}");
  return id;
}

const char* const CTideView::SectionTxt = "TideWnd";
const char* const CTideView::BackgroundColourTxt = "BackgroundColour";
const char* const CTideView::PlotAreaColourTxt = "PlotAreaColour";
const char* const CTideView::LabelColourTxt = "LabelColour";
const char* const CTideView::GridColourTxt = "GridColour";
const char* const CTideView::TideCurveColourTxt = "TideCurveColour";
const char* const CTideView::TimeNowColourTxt = "TimeNowColour";
const char* const CTideView::TextColourTxt = "TextColour";
const char* const CTideView::ClearanceColourTxt = "ClearanceColour";

// ---------------------------------------------------------------------------
// The view.

CTideView::CTideView(QWidget* parent) : QWidget(parent) {
  // Strong focus lets the view take keys after a click or Tab. Mouse tracking delivers moves with
  // no button down, which the read-out depends on.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int i = 0; i < TIDE_COLOUR_COUNT; ++i)
    m_plot.m_colours[i] = CSettingsStore::GetUInt(SectionTxt, CTidePlot::ColourNames[i],
                                                  CTidePlot::DefaultColours[i]);
}

// A clock function set in m_now takes the place of the system's UTC time, and the timer, the plot
// and OnTimeNow then all run on it.
double CTideView::Now() const { return m_now ? m_now() : GetCurrentUTCTimeValue(); }

bool CTideView::Create(QWidget* parent, CTideEngine* engine, CClearance* clearance) {
  if (parent) setParent(parent);
  SetData(engine, clearance);
  show();
  return true;
}

// Besides storing the pointers, this restores the saved span (86400 seconds, one day, when none is
// stored) and moves the engine to the present. Calling it again therefore drops the moment that
// was shown. The span and time must be in place before UpdateStartTime works out the start of the
// plot.
void CTideView::SetData(CTideEngine* engine, CClearance* clearance) {
  m_pEngine = engine;
  m_pClearance = clearance;
  m_plot.SetTimeSpan(CSettingsStore::GetDouble(SectionTxt, kTimeSpanTxt, 86400));
  // The present moment on the engine's own clock (UTC).
  if (m_pEngine) m_pEngine->SetTimeUTC(Now());
  UpdateStartTime();
}

void CTideView::SetTimeSpan(double seconds) {
  m_plot.SetTimeSpan(seconds);
  UpdateStartTime();
  // The span is read back from the plot, so the setting holds what the plot took, not what was
  // asked for.
  CSettingsStore::WriteDouble(SectionTxt, kTimeSpanTxt, m_plot.GetTimeSpan());
}

void CTideView::SetTimeRange(int range) {
  const double span = TimeRangeSpan(range);
  // A range that yields no positive span is ignored and the current span stays.
  if (span > 0) SetTimeSpan(span);
}

// Not a plain query: when the plot's span matches none of the ranges, it is set to one day and
// saved, so callers get an index they can use.
int CTideView::GetTimeRange() {
  const int r = m_plot.FindTimeRange();
  if (r >= 0) return r;
  SetTimeSpan(86400);
  return TIDE_RANGE_1D;
}

// A smaller index is a shorter span. From "24 Hours", index 3 in the bar's list, this goes to
// index 2, "12 Hours"; at index 0 the span stays as it is.
void CTideView::ZoomIn() {
  const int r = GetTimeRange();
  if (r > 0) SetTimeRange(r - 1);
  update();
}

void CTideView::ZoomOut() {
  // Index 6, "7 Days", is the last range, so zooming out stops there.
  const int r = GetTimeRange();
  if (r < 6) SetTimeRange(r + 1);
  update();
}

void CTideView::OnLeft() {
  if (!m_pEngine) return;
  m_pEngine->SetTimeUTC(m_pEngine->GetTimeUTC() - m_plot.GetMajorInterval());
  // Following has to end here, or the timer would soon pull the engine back to the present and
  // undo the step.
  m_bFollowNow = false;
  UpdateStartTime();
}

void CTideView::OnRight() {
  if (!m_pEngine) return;
  m_pEngine->SetTimeUTC(m_pEngine->GetTimeUTC() + m_plot.GetMajorInterval());
  m_bFollowNow = false;
  UpdateStartTime();
}

void CTideView::OnTimeNow() {
  if (!m_pEngine) return;
  m_pEngine->SetTimeUTC(Now());
  // Turns following on again after a step or a chosen date had ended it.
  m_bFollowNow = true;
  UpdateStartTime();
}

// Leaves the follow-now flag alone, because OnTimer moves the time through this method and must go
// on following.
void CTideView::SetTimeUTC(double t) {
  if (!m_pEngine) return;
  m_pEngine->SetTimeUTC(t);
  UpdateStartTime();
}

void CTideView::SetTimeDisplay(double t) {
  if (!m_pEngine) return;
  m_pEngine->SetTimeDisplay(t);
  UpdateStartTime();
}

void CTideView::ComputeStartTime() { m_plot.ComputeStartTime(m_pEngine); }

// The common last step after a change of time, zone or span. Without it the plot would keep its
// old start and heading until something else refreshed them.
void CTideView::UpdateStartTime() {
  ComputeStartTime();
  m_plot.ShowHeading(m_pEngine);
  update();
}

void CTideView::SetColour(int which, COLORREF c) {
  // The index reaches both the colour array and the table of setting names, so it is checked
  // before either is used.
  if (which < 0 || which >= TIDE_COLOUR_COUNT) return;
  m_plot.m_colours[which] = c;
  CSettingsStore::WriteUInt(SectionTxt, CTidePlot::ColourNames[which], c);
  update();
}

void CTideView::OnTimer(uint32_t) {
  // Keeps a nested call, should one arrive while a tick is being handled, from doing the work
  // twice.
  if (m_bInTimer) return;
  m_bInTimer = true;
  // The count goes up whether or not the view is following. With a single view on the frame's
  // one-second timer, the engine is moved to the present at every tenth tick, while the update
  // below repaints on each tick.
  if (++g_timerTicks % 10 == 0 && m_bFollowNow && m_pEngine) SetTimeUTC(Now());
  update();
  m_bInTimer = false;
}

void CTideView::Notify(int what) {
  // A target given by SetNotify comes first, otherwise the top-level window is used if it is a
  // CWnd. The message is posted, not sent, so the bar changes after the current paint or key event
  // has finished.
  CMessageTarget* target = m_pNotify ? m_pNotify : dynamic_cast<CWnd*>(window());
  if (target) target->PostMessage(GetTideViewMessage(), uintptr_t(what), 0);
}

void CTideView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_pEngine) UpdateStartTime();
}

void CTideView::paintEvent(QPaintEvent*) {
  if (!m_pEngine) return;
  // Another window (the high and low water window) moved the engine's day,
  // zone or mode: the plot follows, and so do the bar's boxes.
  if (m_plot.FollowEngine(m_pEngine)) Notify(1);
  // The plot is drawn off screen and copied in one go, which avoids flicker. The inner block ends
  // the painter on the pixmap before the pixmap is itself drawn.
  QPixmap buffer(size());
  {
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    CQtDC dc(&painter);
    m_plot.Draw(&dc, CRect(0, 0, width(), height()), m_pEngine, m_pClearance, Now());
  }
  QPainter(this).drawPixmap(0, 0, buffer);
  // A change of port reaches the title through the repaint that follows it. UpdateTitle compares
  // the text first, so frequent paints cost little.
  if (auto* frame = dynamic_cast<CTideFrame*>(window())) frame->UpdateTitle();
}

// Keys that move the time post 1 and keys that change the span post 2, so that the bar's boxes
// catch up. An unknown key goes to the base class and returns early, past the accept at the end,
// so that a parent may still handle it.
void CTideView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      Notify(3);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
      ZoomIn();
      Notify(2);
      break;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
      ZoomOut();
      Notify(2);
      break;
    case Qt::Key_Home:
      OnTimeNow();
      Notify(1);
      break;
    case Qt::Key_Left:
      OnLeft();
      Notify(1);
      break;
    case Qt::Key_Right:
      OnRight();
      Notify(1);
      break;
    case Qt::Key_Insert:
      OnColours();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void CTideView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pEngine || !m_pEngine->GetCurrentPort()) return;
  std::string caption;
  // The caption is copied before the read-out replaces it, so the test below can tell whether the
  // text really changed.
  const std::string shown = m_plot.m_caption;
  const QPoint p = event->position().toPoint();
  if (m_plot.ReadOut(p.x(), p.y(), m_pEngine, &caption))
    m_plot.ShowReadOut(caption);
  else
    m_plot.ShowHeading(m_pEngine);
  if (m_plot.m_caption != shown) {
    const CRect& P = m_plot.GetPlotRect();
    // Repaints just the strip above the plot, since a mouse move alters the caption and not the
    // curve. The height is kept to at least one pixel.
    update(QRect(P.left, 0, P.Width(), std::max(1, P.top)));
  }
}

void CTideView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    OnColours();
    raise();
    return;
  }
  QWidget::mousePressEvent(event);
}

void CTideView::OnColours() {
  CTideColoursDlg dlg(this);
  dlg.m_pView = this;
  dlg.DoModal();
}

// ---------------------------------------------------------------------------
// The tide bar.

const char* const CTideBar::m_TimeSpanTxt[7] = {"3 Hours", "6 Hours", "12 Hours", "24 Hours",
                                                "2 Days",  "4 Days",  " 7 Days"};

namespace {
CMyButton* BarButton(QWidget* parent, int id, int icon, const char* text) {
  auto* b = new CMyButton(parent, id);
  b->SetResources(icon, 0);
  b->setText(text);
  return b;
}
}  // namespace

CTideBar::CTideBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Tide");
  m_pYear = new QLabel(this);
  SetControlId(m_pYear, 24126);
  m_pDay = new CDayOfMonthComboBox(this, 19716);
  m_pMonth = new CMonthComboBox(this, 19717);
  m_pBack = BarButton(this, 19438, 19216, "<");
  m_pNow = BarButton(this, 19497, 19218, "Now");
  m_pForward = BarButton(this, 19460, 19217, ">");
  m_pSpan = new QComboBox(this);
  SetControlId(m_pSpan, 19499);
  m_pZone = new CTimeZoneModeComboBox(this, 19729);
  m_pDst = new CDaylightSavingModeComboBox(this, 19730);
  m_pZone->Select(0);
  m_pDst->SetTimeZoneMode(1);
  // The window's own way out, at the far end of the bar: it closes the
  // window as its close box does (the program's tide window only hides).
  m_pClose = BarButton(this, IDCANCEL, 25438, "Close");
  // An empty widget that takes up the spare width and so pushes the Close button to the end of the
  // bar.
  auto* gap = new QWidget(this);
  gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_pYear, m_pDay, m_pMonth, m_pBack, m_pNow, m_pForward,
                                       m_pSpan, m_pZone, m_pDst, gap, m_pClose})
    addWidget(w);
  connect(m_pClose, &QPushButton::clicked, this, [this] {
    if (m_pFrame) m_pFrame->close();
  });
  // Qt sends activated for a choice made by the user and not for setCurrentIndex, so
  // SetTimeSpanSelFromView can set this box without changing the span again.
  connect(m_pSpan, &QComboBox::activated, this, [this](int i) { OnSpanChange(i); });
  connect(m_pBack, &QPushButton::clicked, this, [this] { OnBack(); });
  connect(m_pNow, &QPushButton::clicked, this, [this] { OnTimeNow(); });
  connect(m_pForward, &QPushButton::clicked, this, [this] { OnForward(); });
  connect(m_pZone, &QComboBox::activated, this, [this] { OnTimeZoneChange(); });
  connect(m_pDst, &QComboBox::activated, this, [this] { OnDaylightSavingChange(); });
  connect(m_pDay, &QComboBox::activated, this, [this] { OnDayChange(); });
  connect(m_pMonth, &QComboBox::activated, this, [this] { OnMonthChange(); });
}

int CTideBar::Create(CTideFrame* frame, CTideEngine* engine) {
  if (!frame) return 0;
  m_pFrame = frame;
  m_pEngine = engine;
  frame->addToolBar(Qt::BottomToolBarArea, this);
  // Cleared first so that a second call does not double the list. The order of the texts matters,
  // because the chosen index goes straight to SetTimeRange.
  m_pSpan->clear();
  for (const char* t : m_TimeSpanTxt) m_pSpan->addItem(t);
  for (CMyButton* b : {m_pBack, m_pNow, m_pForward, m_pClose}) b->SetIcon();
  m_pYear->setText(QString::fromStdString(Format("%4d", engine ? engine->GetYear() : 0)));
  return 1;
}

CTideView* CTideBar::View() const { return m_pFrame ? m_pFrame->GetView() : nullptr; }

// Brings the whole bar in step and returns to the present. OnTimeNow comes last: it moves the
// engine and then writes the date again, replacing the one SetTimeSpanSelFromView took from the
// old time.
void CTideBar::SetTime() {
  if (!m_pEngine) return;
  SetTimeSpanSelFromView();
  SyncZoneBoxes();
  OnTimeNow();
}

void CTideBar::SetTimeSpanSelFromView() {
  CTideView* view = View();
  if (!view || !m_pEngine) return;
  UpdateDate(m_pEngine->GetTimeDisplay());
  m_pSpan->setCurrentIndex(view->GetTimeRange());
}

void CTideBar::UpdateDate(double displayTime) {
  int dayOfYear = 0, year = 0, day = 0;
  TimeValueToDayOfYear(displayTime, &dayOfYear, &year);
  const int month = DayOfYearToDate(dayOfYear, year, &day);
  // The day box is given month and year before a day is selected, since the length of the month
  // depends on both: 29 February needs a leap year.
  m_pDay->SetMonth(month, year);
  m_pDay->Select(day);
  m_pMonth->Select(month);
}

void CTideBar::OnSpanChange(int index) {
  if (CTideView* v = View()) v->SetTimeRange(index);
}

void CTideBar::OnBack() {
  CTideView* v = View();
  if (!v || !m_pEngine) return;
  v->OnLeft();
  UpdateDate(m_pEngine->GetTimeDisplay());
}

void CTideBar::OnTimeNow() {
  CTideView* v = View();
  if (!v || !m_pEngine) return;
  v->OnTimeNow();
  UpdateDate(m_pEngine->GetTimeDisplay());
}

void CTideBar::OnForward() {
  CTideView* v = View();
  if (!v || !m_pEngine) return;
  v->OnRight();
  UpdateDate(m_pEngine->GetTimeDisplay());
}

// A window that follows the present moment stays on it (the day shown is
// then the present one on the new clock); otherwise the date and time of day
// shown stay.
void CTideBar::OnTimeZoneChange() {
  if (!m_pEngine) return;
  const int mode = m_pZone->currentIndex();
  CTideView* v = View();
  if (v && v->GetTimeDisplayFollowsNow())
    m_pEngine->SetTimeZoneMode(mode);
  else
    m_pEngine->SetTimeZoneModeKeepingTimeShown(mode);
  // The plot's start still belongs to the old clock at this point, so it is worked out again
  // before the boxes are refreshed.
  if (v) v->UpdateStartTime();
  m_pEngine->SaveTimeZoneSettings();
  SyncZoneBoxes();
  UpdateDate(m_pEngine->GetTimeDisplay());
}

// Follows the same rule as a zone change: a window on the present stays there, any other keeps the
// date and time of day it shows.
void CTideBar::OnDaylightSavingChange() {
  if (!m_pEngine) return;
  CTideView* v = View();
  if (v && v->GetTimeDisplayFollowsNow())
    m_pEngine->SetDaylightSavingMode(m_pDst->currentIndex());
  else
    m_pEngine->SetDaylightSavingModeKeepingTimeShown(m_pDst->currentIndex());
  if (v) v->UpdateStartTime();
  m_pEngine->SaveTimeZoneSettings();
  UpdateDate(m_pEngine->GetTimeDisplay());
}

void CTideBar::SyncZoneBoxes() {
  if (!m_pEngine) return;
  m_pZone->Select(m_pEngine->GetTimeZoneMode());
  // The zone mode goes in before the index is set, as the choices offered may depend on it. The
  // engine's mode is then held to the last entry: mode 2 with two entries selects index 1.
  m_pDst->SetTimeZoneMode(m_pEngine->GetTimeZoneMode());
  m_pDst->setCurrentIndex(std::min(m_pEngine->GetDaylightSavingMode(), m_pDst->count() - 1));
}

void CTideBar::OnDayChange() {
  if (!m_pEngine) return;
  int dayOfYear = 0, year = 0, day = 0;
  double seconds = 0;
  // Month, year and seconds into the day come from the engine and just the day comes from the box,
  // so the time of day survives the change.
  TimeValueToDayOfYear(m_pEngine->GetTimeDisplay(), &dayOfYear, &year, &seconds);
  const int month = DayOfYearToDate(dayOfYear, year, &day);
  CTideView* v = View();
  // A date picked by hand ends following, or the timer would replace it with the present.
  if (v) v->SetTimeDisplayFollowsNow(false);
  m_pEngine->SetTimeDisplay(
      DayOfYearToTimeValue(DayOfYearInMonth(m_pDay->GetSelection(), month, year), year, seconds));
  if (v) v->UpdateStartTime();
}

void CTideBar::OnMonthChange() {
  if (!m_pEngine) return;
  int dayOfYear = 0, year = 0, day = 0;
  double seconds = 0;
  TimeValueToDayOfYear(m_pEngine->GetTimeDisplay(), &dayOfYear, &year, &seconds);
  DayOfYearToDate(dayOfYear, year, &day);
  CTideView* v = View();
  if (v) v->SetTimeDisplayFollowsNow(false);
  m_pEngine->SetTimeDisplay(
      DayOfYearToTimeValue(DayOfYearInMonth(day, m_pMonth->GetSelection(), year), year, seconds));
  // The date is read back from the engine, so the day box is refitted to the new month and shows
  // the day the engine ended on.
  UpdateDate(m_pEngine->GetTimeDisplay());
  if (v) v->UpdateStartTime();
}

// ---------------------------------------------------------------------------
// The frame.

CTideFrame::CTideFrame(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  m_nYear = GetLocalDateTime().year;
  setWindowIcon(ControlsIcon(19200));
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    // A hidden window gets no ticks, so its engine is not moved until it is shown again.
    if (m_pView && isVisible()) m_pView->OnTimer();
  });
  // Registered before BuildView has made the bar, hence the null tests. Code 3 acts on an embedded
  // window alone; Escape leaves a standalone one open.
  OnMessage(GetTideViewMessage(), [this](uintptr_t w, intptr_t) -> intptr_t {
    if (w == 1 && m_pTideBar && m_pEngine) {
      m_pTideBar->UpdateDate(m_pEngine->GetTimeDisplay());
      m_pTideBar->SyncZoneBoxes();
    }
    if (w == 2 && m_pTideBar) m_pTideBar->SetTimeSpanSelFromView();
    if (w == 3 && m_bEmbedded) hide();
    return 0;
  });
}

CTideFrame::~CTideFrame() {
  // A clearance lent through Create is not saved here; just the frame's own is.
  if (m_pOwnClearance) m_pOwnClearance->SaveSettings();
}

// Shared by both ways of creating the frame, and takes no ownership of the two pointers. The
// notify target is set before the view gets its data, and the view exists before the bar, whose
// handlers reach it through the frame.
void CTideFrame::BuildView(CTideEngine* engine, CClearance* clearance) {
  m_pEngine = engine;
  m_pClearance = clearance;
  m_pView = new CTideView(this);
  setCentralWidget(m_pView);
  m_pView->SetNotify(this);
  m_pView->Create(this, engine, clearance);
  m_pTideBar = new CTideBar(this);
  m_pTideBar->Create(this, engine);
  resize(760, 420);
  m_timer.start();
}

void CTideFrame::UpdateTitle() {
  const CTidalPort* port = m_pEngine ? m_pEngine->GetCurrentPort() : nullptr;
  const std::string title = port ? Format("%s  -  %s", port->m_number.c_str(), port->m_name.c_str())
                                 : std::string("No Tidal Data");
  if (windowTitle().toStdString() != title) setWindowTitle(QString::fromStdString(title));
}

bool CTideFrame::Create(QWidget* parent, CTideEngine* engine, CClearance* clearance) {
  m_bEmbedded = true;
  // The Qt::Window flag keeps this a separate window although it has a parent; without it the
  // frame would be placed inside the parent.
  if (parent) setParent(parent, Qt::Window);
  BuildView(engine, clearance);
  UpdateTitle();
  hide();
  return true;
}

// The frame owns the engine and clearance here, and BuildView receives plain pointers to them. The
// year is set before that call because the bar writes it into its label when created.
bool CTideFrame::CreateStandalone() {
  m_bEmbedded = false;
  m_pOwnEngine = std::make_unique<CTideEngine>();
  m_pOwnEngine->SetYear(m_nYear);
  m_pOwnClearance = std::make_unique<CClearance>();
  m_pToolBar = new QToolBar("Tide Tools", this);
  m_pToolBar->setObjectName("19100");
  m_pToolBar->setIconSize(QSize(32, 32));
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  const struct {
    int id;
    const char* text;
  } tools[] = {{32932, "Show Tidal Ports"},   {32797, "List Ports"},
               {32798, "Angles and Factors"}, {32799, "Moon Phases"},
               {32771, "Print Tide Tables"},  {32002, "Clearance"},
               {32939, "Tidal Streams"},      {32940, "Set and Drift"},
               {32881, "Tidal Diamonds"},     {32001, "Stream Clock"}};
  for (const auto& t : tools) {
    QAction* a = m_pToolBar->addAction(t.text);
    a->setObjectName(QString::number(t.id));
    // TidalStream reads the number back from here to tell which entries to show or hide.
    a->setData(t.id);
    a->setToolTip(t.text);
    // Copied for the lambda, which runs long after the local table that t refers to has gone.
    const int id = t.id;
    connect(a, &QAction::triggered, this, [this, id] { OnToolCommand(id); });
  }
  BuildView(m_pOwnEngine.get(), m_pOwnClearance.get());
  UpdateTitle();
  return true;
}

// Shows or hides the port display and the four stream entries together; the lists, tables and
// clearance stay. An embedded frame has no tool bar, so nothing happens there.
void CTideFrame::TidalStream(bool show) {
  if (!m_pToolBar) return;
  for (QAction* a : m_pToolBar->actions()) {
    const int id = a->data().toInt();
    if (id == 32932 || id == 32940 || id == 32939 || id == 32881 || id == 32001)
      a->setVisible(show);
  }
}

void CTideFrame::OnToolCommand(int id) {
  if (!m_pEngine) return;
  switch (id) {
    case 32932:
      m_pEngine->ToggleDisplayPorts();
      break;
    case 32797: {
      CListPortsDlg dlg(this);
      dlg.SetData(&m_pEngine->GetPorts());
      dlg.DoModal();
      break;
    }
    case 32798: {
      // The dialog is given a pointer to this local. That holds because DoModal returns before the
      // block ends.
      const int year = m_pEngine->GetYear();
      CTidalAnglesFactorsDlg dlg(this);
      dlg.SetData(&m_pEngine->GetTidalFactors(), &year);
      dlg.DoModal();
      break;
    }
    case 32799: {
      const int year = m_pEngine->GetYear();
      CMoonPhaseSequenceDlg dlg(this);
      dlg.SetData(&m_pEngine->GetMoonPhases(), &year);
      dlg.DoModal();
      break;
    }
    case 32771: {
      CTideTablesPrintPreviewDlg dlg(m_pEngine, this);
      dlg.DoModal();
      break;
    }
    case 32002: {
      CClearanceDlg dlg(this);
      // The frame's own clearance is used if there is one, otherwise the one passed to Create.
      dlg.SetData(m_pOwnClearance ? m_pOwnClearance.get() : m_pClearance);
      dlg.DoModal();
      break;
    }
    default:
      break;  // the program's stream commands
  }
  // A command may have changed what the plot draws, such as the clearance, so the view is
  // repainted after each one.
  if (m_pView) m_pView->update();
}

void CTideFrame::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps an embedded window alive with its state, ready to be shown again. The
  // bar's Close button arrives here too, through close().
  if (m_bEmbedded) {
    hide();
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void CTideFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A standalone window reloads its span and goes to the present each time it is shown. This
  // precedes SetTime, which reads the view's range and the engine's time to fill the boxes.
  if (!m_bEmbedded && m_pView && m_pOwnEngine)
    m_pView->SetData(m_pOwnEngine.get(), m_pOwnClearance.get());
  if (m_pTideBar) {
    m_pTideBar->SetTime();
    // Never so narrow that the bar folds its end (the Close button) away;
    // its width is known once its lists hold their texts.
    setMinimumWidth(m_pTideBar->sizeHint().width());
  }
}
