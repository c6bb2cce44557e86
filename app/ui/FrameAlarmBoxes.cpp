// The main frame's modeless boxes (FrameAlarmBoxes.h): the boxes of the
// navigation alarms (cross-track error, waypoint arrival, boundary entry and
// exit, anchor watch: CNavigationAlarms works out which box to raise,
// refresh or close, with which text), the signal boxes and the connection
// status window. Each alarm shows in the box its row of kAlarmBoxes gives.
#include "app/ui/FrameAlarmBoxes.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "app/ui/CommandRegistrar.h"
#include "app/ui/MainFrameMessageIds.h"
#include "foundation/AppInfo.h"
#include "foundation/ProgramOptions.h"
#include "navigation/comms/ComPort.h"
#include "platform/core/Messages.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/View.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelessBoxes.h"

// The alarm, warning and error texts of the frame's boxes, added to the
// program's string table.
namespace {
const StringTableEntry kFrameStrings[] = {
    {21633, "XTE Alarm"},
    {25812, "%s has met an error it cannot recover from and cannot continue."},
    {25813, "%s cannot continue (error %d)."},
    {63827, "Anchor Alarm"},
    {63855, "You are %s off track."},
    {63856, " - Projected"},
    {63857, "Waypoint Arrival Alarm"},
    {63858,
     "You have passed the perpendicular for waypoint - \"%s\".\nDo you want to advance to the next "
     "waypoint in this route?"},
    {63859, "You have entered boundary - \"%s\"."},
    {63860, "Boundary Alarm - Vessel Entry"},
    {63861, "You have left boundary - \"%s\"."},
    {63862, "Boundary Alarm - Vessel Exit"},
    {63863, "The predictor has entered boundary - \"%s\"."},
    {63864, "Boundary Alarm - Projected Entry"},
    {63865, "The predictor has exited boundary - \"%s\"."},
    {63866, "Boundary Alarm - Projected Exit"},
    {63869, "You have moved outside the area of your anchor alarm."},
    {63871, "Projected off track: %s in %s"},
    {64041, "No %s signal is being received.\nDo you want to keep trying?"},
    {64196,
     "You are now within %s of %s.\nDo you want to activate the next waypoint in this route?"},
    {64197, "You are now within %s of %s.\n Do you want to de-activate this waypoint?"},
    {64200,
     "You have passed the perpendicular for - \"%s\". Do you want to de-activate this waypoint?"},
    {64506,
     "No %s signal is being received\nDo you want to keep trying?\n\nNo turns GPS mode off, "
     "releases the active route and clears the AIS and radar targets."},
};
[[maybe_unused]] const bool kFrameAlarmBoxesRegistered = resources::RegisterStringTable(
    "ZARN", kFrameStrings, sizeof(kFrameStrings) / sizeof(kFrameStrings[0]), true);
}  // namespace

namespace {

constexpr unsigned kStyleInformation = 0x40;  // information icon, OK
constexpr unsigned kStyleQuestion = 0x24;     // question icon, Yes and No
constexpr unsigned kStyleKeepTrying = 0x34;   // exclamation icon, Yes and No
constexpr unsigned kStyleNoSignal = 0x34;     // exclamation icon, Yes and No

std::string Text1(unsigned id, const std::string& a) {
  return Format(LoadResString(id).c_str(), a.c_str());
}

// The box of each navigation alarm, by alarm number: its index, style, the
// registered message it sends when closed (the arrival's passed-perpendicular
// question has one of its own), and whether it is centred on the screen
// when raised.
struct AlarmBoxRow {
  int box;
  unsigned style;
  const char* closeMessage;
  const char* perpendicularCloseMessage;
  bool centred;
};
const AlarmBoxRow kAlarmBoxes[NAV_ALARM_COUNT] = {
    {MB_XTE_ALARM, kStyleInformation,
     "UWM_CLOSE_XTE_MODALESS_MSG_BOX-{7763B97F-A52E-4179-8475-FA51A07C829C}", nullptr, false},
    {MB_PROJECTED_XTE_ALARM, kStyleInformation,
     "UWM_CLOSE_PROJECTED_XTE_MODALESS_MSG_BOX-{71FFC1DA-EA7D-41F1-9643-0566BCADA473}", nullptr,
     false},
    {MB_WPT_ARRIVAL_ALARM, kStyleQuestion,
     "UWM_CLOSE_WPT_ARRIVAL_ALARM_MODALESS_MSG_BOX-{A4A94126-6B9E-477F-A712-5A91CE8741C5}",
     "UWM_CLOSE_WPT_PASSED_PERPENDICULAR_ALARM_MODALESS_MSG_BOX-{21DB4785-2FD9-48AD-B038-"
     "E4CA36E51CAE}",
     false},
    {MB_VESSEL_BNDRY_ALARM, kStyleInformation,
     "UWM_CLOSE_VESSEL_BNDRY_ALARM_MODALESS_MSG_BOX-{B69748D9-9868-4D4B-85FC-8051CC74B9FE}",
     nullptr, false},
    {MB_PROJECTED_BNDRY_ALARM, kStyleInformation,
     "UWM_CLOSE_PROJECTED_VESSEL_BNDRY_ALARM_MODALESS_MSG_BOX-{4E5EE2B4-1AA1-4CF5-8A3D-"
     "CCB333863CCB}",
     nullptr, false},
    {MB_ANCHOR_ALARM, kStyleInformation,
     "UWM_CLOSE_ANCHOR_ALARM_MODALESS_MSG_BOX-{91CC57E0-8D5F-4420-9CD7-9A0935A1E1B3}", nullptr,
     true},
};

// The room between two boxes placed clear of each other.
constexpr int kBoxGap = 8;

// The window manager's frame (title bar and borders) a box does not show in
// its frameGeometry yet: a box just shown is decorated only once the window
// manager has taken it, so it is taken to get the frame the other open
// boxes have. None without a window manager, or once the box has its own.
// The frame as the window system has it now (a widget's own frameGeometry
// may lag behind the window manager).
QMargins MarginsOf(const QWidget* w) {
  return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
}

QRect FrameOf(const QWidget* w) { return w->geometry() + MarginsOf(w); }

// The frame a box not framed yet is to get: a framed box's, or, while no
// box has its frame yet (boxes raised in one update, or no window manager),
// a title bar's and an edge's worth, so that boxes placed before the window
// manager has framed them do not cover each other's title bars once framed.
template <class Boxes>
QMargins ExpectedFrame(const CMessageBox* box, const Boxes& boxes) {
  for (const auto& other : boxes)
    if (other && other.get() != box && other->isVisible() && !MarginsOf(other.get()).isNull())
      return MarginsOf(other.get());
  const int edge = 4;
  const int title = std::max(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box),
                             2 * box->fontMetrics().height());
  return QMargins(edge, title + edge, edge, edge);
}

// A box's frame as it is, or as it is expected to be while it has none.
QRect FrameOrExpected(const QWidget* w, const QMargins& expected) {
  return MarginsOf(w).isNull() ? w->geometry() + expected : FrameOf(w);
}

template <class Boxes>
QMargins FrameStillToCome(const CMessageBox* box, const Boxes& boxes) {
  if (!MarginsOf(box).isNull()) return QMargins();
  return ExpectedFrame(box, boxes);
}

// Moves a box that was just shown off the other open boxes, so that no box
// covers another's title or text: below the box it meets, or, when that
// runs off the screen, beside the boxes at the top of the screen. The
// places compared are the boxes' frames, title bars included.
template <class Boxes>
void PlaceClearOfOpenBoxes(CMessageBox* box, const Boxes& boxes) {
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins toCome = FrameStillToCome(box, boxes);
  const QMargins expected = ExpectedFrame(box, boxes);
  QRect place = FrameOf(box) + toCome;
  const QPoint start = place.topLeft();
  for (size_t tries = 0; tries <= boxes.size() * 2; ++tries) {
    const CMessageBox* met = nullptr;
    for (const auto& other : boxes)
      if (other && other.get() != box && other->isVisible() &&
          FrameOrExpected(other.get(), expected)
              .adjusted(-kBoxGap, -kBoxGap, kBoxGap, kBoxGap)
              .intersects(place))
        met = other.get();
    if (!met) break;
    const QRect taken = FrameOrExpected(met, expected);
    place.moveTop(taken.bottom() + 1 + kBoxGap);
    if (place.bottom() > area.bottom()) {
      place.moveTop(area.top());
      place.moveLeft(taken.right() + 1 + kBoxGap);
    }
  }
  // A box still without its frame is placed by its inside: the frame comes
  // round it.
  if (place.topLeft() != start) box->move(place.topLeft() + QPoint(toCome.left(), toCome.top()));
}

}  // namespace

CFrameAlarmBoxes::CFrameAlarmBoxes(CMDIFrameWnd& frame, CProgramModel& model,
                                   CCommandRegistrar& registrar, Hooks hooks)
    : m_frame(frame), m_model(model), m_registrar(registrar), m_hooks(std::move(hooks)) {}

CFrameAlarmBoxes::~CFrameAlarmBoxes() = default;

// ---------------------------------------------------------------------------
// The boxes

CMessageBox* CFrameAlarmBoxes::GetBox(int index) const {
  return index >= 0 && index < MB_COUNT ? m_boxes[size_t(index)].get() : nullptr;
}

bool CFrameAlarmBoxes::IsBoxOpen(int index) const { return GetBox(index) != nullptr; }

bool CFrameAlarmBoxes::IsBoxVisible(int index) const {
  CMessageBox* box = GetBox(index);
  return box && box->isVisible();
}

void CFrameAlarmBoxes::RaiseBox(int index, const std::string& caption, const std::string& text,
                                unsigned style, uint32_t closeMessage) {
  auto box = std::make_unique<CMessageBox>(&m_frame);
  box->CreateModeless(&m_frame, caption, text, style, closeMessage);
  // The frame's shortcut keys (Ctrl+D: Devices...) work while a box has the
  // focus as they do in the frame: the box is a window of its own, where the
  // frame's keys would not be seen.
  for (QShortcut* key : m_frame.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
    auto* mirror = new QShortcut(key->key(), box.get());
    mirror->setContext(Qt::WindowShortcut);
    QObject::connect(mirror, &QShortcut::activated, key, &QShortcut::activated);
  }
  box->show();
  m_boxes[size_t(index)] = std::move(box);
  // A box raised while a dialog is open went below the dialog as it was
  // shown (CModelessBoxes).
  PlaceClearOfOpenBoxes(m_boxes[size_t(index)].get(), m_boxes);
}

void CFrameAlarmBoxes::RefreshBox(int index, const char* caption, const char* text) {
  if (CMessageBox* box = GetBox(index)) box->UpdateMessage(caption, text);
}

void CFrameAlarmBoxes::CloseBox(int index) {
  if (index < 0 || index >= MB_COUNT || !m_boxes[size_t(index)]) return;
  std::unique_ptr<CMessageBox> box = std::move(m_boxes[size_t(index)]);
  box->hide();
}

void CFrameAlarmBoxes::CloseAll() {
  for (int i = 0; i < MB_COUNT; ++i) CloseBox(i);
  if (m_pDeviceStatus) ShowDeviceStatus(DeviceStatusAction::Close, 0);
}

ShownBoxes CFrameAlarmBoxes::Shown() const { return {AlarmBoxes(), IsBoxOpen(MB_NO_GPS_WARNING)}; }

// ---------------------------------------------------------------------------
// The navigation alarms: worked out by the alarms, shown here.

AlarmBoxStates CFrameAlarmBoxes::AlarmBoxes() const {
  AlarmBoxStates states;
  for (size_t i = 0; i < states.size(); ++i)
    states[i] = {IsBoxOpen(kAlarmBoxes[i].box), IsBoxVisible(kAlarmBoxes[i].box)};
  return states;
}

void CFrameAlarmBoxes::ShowAlarms(const AlarmAnswers& answers) {
  for (const AlarmBoxAnswer& a : answers) {
    const AlarmBoxRow& row = kAlarmBoxes[size_t(a.alarm)];
    switch (a.action) {
      case AlarmBoxAction::Raise: {
        const char* close = a.perpendicular && row.perpendicularCloseMessage
                                ? row.perpendicularCloseMessage
                                : row.closeMessage;
        RaiseBox(row.box, a.caption, a.text, row.style, RegisterWindowMessage(close));
        CMessageBox* box = GetBox(row.box);
        QScreen* screen = row.centred ? QGuiApplication::primaryScreen() : nullptr;
        if (screen) {
          box->move(screen->availableGeometry().center() - box->rect().center());
          PlaceClearOfOpenBoxes(box, m_boxes);
        }
        if (a.cancelTool && m_hooks.cancelPendingChartTool) m_hooks.cancelPendingChartTool();
        break;
      }
      case AlarmBoxAction::Refresh:
        RefreshBox(row.box, a.caption.empty() ? nullptr : a.caption.c_str(), a.text.c_str());
        // Shown again as it was first shown, owned by the frame, and below
        // a dialog that is open.
        if (CMessageBox* box = GetBox(row.box); box && a.showAgain && !box->isVisible())
          CModelessBoxes::ShowAgain(box);
        break;
      case AlarmBoxAction::Close:
        CloseBox(row.box);
        break;
    }
  }
}

void CFrameAlarmBoxes::RegisterHandlers() {
  for (int alarm = 0; alarm < NAV_ALARM_COUNT; ++alarm) {
    const AlarmBoxRow& row = kAlarmBoxes[alarm];
    if (alarm == NAV_ALARM_ARRIVAL) {  // the box asks for the next waypoint
      m_registrar.RegisterMessage(
          RegisterWindowMessage(row.closeMessage),
          [this](uintptr_t w, intptr_t) { return OnArrivalAnswer(w, false); });
      m_registrar.RegisterMessage(
          RegisterWindowMessage(row.perpendicularCloseMessage),
          [this](uintptr_t w, intptr_t) { return OnArrivalAnswer(w, true); });
      continue;
    }
    m_registrar.RegisterMessage(RegisterWindowMessage(row.closeMessage),
                                [this, alarm, box = row.box](uintptr_t, intptr_t) -> intptr_t {
                                  const bool open = IsBoxOpen(box);
                                  CloseBox(box);
                                  m_model.Alarms().BoxClosed(alarm, open,
                                                             m_model.GetBoundaryList());
                                  return 1;
                                });
  }
  m_registrar.RegisterMessage(framemsg::KeepTrying(),
                              [this](uintptr_t w, intptr_t) { return OnKeepTryingAnswer(w); });
  m_registrar.RegisterMessage(framemsg::CloseDeviceStatus(),
                              [this](uintptr_t w, intptr_t) { return OnDeviceStatusClosed(w); });
}

// The alarm checks, in the order the navigation update runs them.
void CFrameAlarmBoxes::CheckNavigationAlarm(const std::string& name) {
  if (const NavigationAlarmCheck* check = CNavigationAlarms::FindCheck(name))
    ShowAlarms(m_model.RunAlarmCheck(*check, AlarmBoxes()));
}

// ---------------------------------------------------------------------------
// Answers of the modeless boxes

intptr_t CFrameAlarmBoxes::OnArrivalAnswer(uintptr_t wParam, bool perpendicular) {
  if (!IsBoxOpen(MB_WPT_ARRIVAL_ALARM)) return 1;
  CloseBox(MB_WPT_ARRIVAL_ALARM);
  // Yes: the route advances or the waypoint is deactivated.
  if (m_model.AnswerArrival(LOWORD(wParam) == IDYES, perpendicular) && m_hooks.redrawChartViews)
    m_hooks.redrawChartViews();
  return 1;
}

intptr_t CFrameAlarmBoxes::OnKeepTryingAnswer(uintptr_t wParam) {
  m_model.Gps().Reset();
  m_model.Gps().SetConnecting(0);
  CloseKeepTrying();
  if (LOWORD(wParam) == IDYES) {
    m_model.Gps().SetConnecting(1);
    m_hooks.enableFrameWindow(false);
    CComPort* port = m_hooks.gpsPort();
    ShowDeviceStatus(DeviceStatusAction::Open, ORUK_DEVICE_GPS);
    if (port) port->ResetTimeout();
  } else {
    m_hooks.enableFrameWindow(true);
  }
  return 1;
}

intptr_t CFrameAlarmBoxes::OnDeviceStatusClosed(uintptr_t wParam) {
  if (m_pDeviceStatus) ShowDeviceStatus(DeviceStatusAction::Close, 0);
  m_hooks.enableFrameWindow(true);
  if (wParam == 0) {
    m_model.Gps().SetConnecting(0);
    m_hooks.connectingGivenUp();
  } else if (wParam == 1) {
    m_model.Gyro().Reset();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Signal boxes and the status window

void CFrameAlarmBoxes::AskKeepTrying(int deviceType) {
  if (m_pDeviceStatus) ShowDeviceStatus(DeviceStatusAction::Close, deviceType);
  // One question at a time.
  if (IsBoxOpen(MB_KEEP_TRYING_GPS)) return;
  RaiseBox(MB_KEEP_TRYING_GPS, GetAppTitle(), Text1(64041, COruk::GetDeviceName(deviceType)),
           kStyleKeepTrying, framemsg::KeepTrying());
}

void CFrameAlarmBoxes::CloseKeepTrying() { CloseBox(MB_KEEP_TRYING_GPS); }

void CFrameAlarmBoxes::ShowNoSignalWarning(NoSignalAction action) {
  switch (action) {
    case NoSignalAction::None:
      break;
    case NoSignalAction::Raise:
      if (!IsBoxOpen(MB_NO_GPS_WARNING))
        RaiseBox(MB_NO_GPS_WARNING, GetAppTitle(),
                 Text1(64506, COruk::GetDeviceName(ORUK_DEVICE_GPS)), kStyleNoSignal,
                 framemsg::NoGpsWarning());
      break;
    case NoSignalAction::Refresh:
      RefreshBox(MB_NO_GPS_WARNING, nullptr, nullptr);
      break;
    case NoSignalAction::Close:
      CloseBox(MB_NO_GPS_WARNING);
      break;
  }
}

void CFrameAlarmBoxes::ShowDeviceStatus(DeviceStatusAction action, int device) {
  if (action == DeviceStatusAction::None) return;
  if (action == DeviceStatusAction::Open) {
    if (m_pDeviceStatus) ShowDeviceStatus(DeviceStatusAction::Close, device);
    m_pDeviceStatus = new CDeviceConnectionStatusModelessDlg();
    // The GPS's port, or USB for a Garmin receiver on USB.
    const unsigned port = m_model.Gps().GetGpsInputMode() == GPS_INPUT_GARMIN_USB
                              ? CDeviceConnectionStatusModelessDlg::kUsbPort
                              : unsigned(m_model.Gps().GetPortNo());
    m_pDeviceStatus->Create(&m_frame, port, COruk::GetDeviceName(device).c_str(), unsigned(device));
    m_pDeviceStatus->show();
    m_pDeviceStatus->move(m_frame.geometry().center() - m_pDeviceStatus->rect().center());
    return;
  }
  if (!m_pDeviceStatus) return;
  m_pDeviceStatus->hide();
  delete m_pDeviceStatus;
  m_pDeviceStatus = nullptr;
}
