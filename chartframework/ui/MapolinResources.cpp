/*
 * Holds the chart library's texts and finds a text by its id. The table joins the resource chain
 * once, at load or at the first lookup, whichever comes first; a lookup asks the chain and then
 * falls back on two built-in texts.
 */
#include "chartframework/ui/MapolinResources.h"

#include "platform/core/Resources.h"

namespace {

// Command texts have two parts split by a newline: a longer prompt, then the short text that the
// tool bar puts on its button.
const StringTableEntry kStrings[] = {
    {ID_ZOOM_HOST, "Zoom\nZoom"},
    {ID_GTIFF_CHART_PROPERTIES, "Chart properties\nChart Properties"},
    {ID_GTIFF_CHART_ZOOM_1TO1, "Show the chart at 1:1\nOne To One"},
    {ID_GTIFF_CHART_ZOOM_IN, "Zoom in\nZoom In"},
    {ID_GTIFF_CHART_ZOOM_OUT, "Zoom out\nZoom Out"},
    {ID_OPEN_MAPOLIN_CHART, "Open a chart\nOpen Chart"},
    {ID_TOOLS_FIND_POSITION, "Find a position on the chart\nFind Position"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_INDICATOR_CURSOR_LAT, "Cursor Lat"},
    {ID_INDICATOR_CURSOR_LON, "Cursor Lon"},
    {ID_INDICATOR_RENDERING, "Rendering Status"},
    {IDS_ENTER_POSITION, "Enter Position"},
    {IDS_INSTALL_CHARTS, "Install Charts"},
    {IDS_NO_CHART_SELECTED, "--- No chart selected ---"},
    {IDS_COLUMN_NUMBER, "No."},
    {IDS_COLUMN_SCALE, "Scale"},
    {IDS_POSITION_NOT_ON_CHART, "The position is not on the chart."},
    {IDS_NUMBER, "Number"},
    {IDD_CHART_MANAGER, "Chart Manager"},
};

bool RegisterMapolinStrings() {
  static const bool registered =
      resources::RegisterStringTable("Mapolin", kStrings, sizeof kStrings / sizeof kStrings[0]);
  return registered;
}

// The table joins the chain when the library is loaded.
const bool g_registeredAtLoad = RegisterMapolinStrings();

}  // namespace

std::string LoadMapolinString(uint32_t id) {
  // A static initialiser elsewhere may get here before the load-time registration has run, so the
  // table is registered here too; the static local makes later calls do nothing.
  RegisterMapolinStrings();
  std::string text;
  if (LoadResString(id, &text)) return text;
  // Texts of the controls library when it has not registered its own.
  if (id == IDS_CONTROLS_NO_VALUE) return "---";
  if (id == IDS_CONTROLS_TITLE) return "Title";
  return text;
}
