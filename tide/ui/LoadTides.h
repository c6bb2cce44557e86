#pragma once
// The modal progress dialog that loads the tidal streams: it runs the loader
// (CLoadTidalStreamThread) on a thread of its own, shows its progress every
// 500 ms and closes itself when the loader is done: IDOK after a complete
// load, IDCANCEL after the user cancelled (streams not reached stay cleared).
//
// Threads: the dialog and its timer run on the user interface thread; the
// worker fills the engine and the diamond list. The dialog reads the
// loader's atomic counters, sets its cancel flag and joins the thread before
// it closes; engine and list are the caller's again once DoModal returns.
#include <QTimer>
#include <thread>

#include "platform/qt/Dialog.h"
#include "tide/LoadTidalStreamThread.h"

class CMyButton;
class QLabel;
class CMyProgressBar;
class CTideEngine;
class CTidalDiamond;

class CLoadTides : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19019;
  static constexpr int kPollMilliseconds = 500;

  explicit CLoadTides(QWidget* parent = nullptr);
  ~CLoadTides() override;

  // Before DoModal; engine and list must outlive the dialog.
  void SetData(int year, CTideEngine* engine, CTidalDiamond* diamonds);

  CLoadTidalStreamThread& GetWorker() { return m_worker; }
  CMyProgressBar* GetProgressBar() const { return m_pBar; }
  // What is being loaded and how far it has come.
  QLabel* GetStatusLabel() const { return m_pStatus; }
  CMyButton* GetButton() const { return m_pButton; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}  // only the loader ends the dialog
  void OnCancel() override;
  void OnTimer();
  void StopWorker();

  CLoadTidalStreamThread m_worker;

 private:
  int m_nYear = 0;
  CTideEngine* m_pEngine = nullptr;
  CTidalDiamond* m_pDiamonds = nullptr;
  bool m_bStarted = false;
  int m_nResult = IDOK;
  std::thread m_thread;
  QTimer m_timer;
  CMyProgressBar* m_pBar = nullptr;
  QLabel* m_pStatus = nullptr;
  CMyButton* m_pButton = nullptr;
};
