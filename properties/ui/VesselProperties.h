#pragma once
// The vessel property sheet and its six pages: General (name, predictors,
// outline), DR Mode and GPS Mode (the motion through the water and over the
// ground with the tidal stream), Track (track display and recording),
// Range Rings and Deviation (the compass deviation table with its graph).
// Each page edits a copy or its own values; DisplayVesselProperties writes
// each changed part back after OK.
#include <QAbstractSpinBox>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/TrackStyle.h"
#include "properties/FieldValues.h"
#include "properties/ui/ObjectPage.h"

class CVessel;
class COruk;
class CTidalDiamond;
class CVesselTrack;
class CEditGyro;
class CEditInt;
class CEditLat;
class CEditLon;
class CEditReal;
class CEditSpeed;
class CColourPickerComboEx;
class CZARNPenStyleComboEx;
class CCardinalOrientComboEx;
class QCheckBox;
class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimer;

// Page codes.
enum enumVesselPage {
  VESSEL_PAGE_GENERAL = 0,
  VESSEL_PAGE_DR = 1,
  VESSEL_PAGE_GPS = 2,
  VESSEL_PAGE_TRACK = 3,
  VESSEL_PAGE_RANGE_RINGS = 4,
  VESSEL_PAGE_DEVIATION = 5,
};

enum : int {
  // General
  IDC_VG_NAME = 1005,
  IDC_VG_LONGITUDE = 1014,
  IDC_VG_LATITUDE = 1015,
  IDC_VG_DISPLAY_NAME = 1060,
  IDC_VG_PROJ_POSITION = 1061,
  IDC_VG_PROJ_HEADING = 1062,
  IDC_VG_DURATION = 1063,
  IDC_VG_INTERVAL = 1064,
  IDC_VG_DURATION_CAP = 1065,
  IDC_VG_AHEAD_CAP = 1066,
  IDC_VG_INTERVALS_CAP = 1067,
  IDC_VG_MINUTES_CAP = 1068,
  IDC_VG_OUTLINE = 1069,
  // DR Mode
  IDC_DR_ENABLE = 1070,
  IDC_DR_COURSE = 1071,
  IDC_DR_SPEED = 1072,
  IDC_DR_SET = 1073,
  IDC_DR_DRIFT = 1074,
  IDC_DR_COG = 1075,
  IDC_DR_SOG = 1076,
  IDC_DR_POSITION = 1077,
  IDC_DR_LONGITUDE = 1014,
  IDC_DR_LATITUDE = 1015,
  // GPS Mode
  IDC_GPS_COG = 1101,
  IDC_GPS_SOG = 1102,
  IDC_GPS_COURSE = 1103,
  IDC_GPS_SPEED = 1104,
  IDC_GPS_SET = 1105,
  IDC_GPS_DRIFT = 1106,
  IDC_GPS_COG_CAP = 1111,
  IDC_GPS_SOG_CAP = 1112,
  IDC_GPS_SET_CAP = 1115,
  IDC_GPS_DRIFT_CAP = 1116,
  IDC_GPS_COG_UNIT = 1121,
  IDC_GPS_SOG_UNIT = 1122,
  IDC_GPS_SET_UNIT = 1125,
  IDC_GPS_DRIFT_UNIT = 1126,
  // Track
  IDC_TRK_DISPLAY = 1131,
  IDC_TRK_RECORD = 1132,
  IDC_TRK_COLOUR = 169,
  IDC_TRK_STYLE = 1133,
  IDC_TRK_CLEAR = 1134,
  IDC_TRK_TIME = 1135,
  IDC_TRK_COURSE = 1136,
  IDC_TRK_DISTANCE = 1137,
  IDC_TRK_MINUTES = 1138,
  IDC_TRK_DEGREES = 1139,
  IDC_TRK_METRES = 1140,
  IDC_TRK_TIME_EVERY = 1141,
  IDC_TRK_MINUTES_CAP = 1142,
  IDC_TRK_GREATER = 1143,
  IDC_TRK_DEGREES_CAP = 1144,
  IDC_TRK_DIST_EVERY = 1145,
  IDC_TRK_UNIT = 1146,
  // Range Rings
  IDC_RR_DISPLAY = 1151,
  IDC_RR_LABELS = 1152,
  IDC_RR_COLOUR = 170,
  IDC_RR_STYLE = 1153,
  IDC_RR_ORIENT = 1154,
  IDC_RR_GRADIENT = 1155,
  IDC_RR_DARK_TO_LIGHT = 1156,
  IDC_RR_LIGHT_TO_DARK = 1157,
  IDC_RR_MAX = 1158,
  IDC_RR_INTERVAL = 1159,
  IDC_RR_COLOUR_CAP = 1160,
  IDC_RR_STYLE_CAP = 1161,
  IDC_RR_ORIENT_CAP = 1162,
  IDC_RR_MAX_CAP = 1163,
  IDC_RR_INTERVAL_CAP = 1164,
  IDC_RR_MAX_UNIT = 1165,
  IDC_RR_INTERVAL_UNIT = 1166,
  // Deviation
  IDC_DEV_HEADING = 1171,
  IDC_DEV_SPIN = 1172,
  IDC_DEV_VALUE = 1173,
  IDC_DEV_RESET = 1174,
  IDC_DEV_GRAPH = 1175,
};

class CVesselGeneralPP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselGeneralPP();
  // outlineMode: the mode the outline dialog opens in (and records).
  void SetData(CVessel* vessel, int* outline, int* outlineMode, uint8_t* changed,
               uint8_t* outlineChanged);
  bool OnInitDialog() override;
  void WriteBack(CVessel* vessel) const;

  void OnKillFocusName();
  void OnDisplayName();
  void OnPredictor();
  void OnKillFocusDuration();
  void OnKillFocusInterval();
  void OnOutline();
  int GetDuration() const { return m_nDuration; }
  int GetInterval() const { return m_nInterval; }

 private:
  CFieldValues Values() const;
  void UpdateEnabling();
  CVessel* m_pVessel = nullptr;
  int* m_pOutline = nullptr;
  int* m_pOutlineMode = nullptr;
  uint8_t* m_pChanged = nullptr;
  uint8_t* m_pOutlineChanged = nullptr;
  std::string m_sName;
  uint8_t m_bDisplayName = 0;
  uint8_t m_bPredictor[2] = {0, 0};
  int m_nDuration = 0;
  int m_nInterval = 0;
  CFieldValues m_opened;
  QLineEdit* m_pName;
  QCheckBox* m_pDisplayName;
  QCheckBox* m_pProjPosition;
  QCheckBox* m_pProjHeading;
  CEditInt* m_pDuration;
  CEditInt* m_pInterval;
};

class CVesselDRModePP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselDRModePP();
  void SetData(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds, uint8_t* dr, uint8_t* changed);
  bool OnInitDialog() override;
  // OK: with dead reckoning on, a position field that holds no latitude or
  // longitude keeps the sheet open.
  bool OnOK() override;
  void WriteBack(CVessel* vessel) const;

  void OnEnableDR();
  void OnCourseEdited();
  void OnSetEdited();
  void OnSpeedEdited();
  void OnDriftEdited();
  void OnKillFocusLatitude();
  void OnKillFocusLongitude();
  double GetCourse() const { return m_dCourse; }
  double GetSpeed() const { return m_dSpeed; }
  double GetCOG() const { return m_dCOG; }
  double GetSOG() const { return m_dSOG; }

 private:
  CFieldValues Values() const;
  void ChangeTest();
  void ComputeGround();
  void UpdateEnabling();
  // The DR latitude for unit conversions; null while it is unknown.
  const double* Latitude() const;
  CVessel* m_pVessel = nullptr;
  COruk* m_pGps = nullptr;
  CTidalDiamond* m_pDiamonds = nullptr;
  uint8_t* m_pDR = nullptr;
  uint8_t* m_pChanged = nullptr;
  double m_dCourse = 0, m_dSpeed = 0, m_dCOG = 0, m_dSOG = 0;
  tagXY m_Position{0, 0};
  double m_dSetDrift[2] = {0, 0};
  double m_dShownCourse = 0, m_dShownSet = 0, m_dShownSpeed = 0, m_dShownDrift = 0;
  // Each typed value (true or in knots) and its shown value as they were
  // before the user started typing into the field: text that is no value
  // takes nothing, so a half-typed number ("1" of "1e9") never stays in the
  // page, nor in the COG and SOG worked out from it.
  struct tagTyped {
    double value = 0, shown = 0;
  } m_courseBase, m_setBase, m_speedBase, m_driftBase;
  void KeepBases();
  bool m_bDiamond = false;
  CFieldValues m_opened;
  QCheckBox* m_pEnable;
  QGroupBox* m_pGroup;
  CEditLat* m_pLat;
  CEditLon* m_pLon;
  CEditGyro* m_pCourse;
  CEditSpeed* m_pSpeed;
  CEditGyro* m_pSet;
  CEditSpeed* m_pDrift;
  CEditGyro* m_pCOG;
  CEditSpeed* m_pSOG;
  std::vector<QLabel*> m_labels;
};

class CVesselGpsModePP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselGpsModePP();
  void SetData(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds, uint8_t* changed);
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnOK() override;
  void WriteBack(CVessel* vessel) const;

  void OnSetEdited();
  void OnDriftEdited();
  void OnTimer();
  double GetCourse() const { return m_dCourse; }
  double GetSpeed() const { return m_dSpeed; }
  bool IsTimerRunning() const;

 private:
  CFieldValues Values() const;
  void ChangeTest();
  void ComputeWater();
  void UpdateTimeoutEnabling();
  CVessel* m_pVessel = nullptr;
  COruk* m_pGps = nullptr;
  CTidalDiamond* m_pDiamonds = nullptr;
  uint8_t* m_pChanged = nullptr;
  double m_dCourse = 0, m_dSpeed = 0, m_dCOG = 0, m_dSOG = 0;
  double m_dSetDrift[2] = {0, 0};
  double m_dShownSet = 0, m_dShownDrift = 0;
  // The set and drift before the user started typing (see the DR page).
  double m_setBase[2] = {0, 0}, m_driftBase[2] = {0, 0};
  int m_nLastTimeout = -1;
  // The track over the ground is known: the GPS is on and gave it. Without
  // it the page shows no COG and SOG, nor a course and speed through the
  // water made from them.
  bool m_bGroundKnown = false;
  CFieldValues m_opened;
  QTimer* m_pTimer;
  CEditGyro* m_pCOG;
  CEditSpeed* m_pSOG;
  CEditGyro* m_pCourse;
  CEditSpeed* m_pSpeed;
  CEditGyro* m_pSet;
  CEditSpeed* m_pDrift;
};

class CVesselTrackPP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselTrackPP();
  void SetData(CVesselTrack* track, uint8_t* clearTrack, uint8_t* changed);
  bool OnInitDialog() override;
  // A course change typed that is no angle keeps the sheet open.
  bool OnOK() override;
  void WriteBack(CVesselTrack* track) const;

  void OnDisplayTrack();
  void OnRecordTrack();
  void OnColour();
  void OnStyle();
  void OnCondition();
  void OnClearTrack();
  void OnKillFocusMinutes();
  void OnKillFocusDegrees();
  void OnKillFocusDistance();

 private:
  CFieldValues Values() const;
  void ChangeTest();
  void UpdateEnabling();
  uint8_t* m_pClear = nullptr;
  uint8_t* m_pChanged = nullptr;
  uint8_t m_bDisplay = 0, m_bRecord = 0;
  tagTrackStyle m_Pen{};
  int m_nStyleIndex = 0;
  int m_nMask = 0;
  int m_nMinutes = 0;
  int m_nDegrees = 0;
  double m_dMetres = 0;
  CFieldValues m_opened;
};

class CVesselRangeRingsPP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselRangeRingsPP();
  void SetData(CVessel* vessel, uint8_t* changed);
  bool OnInitDialog() override;
  void WriteBack(CVessel* vessel) const;

  void OnCheck();
  void OnDirection();
  void OnSelection();
  void OnKillFocusMax();
  void OnKillFocusInterval();

 private:
  CFieldValues Values() const;
  void ChangeTest();
  void UpdateEnabling();
  uint8_t* m_pChanged = nullptr;
  uint8_t m_bDisplay = 0, m_bLabels = 0, m_bGradient = 0, m_bLightToDark = 1;
  int m_nOrientation = 0;
  double m_dMax = 0, m_dInterval = 0;
  tagTrackStyle m_Pen{};
  int m_nStyleIndex = 2;
  CFieldValues m_opened;
};

// The heading spin: every step is handed to the page as a delta of 1
// degree, of 10 once the button has been held for a second and of 20 after
// three seconds; the control's own value never moves.
class CDeviationSpin : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit CDeviationSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  // The delta of a step after the button has been held for ms: the table
  // holds a deviation every 10 degrees, so a click moves to the next entry.
  static int AcceleratedDelta(qint64 ms) { return ms >= 3000 ? 20 : 10; }
 signals:
  void stepped(int delta);

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  QElapsedTimer m_held;
  QElapsedTimer m_lastStep;
};

// The graph of the table, drawn through the drawing context.
class CDeviationGraph : public QWidget {
  Q_OBJECT
 public:
  explicit CDeviationGraph(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetTable(const CMagHdgDevnGraph* table) { m_pTable = table; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CMagHdgDevnGraph* m_pTable = nullptr;
};

class CVesselDeviationPP : public CObjectPage {
  Q_OBJECT
 public:
  CVesselDeviationPP();
  ~CVesselDeviationPP() override;
  void SetData(CMagHdgDevnGraph* table, uint8_t* changed);
  bool OnInitDialog() override;

  void OnSpinDelta(int delta);
  void OnDeviationEdited();
  void OnReset();
  int GetShownHeading() const { return m_nShownHeading; }

 private:
  int TableHeading() const;
  void ShowDeviation();
  void ChangeTest();
  CMagHdgDevnGraph* m_pTable = nullptr;
  uint8_t* m_pChanged = nullptr;
  CFieldValues m_opened;
  int m_nShownHeading = 0;
  // The table's value at the shown heading before the user typed: text
  // that is no deviation puts it back.
  double m_dShownValue = 0;
  uint32_t m_savedColours[5] = {};
  bool m_bColoursSaved = false;
  CEditGyro* m_pHeading;
  CEditReal* m_pValue;
  CDeviationGraph* m_pGraph;
};

// The path of the deviation file: the Data folder and "DEVN.DAT".
std::string GetDeviationFilePath();

// Returns IDOK or IDCANCEL. outlineMode (may be null) is handed to the
// vessel outline dialog. *drFlag holds the state of "Enable Dead Reckoning"
// afterwards; *changed is 1 when something was written back. The deviation
// page edits a copy of the table: after OK with a change the copy is put in
// force and saved as DEVN.DAT; after Cancel the table is as it was.
int DisplayVesselProperties(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds,
                            CVesselTrack* track, CMagHdgDevnGraph* deviation, int* outlineMode,
                            uint8_t* drFlag, uint8_t* changed, int pageCode, bool singlePage);
