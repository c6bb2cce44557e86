#pragma once
// The two windows the start-up shows before the program runs: the splash
// window (the branding library's splash picture with the version and notice
// texts drawn onto it; it closes after five seconds or on a click) and the
// terms acceptance dialog (start-up goes on only when the user accepts).
//
// The branding object is passed in (the program passes its g_pClient).
#include <QImage>
#include <string>

#include "platform/qt/Dialog.h"

class CClientBase;
class QLabel;

// Template and control ids.
constexpr int IDD_SPLASH = 176;
constexpr int IDB_SPLASH_FALLBACK = 174;  // numbered splash picture
constexpr int IDD_DISCLAIMER = 178;
constexpr int IDC_TERMS_HEADING = 1001;
constexpr int IDC_TERMS_ACCEPT_LINE = 1002;
constexpr int IDC_TERMS_TEXT = 6015;
// Strings (the program's string table wins; these are the texts used
// otherwise).
constexpr int IDS_TERMS_PLEASE_READ = 63448;  // "Please read carefully!"
constexpr int IDS_TERMS_ACCEPT_LINE = 63450;  // "I have read and accept the terms && conditions:"
constexpr int IDS_TERMS_CAPTION = 63466;      // "Licence Acceptance"

class CSplashDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CSplashDlg(const CClientBase* client, QWidget* parent = nullptr);
  ~CSplashDlg() override;

  // The composed picture (null before initialisation or after a click).
  const QImage& GetPicture() const { return m_picture; }
  // The running timer (0 when none runs) and its interval.
  int GetTimerId() const { return m_timerId; }
  static constexpr int kTimerInterval = 5000;
  // How the picture was loaded: "IDB_SPLASH_BITMAP", "#174", or "" (none).
  const std::string& GetSource() const { return m_source; }

  // Loads and composes the picture, sizes and centres the window and starts
  // the timer; false (the dialog ends with IDCANCEL) when no picture could
  // be loaded or composed. Public so that tests can look before the run.
  bool OnInitDialog() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void StopTimer();

  const CClientBase* m_client;
  QImage m_picture;
  int m_timerId = 0;
  std::string m_source;
  bool m_initialised = false;
};

class CDisclaimerDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CDisclaimerDlg(const CClientBase* client, QWidget* parent = nullptr);

  // IDOK (Accept), IDCANCEL (Cancel), or 0 when the dialog could not be set up.
  int DoModal() override;
  bool OnInitDialog() override;

 private:
  const CClientBase* m_client;
  bool m_initialised = false;
};

// Shows the splash window modally until it closes.
void ShowSplashDlg(const CClientBase* client, CWnd* parent = nullptr);
// Runs the terms acceptance dialog: IDOK when the user accepted, IDCANCEL
// when not, 0 when it could not be set up. Start-up goes on only on IDOK.
int ShowDisclaimerDlg(const CClientBase* client, CWnd* parent = nullptr);
