/*
 * Exports tide heights and high and low waters of one or several ports to CSV files, as chosen in
 * a Qt dialog. The constructor builds and connects the widgets; OnInitDialog then fills them from
 * the settings and the engine, so SetData has to come before it. The handlers share the mode
 * members and the start and stop records, while the tick images in the list hold the choice of
 * ports. OnExport stores the settings and calls ExportTide for the current port or once per ticked
 * row.
 */
#include "tide/ui/ExportTidesToCsv.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/EditClock.h"
#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "controls/MyButton.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "controls/ProgressBar.h"
#include "foundation/AppInfo.h"
#include "foundation/SettingsStore.h"
#include "platform/core/EventLog.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"
#include "tide/ui/PortComboBoxes.h"

// These texts are the keys in the settings store, so a changed text loses what users have saved
// under it. The path and the port mode are stored as soon as they change; WriteRegistry stores the
// rest.
const char* const CExportTidesToCsv::m_SectionTxt = "Export To CSV";
const char* const CExportTidesToCsv::m_PathTxt = "Path";
const char* const CExportTidesToCsv::m_DateModeTxt = "Date Mode";
const char* const CExportTidesToCsv::m_TimeModeTxt = "Time Mode";
const char* const CExportTidesToCsv::m_StartDayTxt = "Start Day";
const char* const CExportTidesToCsv::m_StartYearTxt = "Start Year";
const char* const CExportTidesToCsv::m_StartSecondsTxt = "Start Seconds";
const char* const CExportTidesToCsv::m_StopDayTxt = "Stop Day";
const char* const CExportTidesToCsv::m_StopYearTxt = "Stop Year";
const char* const CExportTidesToCsv::m_StopSecondsTxt = "Stop Seconds";
const char* const CExportTidesToCsv::m_IntervalTxt = "Interval";
const char* const CExportTidesToCsv::m_CSVFileTxt = "CSV File";
const char* const CExportTidesToCsv::m_HiLowFileTxt = "Hi Low File";
const char* const CExportTidesToCsv::m_MultiplePortsTxt = "Multiple Ports";

namespace {

// The years a date picker shows.
constexpr int kExportFirstYear = 1752;
constexpr int kExportLastYear = 9999;

template <class T>
T* Named(T* w, int id) {
  SetControlId(w, id);
  return w;
}

// A clock record at a day of year, year and seconds of the day (a day
// outside the year becomes 1 January).
// The stored number when the dialog's field or choice can hold it, else the
// default; a stored number it cannot hold is named in the event log.
int ExportSettingInt(const char* entry, int defaultValue, int low, int high) {
  const int v = CSettingsStore::GetInt(CExportTidesToCsv::m_SectionTxt, entry, defaultValue);
  // Both bounds are allowed values. The default is returned unchecked, so the caller must pass one
  // that fits: a stored interval of 1441 with bounds 1 and 1440 gives 15.
  if (v >= low && v <= high) return v;
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The setting \"%s\" of \"%s\" holds %d, outside %d to %d; %d is used.",
                        entry, CExportTidesToCsv::m_SectionTxt, v, low, high, defaultValue));
  return defaultValue;
}

// Seconds of a day, 0 up to 86400, as the pickers set them.
double ExportSettingSeconds(const char* entry) {
  const double v = CSettingsStore::GetDouble(CExportTidesToCsv::m_SectionTxt, entry, 0.0);
  // 86400 is refused, as it would be 00:00 of the next day. A NaN fails both comparisons and so
  // becomes 0 as well.
  if (v >= 0 && v < 86400) return v;
  ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                 Format("The setting \"%s\" of \"%s\" holds %.17g, not a time of day; 0 is used.",
                        entry, CExportTidesToCsv::m_SectionTxt, v));
  return 0.0;
}

// Converts a day of the year to month and day before filling the record. Day 366 of 2023 falls
// back to day 1, while in 2024 it gives 31 December.
void SetClock(DateTimeDef* c, int dayOfYear, int year, double seconds) {
  if (dayOfYear < 1 || dayOfYear > GetDaysInYear(year)) dayOfYear = 1;
  int day = 0;
  const int month = DayOfYearToDate(dayOfYear, year, &day);
  *c = DateTimeDef();
  c->day = day;
  c->month = month;
  c->year = year;
  SplitSecondsOfDay(seconds, &c->hour, &c->minute, &c->second, &c->millisecond);
  // The dialog later reads dayOfYear and secondsOfDay, which are not assigned above, so they have
  // to be derived here.
  RecalcDateTimeFields(*c);
}

}  // namespace

// Only creates, lays out and connects the widgets; stored values wait for OnInitDialog. Qt parents
// own the widgets, so the member pointers are not deleted by hand.
CExportTidesToCsv::CExportTidesToCsv(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Export to CSV File");
  auto* layout = new QVBoxLayout(this);

  auto* ports = new QGroupBox("Ports", this);
  auto* pl = new QGridLayout(ports);
  m_pSingle = Named(new QRadioButton("Single Port", ports), 19518);
  m_pMultiple = Named(new QRadioButton("Multiple Ports", ports), 19519);
  pl->addWidget(m_pSingle, 0, 0);
  pl->addWidget(m_pMultiple, 0, 1);
  m_pNumber = new CPortNumberComboBoxEx(ports, 19720);
  m_pName = new CPortNameComboBoxEx(ports, 19719);
  pl->addWidget(m_pNumber, 1, 0);
  pl->addWidget(m_pName, 1, 1);
  m_pFileNameLabel = Named(new QLabel("File Name", ports), 19521);
  m_pFileName = Named(new QLineEdit(ports), 32083);
  pl->addWidget(m_pFileNameLabel, 2, 0);
  pl->addWidget(m_pFileName, 2, 1);
  m_pList = new CMyListCtrl(ports, 19520);
  // A row number has to stay the index of its port, which OnExport uses to set the selectors, so
  // sorting by a header click is off.
  m_pList->EnableHeaderSort(false);
  pl->addWidget(m_pList, 3, 0, 1, 2);
  layout->addWidget(ports);

  auto* folder = new QHBoxLayout;
  m_pPathText = Named(new QLabel(this), 32184);
  m_pSetPath = new CSetPath(this, 32222);
  m_pSetPath->SetNotify(this);
  folder->addWidget(m_pPathText, 1);
  folder->addWidget(m_pSetPath);
  layout->addLayout(folder);

  auto* range = new QGridLayout;
  m_pStartDate = new CEditClock(this, 19481, CLOCK_EDIT_DATE);
  m_pStopDate = new CEditClock(this, 19482, CLOCK_EDIT_DATE);
  m_pInterval = new CEditInt(this, 32475);
  range->addWidget(new QLabel("Start Date", this), 0, 0);
  range->addWidget(m_pStartDate, 0, 1);
  range->addWidget(new QLabel("Stop Date", this), 1, 0);
  range->addWidget(m_pStopDate, 1, 1);
  range->addWidget(new QLabel("Interval (Minutes)", this), 2, 0);
  range->addWidget(m_pInterval, 2, 1);
  layout->addLayout(range);

  auto* modes = new QHBoxLayout;
  // Radio buttons exclude each other only within one parent, so separate group boxes keep the
  // port, date and time choices independent.
  auto* dates = new QGroupBox("Date", this);
  auto* dl = new QVBoxLayout(dates);
  m_pDateNone = Named(new QRadioButton("None", dates), 19447);
  m_pJulian = Named(new QRadioButton("Julian Day", dates), 19434);
  m_pDateLong = Named(new QRadioButton(dates), 19413);
  m_pDateShort = Named(new QRadioButton(dates), 19412);
  for (QRadioButton* r : {m_pDateNone, m_pDateShort, m_pDateLong, m_pJulian}) dl->addWidget(r);
  auto* times = new QGroupBox("Time", this);
  auto* tl = new QVBoxLayout(times);
  m_pSeconds = Named(new QRadioButton("Seconds", times), 19496);
  m_pHHMM = Named(new QRadioButton("HH:MM", times), 19495);
  tl->addWidget(m_pSeconds);
  tl->addWidget(m_pHHMM);
  modes->addWidget(dates);
  modes->addWidget(times);
  auto* files = new QVBoxLayout;
  m_pCsv = Named(new QPushButton("CSV\nFile", this), 19516);
  m_pHiLow = Named(new QPushButton("Hi/Low\nFile", this), 19515);
  for (QPushButton* b : {m_pCsv, m_pHiLow}) {
    b->setCheckable(true);
    files->addWidget(b);
  }
  modes->addLayout(files);
  layout->addLayout(modes);

  m_pAllBar = new CMyProgressBar(this, 19458);
  m_pPortBar = new CMyProgressBar(this, 19524);
  layout->addWidget(m_pAllBar);
  layout->addWidget(m_pPortBar);
  auto* buttons = new QHBoxLayout;
  m_pExport = Named(new QPushButton("Export", this), 19517);
  auto* ok = new COk(this);
  buttons->addWidget(m_pExport);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pExport, &QPushButton::clicked, this, [this] { OnExport(); });
  // Qt sends clicked, and activated for the selectors below, for an action of the user and not for
  // setChecked or setCurrentIndex. The handlers can therefore set these widgets without being
  // called again.
  connect(m_pSingle, &QRadioButton::clicked, this, [this] { SetMultiple(false); });
  connect(m_pMultiple, &QRadioButton::clicked, this, [this] { SetMultiple(true); });
  connect(m_pNumber, &QComboBox::activated, this, [this](int i) { OnSelectPort(i); });
  connect(m_pName, &QComboBox::activated, this, [this](int i) { OnSelectPort(i); });
  connect(m_pList, &CListCtrl::clicked, this, [this](int row, int) { OnListClick(row); });
  connect(m_pDateNone, &QRadioButton::clicked, this, [this] { SetDateMode(0); });
  connect(m_pDateShort, &QRadioButton::clicked, this, [this] { SetDateMode(1); });
  connect(m_pDateLong, &QRadioButton::clicked, this, [this] { SetDateMode(2); });
  connect(m_pJulian, &QRadioButton::clicked, this, [this] { SetDateMode(3); });
  connect(m_pSeconds, &QRadioButton::clicked, this, [this] { SetTimeMode(0); });
  connect(m_pHHMM, &QRadioButton::clicked, this, [this] { SetTimeMode(1); });
  connect(m_pInterval, &QLineEdit::editingFinished, this, [this] {
    // An interval of 0 becomes the usual 15 minutes; other text stays for
    // OK to refuse, never replaced unseen.
    const QString t = m_pInterval->text().trimmed();
    // True when each character is a zero: "000" has 3 zeros in 3 characters and becomes 15, "10"
    // has 1 in 2 and stays. In an empty field 0 would equal 0, hence the first test.
    if (!t.isEmpty() && t.count('0') == t.size()) m_pInterval->SetInteger(15);
  });
  OnMessage(CSetPath::Message(), [this](uintptr_t, intptr_t) -> intptr_t {
    m_path = m_pSetPath->GetPath();
    if (!m_path.empty() && m_path.back() != '/') m_path += '/';
    CSettingsStore::WriteString(m_SectionTxt, m_PathTxt, m_path);
    m_pPathText->setText(QString::fromStdString(m_path));
    return 0;
  });
  resize(560, 640);
}

// Fills the dialog from the settings store, replacing values that do not fit by defaults. Without
// an engine it still opens, with an empty port list and file name.
bool CExportTidesToCsv::OnInitDialog() {
  m_pInterval->SetLength(5);
  m_pInterval->SetRange(1, 1440, "minutes");
  m_pInterval->SetFieldName("Interval");
  for (auto* b : findChildren<CMyButton*>()) b->SetIcon();
  m_pAllBar->hide();
  m_pPortBar->hide();
  const char* S = m_SectionTxt;
  m_path = CSettingsStore::GetString(S, m_PathTxt, GetAppFolder().c_str());
  if (!IsFolderPathText(m_path)) {
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The setting \"%s\" of \"%s\" holds no folder path (%zu bytes); the "
                          "program's folder is used.",
                          m_PathTxt, S, m_path.size()));
    m_path = GetAppFolder();
  }
  m_pPathText->setText(QString::fromStdString(m_path));
  m_pSetPath->SetPath(m_path);
  SetFileNameFromPort();
  const int year =
      m_pEngine && m_pEngine->GetYear() ? m_pEngine->GetYear() : GetLocalDateTime().year;
  // The years the date pickers show (1752 to 9999); a day outside its year
  // is 1 January (SetClock).
  const int startDay = CSettingsStore::GetInt(S, m_StartDayTxt, 1);
  const int startYear = ExportSettingInt(m_StartYearTxt, year, kExportFirstYear, kExportLastYear);
  const double startSeconds = ExportSettingSeconds(m_StartSecondsTxt);
  // The start day and year are the defaults for the stop, so missing stop entries fall on the
  // start date. The days are passed on unchecked because SetClock corrects them.
  const int stopDay = CSettingsStore::GetInt(S, m_StopDayTxt, startDay);
  const int stopYear =
      ExportSettingInt(m_StopYearTxt, startYear, kExportFirstYear, kExportLastYear);
  const double stopSeconds = ExportSettingSeconds(m_StopSecondsTxt);
  SetClock(&m_start, startDay, startYear, startSeconds);
  SetClock(&m_stop, stopDay, stopYear, stopSeconds);
  // The pickers get the addresses of the two members that ExportTide and WriteRegistry read later,
  // so the records have to be filled first.
  m_pStartDate->SetClock(&m_start);
  m_pStopDate->SetClock(&m_stop);
  // The interval field: 1 minute to a day.
  m_nInterval = ExportSettingInt(m_IntervalTxt, 15, 1, 1440);
  m_pInterval->SetInteger(m_nInterval);
  m_pDateShort->setText(
      QString::fromStdString(FormatDayOfYear(m_start.dayOfYear, m_start.year, 0)));
  m_pDateLong->setText(QString::fromStdString(FormatDayOfYear(m_start.dayOfYear, m_start.year, 1)));
  SetDateMode(ExportSettingInt(m_DateModeTxt, 3, 0, 3));  // the four date radios
  SetTimeMode(ExportSettingInt(m_TimeModeTxt, 0, 0, 1));  // seconds or HH:MM
  m_bMultiple = CSettingsStore::GetInt(S, m_MultiplePortsTxt, 0) == 1;
  (m_bMultiple ? m_pMultiple : m_pSingle)->setChecked(true);
  ApplyPortMode();

  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  // Two pictures serve as check boxes: index 0 is an empty box, index 1 a ticked one, and a row's
  // image index is its tick. The list is static, so it is drawn once and the address given to the
  // control stays valid after this method returns.
  static CImageList ticks;
  if (ticks.GetImageCount() == 0) {
    ticks.Create(16, 16);
    for (int on = 0; on < 2; ++on) {
      QPixmap p(16, 16);
      p.fill(Qt::white);
      QPainter painter(&p);
      painter.setPen(Qt::black);
      painter.drawRect(2, 2, 11, 11);
      if (on) {
        painter.drawLine(4, 8, 7, 11);
        painter.drawLine(7, 11, 12, 4);
      }
      painter.end();
      ticks.Add(p);
    }
  }
  m_pList->SetImageList(&ticks);
  m_pList->InsertColumn(0, "No", LVCFMT_CENTER, 100);
  m_pList->InsertColumn(1, "Description", LVCFMT_LEFT,
                        std::max(100, m_pList->viewport()->width() - 75));
  if (m_pEngine) {
    // Rows are added in the order of the engine's ports, so row n is port n. Each starts unticked
    // with image 0, as ticks are not kept in the settings.
    for (const CTidalPort* p : m_pEngine->GetPorts()) {
      const int row = m_pList->InsertItem(m_pList->GetItemCount(), p->m_number, 0);
      m_pList->SetItemText(row, 1, p->m_name);
    }
    m_pNumber->SetPorts(&m_pEngine->GetPorts());
    m_pName->SetPorts(&m_pEngine->GetPorts());
    m_pNumber->setCurrentIndex(m_pEngine->GetCurrentPortIndex());
    m_pName->setCurrentIndex(m_pEngine->GetCurrentPortIndex());
  }
  m_bCsv = CSettingsStore::GetInt(S, m_CSVFileTxt, 1) != 0;
  m_bHiLow = CSettingsStore::GetInt(S, m_HiLowFileTxt, 0) != 0;
  m_pCsv->setChecked(m_bCsv);
  m_pHiLow->setChecked(m_bHiLow);
  return true;
}

// Proposes number and name as the file name, such as "12 - Harbour" for port 12, the same form
// OnExport gives to ticked ports. A name typed by hand is overwritten.
void CExportTidesToCsv::SetFileNameFromPort() {
  const CTidalPort* port = m_pEngine ? m_pEngine->GetCurrentPort() : nullptr;
  m_pFileName->setText(
      port ? QString::fromStdString(Format("%s - %s", port->m_number.c_str(), port->m_name.c_str()))
           : QString());
}

// Modes 0 to 3 stand for none, short, long and Julian day; the array has to keep this order,
// because the number is stored in the settings and passed to the exporter.
void CExportTidesToCsv::SetDateMode(int mode) {
  m_nDateMode = mode;
  QRadioButton* radios[4] = {m_pDateNone, m_pDateShort, m_pDateLong, m_pJulian};
  for (int i = 0; i < 4; ++i) radios[i]->setChecked(i == mode);
}

void CExportTidesToCsv::SetTimeMode(int mode) {
  m_nTimeMode = mode;
  m_pSeconds->setChecked(mode == 0);
  m_pHHMM->setChecked(mode == 1);
}

void CExportTidesToCsv::SetMultiple(bool multiple) {
  m_pSingle->setChecked(!multiple);
  m_pMultiple->setChecked(multiple);
  CSettingsStore::WriteInt(m_SectionTxt, m_MultiplePortsTxt, multiple ? 1 : 0);
  m_bMultiple = multiple;
  ApplyPortMode();
}

void CExportTidesToCsv::ApplyPortMode() {
  m_pList->setVisible(m_bMultiple);
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_pNumber, m_pName, m_pFileName, m_pFileNameLabel})
    w->setVisible(!m_bMultiple);
}

// Changes the engine's current port, which a single export uses because it passes no port. Both
// selectors follow, since they list the same ports in the same order. An index below 0 means no
// choice and is ignored.
void CExportTidesToCsv::OnSelectPort(int index) {
  if (!m_pEngine || index < 0) return;
  m_pEngine->SelectPort(index);
  m_pNumber->setCurrentIndex(index);
  m_pName->setCurrentIndex(index);
  SetFileNameFromPort();
}

void CExportTidesToCsv::OnListClick(int row) {
  if (row < 0) return;
  m_pList->SetItemImage(row, m_pList->GetItemImage(row) == 1 ? 0 : 1);
}

int CExportTidesToCsv::GetTickedCount() const {
  int n = 0;
  for (int r = 0; r < m_pList->GetItemCount(); ++r) n += m_pList->GetItemImage(r) == 1;
  return n;
}

// Takes the interval and file choices from the widgets, then stores them with the modes and both
// dates. Day of year, year and seconds are separate entries, as OnInitDialog reads them.
void CExportTidesToCsv::WriteRegistry() {
  const char* S = m_SectionTxt;
  m_nInterval = m_pInterval->GetInteger();
  if (m_nInterval <= 0) m_nInterval = 15;
  m_bCsv = m_pCsv->isChecked();
  m_bHiLow = m_pHiLow->isChecked();
  CSettingsStore::WriteInt(S, m_DateModeTxt, m_nDateMode);
  CSettingsStore::WriteInt(S, m_TimeModeTxt, m_nTimeMode);
  CSettingsStore::WriteInt(S, m_StartDayTxt, m_start.dayOfYear);
  CSettingsStore::WriteInt(S, m_StartYearTxt, m_start.year);
  CSettingsStore::WriteDouble(S, m_StartSecondsTxt, m_start.secondsOfDay);
  CSettingsStore::WriteInt(S, m_StopDayTxt, m_stop.dayOfYear);
  CSettingsStore::WriteInt(S, m_StopYearTxt, m_stop.year);
  CSettingsStore::WriteDouble(S, m_StopSecondsTxt, m_stop.secondsOfDay);
  CSettingsStore::WriteInt(S, m_IntervalTxt, m_nInterval);
  CSettingsStore::WriteInt(S, m_CSVFileTxt, m_bCsv ? 1 : 0);
  CSettingsStore::WriteInt(S, m_HiLowFileTxt, m_bHiLow ? 1 : 0);
}

// Writes one port's files with the choices now on the screen. counter is the number of ports
// already done. Write failures and missing samples are shown here, so a caller may ignore the
// result; other codes are only returned.
TideCsvResult CExportTidesToCsv::ExportTide(const CTidalPort* port, const std::string& baseName,
                                            int counter) {
  TideCsvOptions o;
  o.path = m_path;
  o.dateMode = m_nDateMode;
  o.timeMode = m_nTimeMode;
  o.interval = m_pInterval->GetInteger() > 0 ? m_pInterval->GetInteger() : 15;
  o.heightsFile = m_pCsv->isChecked();
  o.hiLowFile = m_pHiLow->isChecked();
  o.start = DayOfYearToTimeValue(m_start.dayOfYear, m_start.year, m_start.secondsOfDay);
  o.stop = DayOfYearToTimeValue(m_stop.dayOfYear, m_stop.year, m_stop.secondsOfDay);
  const TideCsvResult r = ExportTideCsv(m_pEngine, port, baseName, o, [&](double f) {
    // Each port takes 100 steps of the overall bar: with counter 2 and f at 0.5 it stands at 250,
    // and the port bar at 5000 of 10000.
    m_pAllBar->SetPos(static_cast<int>(f * 100) + 100 * counter);
    m_pPortBar->SetPos(static_cast<int>(f * 10000));
  });
  if (r.code == TIDE_CSV_WRITE_FAILED)
    ReportProblem(Format("The export files for %s could not be written in %s", baseName.c_str(),
                         m_path.c_str()));
  else if (r.code == TIDE_CSV_OK && r.missing > 0)
    ReportProblem(
        Format("The loaded tidal data do not cover the whole range for %s: %d samples "
               "without data were left out.",
               baseName.c_str(), r.missing));
  return r;
}

void CExportTidesToCsv::ReportProblem(const std::string& text) { ErrorMessage(text, this); }

void CExportTidesToCsv::OnExport() {
  // Export takes the interval as OK does: text that is no interval is
  // refused, never exported at 15 minutes unseen.
  if (!CheckEntries()) return;
  // Stored before the work starts, so the choices are kept even if the dialog is later left
  // without OK.
  WriteRegistry();
  m_pPortBar->SetRange(0, 10000);
  m_pPortBar->show();
  if (m_bMultiple) {
    const int ticked = GetTickedCount();
    // Three ticked ports give a range of 300; the minimum of 1 avoids an empty range when nothing
    // is ticked.
    m_pAllBar->SetRange(0, 100 * std::max(ticked, 1));
    m_pAllBar->SetPos(0);
    m_pAllBar->show();
    int counter = 0, last = 0;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
      if (m_pList->GetItemImage(row) != 1) continue;
      const CTidalPort* port =
          m_pEngine ? m_pEngine->FindPortByNumber(m_pList->GetItemText(row, 0), &m_nPortHint)
                    : nullptr;
      // A number the engine does not find is passed over and does not advance counter.
      if (!port) continue;
      ExportTide(port, Format("%s - %s", port->m_number.c_str(), port->m_name.c_str()), counter);
      ++counter;
      last = row;
      m_pAllBar->SetPos(100 * counter);
    }
    // last is a row number and fits the selectors as it is, because list and selectors are filled
    // from the same ports in one order.
    m_pNumber->setCurrentIndex(last);
    m_pName->setCurrentIndex(last);
    m_pAllBar->hide();
  } else {
    // The null port stands for the engine's current port, the one OnSelectPort chose.
    ExportTide(nullptr, m_pFileName->text().toStdString(), 0);
  }
  m_pPortBar->hide();
}

// Asks first when two or more rows are ticked; any answer but Yes keeps the dialog open and stores
// nothing.
void CExportTidesToCsv::OnOK() {
  if (GetTickedCount() > 1 &&
      MyMessageBox(this, "Are you Sure you want to quit before processing files", "",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  WriteRegistry();
  EndDialog(IDOK);
}
