/*
 * Builds and feeds a modeless window that shows one AIS target, the own vessel and a running list
 * of text lines. The constructor tags the value boxes with numeric ids, by which ShowFields later
 * finds the labels. AddData fills the visible window at once; while it is hidden, AddData only
 * remembers which vessels came last, and showEvent fills them in. Create must run before OnClose,
 * because it sets the title under which the placement is saved.
 */
#include "instruments/ui/AisMonitor.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cfloat>

#include "controls/AsciiListBox.h"
#include "controls/EditAngle.h"
#include "controls/WindowPlacement.h"
#include "platform/core/ShowCodes.h"
#include "platform/core/Text.h"

namespace {

struct FieldDef {
  int id;
  const char* label;
};
// Table order is row order on screen. An id must match the one ShowFields writes to, since a
// lookup that finds no label is skipped without a sign.
constexpr FieldDef kTargetFields[] = {
    {1001, "Number of Targets"},
    {1002, "MMSI"},
    {1003, "IMO Number"},
    {1004, "Call Sign"},
    {32155, "Name"},
    {1009, "SOG"},
    {1010, "COG"},
    {1011, "Heading"},
    {1013, "Type"},
    {32288, "Status"},
    {1015, "Accuracy"},
    {1016, "Nav Sensor"},
    {1012, "Rate of Turn"},
    {1017, "Length"},
    {1018, "Width"},
    {1019, "Draft"},
    {1021, "Destination"},
    {1020, "ETA"},
};
constexpr FieldDef kOwnFields[] = {
    {1006, "MMSI"}, {1031, "Accuracy"}, {1029, "SOG"}, {1030, "COG"}, {1032, "Heading"},
};

const char* const kYellow = "background-color: #ffff00; color: black;";
const char* const kCyan = "background-color: #00ffff; color: black;";

}  // namespace

CAisMonitor::CAisMonitor(CWnd* parent)
    : CDialog(parent ? parent->GetWidget() : nullptr), m_parent(parent) {
  setModal(false);
  SetControlId(this, IDD);
  setWindowTitle("AIS Monitor");
  auto* top = new QVBoxLayout(this);
  auto* boxes = new QHBoxLayout;
  top->addLayout(boxes);
  // Every value box is wide enough for the longest value it shows (a
  // twenty-character name or destination, a position in minutes).
  const int valueWidth = QFontMetrics(font()).horizontalAdvance(QString(22, QChar('W')));

  auto* target = new QGroupBox("Target", this);
  auto* tg = new QGridLayout(target);
  int row = 0;
  // Adds one caption and value pair at the shared row counter. A null value means a plain label
  // made here; the position boxes are passed in because they take an angle rather than text.
  auto add = [&](QGridLayout* grid, QWidget* box, int id, const char* label, QWidget* value,
                 const char* style) {
    grid->addWidget(new QLabel(label, box), row, 0);
    if (!value) value = new QLabel(box);
    SetControlId(value, id);
    value->setStyleSheet(style);
    value->setMinimumWidth(valueWidth);
    grid->addWidget(value, row, 1);
    ++row;
  };
  for (const FieldDef& f : kTargetFields) add(tg, target, f.id, f.label, nullptr, kYellow);
  m_targetLat = new CDispAngle(target, 1007, ANGLE_LATITUDE_PREFERRED);
  m_targetLon = new CDispAngle(target, 1008, ANGLE_LONGITUDE_PREFERRED);
  add(tg, target, 1007, "Latitude", m_targetLat, kYellow);
  add(tg, target, 1008, "Longitude", m_targetLon, kYellow);
  boxes->addWidget(target);

  auto* own = new QGroupBox("Own Vessel", this);
  auto* og = new QGridLayout(own);
  // The second grid starts again at the top; otherwise its rows would begin at 20, after the
  // target's 18 table fields and two positions.
  row = 0;
  for (const FieldDef& f : kOwnFields) add(og, own, f.id, f.label, nullptr, kCyan);
  m_ownLat = new CDispAngle(own, 1027, ANGLE_LATITUDE_PREFERRED);
  m_ownLon = new CDispAngle(own, 1028, ANGLE_LONGITUDE_PREFERRED);
  add(og, own, 1027, "Latitude", m_ownLat, kCyan);
  add(og, own, 1028, "Longitude", m_ownLon, kCyan);
  // The own vessel's navigation status, as its last report gave it.
  add(og, own, 1033, "Status", nullptr, kCyan);
  // The counter is now one past the last field, so this empty row takes the spare height and the
  // shorter column stays at the top.
  og->setRowStretch(row, 1);
  boxes->addWidget(own);

  m_list = new CAsciiListBox(this, 1000);
  top->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  auto* close = new QPushButton("Close", this);
  SetControlId(close, 2);
  buttons->addStretch(1);
  buttons->addWidget(close);
  connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
  hide();
}

int CAisMonitor::Create(const char* title, int iconId) {
  m_iconId = iconId ? iconId : 18002;
  if (title) setWindowTitle(title);
  // Read back from the window so that a null title keeps the constructor's one. Restoring here and
  // saving in OnClose must use the same key.
  m_title = FromQString(windowTitle());
  RestoreWindowPlacement(this, m_title.c_str(), SW_HIDE);
  m_list->SetAutoScroll(true);
  return 1;
}

QLabel* CAisMonitor::Field(int id) const { return FindControl<QLabel>(this, id); }

void CAisMonitor::AddData(const char* line, unsigned long mmsi, CAis* ais) {
  if (!isVisible()) {
    // Nothing formatted for nobody: the fields are filled when shown.
    if (mmsi == 0 || !ais) return;
    // The pointer is kept until the next show, so the object must live that long. A later report
    // replaces the earlier one of its kind, own vessel or target.
    m_ais = ais;
    (ais->IsOwnVessel(mmsi) ? m_lastOwn : m_lastTarget) = mmsi;
    return;
  }
  if (line) m_list->AddASCII(line);
  if (mmsi == 0 || !ais) return;
  ShowFields(mmsi, ais);
}

void CAisMonitor::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  CAis* ais = m_ais;
  const unsigned long own = m_lastOwn, target = m_lastTarget;
  // Cleared before the fields are filled, so a remembered report is used once and a later show
  // can't put older vessels over live data.
  m_ais = nullptr;
  m_lastOwn = m_lastTarget = 0;
  if (!ais) return;
  if (target) ShowFields(target, ais);
  if (own) ShowFields(own, ais);
}

void CAisMonitor::ShowFields(unsigned long mmsi, CAis* ais) {
  auto set = [this](int id, const std::string& text) {
    if (QLabel* l = Field(id)) l->setText(ToQString(text));
  };
  // Target positions are kept in radians.
  auto angle = [](CDispAngle* c, double radians) { c->SetAngle(radians); };
  // Own-vessel reports return early and leave the target side, including the target count, as it
  // was.
  if (ais->IsOwnVessel(mmsi)) {
    CAisTarget* own = nullptr;
    if (ais->GetOwnVessel(&own) && own) {
      set(1006, own->GetMMSIText());
      set(1031, own->GetAccuracyText());
      angle(m_ownLat, own->GetPosition().y);
      angle(m_ownLon, own->GetPosition().x);
      set(1029, own->GetSOGText());
      set(1030, own->GetCOGText());
      set(1032, own->GetHeadingText());
      set(1033, own->GetNavStatusText());
    }
    return;
  }
  set(1001, Format("%d", ais->GetNoTargets()));
  CAisTarget* t = nullptr;
  // If the target can't be found, the count above is already updated while the other fields keep
  // the previous target.
  if (!ais->GetTarget(mmsi, &t) || !t) return;
  set(1002, t->GetMMSIText());
  set(1003, t->GetIMOText());
  set(1004, t->GetCallSign());
  set(32155, t->GetName());
  angle(m_targetLat, t->GetPosition().y);
  angle(m_targetLon, t->GetPosition().x);
  set(1009, t->GetSOGText());
  set(1010, t->GetCOGText());
  set(1011, t->GetHeadingText());
  set(1013, t->GetShipTypeText());
  set(32288, t->GetNavStatusText());
  set(1015, t->GetAccuracyText());
  set(1016, t->GetNavSensorText());
  set(1012, t->GetROTText());
  set(1017, t->GetLengthText());
  set(1018, t->GetBeamText());
  set(1019, t->GetDraughtText());
  set(1021, t->GetDestination());
  set(1020, t->GetETAText());
}

void CAisMonitor::ResetContent() { m_list->ResetContent(); }

// Unlike OnClose, this doesn't save the placement; nor does Toggle.
void CAisMonitor::Hide() {
  if (isVisible()) hide();
}

void CAisMonitor::Toggle() {
  if (isVisible())
    hide();
  else
    show();
}

void CAisMonitor::OnClose() {
  SaveWindowPlacement(this, m_title.c_str());
  hide();
}
