#pragma once
// Command, control and string ids of the chart windows, and the string
// table of the chart library.
#include <cstdint>
#include <string>

// Commands.
constexpr uint32_t ID_ZOOM_HOST = 15001;  // a zoom command of the host program
constexpr uint32_t ID_GTIFF_CHART_PROPERTIES = 15002;
constexpr uint32_t ID_GTIFF_CHART_ZOOM_1TO1 = 15003;
constexpr uint32_t ID_GTIFF_CHART_ZOOM_IN = 15004;
constexpr uint32_t ID_GTIFF_CHART_ZOOM_OUT = 15005;
constexpr uint32_t ID_OPEN_MAPOLIN_CHART = 15006;
constexpr uint32_t ID_TOOLS_FIND_POSITION = 15100;
constexpr uint32_t ID_FILE_PRINT_SETUP = 57606;

// Bars and their panes.
constexpr uint32_t IDR_MAPOLIN_TOOLBAR = 15700;
constexpr uint32_t IDR_MAPOLIN_TOOLBAR_LARGE = 15701;
constexpr uint32_t AFX_IDW_TOOLBAR = 59392;
constexpr uint32_t AFX_IDW_STATUS_BAR = 59393;
constexpr uint32_t AFX_IDW_HSCROLL_FIRST = 59904;
constexpr uint32_t AFX_IDW_VSCROLL_FIRST = 59905;
constexpr uint32_t ID_INDICATOR_CURSOR_LAT = 15838;
constexpr uint32_t ID_INDICATOR_CURSOR_LON = 15839;
constexpr uint32_t ID_INDICATOR_RENDERING = 15879;

// The chart manager dialog.
constexpr uint32_t IDD_CHART_MANAGER = 15500;
constexpr int IDC_CHART_LIST = 15300;
constexpr int IDC_DELETE_CHARTS = 15301;
constexpr int IDC_INSTALL_CHARTS = 15302;

// Strings.
constexpr uint32_t IDS_ENTER_POSITION = 15846;
constexpr uint32_t IDS_INSTALL_CHARTS = 15855;
constexpr uint32_t IDS_NO_CHART_SELECTED = 15874;
constexpr uint32_t IDS_COLUMN_NUMBER = 15876;
constexpr uint32_t IDS_COLUMN_SCALE = 15880;
constexpr uint32_t IDS_POSITION_NOT_ON_CHART = 15884;
constexpr uint32_t IDS_NUMBER = 25860;
constexpr uint32_t IDS_CONTROLS_NO_VALUE = 31115;
constexpr uint32_t IDS_CONTROLS_TITLE = 31204;

// The text of a string id of the chart library (or of a library or program
// before it in the chain); the controls library's strings fall back to texts
// of our own when that library is not loaded.
std::string LoadMapolinString(uint32_t id);
