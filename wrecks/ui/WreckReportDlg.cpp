/*
 * Runs a modal form that edits one wreck record, m_Wreck. The constructor builds the controls,
 * OnInitDialog fills the code lists and then calls Display, which loads the record into the
 * controls and keeps a snapshot of them in m_Shown. Save takes a second snapshot through Current,
 * compares the two and writes to the record just the fields that differ, so values the user left
 * alone keep their stored form. OK and Print check the entries before they save; Erase clears the
 * record and loads the form again. The three dates live in m_Clock, which the clock edits are
 * bound to and the snapshots copy.
 */
#include "wrecks/ui/WreckReportDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/EditAngle.h"
#include "controls/EditClock.h"
#include "controls/EditReal.h"
#include "controls/MyButton.h"
#include "controls/MyMessageBox.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "wrecks/ui/WreckPrintDlg.h"

namespace {

// Radians in one degree. The record holds its bearings in degrees while the angle edits work in
// radians, so a bearing of 90 goes to its edit as about 1.5708. Latitude and longitude pass
// between record and edits without this factor.
constexpr double kWreckReportDlgDegToRad = 0.017453292519943;

QString WreckReportDlgQ(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Gives the widget its control id as object name and hands back the same pointer with its own
// type, so that a control can be created, named, stored in a member and added to a layout in one
// expression.
template <class T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The order of the items matters: Display and Save work with the index of the chosen item, not
// with its text. An empty list is allowed, for boxes that OnInitDialog fills later.
QComboBox* List(QWidget* parent, int id, std::initializer_list<const char*> items) {
  auto* box = Named(new QComboBox(parent), id);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

// A measure of a wreck in metres: sizes up to 999 m; a depth may be a
// drying height, down to -99 m.
CEditReal* Real(QWidget* parent, int id, double lower = 0) {
  auto* edit = new CEditReal(parent, id);
  edit->SetFormat(8, 2);
  edit->SetRange(lower, 999, "m");
  return edit;
}

// A date and time record at the day of year, year and seconds of day.
DateTimeDef ClockAt(int year, int dayOfYear, int secondsOfDay) {
  DateTimeDef dt;
  // A year below 1 or a day the year does not have gives the present local date and time. Day 366
  // is accepted for 2024 but not for 2023. An empty date thus shows as today, yet is not saved as
  // today unless the user changes it, because the snapshot in m_Shown holds the same substitute.
  if (year < 1 || dayOfYear < 1 || dayOfYear > GetDaysInYear(year)) return GetLocalDateTime();
  int day = 1;
  dt.year = year;
  // The month is the return value and the day of the month comes back through the pointer: day 60
  // of 2023 gives month 3 and day 1, in 2024 month 2 and day 29.
  dt.month = DayOfYearToDate(dayOfYear, year, &day);
  dt.day = day;
  // Seconds outside 0 to 86399 count as midnight, so a bad time does not spoil a good date.
  SplitSecondsOfDay(secondsOfDay >= 0 && secondsOfDay < 86400 ? secondsOfDay : 0, &dt.hour,
                    &dt.minute, &dt.second, &dt.millisecond);
  // SameDay and Save read dayOfYear and secondsOfDay, which the lines above do not set, so this
  // has to come after the calendar fields are filled.
  RecalcDateTimeFields(dt);
  return dt;
}

// Leaves the time of day out, because the record takes date and time through separate setters and
// Save must be able to tell which of the two changed.
bool SameDay(const DateTimeDef& a, const DateTimeDef& b) {
  return a.dayOfYear == b.dayOfYear && a.year == b.year;
}

}  // namespace

// Builds the form in two columns with a row of buttons below. Every control is a child of the
// dialog, which deletes it. Controls are only created here; their contents come from OnInitDialog
// and Display, so several lists and captions are still empty when the constructor ends.
CWreckReportDlg::CWreckReportDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Report of Wreck Examination");
  setModal(true);
  m_TitleFont = QFont("DejaVu Sans");
  m_TitleFont.setPixelSize(28);  // a cell 36 pixels high
  m_TitleFont.setBold(true);
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto white = [](QWidget* w) {
    // A label does not paint its own background by default; without this the white palette colour
    // would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
  };

  // Number and the top line.
  auto* number = new QGroupBox("Wreck Number", this);
  auto* numberLayout = new QVBoxLayout(number);
  m_pNumber = Named(new QLabel(this), 1285);
  m_pNumber->setAlignment(Qt::AlignCenter);
  white(m_pNumber);
  numberLayout->addWidget(m_pNumber);
  left->addWidget(number);
  auto* top = new QGridLayout;
  left->addLayout(top);
  top->addWidget(new QLabel("Vessel Name", this), 0, 0);
  top->addWidget(m_pName = Named(new QLineEdit(this), 32155), 0, 1, 1, 3);
  top->addWidget(new QLabel("Located", this), 1, 0);
  top->addWidget(m_pLocated = new CEditClock(this, 1300, CLOCK_EDIT_DATE), 1, 1);
  // Index 1 stands for a dived wreck in both Display and Save, so the two items must keep their
  // order.
  top->addWidget(m_pLocatedKind = List(this, 1288, {"Examined", "Dived"}), 1, 2);
  top->addWidget(m_pExamined = new CEditClock(this, 1309, CLOCK_EDIT_DATE), 1, 3);
  top->addWidget(new QLabel("General Area", this), 2, 0);
  top->addWidget(m_pArea = Named(new QLineEdit(this), 1286), 2, 1, 1, 3);

  auto* loss = new QGroupBox("Detail of Loss (If Known)", this);
  (new QVBoxLayout(loss))->addWidget(m_pLoss = Named(new QPlainTextEdit(this), 1290));
  left->addWidget(loss);

  auto* position = new QGroupBox("Located Position", this);
  auto* pos = new QGridLayout(position);
  pos->addWidget(m_pLatitude = new CEditLat(this, 1007), 0, 0);
  pos->addWidget(m_pLongitude = new CEditLon(this, 1008), 0, 1);
  pos->addWidget(new QLabel("Method of Positioning", this), 1, 0);
  // Save casts the index of this list straight to WRECK_POSITION, and Display maps the codes GPS,
  // DGPS and OTHER to 1, 2 and 3. A new or moved item has to be matched in both places.
  pos->addWidget(m_pMethod = List(this, 1291, {"Select One", "GPS", "DGPS", "Other"}), 1, 1);
  pos->addWidget(m_pWgs84 = Named(new QCheckBox("Position referred to WGS84", this), 1292), 2, 0);
  pos->addWidget(m_pAgree = Named(new QCheckBox("Corrected to agree with the chart", this), 1293),
                 2, 1);
  left->addWidget(position);

  auto* depth = new QGroupBox("Depth Data", this);
  auto* dep = new QGridLayout(depth);
  dep->addWidget(m_pEcho = Named(new QCheckBox("Echo Sounder", this), 1295), 0, 0);
  dep->addWidget(m_pTide = Named(new QCheckBox("Depths corrected for height of tide", this), 1296),
                 0, 1, 1, 3);
  // This caption and the one for the general depth stay blank until OnEchoSounderCheck writes
  // them, since their wording depends on the Echo Sounder box.
  dep->addWidget(m_pLeastCaption = Named(new QLabel(this), 1314), 1, 0, 1, 2);
  dep->addWidget(m_pLeast = Real(this, 1297, -99), 1, 2);
  dep->addWidget(new QLabel("Metres", this), 1, 3);
  dep->addWidget(m_pGeneralCaption = Named(new QLabel(this), 1315), 2, 0, 1, 2);
  dep->addWidget(m_pGeneral = Real(this, 1298, -99), 2, 2);
  dep->addWidget(new QLabel("Metres", this), 2, 3);
  dep->addWidget(m_pObservedCaption = Named(new QLabel("Least Depth Observed", this), 1324), 3, 0);
  dep->addWidget(m_pObservedDate = new CEditClock(this, 1301, CLOCK_EDIT_DATE), 3, 1, 1, 2);
  dep->addWidget(m_pObservedTime = new CEditClock(this, 1302, CLOCK_EDIT_TIME), 3, 3);
  left->addWidget(depth);

  auto* contact = new QGroupBox("Contact Data", this);
  auto* con = new QGridLayout(contact);
  // Builds one row of the contact group. The edit and the list are passed as references to
  // pointers, so the lambda sets the dialog's own members. The list is left empty for OnInitDialog
  // to fill.
  auto contactRow = [&](int row, const char* caption, CEditReal*& edit, int editId,
                        QComboBox*& exact, int exactId) {
    con->addWidget(new QLabel(caption, this), row, 0);
    con->addWidget(edit = Real(this, editId), row, 1);
    con->addWidget(new QLabel("Metres", this), row, 2);
    con->addWidget(exact = List(this, exactId, {}), row, 3);
  };
  contactRow(0, "Height above bottom", m_pHeight, 1303, m_pHeightExact, 1304);
  contactRow(1, "Length", m_pLength, 1017, m_pLengthExact, 1306);
  // Contact, scour and debris field each have an edit captioned just Length, so each is given a
  // fuller name that tells them apart.
  m_pLength->SetFieldName("Contact Length");
  contactRow(2, "Width/Beam", m_pWidth, 1018, m_pWidthExact, 1308);
  con->addWidget(new QLabel("Orientation", this), 3, 0);
  con->addWidget(m_pAxis = Named(new QLabel(this), 1323), 3, 1);
  white(m_pAxis);
  auto* bows = new QHBoxLayout;
  bows->addWidget(new QLabel("Bows   (", this));
  bows->addWidget(m_pBows = new CEditGyro(this, 24182));
  m_pBows->SetFieldName("Orientation, Bows");
  bows->addWidget(new QLabel(")", this));
  con->addLayout(bows, 3, 2, 1, 2);
  right->addWidget(contact);

  auto* sensors = new QGroupBox("Sensors", this);
  auto* sen = new QGridLayout(sensors);
  sen->addWidget(new QLabel("Sonar Signal Strength", this), 0, 0);
  sen->addWidget(m_pSignal = List(this, 1305, {}), 0, 1, 1, 3);
  sen->addWidget(new QLabel("Magnetic Anomaly", this), 1, 0);
  sen->addWidget(m_pMagnetic = List(this, 1059, {}), 1, 1, 1, 3);
  sen->addWidget(new QLabel("Scour Depth", this), 2, 0);
  sen->addWidget(m_pScourDepth = Real(this, 1038), 2, 1);
  sen->addWidget(new QLabel("Length", this), 2, 2);
  sen->addWidget(m_pScourLength = Real(this, 1037), 2, 3);
  m_pScourLength->SetFieldName("Scour Length");
  sen->addWidget(new QLabel("Direction (Towards)", this), 3, 0);
  sen->addWidget(m_pScourDirection = new CEditGyro(this, 1039), 3, 1);
  m_pScourDirection->SetFieldName("Scour Direction (Towards)");
  sen->addWidget(new QLabel("Bottom Texture", this), 4, 0);
  sen->addWidget(m_pTexture = List(this, 1310, {}), 4, 1, 1, 3);
  sen->addWidget(new QLabel("Debris Field", this), 5, 0);
  sen->addWidget(new QLabel("Length", this), 5, 1);
  sen->addWidget(m_pDebrisLength = Real(this, 1040), 5, 2);
  m_pDebrisLength->SetFieldName("Debris Field Length");
  sen->addWidget(new QLabel("Direction", this), 6, 1);
  sen->addWidget(m_pDebrisDirection = new CEditGyro(this, 1041), 6, 2);
  m_pDebrisDirection->SetFieldName("Debris Field Direction");
  right->addWidget(sensors);

  auto* description = new QGroupBox("Description (include attitude and whether intact)", this);
  (new QVBoxLayout(description))->addWidget(m_pDescription = Named(new QPlainTextEdit(this), 1064));
  right->addWidget(description);
  auto* buoyage = new QGroupBox("Buoyage", this);
  (new QVBoxLayout(buoyage))->addWidget(m_pBuoyage = Named(new QLineEdit(this), 1313));
  right->addWidget(buoyage);

  auto* buttons = new QHBoxLayout;
  m_pPrint = Named(new QPushButton(this), 24079);
  m_pErase = Named(new QPushButton(this), 1327);
  m_pOk = new COk(this);
  m_pCancel = new CCancel(this);
  // Push buttons in a Qt dialog are auto-default, so Enter could press whichever has the focus.
  // Turned off here, so that Enter does not start a print or an erase.
  for (QPushButton* b : {m_pPrint, m_pErase}) b->setAutoDefault(false);
  buttons->addWidget(m_pPrint);
  buttons->addWidget(m_pErase);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);

  connect(m_pPrint, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(m_pErase, &QPushButton::clicked, this, [this] { OnErase(); });
  // The clicked signal comes from the user's clicks but not from setChecked, which is why Display
  // calls the two check handlers itself after setting the boxes.
  connect(m_pEcho, &QCheckBox::clicked, this, [this] { OnEchoSounderCheck(); });
  connect(m_pTide, &QCheckBox::clicked, this, [this] { OnTidesCheck(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CWreckReportDlg::~CWreckReportDlg() = default;

// Fills the lists before it calls Display: Display selects a code only when it lies within the
// list's count, so with empty lists nothing would be selected.
bool CWreckReportDlg::OnInitDialog() {
  m_pOk->SetIcon();
  m_pCancel->SetIcon();
  const QIcon print = ControlsIcon(25443);
  // An icon that cannot be loaded is null, and the button then gets a text instead of staying
  // blank. The erase button is treated the same way.
  if (print.isNull())
    m_pPrint->setText("Print");
  else
    m_pPrint->setIcon(print);
  const QIcon erase = ControlsIcon(25412);
  if (erase.isNull())
    m_pErase->setText("Erase");
  else
    m_pErase->setIcon(erase);
  m_pNumber->setFont(m_TitleFont);
  // Measured must stay at index 1, which Display and Save read as the exact flag.
  for (QComboBox* box : {m_pHeightExact, m_pLengthExact, m_pWidthExact}) {
    box->clear();
    box->addItems({"Estimated", "Measured"});
  }
  m_pSignal->clear();
  m_pMagnetic->clear();
  // The position in each table is the code stored in the record, so the items are added in table
  // order, unsorted.
  for (int i = 0; i < 5; ++i) {
    m_pSignal->addItem(QString::fromUtf8(m_ContactQualityTxt[i]));
    m_pMagnetic->addItem(QString::fromUtf8(m_MagneticQualityTxt[i]));
  }
  m_pTexture->clear();
  // A gap in the table still gets an item, "n/a". Skipping it would shift the later textures away
  // from their codes.
  for (int i = 0; i < 15; ++i)
    m_pTexture->addItem(QString::fromUtf8(m_BottomTextureTxt[i] ? m_BottomTextureTxt[i] : "n/a"));
  Display();
  return true;
}

// Gives both directions of the contact's axis in whole degrees, rounded down: 45.7 becomes "045 /
// 225 °". The bytes at the end of the format are the degree sign in UTF-8.
std::string CWreckReportDlg::ContactOrientationText(double degrees) {
  const int a = static_cast<int>(std::floor(degrees));
  int b = a + 180;
  // Keeps the opposite bearing below 360: for 200 the sum is 380, so 20 is shown instead.
  if (b > 359) b = a - 180;
  return Format("%03d / %03d \xC2\xB0", a, b);
}

void CWreckReportDlg::DisplayContactOrientation() {
  m_pAxis->setText(WreckReportDlgQ(ContactOrientationText(m_Wreck.GetOrientation())));
  m_pBows->SetAngle(m_Wreck.GetOrientation() * kWreckReportDlgDegToRad);
}

// Loads every control from m_Wreck and then takes the snapshot that Save compares with. Used at
// the start and again after an erase, so it must set each control whatever it held before.
void CWreckReportDlg::Display() {
  const CWreck& w = m_Wreck;
  m_pNumber->setText(WreckReportDlgQ(w.GetObjectIDStr()));
  m_pWidthExact->setCurrentIndex(w.GetExactWidth() ? 1 : 0);
  m_pLengthExact->setCurrentIndex(w.GetExactLength() ? 1 : 0);
  m_pHeightExact->setCurrentIndex(w.GetExactHeight() ? 1 : 0);
  m_pLength->SetReal(w.GetSonarLength());
  m_pWidth->SetReal(w.GetSonarWidth());
  m_pHeight->SetReal(w.GetShadowHeight());
  DisplayContactOrientation();
  // A code outside the list selects nothing (-1). The snapshot then holds -1 too, so the record
  // keeps its unlisted code unless the user picks an item.
  auto select = [](QComboBox* box, int code) {
    box->setCurrentIndex(code >= 0 && code < box->count() ? code : -1);
  };
  select(m_pSignal, w.GetSonarSignalStrength());
  select(m_pMagnetic, w.GetMagneticAnomaly());
  // A method the record holds only as a code (such as "EDM") is none of
  // the list's.
  const std::string code = w.GetPositionMethodCode();
  select(m_pMethod, code == "GPS" ? 1 : code == "DGPS" ? 2 : code == "OTHER" ? 3 : 0);
  select(m_pTexture, w.GetBottomTexture());
  m_pLocatedKind->setCurrentIndex(w.GetDived() ? 1 : 0);
  m_pAgree->setChecked(w.GetAgreeWithChart());
  m_pName->setText(WreckReportDlgQ(w.GetName()));
  m_pLoss->setPlainText(WreckReportDlgQ(w.GetCircumstancesOfLossStr()));
  m_pDescription->setPlainText(WreckReportDlgQ(w.GetGeneralCommentsStr()));
  m_pBuoyage->setText(WreckReportDlgQ(w.GetMarkersStr()));
  m_pWgs84->setChecked(w.GetWgs84Flag());
  // The WGS 84 flag decides which of the record's two positions is shown; Save uses the box in the
  // same way to decide which one to write.
  m_pLatitude->SetAngle(w.GetWgs84Flag() ? w.GetWgs84PositionLatitude() : w.GetPositionLatitude());
  m_pLongitude->SetAngle(w.GetWgs84Flag() ? w.GetWgs84PositionLongitude()
                                          : w.GetPositionLongitude());
  // Only depth method 1 counts as echo sounder; other methods show as unticked. The general edit
  // serves two fields: the water depth when ticked, the height of the wreck when not.
  const bool echo = w.GetDepthMethod() == 1;
  m_pEcho->setChecked(echo);
  m_pGeneral->SetReal(echo ? w.GetWaterDepth() : w.GetHeight());
  m_pLeast->SetReal(w.GetDepth());
  m_pTide->setChecked(w.GetTideCorrected());
  m_pScourLength->SetReal(w.GetScourLength());
  m_pScourDepth->SetReal(w.GetScourDepth());
  m_pScourDirection->SetAngle(w.GetScourOrientation() * kWreckReportDlgDegToRad);
  m_Clock[0] = ClockAt(w.GetYearDepth(), w.GetJulianDayDepth(), w.GetTimeDepth());
  m_Clock[1] = ClockAt(w.GetYearLocated(), w.GetJulianDayLocated(), 0);
  m_Clock[2] = ClockAt(w.GetYearExamined(), w.GetJulianDayExamined(), 0);
  // Date and time edits share one clock, so both work on the same moment. The clocks are members
  // because the edits are given pointers to them.
  m_pObservedDate->SetClock(&m_Clock[0]);
  m_pObservedTime->SetClock(&m_Clock[0]);
  m_pLocated->SetClock(&m_Clock[1]);
  m_pExamined->SetClock(&m_Clock[2]);
  m_pArea->setText(WreckReportDlgQ(w.GetGeneralArea()));
  m_pDebrisLength->SetReal(w.GetDebrisLength());
  m_pDebrisDirection->SetAngle(w.GetDebrisDirection() * kWreckReportDlgDegToRad);
  // Brings captions and visibility into line with the boxes just set.
  OnEchoSounderCheck();
  OnTidesCheck();
  // Has to be last: it records what the controls show after they have formatted the values, and
  // anything set later would look like an edit by the user.
  m_Shown = Current();
}

// Numbers and angles are taken as the text shown, not as values. A record value with more digits
// than its edit displays therefore does not count as changed merely because it was shown.
CWreckReportDlg::Shown CWreckReportDlg::Current() const {
  Shown s;
  s.exactWidth = m_pWidthExact->currentIndex();
  s.exactLength = m_pLengthExact->currentIndex();
  s.exactHeight = m_pHeightExact->currentIndex();
  s.length = m_pLength->GetText();
  s.width = m_pWidth->GetText();
  s.height = m_pHeight->GetText();
  s.bows = m_pBows->GetText();
  s.signal = m_pSignal->currentIndex();
  s.magnetic = m_pMagnetic->currentIndex();
  s.method = m_pMethod->currentIndex();
  s.texture = m_pTexture->currentIndex();
  s.located = m_pLocatedKind->currentIndex();
  s.agree = m_pAgree->isChecked();
  s.wgs84 = m_pWgs84->isChecked();
  s.echo = m_pEcho->isChecked();
  s.tide = m_pTide->isChecked();
  s.name = S(m_pName->text());
  s.loss = S(m_pLoss->toPlainText());
  s.description = S(m_pDescription->toPlainText());
  s.buoyage = S(m_pBuoyage->text());
  s.latitude = m_pLatitude->GetText();
  s.longitude = m_pLongitude->GetText();
  s.generalDepth = m_pGeneral->GetText();
  s.leastDepth = m_pLeast->GetText();
  s.scourLength = m_pScourLength->GetText();
  s.scourDepth = m_pScourDepth->GetText();
  s.scourDirection = m_pScourDirection->GetText();
  s.area = S(m_pArea->text());
  s.debrisLength = m_pDebrisLength->GetText();
  s.debrisDirection = m_pDebrisDirection->GetText();
  // Dates are copied from m_Clock rather than read from the edits.
  for (int i = 0; i < 3; ++i) s.clock[i] = m_Clock[i];
  return s;
}

// Writes a field only when its control differs from m_Shown, then makes the new state the
// snapshot. Saving twice without an edit in between writes nothing the second time. It checks no
// entries itself; callers do that first.
void CWreckReportDlg::Save() {
  CWreck& w = m_Wreck;
  const Shown now = Current();
  const Shown& was = m_Shown;
  // The reverse of the conversion in Display: the edit's radians back to the degrees of the
  // record.
  auto degrees = [](const CEditAngle* edit) {
    return static_cast<float>(edit->GetAngle() / kWreckReportDlgDegToRad);
  };
  if (now.exactWidth != was.exactWidth) w.SetExactWidth(now.exactWidth == 1);
  if (now.exactHeight != was.exactHeight) w.SetExactHeight(now.exactHeight == 1);
  if (now.exactLength != was.exactLength) w.SetExactLength(now.exactLength == 1);
  if (now.length != was.length) w.SetSonarLength(static_cast<float>(m_pLength->GetReal()));
  if (now.width != was.width) w.SetSonarWidth(static_cast<float>(m_pWidth->GetReal()));
  if (now.height != was.height) w.SetShadowHeight(static_cast<float>(m_pHeight->GetReal()));
  if (now.bows != was.bows) w.SetOrientation(degrees(m_pBows));
  // The index fits an int8_t easily: this list has five items, the texture list fifteen, and no
  // selection is -1.
  if (now.signal != was.signal) w.SetSonarSignalStrength(static_cast<int8_t>(now.signal));
  if (now.magnetic != was.magnetic) w.SetMagneticAnomaly(static_cast<int8_t>(now.magnetic));
  if (now.method != was.method) w.SetPositionMethod(static_cast<WRECK_POSITION>(now.method));
  if (now.agree != was.agree) w.SetAgreeWithChart(now.agree);
  if (now.located != was.located) w.SetDived(now.located == 1);
  if (now.texture != was.texture) w.SetBottomTexture(static_cast<int8_t>(now.texture));
  if (now.name != was.name) w.SetName(now.name.c_str());
  if (now.loss != was.loss) w.SetCircumstancesOfLossStr(now.loss.c_str());
  if (now.description != was.description) w.SetGeneralCommentsStr(now.description.c_str());
  if (now.buoyage != was.buoyage) w.SetMarkersStr(now.buoyage.c_str());
  // The box says which position the edits hold; ticking it makes the
  // record's position a WGS 84 one.
  const bool positionEdited = now.latitude != was.latitude || now.longitude != was.longitude;
  // Latitude and longitude are written as a pair even if only one was edited. Ticking or clearing
  // the box alone also writes both, since the same numbers now belong to the other position.
  if (now.wgs84 != was.wgs84 || positionEdited) {
    w.SetWgs84Flag(now.wgs84);
    if (now.wgs84) {
      w.SetWgs84PositionLatitude(m_pLatitude->GetAngle());
      w.SetWgs84PositionLongitude(m_pLongitude->GetAngle());
    } else {
      w.SetPositionLatitude(m_pLatitude->GetAngle());
      w.SetPositionLongitude(m_pLongitude->GetAngle());
    }
  }
  // A change of the box alone also stores the number, as it then means the other quantity. A
  // record whose method is neither 1 nor 4 keeps it until the box or this number changes; after
  // that it is 1 or 4.
  if (now.echo != was.echo || now.generalDepth != was.generalDepth) {
    if (now.echo) {
      w.SetDepthMethod(1);
      w.SetWaterDepth(static_cast<short>(m_pGeneral->GetReal()));
    } else {
      w.SetDepthMethod(4);
      w.SetHeight(static_cast<float>(m_pGeneral->GetReal()));
    }
  }
  if (now.leastDepth != was.leastDepth) w.SetDepth(static_cast<float>(m_pLeast->GetReal()));
  if (now.tide != was.tide) w.SetTideCorrected(now.tide);
  if (now.scourLength != was.scourLength)
    w.SetScourLength(static_cast<float>(m_pScourLength->GetReal()));
  if (now.scourDepth != was.scourDepth)
    w.SetScourDepth(static_cast<float>(m_pScourDepth->GetReal()));
  if (now.scourDirection != was.scourDirection) w.SetScourOrientation(degrees(m_pScourDirection));
  // Date and time of the depth are compared apart, so a new time alone leaves the stored date
  // untouched, and the reverse.
  if (!SameDay(now.clock[0], was.clock[0]))
    w.SetDepthDate(static_cast<short>(now.clock[0].dayOfYear),
                   static_cast<short>(now.clock[0].year));
  if (now.clock[0].secondsOfDay != was.clock[0].secondsOfDay)
    w.SetTimeDepth(static_cast<int>(now.clock[0].secondsOfDay));
  if (!SameDay(now.clock[1], was.clock[1]))
    w.SetLocatedDate(static_cast<short>(now.clock[1].dayOfYear),
                     static_cast<short>(now.clock[1].year));
  if (!SameDay(now.clock[2], was.clock[2]))
    w.SetExaminedDate(static_cast<short>(now.clock[2].dayOfYear),
                      static_cast<short>(now.clock[2].year));
  if (now.area != was.area) w.SetGeneralArea(now.area.c_str());
  if (now.debrisLength != was.debrisLength)
    w.SetDebrisLength(static_cast<float>(m_pDebrisLength->GetReal()));
  if (now.debrisDirection != was.debrisDirection) w.SetDebrisDirection(degrees(m_pDebrisDirection));
  // What is saved is what the form now shows.
  m_Shown = now;
}

// Changes the captions only. The numbers in the two edits stay as they are and take on the meaning
// of the new caption, which Save follows.
void CWreckReportDlg::OnEchoSounderCheck() {
  const bool echo = m_pEcho->isChecked();
  m_pLeastCaption->setText(echo ? "Least Depth by echo sounder" : "Depth to bottom by Depth Gauge");
  m_pGeneralCaption->setText(echo ? "General Depth by echo sounder"
                                  : "Height of wreck by Depth Gauge");
}

// The time of observation is shown only while depths are not corrected for tide. Hiding the edits
// does not clear their clock, so the date and time return when the box is cleared.
void CWreckReportDlg::OnTidesCheck() {
  const bool corrected = m_pTide->isChecked();
  m_pObservedCaption->setVisible(!corrected);
  m_pObservedDate->setVisible(!corrected);
  m_pObservedTime->setVisible(!corrected);
}

void CWreckReportDlg::OnOK() {
  // An empty or impossible position keeps the report open, nothing saved.
  if (!CheckPositionEntry(m_pLatitude, m_pLongitude, this)) return;
  // A typed direction that is no bearing, or an emptied one, is refused,
  // not passed over.
  for (CEditGyro* direction : {m_pBows, m_pScourDirection, m_pDebrisDirection})
    if (!direction->CheckValue(this)) return;
  // Reached only when every check above has passed; each failed check returns early and leaves
  // both the record and the open form as they were.
  Save();
  EndDialog(IDOK);
}

void CWreckReportDlg::OnPrint() {
  // What is printed is saved first, so it is asked as OK asks.
  if (!CheckPositionEntry(m_pLatitude, m_pLongitude, this) || !CheckEntries()) return;
  // The print dialog reads the record, not the controls, so edits must be saved first. Save also
  // renews the snapshot, and a later OK writes only what was changed after printing.
  Save();
  CWreckPrintDlg print;
  // The print dialog gets a pointer to this form's record, which stays valid because DoModal
  // returns before either object goes away.
  print.SetData(&m_Wreck);
  print.DoModal();
}

void CWreckReportDlg::OnErase() {
  // Any answer but Yes, closing the box included, leaves the record alone.
  if (MyMessageBox(nullptr, "Are you sure you wish to erase this record?", "",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Display must follow at once: it empties the controls and renews m_Shown. Otherwise the next
  // Save would compare with the erased record's values and miss fields that still look unchanged.
  m_Wreck.Clear();
  Display();
}
