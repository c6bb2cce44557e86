/*
 * Builds the five pages of the program options sheet and runs it as a modal dialog.
 * EditProgramOptions hands the pages one shared working copy of the options, and each page's
 * OnInitDialog creates its controls from that record and connects them to handlers that write a
 * field straight back and then call Changed(). The caller's record is overwritten on OK, and then
 * only if the changed flag is 1, so Cancel drops the edits by simply not copying. A page must get
 * its record through SetData before it is initialised, because without one it stays empty.
 * Restoring defaults takes another path: a function registered beforehand works directly on the
 * caller's mask.
 */
#include "app/options/ui/ProgramOptionsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cfloat>
#include <type_traits>

#include "controls/EditReal.h"
#include "widgets/ButtonChoicePS.h"
#include "widgets/MessageBox.h"

namespace {

// Holds the registered function in a local static, which is built on first use, so registering it
// during start-up does not depend on the order in which source files are initialised.
RestoreDefaultsSelectFunction& RestoreDefaultsSelect() {
  static RestoreDefaultsSelectFunction function;
  return function;
}

// Creates a control as a child of the parent, which then owns and deletes it. The text is used for
// buttons, labels and group boxes; for other types, such as a combo box, it is ignored.
template <class T>
T* Control(QWidget* parent, int id, const QString& text = QString()) {
  auto* c = new T(parent);
  SetControlId(c, id);
  // The choice has to be made at compile time: a combo box has no setText and a group box takes a
  // title instead, so an ordinary if would not compile for them.
  if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel> ||
                std::is_same_v<T, QGroupBox>) {
    if constexpr (std::is_same_v<T, QGroupBox>)
      c->setTitle(text);
    else
      c->setText(text);
  }
  return c;
}

// A drop-down list of texts with the current index.
QComboBox* List(QWidget* parent, int id, const QStringList& items, int index) {
  auto* list = Control<QComboBox>(parent, id);
  list->addItems(items);
  // A stored value outside the list shows as no selection instead of a wrong one: with three
  // items, 3 becomes -1. The option itself keeps its value until the user picks an entry.
  list->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
  return list;
}

// The position in this list is the value stored in the label mode options, so picking "Position
// Only" stores 2. Reordering the texts would change the meaning of saved options.
const QStringList kLabelModes = {"No Label", "Name Only", "Position Only", "Name & Position"};

}  // namespace

void SetRestoreDefaultsSelectFunction(RestoreDefaultsSelectFunction function) {
  RestoreDefaultsSelect() = std::move(function);
}

CProgramOptionsPP::CProgramOptionsPP(const std::string& caption, int templateId)
    : CPropertyPage(caption) {
  SetControlId(this, templateId);
}

// ---------------------------------------------------------------------------
// General

CProgramOptionsGeneralPP::CProgramOptionsGeneralPP() : CProgramOptionsPP("General", 525) {}

// With no record there is nothing to show, so the page is left without controls but still reports
// success.
bool CProgramOptionsGeneralPP::OnInitDialog() {
  if (!m_pOptions) return true;
  tagProgramOptions& o = *m_pOptions;
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  top->addLayout(row);
  row->addWidget(Control<QLabel>(this, 1000, "GPS Start-up Mode"));
  auto* gps =
      List(this, 1001, {"Prompt For GPS", "Do Not Start GPS", "Start GPS"}, o.nGpsStartupMode);
  row->addWidget(gps, 1);
  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling the
  // list does not mark the options as changed. Picking the entry already shown does count as a
  // change.
  connect(gps, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    m_pOptions->nGpsStartupMode = index;
    Changed();
  });

  struct Flag {
    int id;
    const char* text;
    // A pointer to member lets one loop serve all the check boxes: it reads the field through o
    // and writes it through m_pOptions.
    uint8_t tagProgramOptions::*field;
  };
  for (const Flag& f :
       {Flag{1002, "Automatically Select Adjoining Charts Using The Mouse",
             &tagProgramOptions::bAutoSelectAdjoiningCharts},
        Flag{1003, "Allow Multiple Waypoints To Be Added Using The Mouse",
             &tagProgramOptions::bAllowMultipleWaypoints},
        Flag{1004, "Log Raw Data To Separate Log File", &tagProgramOptions::bLogRawData},
        Flag{1005, "Display Divider Co-ordinates", &tagProgramOptions::bDisplayDividerCoords}}) {
    auto* box = Control<QCheckBox>(this, f.id, f.text);
    // Exactly 1 counts as set here; any other value shows as unchecked and stays in the record
    // until the box is clicked.
    box->setChecked(o.*f.field == 1);
    top->addWidget(box);
    // The field pointer is copied into the handler because f is gone once the loop ends, long
    // before a click arrives.
    connect(box, &QCheckBox::clicked, this, [this, field = f.field](bool on) {
      m_pOptions->*field = on ? 1 : 0;
      Changed();
    });
  }
  auto* restore = Control<QPushButton>(this, 1006, "Restore Defaults");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(restore);
  buttons->addStretch(1);
  top->addLayout(buttons);
  top->addStretch(1);
  connect(restore, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
  return true;
}

void CProgramOptionsGeneralPP::OnRestoreDefaults() {
  // The mask lives in the main frame, not in the record: the changed flag
  // stays as it is.
  const RestoreDefaultsSelectFunction& select = RestoreDefaultsSelect();
  // Without a registered function or a mask the button does nothing. The function gets the
  // caller's mask itself, not a working copy, so cancelling the sheet afterwards does not undo
  // what it wrote there.
  if (!select || !m_pRestoreMask) return;
  if (select(m_pRestoreMask, this) == 1) AppMessageBox(kRestartNeededText, this, 0x300030);
}

// ---------------------------------------------------------------------------
// Display

CProgramOptionsDisplayPP::CProgramOptionsDisplayPP() : CProgramOptionsPP("Display", 524) {}

bool CProgramOptionsDisplayPP::OnInitDialog() {
  if (!m_pOptions) return true;
  tagProgramOptions& o = *m_pOptions;
  auto* top = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  top->addLayout(upper);

  const QString places = "Decimal Places";
  auto* ranges = Control<QGroupBox>(this, 1010, "Ranges");
  auto* rangesLayout = new QVBoxLayout(ranges);
  // Both buttons are children of the group box, which makes them exclusive among themselves and
  // independent of the bearings pair. Any stored value other than 2 shows as three places, but the
  // record changes only on a click.
  auto* two = Control<QRadioButton>(ranges, 1011, "2 " + places);
  auto* three = Control<QRadioButton>(ranges, 1012, "3 " + places);
  rangesLayout->addWidget(two);
  rangesLayout->addWidget(three);
  (o.nRangesDP == 2 ? two : three)->setChecked(true);
  upper->addWidget(ranges);
  connect(two, &QRadioButton::clicked, this, [this] {
    m_pOptions->nRangesDP = 2;
    Changed();
  });
  connect(three, &QRadioButton::clicked, this, [this] {
    m_pOptions->nRangesDP = 3;
    Changed();
  });

  auto* bearings = Control<QGroupBox>(this, 1013, "Bearings");
  auto* bearingsLayout = new QVBoxLayout(bearings);
  auto* none = Control<QRadioButton>(bearings, 1014, "No Decimal Places");
  auto* one = Control<QRadioButton>(bearings, 1015, "1 Decimal Place");
  bearingsLayout->addWidget(none);
  bearingsLayout->addWidget(one);
  (o.nBearingsDP != 0 ? one : none)->setChecked(true);
  upper->addWidget(bearings);
  connect(none, &QRadioButton::clicked, this, [this] {
    m_pOptions->nBearingsDP = 0;
    Changed();
  });
  connect(one, &QRadioButton::clicked, this, [this] {
    m_pOptions->nBearingsDP = 1;
    Changed();
  });

  auto* labels = Control<QGroupBox>(this, 1016, "Label Defaults");
  auto* grid = new QGridLayout(labels);
  struct Mode {
    int captionId, listId;
    const char* caption;
    int32_t tagProgramOptions::*field;
  };
  int line = 0;
  for (const Mode& m : {Mode{1017, 1018, "Waypoint", &tagProgramOptions::nWaypointLabelMode},
                        Mode{1019, 1020, "Route", &tagProgramOptions::nRouteLabelMode},
                        Mode{1021, 1022, "Boundary", &tagProgramOptions::nBoundaryLabelMode}}) {
    grid->addWidget(Control<QLabel>(labels, m.captionId, m.caption), line, 0);
    auto* list = List(labels, m.listId, kLabelModes, o.*m.field);
    // The line number advances here, after the caption has used it, so that caption and list share
    // a row.
    grid->addWidget(list, line++, 1);
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, field = m.field](int i) {
      m_pOptions->*field = i;
      Changed();
    });
  }
  top->addWidget(labels);

  auto* scroll =
      Control<QCheckBox>(this, 1023, "Automatically Scroll The Chart When Placing Objects");
  scroll->setChecked(o.bAutoScrollObjects == 1);
  connect(scroll, &QCheckBox::clicked, this, [this](bool on) {
    m_pOptions->bAutoScrollObjects = on ? 1 : 0;
    Changed();
  });
  top->addWidget(scroll);
  top->addStretch(1);
  return true;
}

// ---------------------------------------------------------------------------
// Units

CProgramOptionsUnitsPP::CProgramOptionsUnitsPP() : CProgramOptionsPP("Units", 527) {}

bool CProgramOptionsUnitsPP::OnInitDialog() {
  if (!m_pOptions) return true;
  auto* top = new QHBoxLayout(this);
  struct Group {
    int id;
    const char* caption;
    const char* texts[3];
    int32_t tagProgramOptions::*field;
  };
  for (const Group& g :
       {Group{1030, "Speed", {"Knots", "MPH", "KPH"}, &tagProgramOptions::nSpeedUnits},
        Group{1034,
              "Distance",
              {"Nautical Miles", "Statute Miles", "Kilometres"},
              &tagProgramOptions::nDistanceUnits},
        Group{
            1038, "Bearings", {"True", "Magnetic", "Compass"}, &tagProgramOptions::nBearingMode}}) {
    auto* box = Control<QGroupBox>(this, g.id, g.caption);
    auto* layout = new QVBoxLayout(box);
    // A value outside 0 to 2 leaves the whole group unchecked.
    const int value = m_pOptions->*g.field;
    for (int i = 0; i < 3; ++i) {
      // The button ids follow the id of their group: Speed is 1030 with buttons 1031 to 1033, and
      // Distance starts at 1034. A fourth choice would run into the next group's ids.
      auto* button = Control<QRadioButton>(box, g.id + 1 + i, g.texts[i]);
      button->setChecked(i == value);
      layout->addWidget(button);
      // The index of the button is the stored unit, so the order of the texts in the table is part
      // of the record's format.
      connect(button, &QRadioButton::clicked, this, [this, field = g.field, i] {
        m_pOptions->*field = i;
        Changed();
      });
    }
    layout->addStretch(1);
    top->addWidget(box);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Alarms

CProgramOptionsAlarmsPP::CProgramOptionsAlarmsPP() : CProgramOptionsPP("Alarms", 523) {}

bool CProgramOptionsAlarmsPP::OnInitDialog() {
  if (!m_pOptions) return true;
  tagProgramOptions& o = *m_pOptions;
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);

  // An arrival radius as the waypoint sheet takes it, a cross-track
  // tolerance as the route sheet takes it.
  auto distanceEdit = [this](int id, double value, const char* name, double most) {
    auto* e = new CEditReal(this, id);
    e->SetFormat(6, 1);
    e->SetRange(0, most, "NM");
    e->SetFieldName(name);
    e->SetReal(value);
    // The starting value must not pass for typed input, or merely leaving the edit would mark the
    // options as changed.
    e->m_bEntered = false;
    return e;
  };
  m_arrival = Control<QCheckBox>(this, 1050, "Waypoint Arrival");
  m_arrivalCaption = Control<QLabel>(this, 1051, "Trigger At");
  m_radius = distanceEdit(1052, o.dWaypointArrivalRadius, "Waypoint Arrival, Trigger At", 500);
  m_arrivalUnit = Control<QLabel>(this, 1053, "NM");
  m_showArrival = Control<QCheckBox>(this, 1054, "Show Alarm");
  grid->addWidget(m_arrival, 0, 0);
  grid->addWidget(m_arrivalCaption, 0, 1);
  grid->addWidget(m_radius, 0, 2);
  grid->addWidget(m_arrivalUnit, 0, 3);
  grid->addWidget(m_showArrival, 0, 4);

  m_xte = Control<QCheckBox>(this, 1055, "XTE (Cross Track)");
  m_xteCaption = Control<QLabel>(this, 1056, "Trigger At");
  m_tolerance = distanceEdit(1057, o.dXteTolerance, "XTE (Cross Track), Trigger At", 100);
  m_xteUnit = Control<QLabel>(this, 1058, "NM");
  grid->addWidget(m_xte, 1, 0);
  grid->addWidget(m_xteCaption, 1, 1);
  grid->addWidget(m_tolerance, 1, 2);
  grid->addWidget(m_xteUnit, 1, 3);

  auto* predictor =
      Control<QCheckBox>(this, 1059, "Boundary Alarms Triggered By Vessel Predictor Line");
  top->addWidget(predictor);
  top->addStretch(1);

  m_arrival->setChecked(o.bWaypointArrivalAlarm != 0);
  m_showArrival->setChecked(o.bShowWaypointArrivalAlarm != 0);
  m_xte->setChecked(o.bXteAlarm != 0);
  predictor->setChecked(o.bBoundaryAlarmsByPredictor != 0);
  // Needs all the member controls to exist and reads the record, so it comes after they are
  // created.
  UpdateControls();

  // The record is written before UpdateControls, which takes the state from there and not from the
  // check box.
  connect(m_arrival, &QCheckBox::clicked, this, [this](bool on) {
    m_pOptions->bWaypointArrivalAlarm = on ? 1 : 0;
    Changed();
    UpdateControls();
  });
  connect(m_showArrival, &QCheckBox::clicked, this, [this](bool on) {
    m_pOptions->bShowWaypointArrivalAlarm = on ? 1 : 0;
    Changed();
  });
  connect(m_xte, &QCheckBox::clicked, this, [this](bool on) {
    m_pOptions->bXteAlarm = on ? 1 : 0;
    Changed();
    UpdateControls();
  });
  connect(predictor, &QCheckBox::clicked, this, [this](bool on) {
    m_pOptions->bBoundaryAlarmsByPredictor = on ? 1 : 0;
    Changed();
  });
  // A distance is taken when its edit loses the focus with a typed value.
  auto take = [this](CEditReal* edit, double tagProgramOptions::*field) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
      // An invalid entry is not stored and keeps its typed mark, so it is looked at again the next
      // time editing finishes.
      if (!edit->m_bEntered || !edit->IsValid()) return;
      m_pOptions->*field = edit->GetReal();
      // Clearing the mark keeps a later visit to the edit without typing from counting as another
      // change.
      edit->m_bEntered = false;
      Changed();
    });
  };
  take(m_radius, &tagProgramOptions::dWaypointArrivalRadius);
  take(m_tolerance, &tagProgramOptions::dXteTolerance);
  return true;
}

// Matches the controls beside each alarm to its switch in the record. A switched-off alarm makes
// its distance read-only but leaves the stored value alone, so it is still there when the alarm is
// switched on again.
void CProgramOptionsAlarmsPP::UpdateControls() {
  const bool arrival = m_pOptions->bWaypointArrivalAlarm != 0;
  m_arrivalCaption->setEnabled(arrival);
  m_arrivalUnit->setEnabled(arrival);
  m_showArrival->setEnabled(arrival);
  m_radius->SetReadOnly(!arrival);
  const bool xte = m_pOptions->bXteAlarm != 0;
  m_xteCaption->setEnabled(xte);
  m_xteUnit->setEnabled(xte);
  m_tolerance->SetReadOnly(!xte);
}

// ---------------------------------------------------------------------------
// Ranges/Bearings

CProgramOptionsRangesBearingsPP::CProgramOptionsRangesBearingsPP()
    : CProgramOptionsPP("Ranges/Bearings", 526) {}

// Each group chooses between two ways of computing: 1 is stored for rhumb line and 0 for great
// circle. Any stored value other than 1 shows as great circle.
bool CProgramOptionsRangesBearingsPP::OnInitDialog() {
  if (!m_pOptions) return true;
  auto* grid = new QGridLayout(this);
  struct Group {
    int id;
    const char* caption;
    int32_t tagProgramOptions::*field;
  };
  int n = 0;
  for (const Group& g :
       {Group{1070, "Vessel To Cursor", &tagProgramOptions::nVesselToCursorCmpMode},
        Group{1073, "EBL'S", &tagProgramOptions::nRblCmpMode},
        Group{1076, "Vessel To Active Waypoint",
              &tagProgramOptions::nVesselToActiveWaypointCmpMode},
        Group{1079, "Default For Dividers/Routes", &tagProgramOptions::nDividersRoutesCmpMode}}) {
    auto* box = Control<QGroupBox>(this, g.id, g.caption);
    auto* layout = new QVBoxLayout(box);
    auto* rhumb = Control<QRadioButton>(box, g.id + 1, "Rhumbline");
    auto* great = Control<QRadioButton>(box, g.id + 2, "Great Circle");
    layout->addWidget(rhumb);
    layout->addWidget(great);
    (m_pOptions->*g.field == 1 ? rhumb : great)->setChecked(true);
    connect(rhumb, &QRadioButton::clicked, this, [this, field = g.field] {
      m_pOptions->*field = 1;
      Changed();
    });
    connect(great, &QRadioButton::clicked, this, [this, field = g.field] {
      m_pOptions->*field = 0;
      Changed();
    });
    // Fills two columns row by row: the fourth group, with n at 3, lands in row 1, column 1.
    grid->addWidget(box, n / 2, n % 2);
    ++n;
  }
  // Row 2 holds nothing and takes up the spare height, which keeps the groups together at the top.
  grid->setRowStretch(2, 1);
  return true;
}

// ---------------------------------------------------------------------------
// The sheet

int EditProgramOptions(tagProgramOptions* options, int* restoreMask, uint8_t* changed,
                       CWnd* parent) {
  // The options and the flag are required; the mask may be null, which leaves the restore button
  // without effect.
  if (!options || !changed) return IDCANCEL;
  CProgramOptionsGeneralPP general;
  CProgramOptionsDisplayPP display;
  CProgramOptionsUnitsPP units;
  CProgramOptionsAlarmsPP alarms;
  CProgramOptionsRangesBearingsPP rangesBearings;
  // All five pages edit this one copy, so changes made on different tabs are accepted or dropped
  // together.
  tagProgramOptions working = *options;
  general.SetData(&working, changed, restoreMask);
  display.SetData(&working, changed);
  units.SetData(&working, changed);
  alarms.SetData(&working, changed);
  rangesBearings.SetData(&working, changed);

  CButtonChoicePS sheet("Program Options", BCPS_OK | BCPS_CANCEL,
                        parent ? parent->GetWidget() : nullptr);
  sheet.AddPage(&general);
  sheet.AddPage(&display);
  sheet.AddPage(&units);
  sheet.AddPage(&alarms);
  sheet.AddPage(&rangesBearings);
  // Every tab caption in full: the sheet is as wide as its five tabs.
  sheet.GetTabControl()->setUsesScrollButtons(false);
  const int result = sheet.DoModal();
  // The flag is not reset in this function, so the value the caller passes in counts too. OK
  // without a change still returns IDOK; the caller tells the cases apart by the flag.
  if (result == IDOK && *changed == 1) *options = working;
  return result;
}
