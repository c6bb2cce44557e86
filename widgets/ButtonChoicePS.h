#pragma once
// A property sheet that puts its own OK and Cancel in place of the standard
// OK, Cancel and Apply buttons. The flags choose them: 1 OK, 4 OK shown but
// disabled, 2 Cancel, 8 Cancel shown but disabled (callers pass 3 or 1).
#include <string>

#include "platform/qt/PropertySheet.h"

class QPushButton;

constexpr int BCPS_OK = 1;
constexpr int BCPS_CANCEL = 2;
constexpr int BCPS_OK_DISABLED = 4;
constexpr int BCPS_CANCEL_DISABLED = 8;

class CButtonChoicePS : public CPropertySheet {
  Q_OBJECT
 public:
  CButtonChoicePS(const std::string& caption, int buttonFlags, QWidget* parent = nullptr,
                  int firstPage = 0);
  ~CButtonChoicePS() override;

  int GetButtonFlags() const { return m_nButtonFlags; }
  // The sheet's own buttons once the sheet is initialised (null when the
  // flags asked for none).
  QPushButton* GetOkButton() const { return m_pOk; }
  QPushButton* GetCancelButton() const { return m_pCancel; }

 protected:
  bool OnInitDialog() override;

 private:
  int m_nButtonFlags;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};
