#pragma once
// The program options sheet: five pages that edit a working copy of the
// program options record (General, Display, Units, Alarms, Ranges/Bearings).
// Every edit writes the working copy at once and sets the changed flag; only
// OK with the flag set copies the working copy over the caller's record.
//
// Control ids (object names) of the pages:
//   General (525)   1000 caption, 1001 GPS start-up mode list, 1002 adjoining
//                   charts, 1003 multiple waypoints, 1004 raw data log,
//                   1005 divider co-ordinates, 1006 "Restore Defaults"
//   Display (524)   1010 "Ranges" with 1011 two, 1012 three decimal places;
//                   1013 "Bearings" with 1014 none, 1015 one decimal place;
//                   1016 "Label Defaults" with the lists 1018 waypoint,
//                   1020 route, 1022 boundary (captions 1017, 1019, 1021);
//                   1023 scroll when placing objects
//   Units (527)     1030 "Speed" 1031-1033, 1034 "Distance" 1035-1037,
//                   1038 "Bearings" 1039-1041
//   Alarms (523)    1050 waypoint arrival, 1051 caption, 1052 radius edit,
//                   1053 unit, 1054 show alarm; 1055 cross-track error,
//                   1056 caption, 1057 tolerance edit, 1058 unit;
//                   1059 boundary alarms by the predictor line
//   Ranges/Bearings (526)  groups 1070 vessel to cursor, 1073 bearing lines,
//                   1076 vessel to active waypoint, 1079 dividers and routes,
//                   each followed by its "Rhumbline" and "Great Circle" buttons
#include <QObject>
#include <cstdint>
#include <functional>

#include "foundation/ProgramOptions.h"
#include "platform/qt/PropertySheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class CEditReal;

// The restore-defaults selection the General page runs (the program installs
// its restore-defaults dialog here): the mask pointer and the parent; 1 when
// the user confirmed a selection, 0 otherwise. Without one nothing is run.
using RestoreDefaultsSelectFunction = std::function<int(int* mask, CWnd* parent)>;
void SetRestoreDefaultsSelectFunction(RestoreDefaultsSelectFunction function);

// The text shown after a confirmed restore-defaults selection.
constexpr const char* kRestartNeededText =
    "The application needs to be restarted for the changes to take effect.";

// Base of the five pages: the working copy and the changed flag.
class CProgramOptionsPP : public CPropertyPage {
  Q_OBJECT
 public:
  explicit CProgramOptionsPP(const std::string& caption, int templateId);
  void SetData(tagProgramOptions* options, uint8_t* changed) {
    m_pOptions = options;
    m_pChanged = changed;
  }

 protected:
  // Marks the working copy edited.
  void Changed() {
    if (m_pChanged) *m_pChanged = 1;
  }
  tagProgramOptions* m_pOptions = nullptr;
  uint8_t* m_pChanged = nullptr;
};

class CProgramOptionsGeneralPP : public CProgramOptionsPP {
  Q_OBJECT
 public:
  CProgramOptionsGeneralPP();
  void SetData(tagProgramOptions* options, uint8_t* changed, int* restoreMask) {
    CProgramOptionsPP::SetData(options, changed);
    m_pRestoreMask = restoreMask;
  }
  bool OnInitDialog() override;
  void OnRestoreDefaults();

 private:
  int* m_pRestoreMask = nullptr;
};

class CProgramOptionsDisplayPP : public CProgramOptionsPP {
  Q_OBJECT
 public:
  CProgramOptionsDisplayPP();
  bool OnInitDialog() override;
};

class CProgramOptionsUnitsPP : public CProgramOptionsPP {
  Q_OBJECT
 public:
  CProgramOptionsUnitsPP();
  bool OnInitDialog() override;
};

class CProgramOptionsAlarmsPP : public CProgramOptionsPP {
  Q_OBJECT
 public:
  CProgramOptionsAlarmsPP();
  bool OnInitDialog() override;

 private:
  // Enables the caption, unit and "Show Alarm" and makes the edits writable
  // as their alarms are on.
  void UpdateControls();

  QCheckBox* m_arrival = nullptr;
  QLabel* m_arrivalCaption = nullptr;
  CEditReal* m_radius = nullptr;
  QLabel* m_arrivalUnit = nullptr;
  QCheckBox* m_showArrival = nullptr;
  QCheckBox* m_xte = nullptr;
  QLabel* m_xteCaption = nullptr;
  CEditReal* m_tolerance = nullptr;
  QLabel* m_xteUnit = nullptr;
};

class CProgramOptionsRangesBearingsPP : public CProgramOptionsPP {
  Q_OBJECT
 public:
  CProgramOptionsRangesBearingsPP();
  bool OnInitDialog() override;
};

// Runs the sheet modally on a copy of *options: IDOK or IDCANCEL. On IDOK
// with *changed set to 1 by an edit the copy replaces *options; otherwise
// *options is untouched. *changed should be 0 on entry. restoreMask is the
// main frame's restore-options mask, which the General page's "Restore
// Defaults" sets whatever button closes the sheet.
int EditProgramOptions(tagProgramOptions* options, int* restoreMask, uint8_t* changed,
                       CWnd* parent = nullptr);
