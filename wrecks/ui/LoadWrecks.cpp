/*
 * Runs the loading of two wreck lists on a worker thread while a timer on the dialog's own thread
 * polls its progress. OnInitDialog hands the lists, the progress record and the search flag to the
 * worker before starting it, so SetData and SetSearchAreaOnly have to be called before the dialog
 * opens. Cancelling just sets the worker's flag and the result; OnTimer is what ends the dialog,
 * after joining the thread and releasing the lists.
 */
#include "wrecks/ui/LoadWrecks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <system_error>

#include "controls/MyButton.h"
#include "controls/ProgressBar.h"
#include "platform/qt/Wnd.h"
#include "widgets/MessageBox.h"
#include "wrecks/WreckList.h"

CLoadWrecks::CLoadWrecks(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Loading Wrecks .....");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_pStatus = new QLabel("Reading the wreck database...", this);
  m_pStatus->setObjectName("status");
  layout->addWidget(m_pStatus);
  m_pBar1 = new CMyProgressBar(this, 1001);
  m_pBar2 = new CMyProgressBar(this, 1173);
  layout->addWidget(m_pBar1);
  layout->addWidget(m_pBar2);
  auto* buttons = new QHBoxLayout;
  m_pCancel = new CCancel(this);
  buttons->addStretch(1);
  buttons->addWidget(m_pCancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(380);
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  m_timer.setInterval(kPollMilliseconds);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// A std::thread destroyed while still joinable terminates the program, so the worker is cancelled
// and joined first.
CLoadWrecks::~CLoadWrecks() { StopWorker(); }

void CLoadWrecks::SetData(CWreckList* full, CWreckList* found) {
  m_pFull = full;
  m_pFound = found;
}

bool CLoadWrecks::OnInitDialog() {
  m_pCancel->SetIcon();
  m_worker.SetLists(m_pFull, m_pFound);
  m_worker.SetProgress(&m_progress);
  m_worker.SetSearchAreaOnly(m_bSearchAreaOnly);
  SetListsLoading(true);
  m_bStarted = StartWorker();
  if (!m_bStarted) SetListsLoading(false);
  // Started even when the thread could not be: the first tick then finds m_bStarted false and
  // closes the dialog.
  m_timer.start();
  return true;
}

bool CLoadWrecks::StartWorker() {
  try {
    m_thread = std::thread([this] { m_worker.Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CLoadWrecks::StopWorker() {
  if (m_thread.joinable()) {
    m_worker.Cancel();
    m_thread.join();
  }
  // Comes after the join, so the lists are not released while the worker may still be filling
  // them.
  SetListsLoading(false);
}

void CLoadWrecks::SetListsLoading(bool loading) {
  if (m_pFull) m_pFull->SetLoading(loading);
  if (m_pFound) m_pFound->SetLoading(loading);
}

void CLoadWrecks::OnCancel() {
  m_worker.Cancel();
  m_nResult = IDCANCEL;
  // The dialog closes when the worker is done.
}

void CLoadWrecks::OnTimer() {
  // "Done" first: the counters read after it are the reader's last ones, so
  // the bars of a complete load end full.
  const bool done = !m_bStarted || m_worker.IsDone();
  const int maximum = m_progress.maximum.load();
  // Until the worker has set a maximum, the first status text and the bars stay as they are.
  if (maximum > 0) {
    setWindowTitle(QString::fromStdString(m_progress.GetStatus()));
    m_pStatus->setText(QString("%1: %2 of %3")
                           .arg(QString::fromStdString(m_progress.GetStatus()))
                           .arg(m_progress.position.load())
                           .arg(maximum));
    m_pBar1->SetRange(0, maximum);
    m_pBar1->SetPos(m_progress.position.load());
    m_pBar2->SetRange(0, maximum);
    m_pBar2->SetPos(m_progress.position2.load());
  }
  if (done) {
    // Stopped before the warning is shown, so that a tick arriving while that box is open cannot
    // enter this branch again.
    m_timer.stop();
    if (m_thread.joinable()) m_thread.join();
    SetListsLoading(false);
    // What could not be read is told once, before the dialog goes.
    if (m_bStarted) {
      const std::string report = m_worker.GetLoadReport();
      if (!report.empty()) WarningMessageBox(report, this, 0x300030);
    }
    EndDialog(m_nResult);
  }
}
