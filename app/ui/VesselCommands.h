#pragma once
// The main frame's commands over the own vessel, the GPS connection, the
// electronic bearing lines and the instrument devices: the vessel sheet, GPS
// mode on and off, new and cleared bearing lines, man overboard, the device,
// serial port, satellite, program options and console options windows, and
// the console's page button. Their menu items (Vessel, EBL and Tools) join
// the program's menu through MergeVesselCommandMenus; the keyboard short
// cuts of those items act as the menu items would (a disabled item's short
// cut does nothing).
//
// The object registers its handlers with the frame's command chain when it
// is made and lives as the frame's child.
//
// Threads: window thread only; changes of the vessel's active waypoint take
// the frame's lock.
#include <QObject>
#include <memory>
#include <vector>

#include "platform/qt/MDIFrameWnd.h"

class CCommandHost;
class CProgramModel;
class CSatInfoDlg;

// Command ids.
constexpr uint32_t ID_VESSEL_PROPERTIES = 32842;
constexpr uint32_t ID_EBL_NEW_FROM_VESSEL = 32793;
constexpr uint32_t ID_EBL_NEW_FIXED = 32794;
constexpr uint32_t ID_EBL_CLEAR_LAST = 32795;
constexpr uint32_t ID_EBL_CLEAR_ALL = 32796;
constexpr uint32_t ID_GPS_TURN_ON = 32007;
constexpr uint32_t ID_GPS_TURN_OFF = 32005;
constexpr uint32_t ID_TOOLS_GPS_MODE = 32843;
constexpr uint32_t ID_TOOLS_DEVICES = 32836;
constexpr uint32_t ID_TOOLS_COMMS_SETUP = 32840;
constexpr uint32_t ID_TOOLS_SATELLITE_INFO = 32837;
constexpr uint32_t ID_TOOLS_PROGRAM_OPTIONS = 32860;
constexpr uint32_t ID_MAN_OVERBOARD = 32847;
constexpr uint32_t ID_TOOLS_CONSOLE_OPTIONS = 32859;
constexpr uint32_t ID_CONSOLE_NEXT_PAGE = 5273;

// The Vessel, EBL and Tools popups of these commands.
std::vector<CMenuItem> VesselCommandMenus();
// Adds those popups' items to the menu's popups of the same captions (after
// a separator when the popup has items already); a popup the menu lacks is
// put before Help.
void MergeVesselCommandMenus(std::vector<CMenuItem>& menu);

// Steps shared by the vessel modes and GPS mode off.
// The active route's active waypoint, the route itself and the database's
// active waypoint are released (under the frame's lock).
void ReleaseActiveRouteAndWaypoint(CCommandHost* host);
// Every console group shows no value: cursor, navigation, active target and
// AIS target (nothing while the console has no window).
void ClearConsoleGroups(CCommandHost* host);

class CVesselCommands : public QObject {
  Q_OBJECT
 public:
  explicit CVesselCommands(CCommandHost* host);
  ~CVesselCommands() override;

  void OnVesselProperties();
  // A new bearing line placed with the mouse: attached to the vessel (two
  // points, tool 6) or fixed (one point, tool 7).
  void OnNewEbl(bool vesselAttached);
  void OnClearLastEbl();
  void OnClearAllEbls();
  // GPS mode: on connects (leaving dead reckoning first), off leaves GPS
  // mode; each does nothing in the other mode.
  void OnTurnGpsOn();
  void OnTurnGpsOff();
  void OnGpsMode();
  void OnDevices();
  void OnCommsSetup();
  void OnSatelliteInfo();
  void OnProgramOptions();
  void OnManOverboard();
  void OnConsoleOptions();
  void OnNextConsolePage();

  // The satellite window (null until first opened).
  CSatInfoDlg* GetSatInfoWindow() const { return m_satInfo.get(); }

 private:
  class CParentLink;
  class CGarminStatus;
  void Register();
  void InstallShortcuts();
  bool ChartWindowHasChart() const;

  // The main window's services, and the window (the parent of the dialogs,
  // the owner of the short cuts).
  CCommandHost& m_host;
  CMDIFrameWnd* m_frame;
  // The program's data (the frame's model).
  CProgramModel& m_model;
  std::unique_ptr<CParentLink> m_satParent;
  std::unique_ptr<CSatInfoDlg> m_satInfo;
};
