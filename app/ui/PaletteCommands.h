#pragma once
// The main frame's palette, chart layer and chart commands: the day,
// twilight and night palettes and their brightness, the chart correction
// and chart notice layers built from the active chart's correction files,
// the chart manager, the general-information pages with the navigational
// warning, and the printer set-up.
//
// The palettes recolour the program's own windows, pictures and drawing;
// the desktop's colours are never touched, so the frame has nothing to do
// when another program changes them.
//
// The object registers its handlers with the frame's command chain when it
// is made and lives as the frame's child.
//
// Threads: window thread only.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MDIFrameWnd.h"

class CCommandHost;
class CPrinterSettings;

// Command ids.
constexpr unsigned ID_PALETTE_DAY = 32797;
constexpr unsigned ID_PALETTE_TWILIGHT = 32798;
constexpr unsigned ID_PALETTE_NIGHT = 32799;
constexpr unsigned ID_PALETTE_DAY_BUTTON = 32790;
constexpr unsigned ID_PALETTE_TWILIGHT_BUTTON = 32791;
constexpr unsigned ID_PALETTE_NIGHT_BUTTON = 32792;
constexpr unsigned ID_PALETTE_BRIGHTNESS = 32861;
constexpr unsigned ID_CHART_CORRECTIONS_LAYER = 32935;
constexpr unsigned ID_CHART_NOTES_LAYER = 32936;
constexpr unsigned ID_CHART_MANAGER = 32839;
constexpr unsigned ID_NAVIGATIONAL_WARNING = 32920;
constexpr unsigned ID_GENERAL_INFORMATION_FIRST = 32921;  // page 1; up to 32929, page 9
constexpr unsigned ID_PRINT_SETUP = 32854;

class CPaletteCommands : public QObject {
  Q_OBJECT
 public:
  explicit CPaletteCommands(CCommandHost* host);
  ~CPaletteCommands() override;

  // The commands object made on that window (null when none was made).
  static CPaletteCommands* Of(const QObject* window);

  // Day (0), twilight (1) or night (2); the current palette again does nothing.
  void SetPalette(int mode);
  void AdjustBrightness();
  void ToggleChartCorrections();
  void ToggleChartNotes();
  // The layers from the active chart window's document: the record count of
  // its file, or 0 when nothing was done (no active chart window, no chart,
  // or, for the corrections unless force is set, no change since the last
  // build).
  int BuildChartCorrectionList(bool force);
  int BuildChartNoteList();
  void ChartManager();
  // Page n (1..9) of the branding library's general information.
  void ShowGeneralInformation(int n);
  void ShowNavigationalWarning();
  void PrintSetup();

  // The template of new chart windows (the application's first when unset).
  void SetChartTemplate(class CMultiDocTemplate* tmpl) { m_chartTemplate = tmpl; }
  // The frame's printer: the program title with "PSF" in the program folder.
  CPrinterSettings* GetPrinterSettings() { return m_printer.get(); }

  // The general-information items of the Charts menu's popup: the warning,
  // then one item per page the branding library names.
  static std::vector<CMenuItem> GeneralInformationItems();

 private:
  void Register();
  CCommandHost* m_host;
  CMDIFrameWnd* m_frame;
  std::unique_ptr<CPrinterSettings> m_printer;
  class CMultiDocTemplate* m_chartTemplate = nullptr;
};

// The palette and chart items merged into a window's popups: Chart Manager,
// General Information and Print Setup into "&Charts", the Palette popup into
// "&View" (each popup made when the window has none, before "&Window" and
// "&Help").
std::vector<CMenuItem> MergePaletteChartMenus(std::vector<CMenuItem> popups);
