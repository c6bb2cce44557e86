#pragma once
// COrukMonitor: the modeless sentence monitor. It lists every received line
// and counts the position (GGA, RMC, GLL), satellite (GSA, GSV), course
// (VTG, RMC) and heading (HDG, HDT) sentences. It starts hidden at its last
// placement (stored under its caption) and stores the placement when closed.
#include <string>

#include "platform/qt/Dialog.h"

class CAsciiListBox;
class CMyButton;
class QLabel;
class QPushButton;

class COrukMonitor : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 21001 };
  explicit COrukMonitor(CWnd* parent);

  // Builds the window under the parent (title null: "Oruk Monitor"; icon 0:
  // 21204) and restores its placement hidden. Returns 1.
  int Create(const char* title = nullptr, int iconId = 0);
  // Counts the line's sentence and, while the window is shown, lists it and
  // shows the count; a hidden monitor lists nothing (its counters are shown
  // when it opens). 0 for a null line, else 1.
  int AddString(const char* line);
  void ResetContent();
  // Empties the list and sets the counters to 0 (their texts change at the
  // next sentence of each kind).
  void OnReset();
  void Hide();
  void Toggle();

  int GetCount(int index) const { return m_counts[index]; }
  CAsciiListBox* GetList() const { return m_list; }
  const std::string& GetTitle() const { return m_title; }

 protected:
  void OnOK() override { OnClose(); }
  void OnCancel() override { OnClose(); }
  void showEvent(QShowEvent* event) override;

 private:
  void OnClose();
  void ShowCount(int sentence);

  QLabel* m_counter[9] = {};
  QPushButton* m_reset = nullptr;
  CMyButton* m_close = nullptr;
  CAsciiListBox* m_list = nullptr;
  std::string m_title;
  CWnd* m_parent = nullptr;
  int m_iconId = 21204;
  int m_minTrackWidth = 250;
  // GGA, RMC, GLL, GSA, GSV, VTG, HDG, HDT.
  int m_counts[8] = {};
};
