#pragma once
// The tide view's colours dialog (every choice applied and saved at once;
// OK only closes) and the tidal data notice (in accept mode OK shows only
// while "I have read and accept these notices." is ticked).
#include <string>

#include "platform/core/DC.h"
#include "platform/qt/Dialog.h"

class CColourSelect;
class CTideView;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CTideColoursDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19016;
  explicit CTideColoursDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  // A colour button's choice (control id, colour).
  void OnColourSelect(int id, COLORREF colour);
  CColourSelect* GetButton(int id) const;

  CTideView* m_pView = nullptr;
};

enum DisclaimerFlags { DISCLAIMER_SHOW = 0, DISCLAIMER_ACCEPT = 1 };

class CTideDisclaimer : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19015;
  explicit CTideDisclaimer(int mode = DISCLAIMER_ACCEPT, QWidget* parent = nullptr);
  void SetTitle(const std::string& title) { m_title = title; }
  bool OnInitDialog() override;
  // The fixed notice text.
  static std::string NoticeText();

  QLabel* m_pTitle;
  QPlainTextEdit* m_pNotice;
  QLabel* m_pCaution;
  QCheckBox* m_pAccept;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;

 private:
  int m_nMode;
  std::string m_title;
};
