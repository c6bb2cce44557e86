/*
 * Runs the modal device settings sheet with a page for each of the GPS, AIS and ARPA devices it is
 * given. Each page builds its controls in OnInitDialog and leaves itself empty when it has no
 * device. The GPS and AIS pages write a change to the device as it is made, so Cancel does not
 * undo it. The ARPA page holds its check boxes and timeout back until EditDeviceSettings calls
 * Apply after the sheet closes. Ports chosen on the GPS and ARPA pages are used at once through
 * the port source.
 */
#include "instruments/ui/DeviceSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/ControlsStrings.h"
#include "controls/EditReal.h"
#include "controls/MyPropertySheet.h"
#include "platform/core/ShowCodes.h"

namespace {

// Makes a control with its dialog id; the parent owns it. The text is set only on buttons and
// labels, and the test is made at compile time because a QComboBox, also made here, has no
// setText. For such types the text is ignored.
template <class T>
T* Control(QWidget* parent, int id, const QString& text = QString()) {
  auto* c = new T(parent);
  SetControlId(c, id);
  if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
    c->setText(text);
  return c;
}

QString SecondsUnit() { return "(" + ToQString(controls::LoadControlsString(31206)) + ")"; }

// Accepts 0 to 14400 seconds, that is up to four hours; the length of 5 is just enough for the
// digits of 14400.
CEditInt* TimeoutEdit(QWidget* parent, int seconds) {
  auto* e = new CEditInt(parent, 5372);
  e->SetLength(5);
  e->SetRange(0, 14400);
  e->SetInteger(seconds);
  return e;
}

void ToggleWindow(CWnd* w) {
  if (!w) return;
  w->ShowWindow(w->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void HideWindow(CWnd* w) {
  if (w && w->IsWindowVisible()) w->ShowWindow(SW_HIDE);
}

void ShowWindowIfHidden(CWnd* w) {
  if (w && !w->IsWindowVisible()) w->ShowWindow(SW_SHOW);
}

// A monitor opened from the sheet belongs to the sheet while the sheet is
// open: it stands above it and takes the mouse although the sheet is modal
// (a window of the frame's would be shut out by it). Afterwards it goes back
// to its owner as it is, shown or hidden.
class CLentWindow {
 public:
  // The flags are passed along because setParent without them drops the window type and would
  // embed the monitor in the borrower as a plain child. setParent also hides the widget, so a
  // monitor that was open is hidden when the loan starts.
  CLentWindow(CWnd* window, QWidget* borrower) : m_window(window ? window->GetWidget() : nullptr) {
    if (!m_window || !borrower) return;
    m_owner = m_window->parentWidget();
    m_flags = m_window->windowFlags();
    m_window->setParent(borrower, m_flags);
  }
  // Does nothing when the window has been deleted meanwhile or already has its owner as parent.
  // Visibility is read before setParent, which hides the window, and a monitor left open is then
  // shown again. An owner deleted in the meantime reads as null, and the window becomes a
  // top-level one without a parent.
  ~CLentWindow() {
    if (!m_window || m_owner == m_window->parentWidget()) return;
    const bool shown = m_window->isVisible();
    m_window->setParent(m_owner, m_flags);
    if (shown) m_window->show();
  }
  CLentWindow(const CLentWindow&) = delete;
  CLentWindow& operator=(const CLentWindow&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_owner;
  Qt::WindowFlags m_flags;
};

// A page made after its sheet was laid out (the sheet makes a page when it is
// first shown): the window grows by what the page lacks, the wrapped texts'
// lines included, so no field is squeezed onto its neighbour.
void GrowWindowToFit(QWidget* page) {
  // The zero timer waits until control is back in the event loop, when the page has its place in
  // the sheet. With the page as context the call is dropped if the page is deleted first.
  QTimer::singleShot(0, page, [page] {
    QLayout* layout = page->layout();
    QWidget* top = page->window();
    if (!layout || !top || top == page) return;
    layout->activate();
    const int needHeight = layout->hasHeightForWidth() ? layout->totalHeightForWidth(page->width())
                                                       : layout->totalMinimumSize().height();
    const int needWidth = layout->totalMinimumSize().width();
    // Only a lack counts, so the window never shrinks here: a page 380 high that needs 420 makes
    // the window 40 higher, while one that needs 300 changes nothing.
    const int dh = std::max(0, needHeight - page->height());
    const int dw = std::max(0, needWidth - page->width());
    if (dh > 0 || dw > 0) top->resize(top->width() + dw, top->height() + dh);
  });
}

void ShowPortNote(QLabel* note, const std::string& text) {
  if (!note) return;
  note->setText(ToQString(text));
  note->setVisible(!text.empty());
}

// The port chooser of a device page, added to the layout: the caption, the
// ports with their devices (the device's own port chosen) and a note under
// them that says why the device cannot read through the port chosen.
struct PortChooser {
  QLabel* label = nullptr;
  QComboBox* list = nullptr;
  QLabel* note = nullptr;
};

// The ports must not be null; the pages call this only when they have a port source. The port
// number is kept as the item's data, so a choice is read back by number and not by its position or
// text.
PortChooser AddPortChooser(QWidget* parent, QBoxLayout* into, const QString& caption,
                           CDevicePortSource* ports, int current) {
  PortChooser c;
  auto* row = new QHBoxLayout;
  c.label = Control<QLabel>(parent, CGpsSettingsSnglPP::kPortLabelId, caption);
  c.list = Control<QComboBox>(parent, CGpsSettingsSnglPP::kPortId);
  c.label->setBuddy(c.list);
  row->addWidget(c.label);
  row->addWidget(c.list, 1);
  into->addLayout(row);
  c.note = Control<QLabel>(parent, CGpsSettingsSnglPP::kPortNoteId);
  c.note->setWordWrap(true);
  c.note->hide();
  into->addWidget(c.note);
  for (const auto& [number, text] : ports->GetPorts()) {
    c.list->addItem(ToQString(text), number);
    // The item just added is the last one, hence count - 1.
    if (number == current) c.list->setCurrentIndex(c.list->count() - 1);
  }
  if (c.list->count() == 0) {
    c.list->setEnabled(false);
    ShowPortNote(c.note, "No COM Ports Available.");
  } else if (current <= 0) {
    // A combo box selects its first item by itself when items are added, which would show a port
    // although the device has none. Index -1 leaves it blank.
    c.list->setCurrentIndex(-1);
  }
  return c;
}

// The port at index of the list chosen: used at once; the note says what
// keeps the device from reading through it, and the texts follow the ports
// (a port switched on, a device named).
void ChoosePortAt(QComboBox* list, QLabel* note, CDevicePortSource* ports, int index) {
  // ChoosePort returns the note's text, and an empty text hides the note. The choice can change
  // the texts of other ports too, so all are fetched again and matched by number. The items stay
  // in place: a port that is not in the list is passed over, not added.
  if (!ports || !list || index < 0) return;
  ShowPortNote(note, ports->ChoosePort(list->itemData(index).toInt()));
  for (const auto& [n, text] : ports->GetPorts()) {
    const int at = list->findData(n);
    if (at >= 0) list->setItemText(at, ToQString(text));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// AIS page

CAISSettingsPP::CAISSettingsPP(const std::string& title) : CPropertyPage(title) {
  SetControlId(this, 7000);
}

// Each handler below writes straight to the decoder; nothing is kept for an OK.
bool CAISSettingsPP::OnInitDialog() {
  if (!m_pAis) return true;
  auto* top = new QVBoxLayout(this);
  auto* warn = new QGridLayout;
  top->addLayout(warn);
  auto* icon = Control<QLabel>(this, 18005);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto* text =
      Control<QLabel>(this, 18004,
                      "The volume of AIS data is very high and requires a fast baud rate. Some USB "
                      "to RS232 converters are not capable of dealing with this speed of data");
  text->setWordWrap(true);
  warn->addWidget(icon, 0, 0);
  warn->addWidget(text, 0, 1);

  auto* box = new QGroupBox(this);
  top->addWidget(box);
  auto* grid = new QGridLayout(box);
  m_timeout = TimeoutEdit(box, m_pAis->GetTargetTimeout().GetTimeoutInterval());
  grid->addWidget(Control<QLabel>(box, 5373, "Target Timeout:"), 0, 0);
  grid->addWidget(m_timeout, 0, 1);
  grid->addWidget(Control<QLabel>(box, 5371, SecondsUnit()), 0, 2);
  // No check box for the decoder's "Label Targets" flag: AIS targets are
  // always drawn with their name or MMSI, whatever it holds. The flag stays
  // in the settings as it was stored.
  m_enable = Control<QCheckBox>(box, 32073, "Enable AIS Input");
  m_enable->setChecked(m_pAis->GetEnable());
  grid->addWidget(m_enable, 1, 0, 1, 3);
  auto* clear = Control<QPushButton>(this, 5131, "Clear Targets");
  auto* test = Control<QPushButton>(this, 5374, "Test Port Settings");
  top->addWidget(clear);
  top->addWidget(test);
  top->addStretch(1);

  // editingFinished also comes when the field merely loses the focus, so the value is passed on
  // only when m_bEntered is set and the text is valid. Otherwise the decoder keeps its old
  // timeout.
  connect(m_timeout, &QLineEdit::editingFinished, this, [this] {
    if (m_timeout->m_bEntered && m_timeout->IsValid())
      m_pAis->GetTargetTimeout().SetTimeoutInterval(m_timeout->GetInteger());
  });
  // The clicked signal comes from the user and not from setChecked, so filling in the page does
  // not write back to the decoder.
  connect(m_enable, &QCheckBox::clicked, this, [this](bool on) { m_pAis->SetEnable(on); });
  connect(test, &QPushButton::clicked, this, [this] { ToggleWindow(m_pAisMonitor); });
  connect(clear, &QPushButton::clicked, this, [this] { m_pAis->Free(); });
  // The wrapped warning text gets higher as the page gets narrower, so the height needed is known
  // only once the page has its width.
  GrowWindowToFit(this);
  return true;
}

// ---------------------------------------------------------------------------
// ARPA page

CARPASettingsPP::CARPASettingsPP(const std::string& title) : CPropertyPage(title) {
  SetControlId(this, 7001);
}

bool CARPASettingsPP::OnInitDialog() {
  if (!m_pArpa) return true;
  // Two copies of each setting: the initial one stays as it was for Cancel, the other follows the
  // controls. The radar object itself is not touched until Apply.
  m_initialTimeout = m_timeoutValue = m_pArpa->GetTargetTimeout().GetTimeoutInterval();
  m_initialEnable = m_enableValue = m_pArpa->GetEnable() ? 1 : 0;
  m_initialLabel = m_labelValue = m_pArpa->GetLabelTargets() ? 1 : 0;
  // The sum at the start, fed in the same order as in Recompute, so that equal values give equal
  // sums.
  m_startChecksum.Reset();
  m_startChecksum.AddBool(m_labelValue);
  m_startChecksum.AddBool(m_enableValue);
  m_startChecksum.AddBool(m_timeoutValue);

  auto* top = new QVBoxLayout(this);
  if (m_pPorts) {
    // The port the radar's sentences are read from, each with its device.
    const PortChooser c = AddPortChooser(this, top, "ARPA Port:", m_pPorts, m_pArpa->GetPortNo());
    m_port = c.list;
    m_portNote = c.note;
    connect(m_port, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { ChoosePortAt(m_port, m_portNote, m_pPorts, i); });
  }
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  m_timeout = TimeoutEdit(this, m_initialTimeout);
  grid->addWidget(Control<QLabel>(this, 5373, "Target Timeout:"), 0, 0);
  grid->addWidget(m_timeout, 0, 1);
  grid->addWidget(Control<QLabel>(this, 5371, SecondsUnit()), 0, 2);
  m_label = Control<QCheckBox>(this, 5248, "Label ARPA Targets");
  m_enable = Control<QCheckBox>(this, 32073, "Enable ARPA Input");
  m_enable->setChecked(m_initialEnable == 1);
  m_label->setChecked(m_initialLabel == 1);
  grid->addWidget(m_enable, 1, 0, 1, 3);
  grid->addWidget(m_label, 2, 0, 1, 3);
  auto* test = Control<QPushButton>(this, 5374, "Test Port Settings");
  top->addWidget(test);
  top->addStretch(1);
  // Monitor is asked at each click and not once here, since the port, and with it the monitor, can
  // change while the page is open.
  connect(test, &QPushButton::clicked, this, [this] { ToggleWindow(Monitor()); });

  connect(m_timeout, &QLineEdit::editingFinished, this, [this] {
    if (m_timeout->m_bEntered && m_timeout->IsValid()) {
      m_timeoutValue = m_timeout->GetInteger();
      Recompute();
    }
  });
  connect(m_enable, &QCheckBox::clicked, this, [this](bool on) {
    m_enableValue = on ? 1 : 0;
    Recompute();
  });
  connect(m_label, &QCheckBox::clicked, this, [this](bool on) {
    m_labelValue = on ? 1 : 0;
    Recompute();
  });
  return true;
}

// A port source supplies the monitor itself and is handed the sheet's window; the monitor given to
// SetData serves only without one.
CWnd* CARPASettingsPP::Monitor() {
  return m_pPorts ? m_pPorts->GetPortMonitor(window()) : m_pMonitor;
}

bool CARPASettingsPP::OnKillActive() {
  HideWindow(Monitor());
  return true;
}

// Compares with the sum at the start and not with the previous one, so ticking a box and clearing
// it again takes the modified flag back to false.
void CARPASettingsPP::Recompute() {
  CChecksum sum;
  sum.Reset();
  sum.AddBool(m_labelValue);
  sum.AddBool(m_enableValue);
  sum.AddBool(m_timeoutValue);
  if (m_pModified) *m_pModified = sum.GetSum() != m_startChecksum.GetSum();
}

// Edited values go in after OK, the starting ones after Cancel. EditDeviceSettings calls this only
// when the modified flag is set, and Recompute sets that flag only after OnInitDialog has filled
// both sets of values.
void CARPASettingsPP::Apply(bool edited) {
  if (!m_pArpa) return;
  const uint8_t enable = edited ? m_enableValue : m_initialEnable;
  const uint8_t label = edited ? m_labelValue : m_initialLabel;
  const int timeout = edited ? m_timeoutValue : m_initialTimeout;
  // Each setter is called only for a value that differs, so the unchanged settings are left alone.
  if (m_pArpa->GetEnable() != (enable == 1)) m_pArpa->SetEnable(enable == 1);
  if (m_pArpa->GetLabelTargets() != (label == 1)) m_pArpa->SetLabelTargets(label == 1);
  if (m_pArpa->GetTargetTimeout().GetTimeoutInterval() != timeout)
    m_pArpa->GetTargetTimeout().SetTimeoutInterval(timeout);
}

// ---------------------------------------------------------------------------
// GPS page

CGpsSettingsSnglPP::CGpsSettingsSnglPP(const std::string& title) : CPropertyPage(title) {
  SetControlId(this, 7023);
}

// Besides building the controls this can change the device: a stored Garmin mode is given up when
// the Garmin source is not running. The state of the controls is then taken from the mode that
// results.
bool CGpsSettingsSnglPP::OnInitDialog() {
  if (!m_pGps) return true;
  auto* top = new QVBoxLayout(this);
  auto* inputs = new QGroupBox(this);
  top->addWidget(inputs);
  auto* ig = new QVBoxLayout(inputs);
  m_serialChoice = Control<QRadioButton>(inputs, 5340, "RS232 - Oruk 0183 (GGA, RMC GLL)");
  m_aisChoice = Control<QRadioButton>(inputs, 5089, "AIVDM - Position from AIS System");
  m_garminChoice = Control<QRadioButton>(inputs, 5224, "Garmin USB");
  // The page keeps the three choices exclusive itself.
  for (QRadioButton* b : {m_serialChoice, m_aisChoice, m_garminChoice}) {
    // Without auto-exclusion a click on the chosen button would clear it, so OnSerial, OnAis and
    // OnGarmin each check their own button again and clear the other two.
    b->setAutoExclusive(false);
    ig->addWidget(b);
  }
  m_description = Control<QLabel>(inputs, 5401);
  ig->addWidget(m_description);
  if (m_pPorts) {
    // The port the GPS is read through, each with its device.
    const PortChooser c = AddPortChooser(inputs, ig, "GPS Port:", m_pPorts, m_pGps->GetPortNo());
    m_portLabel = c.label;
    m_port = c.list;
    m_portNote = c.note;
    connect(m_port, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { ChoosePortAt(m_port, m_portNote, m_pPorts, i); });
  }
  m_checksums = Control<QCheckBox>(this, 5211, "Enable Checksums");
  top->addWidget(m_checksums);
  m_formatLabel = Control<QLabel>(this, 5472, "Waypoint / Route Output Format");
  m_format = Control<QComboBox>(this, 5471);
  top->addWidget(m_formatLabel);
  top->addWidget(m_format);
  auto* test = Control<QPushButton>(this, 5374, "Test Port Settings");
  top->addWidget(test);
  top->addStretch(1);

  const bool running = m_pGarmin && m_pGarmin->IsRunning() == 1;
  // Done before the switch below, so its Garmin case is reached only with a running source and
  // m_pGarmin is not null there.
  if (m_pGps->GetGpsInputMode() == GPS_INPUT_GARMIN_USB && !running)
    m_pGps->SetGpsInputMode(GPS_INPUT_SENTENCES);
  if (!running) m_garminChoice->hide();
  switch (m_pGps->GetGpsInputMode()) {
    case GPS_INPUT_AIS:
      m_aisChoice->setChecked(true);
      break;
    case GPS_INPUT_GARMIN_USB:
      m_garminChoice->setChecked(true);
      m_description->setText(ToQString(m_pGarmin->GetDescription()));
      break;
    default:
      m_serialChoice->setChecked(true);
      break;
  }
  m_checksums->setChecked(m_pGps->GetComputeChecksums());
  // The index in this list is cast to and from enumGpsOutputFormat, so the order of the names must
  // follow the enum.
  for (const char* name : {"Oruk 0183", "FURUNO", "MAGELLAN", "LEICA"}) m_format->addItem(name);
  m_format->setCurrentIndex(static_cast<int>(m_pGps->GetOutputMode()));
  // While the GPS is active the input choice, checksums and output format are locked; the port
  // list stays usable unless the input is Garmin USB, which does not use it.
  const bool active = m_pGps->IsActive();
  if (m_port && m_pGps->GetGpsInputMode() == GPS_INPUT_GARMIN_USB) m_port->setEnabled(false);
  if (active || m_pGps->GetGpsInputMode() == GPS_INPUT_GARMIN_USB) {
    m_checksums->setEnabled(false);
    m_formatLabel->setEnabled(false);
    m_format->setEnabled(false);
  }
  if (active)
    for (QRadioButton* b : {m_serialChoice, m_aisChoice, m_garminChoice}) b->setEnabled(false);

  connect(m_checksums, &QCheckBox::clicked, this,
          [this](bool on) { m_pGps->SetComputeChecksums(on); });
  connect(m_format, qOverload<int>(&QComboBox::activated), this,
          [this](int i) { m_pGps->SetOutputMode(static_cast<enumGpsOutputFormat>(i)); });
  // The mode is read at each click, so the button follows an input chosen after the page was
  // built.
  connect(test, &QPushButton::clicked, this, [this] {
    ToggleWindow(m_pGps->GetGpsInputMode() == GPS_INPUT_AIS ? m_pAisMonitor : m_pMonitor);
  });
  connect(m_serialChoice, &QRadioButton::clicked, this, [this] { OnSerial(); });
  connect(m_aisChoice, &QRadioButton::clicked, this, [this] { OnAis(); });
  connect(m_garminChoice, &QRadioButton::clicked, this, [this] { OnGarmin(); });
  return true;
}

void CGpsSettingsSnglPP::OnSerial() {
  m_pGps->SetGpsInputMode(GPS_INPUT_SENTENCES);
  // A list without ports was disabled by AddPortChooser and must stay so.
  if (m_port && m_port->count() > 0) m_port->setEnabled(true);
  m_serialChoice->setChecked(true);
  m_aisChoice->setChecked(false);
  m_garminChoice->setChecked(false);
  // An active GPS keeps these locked, as when the page was built.
  if (!m_pGps->IsActive()) {
    m_checksums->setEnabled(true);
    m_formatLabel->setEnabled(true);
    m_format->setEnabled(true);
  }
  m_description->clear();
  // An open AIS monitor gives way to the sentence monitor; when it is closed, no monitor is
  // opened.
  if (m_pAisMonitor && m_pAisMonitor->IsWindowVisible()) {
    HideWindow(m_pAisMonitor);
    ShowWindowIfHidden(m_pMonitor);
  }
}

// Like OnSerial, but the output format is locked, while checksums can still be chosen unless the
// GPS is active.
void CGpsSettingsSnglPP::OnAis() {
  m_pGps->SetGpsInputMode(GPS_INPUT_AIS);
  if (m_port && m_port->count() > 0) m_port->setEnabled(true);
  m_aisChoice->setChecked(true);
  m_serialChoice->setChecked(false);
  m_garminChoice->setChecked(false);
  if (!m_pGps->IsActive()) {
    m_checksums->setEnabled(true);
    m_formatLabel->setEnabled(false);
    m_format->setEnabled(false);
  }
  m_description->clear();
}

// Locks the port, checksums and format without asking whether the GPS is active, since nothing is
// unlocked here. OnSerial and OnAis undo the locks when the input changes back.
void CGpsSettingsSnglPP::OnGarmin() {
  m_pGps->SetGpsInputMode(GPS_INPUT_GARMIN_USB);
  m_garminChoice->setChecked(true);
  m_serialChoice->setChecked(false);
  m_aisChoice->setChecked(false);
  m_checksums->setEnabled(false);
  m_formatLabel->setEnabled(false);
  m_format->setEnabled(false);
  if (m_port) m_port->setEnabled(false);
  m_description->setText(m_pGarmin ? ToQString(m_pGarmin->GetDescription()) : QString());
  HideWindow(m_pMonitor);
}

// Either monitor may be open, as the input can have changed since it was shown, so both are
// hidden.
bool CGpsSettingsSnglPP::OnKillActive() {
  HideWindow(m_pMonitor);
  HideWindow(m_pAisMonitor);
  return true;
}

// ---------------------------------------------------------------------------

int EditDeviceSettings(COruk* gps, CGarminStatusSource* garmin, CAis* ais, CARPA* arpa,
                       CWnd* monitor, CWnd* aisMonitor, COruk*, CGpsPortSource* ports,
                       CDevicePortSource* arpaPorts) {
  // Tab titles in place of the pages' captions.
  CGpsSettingsSnglPP gpsPage("GPS");
  // The pages are locals declared outside the sheet's block, so they outlive the sheet and
  // arpaPage can still be applied after DoModal.
  CAISSettingsPP aisPage("AIS");
  CARPASettingsPP arpaPage("ARPA");
  // Set through the pointer given to the ARPA page; without an edit there it stays false and Apply
  // is skipped.
  bool modified = false;
  int result = 0;
  {
    CMyPropertySheet sheet("Device Settings", 0, nullptr, 0);
    if (gps) {
      gpsPage.SetData(gps, garmin, monitor, aisMonitor);
      gpsPage.SetPortSource(ports);
      sheet.AddPage(&gpsPage);
    }
    if (ais) {
      aisPage.SetData(ais, aisMonitor);
      sheet.AddPage(&aisPage);
    }
    if (arpa) {
      arpaPage.SetData(arpa, &modified, monitor);
      arpaPage.SetPortSource(arpaPorts);
      sheet.AddPage(&arpaPage);
    }
    // Declared after the sheet and so destroyed before it: the monitors are back with their owners
    // when the sheet deletes its children.
    const CLentWindow lentMonitor(monitor, &sheet);
    const CLentWindow lentAisMonitor(aisMonitor, &sheet);
    const int r = sheet.DoModal();
    // Runs after Cancel as well, with the values the page started from.
    if (arpa && modified) arpaPage.Apply(r == IDOK);
    result = r == IDOK ? 1 : 0;
    // The pages are locals, and a sheet still their parent would delete them as its children.
    // Going from the last to the first keeps the remaining indexes valid if a page leaves the
    // list.
    for (int i = sheet.GetPageCount() - 1; i >= 0; --i)
      if (CPropertyPage* p = sheet.GetPage(i)) p->setParent(nullptr);
  }
  return result;
}
