/*
 * Ties one chart view and its document to a main window with a tool bar, a status bar and a pane
 * that holds the view. The constructor builds the widgets and Attach supplies the document and
 * view; until then both pointers are null, and the code that uses them tests for that. A pressed
 * button arrives as a command id and is offered to the view, the document and the frame in turn. A
 * timer sends the same ids round as update requests, to set which buttons are enabled. Size and
 * window state changes both end in OnSize.
 */
#include "chartframework/ui/MapolinSDIFrm.h"

#include <QAction>
#include <QEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "chartframework/ui/ChartViewPane.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinResources.h"
#include "chartframework/ui/MapolinStatusBar.h"
#include "chartframework/ui/MapolinToolBar.h"
#include "chartframework/ui/MapolinView.h"
#include "foundation/AppServices.h"
#include "platform/core/Text.h"

CMapolinSDIFrm::CMapolinSDIFrm() {
  m_pane = new CChartViewPane(this);
  setCentralWidget(m_pane);
  m_statusBar = new CMapolinStatusBar(this);
  m_toolBar = new CMapolinToolBar(this);
  // A stand-alone frame routes the buttons itself.
  connect(m_toolBar, &CMapolinToolBar::CommandTriggered, this,
          [this](uint32_t id) { RouteCommand(id); });
  // Both bars must exist by now, since OnCreate uses them. The call is qualified because an
  // override in a derived class could not be reached from this constructor anyway.
  CMapolinSDIFrm::OnCreate();
  m_idleTimer = new QTimer(this);
  connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
  m_idleTimer->start(250);
}

CMapolinSDIFrm::~CMapolinSDIFrm() {
  m_idleTimer->stop();
  // The view outlives this part of the frame by a moment.
  if (m_view) m_view->SetChartFrame(nullptr);
}

int CMapolinSDIFrm::OnCreate() {
  // Each Create finds the CChartFrame side of this frame and calls back into PlaceChartBar.
  m_toolBar->Create(this);
  m_statusBar->Create(this);
  return 0;
}

void CMapolinSDIFrm::PreCreateWindow() { setWindowState(windowState() | Qt::WindowMaximized); }

void CMapolinSDIFrm::Attach(CMapolinDoc* document, CMapolinView* view) {
  m_document = document;
  m_view = view;
  m_pane->SetView(view);
  view->SetChartFrame(this);
  if (document) document->AddView(view);
  // The initial update comes after the pane, frame and document are linked, so that the view can
  // reach them while it runs. The document may be null, the view may not.
  view->OnInitialUpdate();
  UpdateWindowTitle(nullptr);
}

void CMapolinSDIFrm::RecalcLayout() { m_pane->RecalcLayout(); }

void CMapolinSDIFrm::UpdateWindowTitle(CPoint*) {
  std::string title;
  if (m_document && m_document->IsValidChartLoaded()) {
    std::string number = m_document->GetNumber();
    std::string name = m_document->GetName();
    if (number.empty()) number = GetNoValueText();
    if (name.empty()) name = GetNoValueText();
    // Number 12 and name Bay give "Number: 12   Title: Bay" when the title label is the fallback
    // text.
    title = Format("%s: %s   %s: %s", LoadMapolinString(IDS_NUMBER).c_str(), number.c_str(),
                   LoadMapolinString(IDS_CONTROLS_TITLE).c_str(), name.c_str());
  } else {
    title = LoadMapolinString(IDS_NO_CHART_SELECTED);
  }
  SetWindowText(title);
}

void CMapolinSDIFrm::UpdateWindow() { repaint(); }

QWidget* CMapolinSDIFrm::GetScrollBar(int which) const { return m_pane->GetScrollBar(which); }

void CMapolinSDIFrm::UpdateScrollLayout() {
  m_pane->UpdateSizeBox();
  RecalcLayout();
}

void CMapolinSDIFrm::PlaceChartBar(QWidget* bar, bool top) {
  if (auto* tools = qobject_cast<QToolBar*>(bar))
    addToolBar(top ? Qt::TopToolBarArea : Qt::BottomToolBarArea, tools);
  else if (auto* status = qobject_cast<QStatusBar*>(bar))
    setStatusBar(status);
  else
    m_pane->PlaceBar(bar, top);
}

std::vector<CCmdTarget*> CMapolinSDIFrm::CommandChain() const {
  std::vector<CCmdTarget*> chain;
  if (m_view) chain.push_back(m_view);
  if (m_document) chain.push_back(m_document);
  chain.push_back(const_cast<CMapolinSDIFrm*>(this));
  return chain;
}

bool CMapolinSDIFrm::RouteCommand(uint32_t id) {
  for (CCmdTarget* t : CommandChain())
    if (t->OnCmdMsg(id, nullptr)) return true;
  return false;
}

bool CMapolinSDIFrm::RouteUpdate(CCmdUI& ui) {
  std::vector<CCmdTarget*> chain = CommandChain();
  for (CCmdTarget* t : chain)
    if (t->OnCmdMsg(ui.m_nID, &ui)) return true;
  // No target answered the update, so the button is enabled only if some target at least has the
  // command. The result stays false although ui has been set.
  ui.Enable(std::any_of(chain.begin(), chain.end(),
                        [&](CCmdTarget* t) { return t->HasCommand(ui.m_nID); }));
  return false;
}

void CMapolinSDIFrm::UpdateCommandUI() {
  for (QAction* a : m_toolBar->actions()) {
    bool ok = false;
    uint32_t id = a->property("commandId").toUInt(&ok);
    // Separators carry no commandId, so the conversion fails and they are left alone.
    if (!ok || id == 0) continue;
    CCmdUI ui(id);
    RouteUpdate(ui);
    a->setEnabled(ui.m_enabled);
  }
}

void CMapolinSDIFrm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  OnSize();
}

void CMapolinSDIFrm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) OnSize();
}

void CMapolinSDIFrm::OnSize() {
  m_pane->SetMaximised(isMaximized());
  if (m_view) {
    m_view->UpdateScrollBars();
    m_view->update();
  }
}
