/*
 * Loads tide tables and tidal diamonds on a worker thread while a timer in the dialog polls its
 * progress. OnInitDialog starts both, so SetData has to come first. Cancelling only raises a flag
 * and records the result; OnTimer alone joins the thread and closes the dialog.
 */
#include "tide/ui/LoadTides.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <system_error>

#include "controls/MyButton.h"
#include "controls/ProgressBar.h"

CLoadTides::CLoadTides(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Loading Tidal Streams .....");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName("status");
  layout->addWidget(m_pStatus);
  m_pBar = new CMyProgressBar(this, 19712);
  layout->addWidget(m_pBar);
  auto* buttons = new QHBoxLayout;
  m_pButton = new CMyButton(this, IDCANCEL);
  m_pButton->SetResources(25437, 0);
  m_pButton->setText("OK");
  buttons->addStretch(1);
  buttons->addWidget(m_pButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  connect(m_pButton, &QPushButton::clicked, this, [this] { OnCancel(); });
  m_timer.setInterval(kPollMilliseconds);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// A std::thread destroyed while still joinable ends the program, so a dialog deleted during a load
// cancels and joins first.
CLoadTides::~CLoadTides() { StopWorker(); }

void CLoadTides::SetData(int year, CTideEngine* engine, CTidalDiamond* diamonds) {
  m_nYear = year;
  m_pEngine = engine;
  m_pDiamonds = diamonds;
}

bool CLoadTides::OnInitDialog() {
  m_pButton->SetIcon();
  m_pButton->setText("OK");
  m_worker.SetData(m_nYear, m_pEngine, m_pDiamonds);
  m_nResult = IDOK;
  try {
    m_thread = std::thread([this] { m_worker.Run(); });
    m_bStarted = true;
  } catch (const std::system_error&) {
    m_bStarted = false;
  }
  m_pStatus->setText(
      QString("Reading the tide tables for %1 and the tidal diamonds...").arg(m_nYear));
  m_timer.start();
  return true;
}

// Cancel comes before join, which would otherwise block until the whole load is finished. Without
// a running thread nothing happens.
void CLoadTides::StopWorker() {
  if (m_thread.joinable()) {
    m_worker.Cancel();
    m_thread.join();
  }
}

// Closing here would hand engine and diamonds back while the worker may still be writing to them.
void CLoadTides::OnCancel() {
  m_worker.Cancel();
  m_nResult = IDCANCEL;
  // The dialog closes when the worker reports done.
}

void CLoadTides::OnTimer() {
  // "Done" first: the counters read after it are the loader's last ones, so
  // the bar of a complete load ends full.
  const bool done = !m_bStarted || m_worker.IsDone();
  const int total = m_worker.GetTotal();
  m_pBar->SetRange(0, total);
  m_pBar->SetPos(m_worker.GetProgress());
  if (total > 0)
    m_pStatus->setText(QString("Tide tables for %1 read; tidal diamonds: %2 of %3")
                           .arg(m_nYear)
                           .arg(m_worker.GetProgress())
                           .arg(total));
  if (done) {
    m_timer.stop();
    // The worker has reported done, so the join is short; it has to precede EndDialog.
    if (m_thread.joinable()) m_thread.join();
    EndDialog(m_nResult);
  }
}
