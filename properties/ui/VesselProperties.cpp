/*
 * Runs the vessel property sheet, whose pages edit the name, outline, motion, track, range rings
 * and compass deviation of a vessel. DisplayVesselProperties gives the pages a copy of the vessel
 * and of the deviation table, and the pages hold typed values in their own members. Each page
 * compares its present values with a snapshot and sets a change flag, which decides after OK what
 * is written back. The DR and GPS pages share course, speed and stream, so at most one of them is
 * written. The outline mode and the DR flag are written through the caller's pointers while the
 * sheet is open.
 */
#include "properties/ui/VesselProperties.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <cfloat>
#include <cmath>
#include <memory>

#include "controls/ColourPickerComboEx.h"
#include "controls/ControlsStrings.h"
#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "foundation/ColourPalette.h"
#include "foundation/DateTime.h"
#include "foundation/NoValue.h"
#include "foundation/PositionText.h"
#include "foundation/ProgramOptions.h"
#include "instruments/Oruk.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/qt/QtDC.h"
#include "properties/VesselMotion.h"
#include "properties/ui/VesselOutlineDlg.h"
#include "widgets/ButtonChoicePS.h"
#include "widgets/CardinalOrientComboEx.h"
#include "widgets/MessageBox.h"
#include "widgets/ZARNPenStyleComboEx.h"

namespace {

// What a sailor types into the pages: a speed through the water up to
// 99.9 knots, a tidal drift up to 20 knots (the strongest streams run at
// 16), a compass deviation within 90 degrees either way, a track distance
// and the range rings up to 100 of the distance unit.
constexpr double kMaxSpeedKnots = 99.9;
constexpr double kMaxDriftKnots = 20.0;
constexpr double kMaxDeviationDegrees = 90.0;
constexpr double kMaxRangeUnits = 100.0;
// Range rings: at most CVessel::kMostRangeRings rings inside the maximum
// range (one more at the maximum itself), so that the rings never hide the
// chart: the interval's lower end is a fiftieth of the maximum, rounded up
// to the field's three decimals (0.1 NM for 5 NM, 2 NM for 100 NM).
double RingIntervalLower(double maximum) {
  // Written as a negated test so that a NaN maximum also gives 0, along with zero and negative
  // ones.
  if (!(maximum > 0)) return 0;
  // Subtracting 1e-9 keeps a quotient that is exact but for floating point error from being pushed
  // up a whole step. With fifty rings, a maximum of 7.77 gives 155.4 thousandths, rounded up to
  // 156, so 0.156; a maximum of 5 gives exactly 0.1.
  return std::ceil(maximum / CVessel::kMostRangeRings * 1000.0 - 1e-9) / 1000.0;
}

// The track's distance interval is a setting, not a distance at a place: in
// nautical miles it is given in international miles (1852 m), so the
// default 1852 m reads 1.000 NM wherever the vessel is.
double TrackIntervalToUnits(double metres) {
  // Unit 0 is the nautical mile: 3704 m reads 2.000. Other units use the common conversion with a
  // null second argument, that is, with no place given.
  return g_ProgramOptions.nDistanceUnits == 0 ? metres / 1852.0
                                              : MetresToDistanceUnits(metres, nullptr);
}
// The inverse must use the same factor as TrackIntervalToUnits, or a distance would drift each
// time it is shown and read back: 1.5 gives 2778 m.
double TrackIntervalToMetres(double units) {
  return g_ProgramOptions.nDistanceUnits == 0 ? units * 1852.0
                                              : DistanceUnitsToMetres(units, nullptr);
}

constexpr double kPi = 3.14159265358979323846;
// The pages hold bearings in radians while the bearing conversions work in degrees, so each call
// is wrapped in these two factors.
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kDegToRad = kPi / 180.0;

// Reads the bytes as UTF-8, which matches toStdString where the name is read back from its field.
QString VesselPropertiesQ(const std::string& s) { return QString::fromStdString(s); }

// The pages show 0 for a value the vessel does not know.
double KnownOrZero(double v) { return HasValue(v) ? v : 0.0; }

// A true bearing (radians) in the Bearing Mode reference (radians; DBL_MAX
// when it cannot be converted).
double ToDisplay(double trueRadians, const tagXY* at) {
  // The no-value mark is tested before scaling. DBL_MAX times kDegToRad is an ordinary large
  // number that ShowAngle would no longer recognise as unknown.
  const double d = TrueToDisplayBearing(trueRadians * kRadToDeg, at);
  return d == DBL_MAX ? DBL_MAX : d * kDegToRad;
}

void ShowAngle(CEditGyro* edit, double radians) {
  if (radians == DBL_MAX)
    edit->SetText(std::string());
  else
    edit->SetAngle(radians);
}

std::string BearingSuffix() { return GetBearingModeSuffix(g_ProgramOptions.nBearingMode, 1); }
std::string SpeedUnit() { return GetSpeedUnitsText(g_ProgramOptions.nSpeedUnits); }
std::string DistanceUnit() { return GetDistanceUnitsText(g_ProgramOptions.nDistanceUnits); }

// The stream of the nearest diamond now: set (radians) and drift (knots).
bool NearestStream(CTidalDiamond* diamonds, const tagXY& position, double* setDrift) {
  // On false the caller's setDrift is untouched, and both pages rely on that: the vessel's own set
  // and drift loaded beforehand then stay in use. An unknown position counts as no stream, since
  // no diamond can be nearest to it.
  if (!diamonds || diamonds->Records().empty() || !HasValue(position.x) || !HasValue(position.y))
    return false;
  // Works on a local record, brought up to the present time before its direction and rate are
  // read. The direction comes in degrees and is stored in radians.
  TidalDiamondDef rec = diamonds->FindNearest(position);
  diamonds->UpdateStreamNow(&rec);
  setDrift[0] = rec.m_dDirection * kDegToRad;
  setDrift[1] = rec.m_dRate;
  return true;
}

}  // namespace

// General -------------------------------------------------------------------

CVesselGeneralPP::CVesselGeneralPP() : CObjectPage("General") {
  QGridLayout* grid = nullptr;
  AddGroup(PageLayout(), 0, "Vessel", &grid);
  m_pName = Register(new QLineEdit(this), IDC_VG_NAME);
  AddRow(grid, 0, "Name:", m_pName);
  auto* outline = Register(new QPushButton("Outline", this), IDC_VG_OUTLINE);
  outline->setToolTip("Edit Vessel Outline");
  grid->addWidget(outline, 0, 2);
  m_pDisplayName = Register(new QCheckBox("Display Vessel Name", this), IDC_VG_DISPLAY_NAME);
  grid->addWidget(m_pDisplayName, grid->rowCount(), 1);
  QGridLayout* pos = nullptr;
  AddGroup(PageLayout(), 0, "Position", &pos);
  // These two fields are not kept as members; OnInitDialog finds them again by the numbers
  // registered here.
  auto* lat = new CEditLat(this, IDC_VG_LATITUDE);
  RegisterWidget(lat, IDC_VG_LATITUDE);
  AddRow(pos, 0, controls::LoadControlsString(controls::IDS_LATITUDE_LABEL), lat);
  auto* lon = new CEditLon(this, IDC_VG_LONGITUDE);
  RegisterWidget(lon, IDC_VG_LONGITUDE);
  AddRow(pos, 0, controls::LoadControlsString(controls::IDS_LONGITUDE_LABEL), lon);
  QGridLayout* pred = nullptr;
  AddGroup(PageLayout(), 0, "Projected Position", &pred);
  m_pProjPosition =
      Register(new QCheckBox("Display Projected Position", this), IDC_VG_PROJ_POSITION);
  pred->addWidget(m_pProjPosition, 0, 0, 1, 3);
  m_pProjHeading = Register(new QCheckBox("Display Projected Heading", this), IDC_VG_PROJ_HEADING);
  pred->addWidget(m_pProjHeading, 1, 0, 1, 3);
  // Hidden, but still in use: the vessel's second predictor flag is loaded into this box, counts
  // in UpdateEnabling and is written back from it.
  m_pProjHeading->hide();
  m_pDuration = new CEditInt(this, IDC_VG_DURATION);
  RegisterWidget(m_pDuration, IDC_VG_DURATION);
  AddRow(pred, IDC_VG_DURATION_CAP, "Duration", m_pDuration,
         Register(new QLabel("Minutes Ahead", this), IDC_VG_AHEAD_CAP));
  m_pInterval = new CEditInt(this, IDC_VG_INTERVAL);
  RegisterWidget(m_pInterval, IDC_VG_INTERVAL);
  AddRow(pred, IDC_VG_INTERVALS_CAP, "Intervals At", m_pInterval,
         Register(new QLabel("Minutes", this), IDC_VG_MINUTES_CAP));
  PageLayout()->addStretch();

  // editingFinished comes when a field loses the focus or Enter is pressed, and clicked comes from
  // the user, not from setChecked. Filling the controls in OnInitDialog therefore does not run the
  // check box handlers.
  connect(m_pName, &QLineEdit::editingFinished, this, [this] { OnKillFocusName(); });
  connect(m_pDisplayName, &QCheckBox::clicked, this, [this] { OnDisplayName(); });
  connect(m_pProjPosition, &QCheckBox::clicked, this, [this] { OnPredictor(); });
  connect(m_pProjHeading, &QCheckBox::clicked, this, [this] { OnPredictor(); });
  connect(m_pDuration, &QLineEdit::editingFinished, this, [this] { OnKillFocusDuration(); });
  connect(m_pInterval, &QLineEdit::editingFinished, this, [this] { OnKillFocusInterval(); });
  connect(outline, &QPushButton::clicked, this, [this] { OnOutline(); });
}

// Must run before the sheet opens, because OnInitDialog reads the members set here. The pointers
// are borrowed and have to outlive the page. The outline has a change flag of its own, apart from
// the page's.
void CVesselGeneralPP::SetData(CVessel* vessel, int* outline, int* outlineMode, uint8_t* changed,
                               uint8_t* outlineChanged) {
  m_pVessel = vessel;
  m_pOutline = outline;
  m_pOutlineMode = outlineMode;
  m_pChanged = changed;
  m_pOutlineChanged = outlineChanged;
  m_sName = vessel->GetName();
  m_bDisplayName = vessel->GetDisplayName();
  m_bPredictor[0] = vessel->GetDisplayPredictor(0);
  m_bPredictor[1] = vessel->GetDisplayPredictor(1);
  m_nDuration = vessel->GetPredictorDuration();
  m_nInterval = vessel->GetPredictorInterval();
}

// The order and number of entries must be the same for the snapshot and for later comparisons,
// which is why both come from this method. The outline is left out because the outline dialog
// reports its own changes.
CFieldValues CVesselGeneralPP::Values() const {
  CFieldValues v;
  v.AddString(m_sName).AddInt(m_bDisplayName).AddInt(m_bPredictor[0]).AddInt(m_bPredictor[1]);
  v.AddInt(m_nDuration).AddInt(m_nInterval);
  return v;
}

bool CVesselGeneralPP::OnInitDialog() {
  if (m_pChanged) *m_pChanged = 0;
  m_pName->setText(VesselPropertiesQ(m_sName));
  m_pDisplayName->setChecked(m_bDisplayName != 0);
  auto* lat = Item<CEditLat>(IDC_VG_LATITUDE);
  auto* lon = Item<CEditLon>(IDC_VG_LONGITUDE);
  lat->setEnabled(false);
  lon->setEnabled(false);
  // An unknown position shows the no-value text.
  const tagXY position = m_pVessel->GetPosition();
  // Either coordinate missing blanks both fields, since half a position is of no use.
  if (position.y == DBL_MAX || position.x == DBL_MAX) {
    lat->SetText(std::string());
    lon->SetText(std::string());
  } else {
    // Shown, not edited: the decimals positions are read with on screen.
    lat->SetDecimals(GetPositionDisplayDecimals(ANGLE_LATITUDE_PREFERRED));
    lon->SetDecimals(GetPositionDisplayDecimals(ANGLE_LONGITUDE_PREFERRED));
    lat->SetAngle(position.y);
    lon->SetAngle(position.x);
  }
  m_pProjPosition->setChecked(m_bPredictor[0] != 0);
  m_pProjHeading->setChecked(m_bPredictor[1] != 0);
  m_pDuration->SetLength(3);
  // Three digits and at most 480 minutes, which is eight hours ahead.
  m_pDuration->SetRange(0, 480);
  m_pDuration->SetInteger(m_nDuration);
  m_pInterval->SetLength(3);
  m_pInterval->SetRange(0, m_nDuration);
  // An interval longer than the whole projection is cut to it: duration 30 with interval 60
  // becomes 30. This happens before the snapshot below, so the cut alone does not mark the page as
  // changed.
  if (m_nInterval > m_nDuration) m_nInterval = m_nDuration;
  m_pInterval->SetInteger(m_nInterval);
  UpdateEnabling();
  m_opened = Values();
  return true;
}

// Duration and interval serve both projections, so either box opens them. The fields become
// read-only rather than disabled, while their captions are greyed.
void CVesselGeneralPP::UpdateEnabling() {
  const bool on = m_pProjPosition->isChecked() || m_pProjHeading->isChecked();
  for (int id : {IDC_VG_DURATION_CAP, IDC_VG_AHEAD_CAP, IDC_VG_INTERVALS_CAP, IDC_VG_MINUTES_CAP})
    EnableControl(id, on);
  m_pDuration->SetReadOnly(!on);
  m_pInterval->SetReadOnly(!on);
}

void CVesselGeneralPP::OnKillFocusName() {
  m_sName = m_pName->text().toStdString();
  UpdateChangeFlag(m_pChanged, m_opened, Values());
}

void CVesselGeneralPP::OnDisplayName() {
  m_bDisplayName = m_pDisplayName->isChecked() ? 1 : 0;
  UpdateChangeFlag(m_pChanged, m_opened, Values());
}

// Both flags are read whichever box was clicked. Enabling follows the boxes, and the change test
// follows the members, so these are set first.
void CVesselGeneralPP::OnPredictor() {
  m_bPredictor[0] = m_pProjPosition->isChecked() ? 1 : 0;
  m_bPredictor[1] = m_pProjHeading->isChecked() ? 1 : 0;
  UpdateEnabling();
  UpdateChangeFlag(m_pChanged, m_opened, Values());
}

void CVesselGeneralPP::OnKillFocusDuration() {
  // Text that is no valid number leaves the last good duration, and with it the interval's range,
  // in force.
  if (!m_pDuration->IsValid()) return;
  m_nDuration = m_pDuration->GetInteger();
  m_pInterval->SetRange(0, m_nDuration);
  // The new duration is also the interval's upper limit. Going from 60 to 10 minutes with an
  // interval of 15 lowers the interval to 10; raising the duration again does not bring the 15
  // back.
  if (m_nInterval > m_nDuration) m_nInterval = m_nDuration;
  m_pInterval->SetInteger(m_nInterval);
  UpdateChangeFlag(m_pChanged, m_opened, Values());
}

void CVesselGeneralPP::OnKillFocusInterval() {
  if (!m_pInterval->IsValid()) return;
  m_nInterval = m_pInterval->GetInteger();
  UpdateChangeFlag(m_pChanged, m_opened, Values());
}

void CVesselGeneralPP::OnOutline() {
  // Without a caller's mode a local one stands in, so the dialog opens in DR mode and the last
  // choice is not remembered. The dialog edits the sheet's six ints; the vessel passed along is
  // used for the preview.
  int mode = m_pOutlineMode ? *m_pOutlineMode : 0;
  ShowVesselOutlineDlg(m_pVessel, m_pOutline, m_pOutlineMode ? m_pOutlineMode : &mode,
                       m_pOutlineChanged);
}

void CVesselGeneralPP::WriteBack(CVessel* vessel) const {
  vessel->SetName(m_sName);
  vessel->SetDisplayName(m_bDisplayName);
  vessel->CalcPredictorIntervals();
  // Predictor 0 is the projected position and predictor 1 the projected heading.
  vessel->SetDisplayPredictor(m_bPredictor[0], 0);
  vessel->CalcPredictorIntervals();
  vessel->SetDisplayPredictor(m_bPredictor[1], 1);
  vessel->CalcPredictorIntervals();
  vessel->SetPredictorDuration(m_nDuration);
  vessel->CalcPredictorIntervals();
  vessel->SetPredictorInterval(m_nInterval);
  // The intervals are worked out once more after the last setter, so that they rest on the final
  // flags, duration and interval.
  vessel->CalcPredictorIntervals();
}

// DR Mode -------------------------------------------------------------------

CVesselDRModePP::CVesselDRModePP() : CObjectPage("DR Mode") {
  m_pEnable = Register(new QCheckBox("Enable Dead Reckoning", this), IDC_DR_ENABLE);
  PageLayout()->addWidget(m_pEnable);
  QGridLayout* pos = nullptr;
  m_pGroup = AddGroup(PageLayout(), IDC_DR_POSITION, "Position", &pos);
  m_pLat = new CEditLat(this, IDC_DR_LATITUDE);
  RegisterWidget(m_pLat, IDC_DR_LATITUDE);
  // Captions and unit labels are collected in m_labels so that UpdateEnabling can grey them in one
  // loop without numbers of their own.
  m_labels.push_back(
      AddRow(pos, 0, controls::LoadControlsString(controls::IDS_LATITUDE_LABEL), m_pLat));
  m_pLon = new CEditLon(this, IDC_DR_LONGITUDE);
  RegisterWidget(m_pLon, IDC_DR_LONGITUDE);
  m_labels.push_back(
      AddRow(pos, 0, controls::LoadControlsString(controls::IDS_LONGITUDE_LABEL), m_pLon));
  auto* grid = new QGridLayout;
  PageLayout()->addLayout(grid);
  // AddRow makes the caption while the unit label is made here, so both are put into the list.
  auto row = [&](const char* caption, QWidget* edit, const std::string& unit) {
    auto* u = new QLabel(VesselPropertiesQ(unit), this);
    m_labels.push_back(AddRow(grid, 0, caption, edit, u));
    m_labels.push_back(u);
  };
  m_pCourse = new CEditGyro(this, IDC_DR_COURSE);
  m_pSpeed = new CEditSpeed(this, IDC_DR_SPEED);
  m_pSet = new CEditGyro(this, IDC_DR_SET);
  m_pDrift = new CEditSpeed(this, IDC_DR_DRIFT);
  m_pCOG = new CEditGyro(this, IDC_DR_COG);
  m_pSOG = new CEditSpeed(this, IDC_DR_SOG);
  m_pCourse->SetFieldName("Course");
  m_pSet->SetFieldName("Set");
  // Bearings are typed as shown, in the Bearing Mode reference.
  for (CEditGyro* e : {m_pCourse, m_pSet, m_pCOG})
    e->SetBearingReference(g_ProgramOptions.nBearingMode);
  // The limits are given in knots whatever speed unit is shown. COG and SOG get none because they
  // are calculated and read-only.
  m_pSpeed->SetSpeedRange(kMaxSpeedKnots);
  m_pDrift->SetSpeedRange(kMaxDriftKnots);
  m_pSpeed->SetFieldName("Speed");
  m_pDrift->SetFieldName("Drift");
  RegisterWidget(m_pCourse, IDC_DR_COURSE);
  RegisterWidget(m_pSpeed, IDC_DR_SPEED);
  RegisterWidget(m_pSet, IDC_DR_SET);
  RegisterWidget(m_pDrift, IDC_DR_DRIFT);
  RegisterWidget(m_pCOG, IDC_DR_COG);
  RegisterWidget(m_pSOG, IDC_DR_SOG);
  row("Course:", m_pCourse, BearingSuffix());
  row("Speed:", m_pSpeed, SpeedUnit());
  row("Set:", m_pSet, BearingSuffix());
  row("Drift:", m_pDrift, SpeedUnit());
  row("COG:", m_pCOG, BearingSuffix());
  row("SOG:", m_pSOG, SpeedUnit());
  PageLayout()->addStretch();

  connect(m_pEnable, &QCheckBox::clicked, this, [this] { OnEnableDR(); });
  // textEdited comes with each keystroke of the user and not from the page's own SetText or
  // SetAngle, so the handlers can rewrite COG and SOG without calling themselves. When an edit is
  // finished, KeepBases makes its result the value to fall back on.
  connect(m_pCourse, &QLineEdit::textEdited, this, [this] { OnCourseEdited(); });
  connect(m_pSet, &QLineEdit::textEdited, this, [this] { OnSetEdited(); });
  connect(m_pSpeed, &QLineEdit::textEdited, this, [this] { OnSpeedEdited(); });
  connect(m_pDrift, &QLineEdit::textEdited, this, [this] { OnDriftEdited(); });
  for (CValueEdit* e : {static_cast<CValueEdit*>(m_pCourse), static_cast<CValueEdit*>(m_pSet),
                        static_cast<CValueEdit*>(m_pSpeed), static_cast<CValueEdit*>(m_pDrift)})
    connect(e, &QLineEdit::editingFinished, this, [this] { KeepBases(); });
  connect(m_pLat, &QLineEdit::editingFinished, this, [this] { OnKillFocusLatitude(); });
  connect(m_pLon, &QLineEdit::editingFinished, this, [this] { OnKillFocusLongitude(); });
}

// Stores pointers and nothing else; the vessel is read in OnInitDialog. The flag behind dr is the
// caller's, and the page both reads and writes it while open.
void CVesselDRModePP::SetData(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds, uint8_t* dr,
                              uint8_t* changed) {
  m_pVessel = vessel;
  m_pGps = gps;
  m_pDiamonds = diamonds;
  m_pDR = dr;
  m_pChanged = changed;
}

CFieldValues CVesselDRModePP::Values() const {
  CFieldValues v;
  // The DR flag is among the values, so switching the mode alone marks the page as changed. COG
  // and SOG are included because WriteBack stores them too.
  v.AddInt(m_pDR ? *m_pDR : 0).AddDouble(m_dCOG).AddDouble(m_dSOG).AddDouble(m_dCourse);
  v.AddDouble(m_dSpeed).AddDouble(m_Position.x).AddDouble(m_Position.y);
  v.AddDouble(m_dSetDrift[0]).AddDouble(m_dSetDrift[1]);
  return v;
}

void CVesselDRModePP::ChangeTest() { UpdateChangeFlag(m_pChanged, m_opened, Values()); }

bool CVesselDRModePP::OnInitDialog() {
  m_dCourse = m_pVessel->GetCourse();
  m_dSpeed = m_pVessel->GetSpeed();
  m_dCOG = m_pVessel->GetCOG();
  m_dSOG = m_pVessel->GetSOG();
  m_Position = m_pVessel->GetPosition();
  m_dSetDrift[0] = m_pVessel->GetTidalSetDrift()[0];
  m_dSetDrift[1] = m_pVessel->GetTidalSetDrift()[1];
  if (m_pDR) *m_pDR = m_pVessel->IsDRMode() ? 1 : 0;
  // Taken before unknown values become 0 and before a tidal diamond replaces the stream. In DR
  // mode the ChangeTest further down therefore sees such replacements as changes, and OK writes
  // them.
  m_opened = Values();
  m_dCourse = KnownOrZero(m_dCourse);
  m_dSpeed = KnownOrZero(m_dSpeed);
  m_dCOG = KnownOrZero(m_dCOG);
  m_dSOG = KnownOrZero(m_dSOG);
  // An unknown position stays unknown: its fields start empty and OK with
  // dead reckoning on asks for one, never taking 0 N 0 E for it.
  if (!HasValue(m_Position.x) || !HasValue(m_Position.y)) m_Position = {DBL_MAX, DBL_MAX};

  m_pEnable->setChecked(m_pDR && *m_pDR);
  m_pLat->SetAngle(m_Position.y);
  m_pLon->SetAngle(m_Position.x);
  m_pCOG->SetReadOnly(true);
  m_pSOG->SetReadOnly(true);
  // A stream from the nearest diamond replaces the vessel's own, and m_bDiamond then keeps Set and
  // Drift closed to typing.
  m_bDiamond = NearestStream(m_pDiamonds, m_Position, m_dSetDrift);
  if (!m_pVessel->IsDRMode() && m_pGps && m_pGps->IsActive() && HasValue(m_pVessel->GetCOG()) &&
      HasValue(m_pVessel->GetSOG())) {
    // Out of dead reckoning the track over the ground is the receiver's;
    // the course and speed through the water follow from it and the page's
    // stream, as on the GPS Mode page. Adding the stream to the vessel's
    // course would show a track the vessel is not making whenever the
    // stream differs from the one that course was worked out with (a tidal
    // diamond's).
    ComputeWaterVector(m_dCOG, m_dSOG, m_dSetDrift[0], m_dSetDrift[1], &m_dCourse, &m_dSpeed);
    ShowAngle(m_pCOG, ToDisplay(m_dCOG, &m_Position));
    m_pSOG->SetSpeed(m_dSOG);
  } else {
    ComputeGround();
  }
  // Left out when not in DR mode, where the zeros and the water vector filled in above are for
  // display and must not mark the page as changed.
  if (m_pVessel->IsDRMode()) ChangeTest();

  // From here two forms of each value are held: the exact one (true radians or knots) and the one
  // shown (Bearing Mode radians or speed units). Handlers compare the shown form to tell real
  // edits from repeated text.
  m_dShownCourse = ToDisplay(m_dCourse, &m_Position);
  m_dShownSet = ToDisplay(m_dSetDrift[0], &m_Position);
  ShowAngle(m_pCourse, m_dShownCourse);
  ShowAngle(m_pSet, m_dShownSet);
  ShowAngle(m_pCOG, ToDisplay(m_dCOG, &m_Position));
  m_pSpeed->SetSpeed(m_dSpeed);
  m_pSOG->SetSpeed(m_dSOG);
  m_pDrift->SetSpeed(m_dSetDrift[1] == DBL_MAX ? 0.0 : m_dSetDrift[1]);
  // Read back from the field, not calculated, so that it carries the field's own rounding and
  // equals what GetReal returns for untouched text.
  m_dShownSpeed = m_pSpeed->GetReal();
  m_dShownDrift = m_pDrift->GetReal();
  // The bases pair the exact value with the shown one. A field holding invalid text goes back to
  // this pair, so both forms have to be stored together.
  m_courseBase = {m_dCourse, m_dShownCourse};
  m_setBase = {m_dSetDrift[0], m_dShownSet};
  m_speedBase = {m_dSpeed, m_dShownSpeed};
  m_driftBase = {m_dSetDrift[1], m_dShownDrift};
  UpdateEnabling();
  return true;
}

void CVesselDRModePP::KeepBases() {
  // Only what the fields hold as values: a field left with text that is no
  // value keeps the base it had, which OK's refusal asks to correct.
  if (m_pCourse->IsValid()) m_courseBase = {m_dCourse, m_dShownCourse};
  if (m_pSet->IsValid()) m_setBase = {m_dSetDrift[0], m_dShownSet};
  if (m_pSpeed->IsValid()) m_speedBase = {m_dSpeed, m_dShownSpeed};
  if (m_pDrift->IsValid()) m_driftBase = {m_dSetDrift[1], m_dShownDrift};
}

void CVesselDRModePP::UpdateEnabling() {
  // A null flag pointer counts as dead reckoning off, which leaves the page for viewing.
  const bool on = m_pDR && *m_pDR;
  m_pGroup->setEnabled(on);
  for (QLabel* l : m_labels) l->setEnabled(on);
  m_pLat->SetReadOnly(!on);
  m_pLon->SetReadOnly(!on);
  // An unknown position: the no-value text while the fields only show it,
  // empty fields to type into once dead reckoning is on.
  if (!HasValue(m_Position.y)) m_pLat->SetText(std::string());
  if (!HasValue(m_Position.x)) m_pLon->SetText(std::string());
  m_pCourse->SetReadOnly(!on);
  m_pSpeed->SetReadOnly(!on);
  // Set and Drift need dead reckoning on and no diamond stream; a typed stream would compete with
  // the diamond's.
  const bool stream = on && !m_bDiamond;
  m_pSet->SetReadOnly(!stream);
  m_pDrift->SetReadOnly(!stream);
  m_pCOG->SetReadOnly(true);
  m_pSOG->SetReadOnly(true);
}

// Null stands for an unknown latitude in the speed conversions. The pointer leads into this page's
// m_Position, so it follows later edits and must not be kept beyond the page.
const double* CVesselDRModePP::Latitude() const {
  return HasValue(m_Position.y) ? &m_Position.y : nullptr;
}

// Adds the stream to the motion through the water: course north at 6 knots with a set north at 1
// knot makes 7 knots north over the ground. Both results are stored before being shown, since
// ChangeTest and WriteBack use the members.
void CVesselDRModePP::ComputeGround() {
  ComputeGroundVector(m_dCourse, m_dSpeed, m_dSetDrift[0], m_dSetDrift[1], &m_dCOG, &m_dSOG);
  ShowAngle(m_pCOG, ToDisplay(m_dCOG, &m_Position));
  m_pSOG->SetSpeed(m_dSOG);
}

void CVesselDRModePP::OnEnableDR() {
  if (!m_pDR) return;
  if (!m_pEnable->isChecked()) {
    *m_pDR = 0;
  } else if (m_pVessel->IsDRMode() || !m_pGps || !m_pGps->IsActive()) {
    *m_pDR = 1;
  } else if (AppYesNoBox("You are currently in GPS mode.\nAre you sure you want to change to Dead "
                         "Reckoning mode?",
                         this, MB_ICONQUESTION) == IDYES) {
    *m_pDR = 1;
  } else {
    *m_pDR = 0;
    // Puts the box back in line with the flag. setChecked does not emit clicked, so the handler is
    // not entered again.
    m_pEnable->setChecked(false);
  }
  ChangeTest();
  UpdateEnabling();
  if (*m_pDR) {
    // With dead reckoning on, the ground track comes from course and stream instead of the
    // receiver. COG and SOG are part of Values, so the change test has to be repeated after them.
    ComputeGround();
    ChangeTest();
  }
}

void CVesselDRModePP::OnCourseEdited() {
  // Starts from the last finished value, which stays in use when the text is invalid or the
  // bearing cannot be converted to true at this position.
  double shown = m_courseBase.shown, value = m_courseBase.value, trueDegrees = 0;
  if (m_pCourse->IsValid() &&
      TryDisplayToTrueBearing(m_pCourse->GetAngle() * kRadToDeg, &m_Position, &trueDegrees)) {
    shown = m_pCourse->GetAngle();
    value = trueDegrees * kDegToRad;
  }
  // Both forms are compared, because the same typed bearing can stand for another true course once
  // the position is known or has changed. OnOK relies on this when it calls the handler again
  // after reading the position.
  if (shown == m_dShownCourse && value == m_dCourse) return;
  m_dShownCourse = shown;
  m_dCourse = value;
  ComputeGround();
  ChangeTest();
}

void CVesselDRModePP::OnSetEdited() {
  // Same scheme as OnCourseEdited, with the true set kept in element 0 of the stream and the drift
  // left as it is.
  double shown = m_setBase.shown, value = m_setBase.value, trueDegrees = 0;
  if (m_pSet->IsValid() &&
      TryDisplayToTrueBearing(m_pSet->GetAngle() * kRadToDeg, &m_Position, &trueDegrees)) {
    shown = m_pSet->GetAngle();
    value = trueDegrees * kDegToRad;
  }
  if (shown == m_dShownSet && value == m_dSetDrift[0]) return;
  m_dShownSet = shown;
  m_dSetDrift[0] = value;
  ComputeGround();
  ChangeTest();
}

void CVesselDRModePP::OnSpeedEdited() {
  double shown = m_speedBase.shown, value = m_speedBase.value;
  if (m_pSpeed->IsValid()) {
    shown = m_pSpeed->GetReal();
    value = SpeedUnitsToKnots(shown, Latitude());
  }
  // Comparing the shown number is enough to spot repeated text. The stored speed then stays as it
  // is, so a finer value is not replaced by its rounded display.
  if (shown == m_dShownSpeed) return;
  m_dShownSpeed = shown;
  m_dSpeed = value;
  ComputeGround();
  ChangeTest();
}

void CVesselDRModePP::OnDriftEdited() {
  double shown = m_driftBase.shown, value = m_driftBase.value;
  if (m_pDrift->IsValid()) {
    shown = m_pDrift->GetReal();
    // The field is in the chosen speed unit, while the stream's element 1 holds knots, as
    // ComputeGroundVector expects.
    value = SpeedUnitsToKnots(shown, Latitude());
  }
  if (shown == m_dShownDrift) return;
  m_dShownDrift = shown;
  m_dSetDrift[1] = value;
  ComputeGround();
  ChangeTest();
}

void CVesselDRModePP::OnKillFocusLatitude() {
  // Invalid text keeps the former latitude. Each coordinate is taken on its own, so y may already
  // be known while x is still DBL_MAX.
  if (!m_pLat->IsValid()) return;
  m_Position.y = m_pLat->GetAngle();
  ChangeTest();
}

void CVesselDRModePP::OnKillFocusLongitude() {
  if (!m_pLon->IsValid()) return;
  m_Position.x = m_pLon->GetAngle();
  ChangeTest();
}

bool CVesselDRModePP::OnOK() {
  // Stops at the first field that fails its check, and false keeps the sheet open. Position comes
  // first because the bearings below are converted at it.
  if (!CheckPosition(m_pLat, m_pLon) || !CheckAngle(m_pCourse) || !CheckAngle(m_pSet)) return false;
  // The fields' values, also when OK came before they lost the focus; a
  // course or set typed while the position was unknown is taken now that the
  // bearing can be converted at it.
  OnKillFocusLatitude();
  OnKillFocusLongitude();
  OnCourseEdited();
  OnSetEdited();
  return CObjectPage::OnOK();
}

void CVesselDRModePP::WriteBack(CVessel* vessel) const {
  // Position and time are set together: the dead reckoning starts from this position at this
  // moment. The mode itself is not set here; it leaves the sheet through the caller's DR flag.
  vessel->SetDRStartTime(GetCurrentTimeValue());
  vessel->SetDRPosition(&m_Position);
  vessel->SetPosition(m_Position);
  vessel->SetCOG(m_dCOG);
  vessel->SetSOG(m_dSOG);
  vessel->SetCourse(m_dCourse);
  vessel->SetSpeed(m_dSpeed);
  vessel->SetTidalSetDrift(m_dSetDrift);
}

// GPS Mode ------------------------------------------------------------------

CVesselGpsModePP::CVesselGpsModePP() : CObjectPage("GPS Mode") {
  m_pTimer = new QTimer(this);
  // One check per second. The timer is only made ready here; OnSetActive starts it and
  // OnKillActive stops it.
  m_pTimer->setInterval(1000);
  connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
  auto* grid = new QGridLayout;
  PageLayout()->addLayout(grid);
  m_pCOG = new CEditGyro(this, IDC_GPS_COG);
  m_pSOG = new CEditSpeed(this, IDC_GPS_SOG);
  m_pCourse = new CEditGyro(this, IDC_GPS_COURSE);
  m_pSpeed = new CEditSpeed(this, IDC_GPS_SPEED);
  m_pSet = new CEditGyro(this, IDC_GPS_SET);
  m_pSet->SetFieldName("Set");
  for (CEditGyro* e : {m_pCOG, m_pCourse, m_pSet})
    e->SetBearingReference(g_ProgramOptions.nBearingMode);
  m_pDrift = new CEditSpeed(this, IDC_GPS_DRIFT);
  m_pDrift->SetSpeedRange(kMaxDriftKnots);
  m_pDrift->SetFieldName("Drift");
  // Course and Speed have 0 for caption and unit, as no enabling code addresses their labels. The
  // angle flag picks the bearing suffix or the speed unit for the label.
  const struct {
    QWidget* edit;
    int id, capId, unitId;
    const char* caption;
    bool angle;
  } rows[] = {{m_pCOG, IDC_GPS_COG, IDC_GPS_COG_CAP, IDC_GPS_COG_UNIT, "COG", true},
              {m_pSOG, IDC_GPS_SOG, IDC_GPS_SOG_CAP, IDC_GPS_SOG_UNIT, "SOG", false},
              {m_pCourse, IDC_GPS_COURSE, 0, 0, "Course", true},
              {m_pSpeed, IDC_GPS_SPEED, 0, 0, "Speed", false},
              {m_pSet, IDC_GPS_SET, IDC_GPS_SET_CAP, IDC_GPS_SET_UNIT, "Set", true},
              {m_pDrift, IDC_GPS_DRIFT, IDC_GPS_DRIFT_CAP, IDC_GPS_DRIFT_UNIT, "Drift", false}};
  for (const auto& r : rows) {
    RegisterWidget(r.edit, r.id);
    auto* unit = new QLabel(VesselPropertiesQ(r.angle ? BearingSuffix() : SpeedUnit()), this);
    RegisterWidget(unit, r.unitId);
    AddRow(grid, r.capId, r.caption, r.edit, unit);
  }
  PageLayout()->addStretch();
  connect(m_pSet, &QLineEdit::textEdited, this, [this] { OnSetEdited(); });
  connect(m_pDrift, &QLineEdit::textEdited, this, [this] { OnDriftEdited(); });
  for (CValueEdit* e : {static_cast<CValueEdit*>(m_pSet), static_cast<CValueEdit*>(m_pDrift)})
    connect(e, &QLineEdit::editingFinished, this, [this] {
      // In these arrays element 0 is the exact value and element 1 the shown one. The comma puts
      // both assignments under the one condition, so a field with invalid text keeps its old pair
      // whole.
      if (m_pSet->IsValid()) m_setBase[0] = m_dSetDrift[0], m_setBase[1] = m_dShownSet;
      if (m_pDrift->IsValid()) m_driftBase[0] = m_dSetDrift[1], m_driftBase[1] = m_dShownDrift;
    });
}

void CVesselGpsModePP::SetData(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds,
                               uint8_t* changed) {
  m_pVessel = vessel;
  m_pGps = gps;
  m_pDiamonds = diamonds;
  m_pChanged = changed;
}

CFieldValues CVesselGpsModePP::Values() const {
  CFieldValues v;
  // COG and SOG are left out: on this page they come from the receiver and WriteBack does not
  // store them.
  v.AddDouble(m_dCourse).AddDouble(m_dSpeed).AddDouble(m_dSetDrift[0]).AddDouble(m_dSetDrift[1]);
  return v;
}

void CVesselGpsModePP::ChangeTest() { UpdateChangeFlag(m_pChanged, m_opened, Values()); }

bool CVesselGpsModePP::OnInitDialog() {
  m_dCourse = m_pVessel->GetCourse();
  m_dSpeed = m_pVessel->GetSpeed();
  m_dCOG = m_pVessel->GetCOG();
  m_dSOG = m_pVessel->GetSOG();
  m_dSetDrift[0] = m_pVessel->GetTidalSetDrift()[0];
  m_dSetDrift[1] = m_pVessel->GetTidalSetDrift()[1];
  // The vessel's values as found, before zeros, the diamond's stream and the recalculated water
  // vector replace them. The ChangeTest near the end compares against these.
  m_opened = Values();
  // Has to be settled before the KnownOrZero calls, which turn the DBL_MAX of an unknown value
  // into an ordinary 0.
  m_bGroundKnown = m_pGps && m_pGps->IsActive() && m_dCOG != DBL_MAX && m_dSOG != DBL_MAX;
  m_dCourse = KnownOrZero(m_dCourse);
  m_dSpeed = KnownOrZero(m_dSpeed);
  m_dCOG = KnownOrZero(m_dCOG);
  m_dSOG = KnownOrZero(m_dSOG);
  if (NearestStream(m_pDiamonds, m_pVessel->GetPosition(), m_dSetDrift)) {
    // The stream now comes from a diamond, so Set and Drift are closed to typing and their labels
    // greyed.
    for (int id : {IDC_GPS_SET_CAP, IDC_GPS_SET_UNIT, IDC_GPS_DRIFT_CAP, IDC_GPS_DRIFT_UNIT})
      EnableControl(id, false);
    m_pSet->SetReadOnly(true);
    m_pDrift->SetReadOnly(true);
  }
  const tagXY at = m_pVessel->GetPosition();
  ShowAngle(m_pCOG, m_bGroundKnown ? ToDisplay(m_dCOG, &at) : DBL_MAX);
  if (m_bGroundKnown)
    m_pSOG->SetSpeed(m_dSOG);
  else
    m_pSOG->SetText(std::string());
  m_dShownSet = ToDisplay(m_dSetDrift[0], &at);
  ShowAngle(m_pSet, m_dShownSet);
  m_pDrift->SetSpeed(m_dSetDrift[1] == DBL_MAX ? 0.0 : m_dSetDrift[1]);
  m_dShownDrift = m_pDrift->GetReal();
  m_setBase[0] = m_dSetDrift[0];
  m_setBase[1] = m_dShownSet;
  m_driftBase[0] = m_dSetDrift[1];
  m_driftBase[1] = m_dShownDrift;
  // Needs the stream and the ground vector in place, and replaces the course and speed that were
  // loaded from the vessel.
  ComputeWater();
  for (CValueEdit* e : {static_cast<CValueEdit*>(m_pCOG), static_cast<CValueEdit*>(m_pSOG),
                        static_cast<CValueEdit*>(m_pCourse), static_cast<CValueEdit*>(m_pSpeed)})
    e->SetReadOnly(true);
  // Without a live receiver, or in DR mode, the recalculated course and speed are not the vessel's
  // own motion and must not mark the page as changed.
  if (m_pGps && m_pGps->IsActive() && !m_pVessel->IsDRMode()) ChangeTest();
  return true;
}

void CVesselGpsModePP::ComputeWater() {
  // Takes the stream away from the motion over the ground: 7 knots north with a set north at 1
  // knot leaves 6 knots north through the water. The members are filled even when the ground
  // vector is unknown; just the fields are blanked then.
  ComputeWaterVector(m_dCOG, m_dSOG, m_dSetDrift[0], m_dSetDrift[1], &m_dCourse, &m_dSpeed);
  if (!m_bGroundKnown) {
    ShowAngle(m_pCourse, DBL_MAX);
    m_pSpeed->SetText(std::string());
    return;
  }
  const tagXY at = m_pVessel->GetPosition();
  // A vessel that does not move through the water has no course.
  ShowAngle(m_pCourse, std::fabs(m_dSpeed) < 1e-9 ? DBL_MAX : ToDisplay(m_dCourse, &at));
  m_pSpeed->SetSpeed(m_dSpeed);
}

void CVesselGpsModePP::UpdateTimeoutEnabling() {
  // A Timeout result of 1 means no live data here. The cached value is used, so the caller has to
  // refresh m_nLastTimeout first.
  const bool live = m_pGps && m_pGps->IsActive() && !m_pVessel->IsDRMode() && m_nLastTimeout != 1;
  for (int id : {IDC_GPS_COG_CAP, IDC_GPS_COG_UNIT, IDC_GPS_SOG_CAP, IDC_GPS_SOG_UNIT})
    EnableControl(id, live);
}

bool CVesselGpsModePP::OnSetActive() {
  if (m_pGps && m_pGps->IsActive() && !m_pVessel->IsDRMode()) {
    m_pTimer->start();
    // Read at once, so that the labels are right on entry instead of a second later, at the first
    // tick.
    m_nLastTimeout = m_pGps->Timeout();
  }
  UpdateTimeoutEnabling();
  return CObjectPage::OnSetActive();
}

bool CVesselGpsModePP::OnOK() {
  if (!CheckAngle(m_pSet)) return false;
  return CObjectPage::OnOK();
}

bool CVesselGpsModePP::OnKillActive() {
  // No polling while another page is in front; OnSetActive starts the timer again on return.
  m_pTimer->stop();
  return CObjectPage::OnKillActive();
}

bool CVesselGpsModePP::IsTimerRunning() const { return m_pTimer->isActive(); }

void CVesselGpsModePP::OnTimer() {
  if (!m_pGps) return;
  const int timeout = m_pGps->Timeout();
  // Acts on a change alone, so the labels are not set again every second.
  if (timeout != m_nLastTimeout) {
    m_nLastTimeout = timeout;
    UpdateTimeoutEnabling();
  }
}

void CVesselGpsModePP::OnSetEdited() {
  const tagXY at = m_pVessel->GetPosition();
  // The fallback pair, used when the text is invalid or the bearing cannot be converted at the
  // vessel's position. This page edits no position, so it asks the vessel for it.
  double shown = m_setBase[1], value = m_setBase[0], trueDegrees = 0;
  if (m_pSet->IsValid() &&
      TryDisplayToTrueBearing(m_pSet->GetAngle() * kRadToDeg, &at, &trueDegrees)) {
    shown = m_pSet->GetAngle();
    value = trueDegrees * kDegToRad;
  }
  if (shown == m_dShownSet && value == m_dSetDrift[0]) return;
  m_dShownSet = shown;
  m_dSetDrift[0] = value;
  // The receiver fixes the motion over the ground, so a new set changes the course and speed
  // through the water. On the DR page it is the other way round.
  ComputeWater();
  ChangeTest();
}

void CVesselGpsModePP::OnDriftEdited() {
  double shown = m_driftBase[1], value = m_driftBase[0];
  if (m_pDrift->IsValid()) {
    shown = m_pDrift->GetReal();
    value = SpeedUnitsToKnots(shown, &m_pVessel->GetPosition().y);
  }
  // An unchanged number ends here, which keeps the stored drift from being replaced by its rounded
  // display.
  if (shown == m_dShownDrift) return;
  m_dShownDrift = shown;
  m_dSetDrift[1] = value;
  ComputeWater();
  ChangeTest();
}

void CVesselGpsModePP::WriteBack(CVessel* vessel) const {
  // With the receiver timed out the water vector would rest on stale data, so the vessel keeps its
  // course, speed and stream.
  if (m_pGps && m_pGps->Timeout() == 1) return;
  vessel->SetCourse(m_dCourse);
  vessel->SetSpeed(m_dSpeed);
  vessel->SetTidalSetDrift(m_dSetDrift);
}

// Track ---------------------------------------------------------------------

CVesselTrackPP::CVesselTrackPP() : CObjectPage("Track") {
  auto* top = new QGridLayout;
  PageLayout()->addLayout(top);
  auto* display = Register(new QCheckBox("Display Track", this), IDC_TRK_DISPLAY);
  top->addWidget(display, 0, 0);
  auto* clear = Register(new QPushButton("Clear Track", this), IDC_TRK_CLEAR);
  top->addWidget(clear, 0, 1);
  auto* colour = new CColourPickerComboEx(this, IDC_TRK_COLOUR);
  RegisterWidget(colour, IDC_TRK_COLOUR);
  AddRow(top, 0, "Display Colour:", colour);
  auto* style = new CZARNPenStyleComboEx(this, IDC_TRK_STYLE);
  RegisterWidget(style, IDC_TRK_STYLE);
  AddRow(top, 0, "Display Style:", style);
  auto* record = Register(new QCheckBox("Record Track", this), IDC_TRK_RECORD);
  PageLayout()->addWidget(record);
  QGridLayout* cond = nullptr;
  AddGroup(PageLayout(), 0, "Conditions", &cond);
  auto addCondition = [&](int checkId, const char* text, int capId, const char* cap, QWidget* edit,
                          int unitId, const std::string& unit) {
    // Taken once, before the first widget goes in, because adding to the row raises rowCount and
    // would spread the four parts over several rows.
    const int r = cond->rowCount();
    cond->addWidget(Register(new QCheckBox(text, this), checkId), r, 0);
    cond->addWidget(Register(new QLabel(cap, this), capId), r, 1);
    cond->addWidget(edit, r, 2);
    cond->addWidget(Register(new QLabel(VesselPropertiesQ(unit), this), unitId), r, 3);
  };
  auto* minutes = new CEditInt(this, IDC_TRK_MINUTES);
  minutes->SetFieldName("Time Interval, Every");
  RegisterWidget(minutes, IDC_TRK_MINUTES);
  auto* degrees = new CEditGyro(this, IDC_TRK_DEGREES);
  degrees->SetFieldName("Course Change, Greater Than");
  degrees->SetBearingReference(-1);  // a change of course, in no reference
  RegisterWidget(degrees, IDC_TRK_DEGREES);
  auto* metres = new CEditReal(this, IDC_TRK_METRES);
  metres->SetFieldName("Distance, Every");
  RegisterWidget(metres, IDC_TRK_METRES);
  addCondition(IDC_TRK_TIME, "Time Interval", IDC_TRK_TIME_EVERY, "Every", minutes,
               IDC_TRK_MINUTES_CAP, "Minutes");
  addCondition(IDC_TRK_COURSE, "Course Change", IDC_TRK_GREATER, "Greater Than", degrees,
               IDC_TRK_DEGREES_CAP, "Degrees");
  addCondition(IDC_TRK_DISTANCE, "Distance", IDC_TRK_DIST_EVERY, "Every", metres, IDC_TRK_UNIT,
               GetDistanceUnitsText(g_ProgramOptions.nDistanceUnits));
  PageLayout()->addStretch();

  connect(display, &QCheckBox::clicked, this, [this] { OnDisplayTrack(); });
  connect(record, &QCheckBox::clicked, this, [this] { OnRecordTrack(); });
  connect(colour, &QComboBox::activated, this, [this] { OnColour(); });
  connect(style, &QComboBox::activated, this, [this] { OnStyle(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClearTrack(); });
  // The three boxes share one handler, which reads them all again.
  for (int id : {IDC_TRK_TIME, IDC_TRK_COURSE, IDC_TRK_DISTANCE})
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnCondition(); });
  connect(minutes, &QLineEdit::editingFinished, this, [this] { OnKillFocusMinutes(); });
  connect(degrees, &QLineEdit::editingFinished, this, [this] { OnKillFocusDegrees(); });
  connect(metres, &QLineEdit::editingFinished, this, [this] { OnKillFocusDistance(); });
}

void CVesselTrackPP::SetData(CVesselTrack* track, uint8_t* clearTrack, uint8_t* changed) {
  m_pClear = clearTrack;
  m_pChanged = changed;
  m_bDisplay = track->GetDisplayTrack() ? 1 : 0;
  m_bRecord = track->GetRecordTrack() ? 1 : 0;
  // The pen is copied, so colour and style edits stay on the page until WriteBack.
  m_Pen = *track->GetTrackStyle();
  m_nStyleIndex = PenStyleIndex(m_Pen, 0);
  m_nMask = track->GetLogMode();
  // The track holds seconds and the page whole minutes. The cast drops the rest: 150 seconds
  // becomes 2.
  m_nMinutes = static_cast<int>(track->GetTimeInterval() / 60.0);
  m_nDegrees = track->GetCourseChange();
  m_dMetres = track->GetDistanceInterval();
}

CFieldValues CVesselTrackPP::Values() const {
  CFieldValues v;
  // The pen is compared field by field, together with the index of its style in the list.
  v.AddInt(m_bDisplay).AddInt(m_Pen.penStyle).AddInt(m_Pen.width).AddInt(int32_t(m_Pen.colour));
  v.AddInt(m_Pen.reserved).AddInt(m_bRecord).AddInt(m_nStyleIndex).AddInt(m_nMask);
  v.AddInt(m_nMinutes).AddInt(m_nDegrees).AddDouble(m_dMetres);
  return v;
}

void CVesselTrackPP::ChangeTest() { UpdateChangeFlag(m_pChanged, m_opened, Values()); }

bool CVesselTrackPP::OnInitDialog() {
  Item<QCheckBox>(IDC_TRK_DISPLAY)->setChecked(m_bDisplay);
  // Clearing is offered just while the track is displayed; OnDisplayTrack keeps this up to date.
  EnableControl(IDC_TRK_CLEAR, m_bDisplay);
  Item<QCheckBox>(IDC_TRK_RECORD)->setChecked(m_bRecord);
  Item<CColourPickerComboEx>(IDC_TRK_COLOUR)->setCurrentIndex(IndexFromColour(m_Pen.colour));
  auto* style = Item<CZARNPenStyleComboEx>(IDC_TRK_STYLE);
  // The items must exist before one can be selected.
  style->FillItems();
  style->setCurrentIndex(m_nStyleIndex);
  // The mask has one bit per condition: 1 time, 2 course, 4 distance. A mask of 5 ticks time and
  // distance.
  Item<QCheckBox>(IDC_TRK_TIME)->setChecked(m_nMask & 1);
  Item<QCheckBox>(IDC_TRK_COURSE)->setChecked(m_nMask & 2);
  Item<QCheckBox>(IDC_TRK_DISTANCE)->setChecked(m_nMask & 4);
  auto* minutes = Item<CEditInt>(IDC_TRK_MINUTES);
  minutes->SetLength(3);
  minutes->SetRange(0, 999);
  minutes->SetInteger(m_nMinutes);
  Item<CEditGyro>(IDC_TRK_DEGREES)->SetDecimals(0);
  Item<CEditGyro>(IDC_TRK_DEGREES)->SetAngle(m_nDegrees * kDegToRad);
  auto* metres = Item<CEditReal>(IDC_TRK_METRES);
  metres->SetFormat(9, 3);
  metres->SetRange(0, kMaxRangeUnits, DistanceUnit());
  // The member stays in metres and only the field shows units. Rounding to three decimals in the
  // field does not touch m_dMetres until an edit is finished.
  metres->SetReal(TrackIntervalToUnits(m_dMetres));
  m_opened = Values();
  UpdateEnabling();
  return true;
}

void CVesselTrackPP::UpdateEnabling() {
  const struct {
    int check, bit, caption, edit, unit;
  } rows[] = {{IDC_TRK_TIME, 1, IDC_TRK_TIME_EVERY, IDC_TRK_MINUTES, IDC_TRK_MINUTES_CAP},
              {IDC_TRK_COURSE, 2, IDC_TRK_GREATER, IDC_TRK_DEGREES, IDC_TRK_DEGREES_CAP},
              {IDC_TRK_DISTANCE, 4, IDC_TRK_DIST_EVERY, IDC_TRK_METRES, IDC_TRK_UNIT}};
  for (const auto& r : rows) {
    // A row opens when the track is recorded and its own condition is ticked; the tick boxes
    // themselves depend on recording alone. With recording on and a mask of 2, just the course
    // limit can be typed.
    const bool on = m_bRecord && (m_nMask & r.bit);
    EnableControl(r.check, m_bRecord);
    EnableControl(r.caption, on);
    EnableControl(r.unit, on);
    Item<CValueEdit>(r.edit)->SetReadOnly(!on);
  }
}

void CVesselTrackPP::OnDisplayTrack() {
  m_bDisplay = Item<QCheckBox>(IDC_TRK_DISPLAY)->isChecked() ? 1 : 0;
  EnableControl(IDC_TRK_CLEAR, m_bDisplay);
  ChangeTest();
}

void CVesselTrackPP::OnRecordTrack() {
  m_bRecord = Item<QCheckBox>(IDC_TRK_RECORD)->isChecked() ? 1 : 0;
  UpdateEnabling();
  ChangeTest();
}

void CVesselTrackPP::OnColour() {
  m_Pen.colour = ColourFromIndex(Item<CColourPickerComboEx>(IDC_TRK_COLOUR)->currentIndex());
  ChangeTest();
}

void CVesselTrackPP::OnStyle() {
  const int index = Item<CZARNPenStyleComboEx>(IDC_TRK_STYLE)->currentIndex();
  // The index is kept only if the pen took the style, so that the two stay in step.
  if (ApplyPenStyleIndex(index, &m_Pen)) m_nStyleIndex = index;
  ChangeTest();
}

void CVesselTrackPP::OnCondition() {
  const int bits[3][2] = {{IDC_TRK_TIME, 1}, {IDC_TRK_COURSE, 2}, {IDC_TRK_DISTANCE, 4}};
  for (const auto& b : bits) {
    // Sets or clears one bit at a time and leaves any other bits of the mask as loaded. Ticking
    // Course with a mask of 1 gives 3.
    if (Item<QCheckBox>(b[0])->isChecked())
      m_nMask |= b[1];
    else
      m_nMask &= ~b[1];
  }
  UpdateEnabling();
  ChangeTest();
}

void CVesselTrackPP::OnClearTrack() {
  // A request, not the deed: the track is emptied after OK, so Cancel still keeps it. The request
  // has its own flag and does not mark the page as changed.
  if (m_pClear) *m_pClear = 1;
}

void CVesselTrackPP::OnKillFocusMinutes() {
  auto* e = Item<CEditInt>(IDC_TRK_MINUTES);
  if (!e->IsValid()) return;
  // The handler runs after the text is complete, so a half-typed number is not taken for the
  // interval.
  m_nMinutes = e->GetInteger();
  ChangeTest();
}

void CVesselTrackPP::OnKillFocusDegrees() {
  auto* e = Item<CEditGyro>(IDC_TRK_DEGREES);
  if (!e->IsValid()) return;
  // The field works in radians and the track in whole degrees. Rounding absorbs the small error of
  // the conversion, which a plain cast could turn into one degree less.
  m_nDegrees = RoundDegrees(e->GetAngle() * kRadToDeg);
  ChangeTest();
}

bool CVesselTrackPP::OnOK() {
  // A refused angle returns false before anything is taken over, and the sheet stays open.
  if (!CheckAngle(Item<CEditGyro>(IDC_TRK_DEGREES))) return false;
  // The typed value, also when OK came before the field lost the focus.
  OnKillFocusDegrees();
  return CObjectPage::OnOK();
}

void CVesselTrackPP::OnKillFocusDistance() {
  auto* e = Item<CEditReal>(IDC_TRK_METRES);
  if (!e->IsValid()) return;
  // Back to metres for storage: 0.500 in nautical miles gives 926 m.
  m_dMetres = TrackIntervalToMetres(e->GetReal());
  ChangeTest();
}

void CVesselTrackPP::WriteBack(CVesselTrack* track) const {
  track->SetDisplayTrack(m_bDisplay != 0);
  track->SetRecordTrack(m_bRecord != 0);
  track->SetLogMode(m_nMask);
  // Minutes back to the seconds the track holds: 5 becomes 300. Unlike the vessel pages, this one
  // writes to the caller's track directly.
  track->SetTimeInterval(m_nMinutes * 60.0);
  track->SetCourseChange(m_nDegrees);
  track->SetDistanceInterval(m_dMetres);
  track->SetTrackStyle(&m_Pen);
}

// Range Rings ---------------------------------------------------------------

CVesselRangeRingsPP::CVesselRangeRingsPP() : CObjectPage("Range Rings") {
  auto* grid = new QGridLayout;
  PageLayout()->addLayout(grid);
  const std::string unit = GetDistanceUnitsText(g_ProgramOptions.nDistanceUnits);
  grid->addWidget(Register(new QCheckBox("Display Range Rings", this), IDC_RR_DISPLAY), 0, 0, 1, 3);
  auto* colour = new CColourPickerComboEx(this, IDC_RR_COLOUR);
  RegisterWidget(colour, IDC_RR_COLOUR);
  AddRow(grid, IDC_RR_COLOUR_CAP, "Display Colour:", colour);
  auto* style = new CZARNPenStyleComboEx(this, IDC_RR_STYLE);
  RegisterWidget(style, IDC_RR_STYLE);
  AddRow(grid, IDC_RR_STYLE_CAP, "Display Style:", style);
  auto* max = new CEditReal(this, IDC_RR_MAX);
  RegisterWidget(max, IDC_RR_MAX);
  AddRow(grid, IDC_RR_MAX_CAP, "Maximum Range:", max,
         Register(new QLabel(VesselPropertiesQ(unit), this), IDC_RR_MAX_UNIT));
  auto* interval = new CEditReal(this, IDC_RR_INTERVAL);
  RegisterWidget(interval, IDC_RR_INTERVAL);
  AddRow(grid, IDC_RR_INTERVAL_CAP, "At Intervals Of", interval,
         Register(new QLabel(VesselPropertiesQ(unit), this), IDC_RR_INTERVAL_UNIT));
  grid->addWidget(Register(new QCheckBox("Display Distance Labels", this), IDC_RR_LABELS),
                  grid->rowCount(), 0, 1, 3);
  auto* orient = new CCardinalOrientComboEx(this, IDC_RR_ORIENT);
  RegisterWidget(orient, IDC_RR_ORIENT);
  AddRow(grid, IDC_RR_ORIENT_CAP, "Orientation", orient);
  grid->addWidget(Register(new QCheckBox("Display Colour Gradients", this), IDC_RR_GRADIENT),
                  grid->rowCount(), 0, 1, 3);
  // Held in a variable so that both buttons land in one row. As siblings under the page they
  // exclude each other, so OnDirection needs to read just one.
  const int r = grid->rowCount();
  grid->addWidget(Register(new QRadioButton("Dark To light", this), IDC_RR_DARK_TO_LIGHT), r, 1);
  grid->addWidget(Register(new QRadioButton("Light To Dark", this), IDC_RR_LIGHT_TO_DARK), r, 2);
  PageLayout()->addStretch();

  for (int id : {IDC_RR_DISPLAY, IDC_RR_LABELS, IDC_RR_GRADIENT})
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnCheck(); });
  for (int id : {IDC_RR_DARK_TO_LIGHT, IDC_RR_LIGHT_TO_DARK})
    connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnDirection(); });
  // The three lists share OnSelection, which reads them together. activated does not come from
  // setCurrentIndex, so OnInitDialog can fill them in peace.
  for (int id : {IDC_RR_COLOUR, IDC_RR_STYLE, IDC_RR_ORIENT})
    connect(Item<QComboBox>(id), &QComboBox::activated, this, [this] { OnSelection(); });
  connect(max, &QLineEdit::editingFinished, this, [this] { OnKillFocusMax(); });
  connect(interval, &QLineEdit::editingFinished, this, [this] { OnKillFocusInterval(); });
}

void CVesselRangeRingsPP::SetData(CVessel* vessel, uint8_t* changed) {
  m_pChanged = changed;
  m_bDisplay = vessel->GetShowRangeRings();
  m_bLabels = vessel->GetShowRangeRingsLabels();
  m_bGradient = vessel->GetRangeRingsGradient();
  m_bLightToDark = vessel->GetRangeRingsLightToDark();
  m_nOrientation = vessel->GetRangeRingsLabelOrientation();
  // Maximum and interval are shown as they come, without a unit conversion, unlike the track's
  // distance, which is held in metres.
  m_dMax = vessel->GetRangeRingsMaxDistance();
  m_dInterval = vessel->GetRangeRingsInterval();
  m_Pen = *vessel->GetRangeRingsStyle();
  m_nStyleIndex = PenStyleIndex(m_Pen, 2);
}

CFieldValues CVesselRangeRingsPP::Values() const {
  CFieldValues v;
  v.AddInt(m_bDisplay).AddInt(m_bLabels).AddInt(m_bGradient).AddInt(m_bLightToDark);
  v.AddInt(m_nOrientation).AddDouble(m_dMax).AddDouble(m_dInterval).AddInt(m_nStyleIndex);
  v.AddInt(m_Pen.penStyle).AddInt(m_Pen.width).AddInt(int32_t(m_Pen.colour)).AddInt(m_Pen.reserved);
  return v;
}

void CVesselRangeRingsPP::ChangeTest() { UpdateChangeFlag(m_pChanged, m_opened, Values()); }

bool CVesselRangeRingsPP::OnInitDialog() {
  // Taken before the interval is limited below, so an interval that had to be lowered counts as a
  // change at the next ChangeTest.
  m_opened = Values();
  Item<QCheckBox>(IDC_RR_DISPLAY)->setChecked(m_bDisplay);
  Item<QCheckBox>(IDC_RR_LABELS)->setChecked(m_bLabels);
  Item<QCheckBox>(IDC_RR_GRADIENT)->setChecked(m_bGradient);
  Item<CColourPickerComboEx>(IDC_RR_COLOUR)->setCurrentIndex(IndexFromColour(m_Pen.colour));
  auto* style = Item<CZARNPenStyleComboEx>(IDC_RR_STYLE);
  style->FillItems();
  style->setCurrentIndex(m_nStyleIndex);
  auto* orient = Item<CCardinalOrientComboEx>(IDC_RR_ORIENT);
  orient->FillItems();
  orient->setCurrentIndex(m_nOrientation);
  Item<QRadioButton>(IDC_RR_LIGHT_TO_DARK)->setChecked(m_bLightToDark == 1);
  Item<QRadioButton>(IDC_RR_DARK_TO_LIGHT)->setChecked(m_bLightToDark == 0);
  auto* max = Item<CEditReal>(IDC_RR_MAX);
  max->SetFormat(9, 3);
  max->SetRange(0, kMaxRangeUnits, DistanceUnit());
  max->SetReal(m_dMax);
  auto* interval = Item<CEditReal>(IDC_RR_INTERVAL);
  interval->SetFormat(9, 3);
  // The interval's limits depend on the maximum, so they are set from it here and again in
  // OnKillFocusMax.
  interval->SetRange(RingIntervalLower(m_dMax), m_dMax, DistanceUnit());
  if (m_dInterval > m_dMax) m_dInterval = m_dMax;
  interval->SetReal(m_dInterval);
  UpdateEnabling();
  return true;
}

// Three levels: the display box opens the page, the labels box also opens the orientation, and the
// gradient box also opens the two direction buttons. With display off, the lower choices keep
// their ticks but cannot be used.
void CVesselRangeRingsPP::UpdateEnabling() {
  const bool on = m_bDisplay != 0;
  for (int id : {IDC_RR_LABELS, IDC_RR_COLOUR_CAP, IDC_RR_COLOUR, IDC_RR_STYLE_CAP, IDC_RR_STYLE,
                 IDC_RR_GRADIENT, IDC_RR_MAX_CAP, IDC_RR_MAX, IDC_RR_MAX_UNIT, IDC_RR_INTERVAL_CAP,
                 IDC_RR_INTERVAL, IDC_RR_INTERVAL_UNIT})
    EnableControl(id, on);
  EnableControl(IDC_RR_ORIENT_CAP, on && m_bLabels);
  EnableControl(IDC_RR_ORIENT, on && m_bLabels);
  EnableControl(IDC_RR_DARK_TO_LIGHT, on && m_bGradient);
  EnableControl(IDC_RR_LIGHT_TO_DARK, on && m_bGradient);
}

void CVesselRangeRingsPP::OnCheck() {
  m_bDisplay = Item<QCheckBox>(IDC_RR_DISPLAY)->isChecked() ? 1 : 0;
  m_bLabels = Item<QCheckBox>(IDC_RR_LABELS)->isChecked() ? 1 : 0;
  m_bGradient = Item<QCheckBox>(IDC_RR_GRADIENT)->isChecked() ? 1 : 0;
  UpdateEnabling();
  ChangeTest();
}

void CVesselRangeRingsPP::OnDirection() {
  m_bLightToDark = Item<QRadioButton>(IDC_RR_LIGHT_TO_DARK)->isChecked() ? 1 : 0;
  ChangeTest();
}

void CVesselRangeRingsPP::OnSelection() {
  // The lists are read together whichever was used. A style the pen does not take leaves the old
  // index, as on the Track page.
  m_nOrientation = Item<QComboBox>(IDC_RR_ORIENT)->currentIndex();
  m_Pen.colour = ColourFromIndex(Item<QComboBox>(IDC_RR_COLOUR)->currentIndex());
  const int index = Item<QComboBox>(IDC_RR_STYLE)->currentIndex();
  if (ApplyPenStyleIndex(index, &m_Pen)) m_nStyleIndex = index;
  ChangeTest();
}

void CVesselRangeRingsPP::OnKillFocusMax() {
  auto* max = Item<CEditReal>(IDC_RR_MAX);
  // An invalid maximum leaves the interval's range and value as they were.
  if (!max->IsValid()) return;
  m_dMax = max->GetReal();
  auto* interval = Item<CEditReal>(IDC_RR_INTERVAL);
  const double lower = RingIntervalLower(m_dMax);
  interval->SetRange(lower, m_dMax, DistanceUnit());
  // The interval follows the maximum into its new range, as it is lowered
  // to a smaller maximum.
  if (m_dInterval > m_dMax) m_dInterval = m_dMax;
  // Raising the maximum from 5 to 100 moves the lower limit from 0.1 to 2, so an interval of 0.1
  // becomes 2. Lowering it from 5 to 1 cuts an interval of 2 to 1. The range is set before the
  // value so that the field judges the value by its new limits.
  if (m_dInterval < lower) m_dInterval = lower;
  interval->SetReal(m_dInterval);
  ChangeTest();
}

void CVesselRangeRingsPP::OnKillFocusInterval() {
  auto* interval = Item<CEditReal>(IDC_RR_INTERVAL);
  if (!interval->IsValid()) return;
  m_dInterval = interval->GetReal();
  ChangeTest();
}

void CVesselRangeRingsPP::WriteBack(CVessel* vessel) const {
  // The vessel here is the sheet's working copy; the caller's vessel gets the settings at the end
  // of DisplayVesselProperties.
  vessel->SetShowRangeRings(m_bDisplay);
  vessel->SetShowRangeRingsLabels(m_bLabels);
  vessel->SetRangeRingsGradient(m_bGradient);
  vessel->SetRangeRingsLightToDark(m_bLightToDark);
  vessel->SetRangeRingsLabelOrientation(m_nOrientation);
  vessel->SetRangeRingsMaxDistance(m_dMax);
  vessel->SetRangeRingsInterval(m_dInterval);
  vessel->SetRangeRingsStyle(&m_Pen);
}

// Deviation -----------------------------------------------------------------

CDeviationSpin::CDeviationSpin(QWidget* parent) : QAbstractSpinBox(parent) {
  // Acceleration is done in stepBy from the time the button has been held; Qt's own would come on
  // top of it.
  setAccelerated(false);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // Narrow enough to leave little beyond the arrows, as the heading is shown in its own field.
  setMaximumWidth(24);
  setReadOnly(false);
}

void CDeviationSpin::stepBy(int steps) {
  // Steps closer together than the auto-repeat gap belong to one press.
  if (!m_lastStep.isValid() || m_lastStep.elapsed() > 400) m_held.start();
  m_lastStep.start();
  // The step count carries the direction, and the time held sets the size.
  emit stepped(steps * AcceleratedDelta(m_held.elapsed()));
}

void CDeviationGraph::paintEvent(QPaintEvent*) {
  if (!m_pTable) return;
  // Drawn off screen, then copied in one piece.
  QPixmap pixmap(size());
  {
    // The inner block ends this painter before the pixmap is drawn on the widget. A new pixmap has
    // undefined content, so the picture relies on Draw covering the whole rectangle.
    QPainter painter(&pixmap);
    CQtDC dc(&painter);
    m_pTable->Draw(&dc, CRect(0, 0, width(), height()));
  }
  QPainter(this).drawPixmap(0, 0, pixmap);
}

CVesselDeviationPP::CVesselDeviationPP() : CObjectPage("Deviation") {
  auto* row = new QHBoxLayout;
  PageLayout()->addLayout(row);
  row->addWidget(new QLabel("Mag. Heading", this));
  m_pHeading = new CEditGyro(this, IDC_DEV_HEADING);
  RegisterWidget(m_pHeading, IDC_DEV_HEADING);
  row->addWidget(m_pHeading);
  auto* spin = new CDeviationSpin(this);
  RegisterWidget(spin, IDC_DEV_SPIN);
  row->addWidget(spin);
  row->addWidget(new QLabel("Deviation", this));
  m_pValue = new CEditReal(this, IDC_DEV_VALUE);
  RegisterWidget(m_pValue, IDC_DEV_VALUE);
  row->addWidget(m_pValue);
  row->addWidget(new QLabel("Enter + for W or - for E", this));
  auto* reset = Register(new QPushButton("Reset", this), IDC_DEV_RESET);
  row->addWidget(reset);
  m_pGraph = new CDeviationGraph(this);
  RegisterWidget(m_pGraph, IDC_DEV_GRAPH);
  m_pGraph->setMinimumSize(360, 200);
  PageLayout()->addWidget(m_pGraph, 1);
  connect(spin, &CDeviationSpin::stepped, this, [this](int d) { OnSpinDelta(d); });
  // Typing changes the table at each keystroke. Values set by ShowDeviation do not emit textEdited
  // and so are not written back.
  connect(m_pValue, &QLineEdit::textEdited, this, [this] { OnDeviationEdited(); });
  connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

CVesselDeviationPP::~CVesselDeviationPP() {
  // Gives the table back the colours that OnInitDialog replaced with palette ones. A page that was
  // never initialised has saved none and leaves them alone. The table must outlive the page.
  if (m_pTable && m_bColoursSaved) {
    m_pTable->SetBkGrndColour(m_savedColours[0]);
    m_pTable->SetLabelTextColour(m_savedColours[1]);
    m_pTable->SetAxisColour(m_savedColours[2]);
    m_pTable->SetDataColour(m_savedColours[3]);
    m_pTable->SetValueIndicatorColour(m_savedColours[4]);
  }
}

// The page edits this table in place and has no WriteBack, so the caller passes a copy and decides
// afterwards whether to keep it.
void CVesselDeviationPP::SetData(CMagHdgDevnGraph* table, uint8_t* changed) {
  m_pTable = table;
  m_pChanged = changed;
  m_pGraph->SetTable(table);
}

void CVesselDeviationPP::ChangeTest() {
  CFieldValues now;
  // The 37 entries from 0 to 360 in steps of 10, in the same order as the snapshot in
  // OnInitDialog.
  for (int h = 0; h <= 360; h += 10) now.AddDouble(m_pTable->GetDeviation(h));
  UpdateChangeFlag(m_pChanged, m_opened, now);
}

bool CVesselDeviationPP::OnInitDialog() {
  if (m_pChanged) *m_pChanged = 0;
  m_pHeading->SetReadOnly(true);
  m_pHeading->SetDecimals(0);
  m_pHeading->setMinimumWidth(64);
  m_pValue->SetRange(-kMaxDeviationDegrees, kMaxDeviationDegrees, "degrees");
  m_pValue->SetFieldName("Deviation");
  m_pValue->SetFormat(5, 1);
  // Emptied first, so that a second initialisation does not append to the old snapshot.
  m_opened.Clear();
  for (int h = 0; h <= 360; h += 10) m_opened.AddDouble(m_pTable->GetDeviation(h));
  // The original colours are saved before the table gets the mapped ones, which the graph needs
  // because the table draws with its own colours.
  m_savedColours[0] = m_pTable->GetBkGrndColour();
  m_savedColours[1] = m_pTable->GetLabelTextColour();
  m_savedColours[2] = m_pTable->GetAxisColour();
  m_savedColours[3] = m_pTable->GetDataColour();
  m_savedColours[4] = m_pTable->GetValueIndicatorColour();
  m_bColoursSaved = true;
  m_pTable->SetBkGrndColour(MapPaletteColour(m_savedColours[0]));
  m_pTable->SetLabelTextColour(MapPaletteColour(m_savedColours[1]));
  m_pTable->SetAxisColour(MapPaletteColour(m_savedColours[2]));
  m_pTable->SetDataColour(MapPaletteColour(m_savedColours[3]));
  m_pTable->SetValueIndicatorColour(MapPaletteColour(m_savedColours[4]));
  m_nShownHeading = m_pTable->GetIndicatorPosition();
  m_pHeading->SetAngle(m_nShownHeading * kDegToRad);
  ShowDeviation();
  return true;
}

// 360 and 0 are the same heading: the page may show 360, while the table is addressed with 0.
int CVesselDeviationPP::TableHeading() const { return m_nShownHeading % 360; }

void CVesselDeviationPP::OnSpinDelta(int delta) {
  int heading = m_nShownHeading + delta;
  // From a heading between two table entries a step goes to the entry in
  // its direction.
  if (m_nShownHeading % 10 != 0 && delta != 0)
    heading = delta > 0 ? (m_nShownHeading / 10 + 1) * 10 : (m_nShownHeading / 10) * 10;
  // 350 plus 20 wraps to 10, and 0 minus 10 to 350, while 360 itself stays as it is. One turn is
  // corrected at most, so a delta must not exceed 360.
  if (heading > 360) heading -= 360;
  if (heading < 0) heading += 360;
  m_nShownHeading = heading;
  m_pHeading->SetAngle(heading * kDegToRad);
  ShowDeviation();
  // The indicator on the graph follows the heading, using the table's form of it.
  m_pTable->SetIndicatorPosition(TableHeading());
  m_pGraph->update();
}

void CVesselDeviationPP::ShowDeviation() {
  // The table holds headings 0, 10, ... 360 only: between them the value is
  // shown and cannot be typed (it would not be kept).
  const bool onGrid = m_nShownHeading % 10 == 0;
  m_pValue->SetReadOnly(!onGrid);
  // Remembered as the value to go back to while the deviation at this heading is being typed.
  // Typing does not change it; showing a heading again does.
  m_dShownValue = m_pTable->GetDeviation(TableHeading());
  if (onGrid)
    m_pValue->SetReal(m_dShownValue);
  else
    m_pValue->SetText(controls::NoValueText());
}

void CVesselDeviationPP::OnDeviationEdited() {
  // Between table entries there is no entry to change.
  if (m_nShownHeading % 10 != 0) return;
  // Text that is no deviation leaves the table as it was before the typing.
  m_pTable->SetDeviation(TableHeading(), m_pValue->IsValid() ? m_pValue->GetReal() : m_dShownValue);
  // The table already holds the new value here, and the test reads it from there.
  ChangeTest();
  m_pGraph->update();
}

void CVesselDeviationPP::OnReset() {
  m_pTable->Reset();
  ChangeTest();
  m_pGraph->update();
}

// The sheet -----------------------------------------------------------------

std::string GetDeviationFilePath() {
  // The name is appended as it stands, so the folder has to end with a separator.
  std::string folder;
  GetDataFolder(folder, DATA_FOLDER_DATA);
  return folder + "DEVN.DAT";
}

int DisplayVesselProperties(CVessel* vessel, COruk* gps, CTidalDiamond* diamonds,
                            CVesselTrack* track, CMagHdgDevnGraph* deviation, int* outlineMode,
                            uint8_t* drFlag, uint8_t* changed, int pageCode, bool singlePage) {
  uint8_t drLocal = 0, changedLocal = 0;
  if (!drFlag) drFlag = &drLocal;
  if (!changed) changed = &changedLocal;
  *changed = 0;
  if (!vessel) return IDCANCEL;
  // The pages read and write this copy. The caller's vessel is assigned once, at the very end, so
  // Cancel leaves it as it was.
  CVessel copy;
  copy = *vessel;
  *drFlag = vessel->IsDRMode() ? 1 : 0;
  uint8_t generalChanged = 0, outlineChanged = 0, drChanged = 0, gpsChanged = 0, trackChanged = 0,
          ringsChanged = 0, deviationChanged = 0, clearTrack = 0;
  // In the outline dialog's order: two colours, two shapes, two sizes, DR before GPS in each pair.
  int outline[6] = {int(vessel->GetModeColour(0)), int(vessel->GetModeColour(1)),
                    vessel->GetModeShape(0),       vessel->GetModeShape(1),
                    vessel->GetModeSize(0),        vessel->GetModeSize(1)};
  // Lets the Track page work when there is no track; without a real track its values go nowhere.
  CVesselTrack scratchTrack;
  CVesselTrack* editedTrack = track ? track : &scratchTrack;
  // Declared before the pages and so destroyed after them, which the Deviation page's destructor
  // needs in order to restore the colours.
  CMagHdgDevnGraph table = deviation ? *deviation : CMagHdgDevnGraph();

  CVesselGeneralPP general;
  CVesselDRModePP dr;
  CVesselGpsModePP gpsPage;
  CVesselTrackPP trackPage;
  CVesselRangeRingsPP rings;
  CVesselDeviationPP devPage;
  general.SetData(&copy, outline, outlineMode, &generalChanged, &outlineChanged);
  dr.SetData(&copy, gps, diamonds, drFlag, &drChanged);
  gpsPage.SetData(&copy, gps, diamonds, &gpsChanged);
  trackPage.SetData(editedTrack, &clearTrack, &trackChanged);
  rings.SetData(&copy, &ringsChanged);
  devPage.SetData(&table, &deviationChanged);
  // The order is the meaning of pageCode: 0 General, 1 DR Mode, 2 GPS Mode, 3 Track, 4 Range
  // Rings, 5 Deviation.
  CPropertyPage* pages[6] = {&general, &dr, &gpsPage, &trackPage, &rings, &devPage};

  int first = 0;
  const bool validCode = pageCode >= 0 && pageCode <= 5;
  std::unique_ptr<CButtonChoicePS> sheet;
  // A single page needs a valid code; otherwise the full sheet opens on its first page. Pages that
  // are not added leave their change flags at 0, so they write nothing after OK.
  if (singlePage && validCode) {
    sheet = std::make_unique<CButtonChoicePS>("Vessel Properties", BCPS_OK | BCPS_CANCEL);
    sheet->AddPage(pages[pageCode]);
  } else {
    first = validCode ? pageCode : 0;
    sheet = std::make_unique<CButtonChoicePS>("Vessel Properties", BCPS_OK | BCPS_CANCEL, nullptr,
                                              first);
    for (CPropertyPage* p : pages) sheet->AddPage(p);
  }
  const int result = sheet->DoModal();
  // The sheet holds pointers to the pages on this stack frame, so it goes first. The pages live
  // on, because their members are still needed for writing back.
  sheet.reset();
  if (result != IDOK) return result;

  if (generalChanged) {
    general.WriteBack(&copy);
    *changed = 1;
  }
  if (outlineChanged) {
    for (int mode = 0; mode < 2; ++mode) {
      // The mode is the place within each pair, so mode 1 takes entries 1, 3 and 5.
      copy.SetModeColour(COLORREF(outline[mode]), mode);
      copy.SetModeShape(outline[2 + mode], mode);
      copy.SetModeSize(outline[4 + mode], mode);
    }
    *changed = 1;
  }
  // Both motion pages hold a course, a speed and a stream of their own, and writing both would let
  // the second overwrite the first. The choice rests on the two change flags and the DR mode
  // chosen on the page.
  switch (ChooseMotionWriteBack(drChanged, *drFlag, gpsChanged)) {
    case MOTION_WRITE_DR:
      dr.WriteBack(&copy);
      *changed = 1;
      break;
    case MOTION_WRITE_GPS:
      gpsPage.WriteBack(&copy);
      *changed = 1;
      break;
    case MOTION_WRITE_NONE:
      break;
  }
  // The track is changed directly and not through the vessel copy, which is why this waits until
  // OK is certain.
  if (trackChanged && track) {
    trackPage.WriteBack(track);
    *changed = 1;
  }
  if (ringsChanged) {
    rings.WriteBack(&copy);
    *changed = 1;
  }
  // Separate from the page's change flag, so pressing Clear Track and nothing else is enough to
  // empty the track.
  if (clearTrack && track) {
    track->ClearTrack();
    *changed = 1;
  }
  if (deviationChanged && deviation) {
    // The edited table goes in force (its own colours kept) and is saved.
    CMagHdgDevnGraph saved = table;
    // The Deviation page is still alive here, so the edited table carries palette-mapped colours.
    // Taking them from the table in force keeps the mapped ones from becoming its real colours.
    saved.SetBkGrndColour(deviation->GetBkGrndColour());
    saved.SetLabelTextColour(deviation->GetLabelTextColour());
    saved.SetAxisColour(deviation->GetAxisColour());
    saved.SetDataColour(deviation->GetDataColour());
    saved.SetValueIndicatorColour(deviation->GetValueIndicatorColour());
    *deviation = saved;
    const int r = deviation->WriteFile(GetDeviationFilePath().c_str());
    // A result of 1 means written. After a failure the user is told, but the new table stays in
    // force for this run.
    if (r != 1) ReportFileError(r, "DEVN.DAT", nullptr);
    *changed = 1;
  }
  // Also assigned when just the track or the table changed; the copy then carries the vessel's
  // values as they were at opening. If nothing changed, the vessel is not touched and IDOK is
  // still returned.
  if (*changed) *vessel = copy;
  return result;
}
