/*
 * Shows what a port receives in a list. SetData registers a listener on the port; CReceivedLines
 * takes the data from the reader thread and passes each piece to the list on the window thread.
 * Detach undoes this and runs before each new attachment and in the destructor, so the window
 * listens to one port at most. Hiding the window leaves it attached.
 */
#include "serial/ui/PortMonitor.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "controls/AsciiListBox.h"
#include "controls/WindowPlacement.h"
#include "navigation/comms/ComsThread.h"
#include "platform/core/ShowCodes.h"
#include "platform/qt/Wnd.h"
#include "serial/ui/ReceivedLines.h"

CPortMonitor::CPortMonitor(QWidget* parent) : CDialog(parent), m_pParent(parent) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  setModal(false);
  SetControlId(this, kTemplateId);
  setWindowTitle(QStringLiteral("Port Monitor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_list = new CAsciiListBox(this, kListId);
  layout->addWidget(m_list);
  m_received = new CReceivedLines(this, [this](const std::string& piece) {
    m_list->AddString(piece.data(), static_cast<unsigned>(piece.size()));
  });
  // 186 x 90 dialog units.
  resize(372, 180);
}

CPortMonitor::~CPortMonitor() { Detach(); }

int CPortMonitor::Create(const char* title, unsigned /*iconId*/) {
  if (title && *title) {
    m_title = title;
    setWindowTitle(ToQString(m_title));
    // The title doubles as the name of the stored placement; OnCancel saves under the same one.
    RestoreWindowPlacement(this, m_title.c_str(), SW_HIDE);
  } else {
    hide();
  }
  m_list->SetAutoScroll(true);
  return 1;
}

void CPortMonitor::AddString(const char* text) {
  if (text) AddASCII(text, 0);
}

void CPortMonitor::AddASCII(const char* data, unsigned length) { m_list->AddString(data, length); }

void CPortMonitor::ResetContent() { m_list->ResetContent(); }

void CPortMonitor::Hide() {
  if (isVisible()) hide();
}

void CPortMonitor::Toggle() {
  if (isVisible())
    hide();
  else
    show();
}

void CPortMonitor::Detach() {
  if (!m_pPort) return;
  if (CComsThread* thread = m_pPort->GetThread()) thread->m_nCallbacks = 0;
  // The listener is removed before the queue stops, so that the port does not go on feeding a
  // stopped queue.
  m_pPort->RemoveListeners(this);
  m_received->Stop();
  m_pPort = nullptr;
}

void CPortMonitor::SetData(ComDef* port, int mode) {
  Detach();
  // The next Detach uses this pointer again, so a port has to be detached, for instance with
  // SetData(nullptr, 0), before it is destroyed.
  m_pPort = port;
  if (!port) return;
  // The reader thread only copies into the queue; the window thread shows it.
  port->AddListener(this, mode == 1 ? CComPort::kRawListener : CComPort::kLineListener,
                    m_received->Listener());
  m_received->Start();
  if (CComsThread* thread = port->GetThread()) thread->m_nCallbacks = 1;
}

void CPortMonitor::ResizeListBox() {
  if (m_list) m_list->SetNumberLines(0);
}

void CPortMonitor::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  ResizeListBox();
}

void CPortMonitor::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  ResizeListBox();
}

// Closing (the close box or Escape) hides the window and keeps its placement.
void CPortMonitor::OnCancel() {
  // Saved before the base class closes the dialog, while the window is still as the user left it.
  SaveWindowPlacement(this, m_title.empty() ? nullptr : m_title.c_str());
  CDialog::OnCancel();
}
