#pragma once
// The "Device Settings" sheet: one page for each instrument given (GPS, AIS,
// ARPA, in that order). The GPS and AIS pages change their device the
// moment a control changes, so their changes stand whichever button closes
// the sheet; the ARPA page collects its changes, which the sheet applies
// only on OK, all but its port, which is chosen at once as the GPS's is. The
// "Test Port Settings" buttons show and hide the monitors: the sentence
// monitor or the AIS monitor, and on the ARPA page the monitor of the radar's
// port.
#include <string>
#include <utility>
#include <vector>

#include "foundation/Checksum.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"
#include "instruments/Oruk.h"
#include "platform/qt/PropertySheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class CEditInt;

// What the GPS page reads of the Garmin USB receiver thread (the program adapts
// its thread to this): whether its receiving loop runs and the receiver's
// product description.
class CGarminStatusSource {
 public:
  virtual ~CGarminStatusSource() = default;
  virtual int IsRunning() const = 0;
  virtual std::string GetDescription() const = 0;
};

// The serial ports a device page offers (the program adapts its port set to
// this): every port the device may use with its text ("COM02 (gps)"), the
// choice of one, and why the device cannot read through the chosen port.
class CDevicePortSource {
 public:
  virtual ~CDevicePortSource() = default;
  virtual std::vector<std::pair<int, std::string>> GetPorts() const = 0;
  // Stores the choice and uses it at once; returns the port's problem ("" when
  // the device can read through it).
  virtual std::string ChoosePort(int portNumber) = 0;
  // The window that shows what the chosen port receives, made under parent
  // when first asked for (the parent owns it); null when there is none.
  virtual CWnd* GetPortMonitor(QWidget* parent) {
    (void)parent;
    return nullptr;
  }
};
using CGpsPortSource = CDevicePortSource;

class CAISSettingsPP : public CPropertyPage {
  Q_OBJECT
 public:
  // The tab title (the template caption by default).
  explicit CAISSettingsPP(const std::string& title = "AIS");
  void SetData(CAis* ais, CWnd* aisMonitor) {
    m_pAis = ais;
    m_pAisMonitor = aisMonitor;
  }
  bool OnInitDialog() override;

 private:
  CEditInt* m_timeout = nullptr;
  QCheckBox* m_enable = nullptr;
  CAis* m_pAis = nullptr;
  CWnd* m_pAisMonitor = nullptr;
};

class CARPASettingsPP : public CPropertyPage {
  Q_OBJECT
 public:
  explicit CARPASettingsPP(const std::string& title = "ARPA");
  // monitor: what Test Port Settings shows and hides without a port source.
  void SetData(CARPA* arpa, bool* modified, CWnd* monitor = nullptr) {
    m_pArpa = arpa;
    m_pModified = modified;
    m_pMonitor = monitor;
  }
  // The ports to choose the radar's from; Test Port Settings then shows the
  // chosen port's monitor.
  void SetPortSource(CDevicePortSource* ports) { m_pPorts = ports; }
  bool OnKillActive() override;
  bool OnInitDialog() override;
  // Applies the edited (OK) or the initial values to the decoder.
  void Apply(bool edited);

 private:
  void Recompute();
  // The monitor Test Port Settings shows.
  CWnd* Monitor();

  CEditInt* m_timeout = nullptr;
  QCheckBox* m_label = nullptr;
  QCheckBox* m_enable = nullptr;
  QComboBox* m_port = nullptr;
  QLabel* m_portNote = nullptr;
  CDevicePortSource* m_pPorts = nullptr;
  CARPA* m_pArpa = nullptr;
  CWnd* m_pMonitor = nullptr;
  bool* m_pModified = nullptr;
  int m_initialTimeout = 600;
  int m_timeoutValue = 600;
  uint8_t m_enableValue = 1;
  uint8_t m_initialEnable = 1;
  uint8_t m_labelValue = 1;
  uint8_t m_initialLabel = 1;
  CChecksum m_startChecksum;
};

class CGpsSettingsSnglPP : public CPropertyPage {
  Q_OBJECT
 public:
  explicit CGpsSettingsSnglPP(const std::string& title = "GPS Settings");
  void SetData(COruk* gps, CGarminStatusSource* garmin, CWnd* monitor, CWnd* aisMonitor) {
    m_pGps = gps;
    m_pGarmin = garmin;
    m_pMonitor = monitor;
    m_pAisMonitor = aisMonitor;
  }
  // The ports to choose the GPS's from (no chooser without it).
  void SetPortSource(CGpsPortSource* ports) { m_pPorts = ports; }
  bool OnInitDialog() override;
  // Leaving the page hides both monitors.
  bool OnKillActive() override;

  // The port chooser and the note under it.
  static constexpr int kPortLabelId = 5473, kPortId = 5474, kPortNoteId = 5475;

 private:
  void OnSerial();
  void OnAis();
  void OnGarmin();

  QRadioButton* m_aisChoice = nullptr;
  QLabel* m_description = nullptr;
  QRadioButton* m_serialChoice = nullptr;
  QRadioButton* m_garminChoice = nullptr;
  QComboBox* m_format = nullptr;
  QCheckBox* m_checksums = nullptr;
  QLabel* m_formatLabel = nullptr;
  QLabel* m_portLabel = nullptr;
  QComboBox* m_port = nullptr;
  QLabel* m_portNote = nullptr;
  CGpsPortSource* m_pPorts = nullptr;
  COruk* m_pGps = nullptr;
  CWnd* m_pMonitor = nullptr;
  CWnd* m_pAisMonitor = nullptr;
  CGarminStatusSource* m_pGarmin = nullptr;
};

// Runs the sheet; 1 when it was closed with OK, else 0. A page is added for
// each device given. gps2 is not used. With ports the GPS page chooses the
// GPS's port among them, with arpaPorts the ARPA page the radar's.
int EditDeviceSettings(COruk* gps, CGarminStatusSource* garmin, CAis* ais, CARPA* arpa,
                       CWnd* monitor, CWnd* aisMonitor, COruk* gps2 = nullptr,
                       CGpsPortSource* ports = nullptr, CDevicePortSource* arpaPorts = nullptr);
