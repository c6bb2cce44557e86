#pragma once
// The modal progress dialog that loads the wreck database at start-up: it
// starts the loader (CWreckThread) on a thread of its own, shows its progress
// every 500 ms in the caption and two progress bars, and closes itself when
// the loader is done: IDOK when loading ran to its end, IDCANCEL after the
// user cancelled (the records read so far are kept and filtered). Damaged
// lines and unusable files are told in one warning before it closes.
//
// Threads: the dialog and its timer run on the user interface thread; the
// worker thread fills the two lists and writes the progress record. The
// dialog reads the progress counters (atomics) and the status text (under the
// progress record's lock), sets the cancel flag, and joins the thread before
// it closes; the lists are the caller's again once DoModal has returned.
#include <QTimer>
#include <thread>

#include "platform/qt/Dialog.h"
#include "wrecks/WreckThread.h"

class CCancel;
class CMyProgressBar;
class QLabel;
class CWreckList;

class CLoadWrecks : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17001;
  static constexpr int kPollMilliseconds = 500;

  explicit CLoadWrecks(QWidget* parent = nullptr);
  ~CLoadWrecks() override;

  // The list to load, then the list that receives the wrecks within the
  // search radius. Both must outlive the dialog.
  void SetData(CWreckList* full, CWreckList* found);
  // Handed to the loader; the loading does not depend on it.
  void SetSearchAreaOnly(bool flag) { m_bSearchAreaOnly = flag; }

  CWreckThread& GetWorker() { return m_worker; }
  const WreckLoadProgress& GetProgress() const { return m_progress; }
  CMyProgressBar* GetFileBar() const { return m_pBar1; }
  CMyProgressBar* GetSecondBar() const { return m_pBar2; }
  // What is being loaded and how far it has come.
  QLabel* GetStatusLabel() const { return m_pStatus; }
  CCancel* GetCancelButton() const { return m_pCancel; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}  // only the loader ends the dialog
  void OnCancel() override;
  // Starts the worker thread; false when it could not be started (the
  // dialog then closes at its first poll without loading).
  virtual bool StartWorker();
  // One poll: caption and bars follow the worker; ends the dialog when the
  // worker is done.
  void OnTimer();
  void StopWorker();

  // Marks both lists as being filled by the worker (see CWreckList::SetLoading).
  void SetListsLoading(bool loading);
  CWreckThread m_worker;
  WreckLoadProgress m_progress;

 private:
  CWreckList* m_pFull = nullptr;
  CWreckList* m_pFound = nullptr;
  bool m_bSearchAreaOnly = false;
  bool m_bStarted = false;
  int m_nResult = IDOK;
  std::thread m_thread;
  QTimer m_timer;
  CMyProgressBar* m_pBar1 = nullptr;
  CMyProgressBar* m_pBar2 = nullptr;
  QLabel* m_pStatus = nullptr;
  CCancel* m_pCancel = nullptr;
};
