#pragma once
// The "Console Options" sheet: one page of check boxes per console group,
// each box one bit of the group's mask in a copy of the record. OK after a
// click writes the copy back.
#include <QCheckBox>
#include <cstdint>
#include <string>
#include <vector>

#include "console/ConsoleOptions.h"
#include "platform/qt/PropertySheet.h"

// One check box of a page: control id, bit, text, shown.
struct tagConsoleCheck {
  int id;
  int bit;
  const char* text;
  bool visible = true;
};

// A page of check boxes bound to one mask of the record.
class CConsoleOptionsPage : public CPropertyPage {
  Q_OBJECT
 public:
  CConsoleOptionsPage(const char* title, int dialogId, int32_t tagConsoleOptions::*mask,
                      std::vector<tagConsoleCheck> checks, std::vector<int> columns);
  // The record being edited and the sheet's changed flag.
  void SetData(tagConsoleOptions* options, uint8_t* changed);
  bool OnInitDialog() override;
  QCheckBox* GetCheck(int id) const;

 private:
  void OnClick(int bit, QCheckBox* box);

  int32_t tagConsoleOptions::*m_mask;
  std::vector<tagConsoleCheck> m_checks;
  std::vector<int> m_columns;  // boxes per column
  std::vector<QCheckBox*> m_boxes;
  tagConsoleOptions* m_pOptions = nullptr;
  uint8_t* m_pChanged = nullptr;
};

class CConsoleOptionsVesselPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsVesselPP();
};
class CConsoleOptions2ndGpsPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptions2ndGpsPP();
};
class CConsoleOptionsVesselCursorPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsVesselCursorPP();
};
class CConsoleOptionsActiveWptPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsActiveWptPP();
};
class CConsoleOptionsTidePP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsTidePP();
};
class CConsoleOptionsActiveTargetPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsActiveTargetPP();
};
class CConsoleOptionsAISTargetPP : public CConsoleOptionsPage {
  Q_OBJECT
 public:
  CConsoleOptionsAISTargetPP();
};

// Runs the sheet over a copy of the record: 1 (IDOK) or 2 (IDCANCEL). The
// caller clears *changed first; a click sets it. On OK with a click the copy
// is written back.
int EditConsoleOptions(tagConsoleOptions* options, uint8_t* changed);
