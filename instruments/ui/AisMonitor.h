#pragma once
// CAisMonitor: the modeless AIS monitor. It lists the received AIS lines and
// shows the decoded fields of the last own-vessel report (cyan) and of the
// last other vessel heard (yellow). Placement as for COrukMonitor.
#include <string>

#include "instruments/Ais.h"
#include "platform/qt/Dialog.h"

class CAsciiListBox;
class CDispAngle;
class QLabel;

class CAisMonitor : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 21002 };
  explicit CAisMonitor(CWnd* parent);

  // Title null: "AIS Monitor"; icon 0: 18002. Returns 1.
  int Create(const char* title = nullptr, int iconId = 0);
  // Lists the line; with the MMSI Decode returned fills the own-vessel or
  // the target fields. Hidden, the monitor only notes the MMSIs: its fields
  // show the last own-vessel report and the last other vessel heard when it
  // is shown (the lines heard meanwhile are not listed).
  void AddData(const char* line, unsigned long mmsi, CAis* ais);
  void ResetContent();
  void Hide();
  void Toggle();

  CAsciiListBox* GetList() const { return m_list; }
  const std::string& GetTitle() const { return m_title; }

 protected:
  void showEvent(QShowEvent* event) override;
  void OnOK() override { OnClose(); }
  void OnCancel() override { OnClose(); }

 private:
  QLabel* Field(int id) const;
  void OnClose();
  // Fills the own-vessel or the target fields from the decoder's record.
  void ShowFields(unsigned long mmsi, CAis* ais);

  CDispAngle* m_ownLon = nullptr;
  CDispAngle* m_ownLat = nullptr;
  CDispAngle* m_targetLon = nullptr;
  CDispAngle* m_targetLat = nullptr;
  CAsciiListBox* m_list = nullptr;
  std::string m_title;
  int m_iconId = 18002;
  CWnd* m_parent = nullptr;
  // Heard while hidden: shown when the monitor is.
  unsigned long m_lastOwn = 0;
  unsigned long m_lastTarget = 0;
  CAis* m_ais = nullptr;
};
