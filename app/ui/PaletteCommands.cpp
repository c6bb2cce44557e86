/*
 * Puts the palette, chart layer, chart manager, information and print set-up commands behind the
 * main frame's menu and toolbar ids, and merges their items into a window's menus. The constructor
 * hands the program its printer record, a hook that runs before chart views draw and a listener
 * that recolours the windows; Register then binds each id to a method. User commands first cancel
 * a pending chart tool, then act through the host, the program model and the global options. The
 * palette in force is read from GetColourPalette rather than kept here, and the undimmed window
 * colours are held in one static that the listener and the destructor share.
 */
#include "app/ui/PaletteCommands.h"

#include <QApplication>
#include <QKeySequence>
#include <QPalette>
#include <QShortcut>
#include <optional>
#include <utility>

#include "app/StartupGlobals.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandHost.h"
#include "app/ui/ImagePreviewDlg.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/PaletteBrightnessDlg.h"
#include "chartframework/ui/MapolinDoc.h"
#include "controls/MyMessageBox.h"
#include "controls/PrinterSettings.h"
#include "controls/PrinterSetup.h"
#include "foundation/AppInfo.h"
#include "foundation/ClientBase.h"
#include "foundation/ColourPalette.h"
#include "foundation/ProgramOptions.h"
#include "georef/ui/ChartListDlg.h"
#include "navigation/objects/ChartItemBuild.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/WinApp.h"
#include "widgets/MessageBox.h"

namespace {

const char* const kNavigationalWarning =
    "As any prudent mariner knows, you should never rely on a single source of positional "
    "information for safe navigation\nand you should always carry a small-scale paper chart of "
    "the area you wish to navigate, in case of computer or power\nsupply failure, so you can "
    "safely continue your journey. You should also continue to use traditional methods "
    "of\nnavigation to crosscheck any positional information you receive from your digital "
    "charts. Your chart plotter has built in\nfacilities to aid you in carrying out these "
    "checks.\n\nAt present, unless you have access to a differential GPS which gives position "
    "accurate to + 2 metres, positions\nreceived from your GPS set are limited to an accuracy "
    "of between 10 and 15 metres.  Whilst this is suitable for\noffshore navigation, it should "
    "not be relied on for navigation in close-quarter situations, where normal "
    "pilotage\ntechniques should still be used. Positions of the vessel shown on the charts "
    "should therefore always be regarded\nas the centre of a circle of probable position.";

// The active chart window's document with a chart; null without one.
CZARNDoc* ActiveChartDocument(const CCommandHost* host) {
  CChildFrame* child = host ? host->GetActiveChartFrame() : nullptr;
  CZARNDoc* doc = child ? child->GetChartDocument() : nullptr;
  // The condition covers the whole && expression, so a window whose document has no valid chart
  // gives null just as a missing window does.
  return doc && doc->IsValidChartLoaded() ? doc : nullptr;
}

// Brings the frame's correction and note lists up to date with the active
// chart window before a chart view draws them (the chart views' hook).
void UpdateFrameChartItemLayers() {
  // The object is looked up at each call instead of being captured, so a draw that comes while the
  // frame has no commands object just returns.
  CPaletteCommands* commands = CPaletteCommands::Of(CMDIFrameWnd::Instance());
  if (!commands) return;
  // The unforced call rebuilds the corrections only after the document reports a change, while the
  // notes are rebuilt at each call.
  commands->BuildChartCorrectionList(false);
  commands->BuildChartNoteList();
}

// Inserts items into the popup of that name (a separator between the
// popup's own items and these), or a new popup before "&Window"/"&Help".
void MergePopup(std::vector<CMenuItem>& popups, const std::string& name,
                std::vector<CMenuItem> items) {
  for (CMenuItem& popup : popups) {
    // A popup is told from a command by its id of 0, so a command that happens to have the same
    // text is passed over.
    if (popup.text != name || popup.id != 0) continue;
    if (!popup.items.empty()) popup.items.emplace_back();
    popup.items.insert(popup.items.end(), items.begin(), items.end());
    return;
  }
  // With neither "&Window" nor "&Help" present the search ends at end() and the new popup goes
  // last.
  auto at = popups.begin();
  while (at != popups.end() && at->text != "&Window" && at->text != "&Help") ++at;
  popups.insert(at, CMenuItem(0, name, std::move(items)));
}

// The program's window colours as they were before the first palette
// change; twilight and night show them through the palette's factor.
std::optional<QPalette>& SavedWindowPalette() {
  // Empty means that no palette change has reached the windows yet; the first one fills it.
  static std::optional<QPalette> saved;
  return saved;
}

void ApplyPaletteToProgramWindows() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  // Saved only once: a later call finds the application palette already dimmed, and saving that
  // would lose the day colours for good.
  if (!SavedWindowPalette()) SavedWindowPalette() = QApplication::palette();
  const QPalette& base = *SavedWindowPalette();
  if (GetColourPalette() == 0) {
    QApplication::setPalette(base);
    return;
  }
  // Each change starts from the saved colours, not from the ones showing, so going from twilight
  // to night does not dim twice.
  QPalette dimmed = base;
  for (int group = 0; group < QPalette::NColorGroups; ++group)
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = QPalette::ColorGroup(group);
      const auto r = QPalette::ColorRole(role);
      const QColor c = base.color(g, r);
      const COLORREF mapped = MapPaletteColour(RGB(c.red(), c.green(), c.blue()));
      dimmed.setColor(g, r, QColor(GetRValue(mapped), GetGValue(mapped), GetBValue(mapped)));
    }
  // Greyed text: in the darkest palettes the dimmed grey is as dark as the
  // dimmed window under it, so a greyed field could not be read. It is
  // written lighter than its background instead, still unlike the enabled
  // text.
  if (MapPaletteLabelColour(nullptr, RGB(0, 0, 0)) != MapPaletteColour(RGB(0, 0, 0))) {
    // Each pair is a text role and the background role it is drawn on. The block runs only when
    // the label mapping of black differs from the plain mapping of black.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> greyed[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [text, under] : greyed) {
      const QColor bg = dimmed.color(QPalette::Disabled, under);
      // Moves a channel two fifths of the way to 255, in whole numbers: 20 becomes 20 + 235 * 2 /
      // 5 = 114, and 0 becomes 102. The result cannot exceed 255.
      auto lift = [](int c) { return c + (255 - c) * 2 / 5; };
      dimmed.setColor(QPalette::Disabled, text,
                      QColor(lift(bg.red()), lift(bg.green()), lift(bg.blue())));
    }
  }
  QApplication::setPalette(dimmed);
}

}  // namespace

// The host's window becomes the QObject parent, which ties this object's lifetime to the frame and
// lets Of find it among the frame's direct children. The host must not be null, as it is used at
// once.
CPaletteCommands::CPaletteCommands(CCommandHost* host)
    : QObject(host->Window()),
      m_host(host),
      m_frame(host->Window()),
      m_printer(std::make_unique<CPrinterSettings>()) {
  setObjectName("PaletteCommands");
  m_printer->SetFolder(folders::ProgramFolder());
  m_printer->SetFileName(GetAppTitle() + ".PSF");
  // One printer record for every print of the program.
  CZARNView::SetPrinterSettings(m_printer.get());
  // The chart views' correction and note layers follow the active chart
  // window before they draw (the frame's commands build them).
  SetChartItemLayersUpdate(UpdateFrameChartItemLayers);
  Register();
  // The program's own windows follow the palette; the desktop is never touched.
  SetProgramSysColoursListener(ApplyPaletteToProgramWindows);
}

CPaletteCommands::~CPaletteCommands() {
  // The views hold a plain pointer to the record that m_printer owns, so it is withdrawn here,
  // before the members are destroyed.
  CZARNView::SetPrinterSettings(nullptr);
  SetProgramSysColoursListener({});
  if (SavedWindowPalette()) QApplication::setPalette(*SavedWindowPalette());
  // Emptied after the restore, so that a commands object made later saves the palette it finds
  // then.
  SavedWindowPalette().reset();
}

CPaletteCommands* CPaletteCommands::Of(const QObject* window) {
  // The null name matches an object of this class whatever it is called, and only direct children
  // are searched, so one belonging to a nested window is not returned.
  return window ? window->findChild<CPaletteCommands*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void CPaletteCommands::Register() {
  CCommandRegistrar& frame = *m_host;
  // The two arrays run in step and their index is the palette mode: index 1 gives twilight for
  // both the menu id and the button id.
  const unsigned menuIds[] = {ID_PALETTE_DAY, ID_PALETTE_TWILIGHT, ID_PALETTE_NIGHT};
  const unsigned buttonIds[] = {ID_PALETTE_DAY_BUTTON, ID_PALETTE_TWILIGHT_BUTTON,
                                ID_PALETTE_NIGHT_BUTTON};
  for (int mode = 0; mode < 3; ++mode)
    for (unsigned id : {menuIds[mode], buttonIds[mode]}) {
      frame.RegisterCommand(id, [this, mode] { SetPalette(mode); });
      // The check mark is worked out from the palette in force at each update, so menu and button
      // agree whichever of them made the change.
      frame.RegisterCommandUpdate(
          id, [mode](CCmdUI& ui) { ui.SetCheck(GetColourPalette() == mode ? 1 : 0); });
    }
  frame.RegisterCommand(ID_PALETTE_BRIGHTNESS, [this] { AdjustBrightness(); });
  frame.RegisterCommand(ID_CHART_CORRECTIONS_LAYER, [this] { ToggleChartCorrections(); });
  frame.RegisterCommand(ID_CHART_NOTES_LAYER, [this] { ToggleChartNotes(); });
  // Always enabled: a button disabled while its layer is off could never
  // turn it on again.
  frame.RegisterCommandUpdate(ID_CHART_CORRECTIONS_LAYER, [](CCmdUI& ui) {
    ui.SetCheck(g_ProgramOptions.bShowChartCorrections);
  });
  frame.RegisterCommandUpdate(ID_CHART_NOTES_LAYER,
                              [](CCmdUI& ui) { ui.SetCheck(g_ProgramOptions.bShowChartNotes); });
  frame.RegisterCommand(ID_CHART_MANAGER, [this] { ChartManager(); });
  frame.RegisterCommand(ID_NAVIGATIONAL_WARNING, [this] { ShowNavigationalWarning(); });
  // The nine pages take the ids straight after the warning's: page 1 is 32920 + 1 = 32921 and page
  // 9 is 32929. GeneralInformationItems uses the same sum, and the two must stay in step.
  for (int n = 1; n <= 9; ++n)
    frame.RegisterCommand(ID_NAVIGATIONAL_WARNING + unsigned(n),
                          [this, n] { ShowGeneralInformation(n); });
  frame.RegisterCommand(ID_PRINT_SETUP, [this] { PrintSetup(); });

  // The keys of the two commands that have one.
  auto key = [this](const QKeySequence& sequence, unsigned id) {
    auto* shortcut = new QShortcut(sequence, m_frame);
    // The shortcut belongs to the frame, but the connection has this object as its context, so Qt
    // drops it when the commands object goes and the key no longer calls into it.
    connect(shortcut, &QShortcut::activated, this, [this, id] {
      if (id == ID_PALETTE_BRIGHTNESS)
        AdjustBrightness();
      else
        ChartManager();
    });
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_A), ID_PALETTE_BRIGHTNESS);
  key(QKeySequence(Qt::CTRL | Qt::Key_M), ID_CHART_MANAGER);
}

void CPaletteCommands::SetPalette(int mode) {
  m_host->CancelPendingChartTool();
  // The pending tool is cancelled even when the mode is out of range or already in force; only the
  // recolouring is skipped.
  if (mode < 0 || mode > 2 || mode == GetColourPalette()) return;
  m_host->SetChartsPaletteMode(mode);
  if (mode == 0)
    ResetColourPalette();
  else
    SetColourPalette(mode);
  // Toolbars and pens come last, when the new palette is already in force.
  m_host->ApplyPaletteToToolBars();
  m_host->RecreateChartObjectPens();
}

void CPaletteCommands::AdjustBrightness() {
  m_host->CancelPendingChartTool();
  double* factors = GetPaletteBrightnessFactors();
  // The dialog works on copies, so leaving it without accepting keeps the shared factors as they
  // were. Index 1 is twilight and index 2 night, the same numbers as the modes.
  double twilight = factors[1], night = factors[2];
  uint8_t changed = 0;
  if (ShowPaletteBrightnessDlg(&twilight, &night, &changed, m_frame) != 1 || !changed) return;
  CMapolinDoc::SetPaletteBrightnessPercentage(twilight, PALETTE_TWILIGHT);
  CMapolinDoc::SetPaletteBrightnessPercentage(night, PALETTE_NIGHT);
  factors[1] = twilight;
  factors[2] = night;
  const int mode = GetColourPalette();
  // By day the new factors are only stored; they come into use when twilight or night is next
  // chosen.
  if (mode == 0) return;
  // A chart keeps its colours while its mode stays: through day it takes
  // the new factor.
  m_host->SetChartsPaletteMode(0);
  m_host->SetChartsPaletteMode(mode);
  // Called directly because SetPalette returns early when asked for the mode already in force.
  SetColourPalette(mode);
}

void CPaletteCommands::ToggleChartCorrections() {
  m_host->CancelPendingChartTool();
  // A reference into the global options, so the flip below is at once what the button's check mark
  // shows.
  uint8_t& shown = g_ProgramOptions.bShowChartCorrections;
  shown = shown ? 0 : 1;
  // The list is built before it is shown and redrawn, so that it matches the active chart.
  // Switching the layer off needs no build.
  if (shown) BuildChartCorrectionList(false);
  m_host->Model().GetChartCorrectionList()->SetChartListDisplay(shown);
  m_host->RedrawAllChartViews();
}

void CPaletteCommands::ToggleChartNotes() {
  m_host->CancelPendingChartTool();
  uint8_t& shown = g_ProgramOptions.bShowChartNotes;
  shown = shown ? 0 : 1;
  // Same order as for the corrections, but this build has no change test, so switching the notes
  // on reads the active document's notices afresh.
  if (shown) BuildChartNoteList();
  m_host->Model().GetChartNoteList()->SetChartListDisplay(shown);
  m_host->RedrawAllChartViews();
}

int CPaletteCommands::BuildChartCorrectionList(bool force) {
  CZARNDoc* doc = ActiveChartDocument(m_host);
  // Without a chart the list is left as it was, not emptied.
  if (!doc) return 0;
  // The report is taken (and cleared) even when the build is forced.
  const bool changed = doc->TakeCorrectionsChanged();
  if (!force && !changed) return 0;
  return BuildChartCorrectionItems(m_host->Model().GetChartCorrectionList(), doc->GetCorrections(),
                                   doc->GetNumber());
}

int CPaletteCommands::BuildChartNoteList() {
  CZARNDoc* doc = ActiveChartDocument(m_host);
  if (!doc) return 0;
  // The chart's number goes with its notices, as it does with the corrections above.
  return BuildChartNoteItems(m_host->Model().GetChartNoteList(), doc->GetNotices(),
                             doc->GetNumber());
}

void CPaletteCommands::ChartManager() {
  m_host->CancelPendingChartTool();
  if (!g_pChartCatalogue) return;
  // A copy of the current chart's number, so the model's own is not altered by a choice that is
  // then abandoned. The sort mode is passed as a pointer into the model instead.
  std::string number = m_host->Model().m_strCurrentChartNumber;
  unsigned scale = 0;
  if (!ShowChartListDlg(number, &scale, &m_host->Model().m_nChartSortMode,
                        g_pChartCatalogue->GetEntries(), 1, m_printer.get(), g_pChartCatalogue,
                        g_pClient, m_frame))
    return;
  CChildFrame* child = m_host->GetActiveChartFrame();
  // The document is taken without asking for a valid chart, unlike in ActiveChartDocument, so an
  // open window that has none is reused for the chosen chart.
  CZARNDoc* doc = child ? child->GetChartDocument() : nullptr;
  if (!doc) {
    CMultiDocTemplate* tmpl = m_chartTemplate;
    // The template set on this object wins; otherwise the application's first one serves. With
    // neither, tmpl stays null and the error below is reported.
    if (!tmpl && AfxGetApp() && !AfxGetApp()->GetDocTemplates().empty())
      tmpl = AfxGetApp()->GetDocTemplates().front().get();
    // The null path asks for a new, empty document. The cast also gives null when the template
    // makes another kind of document.
    doc = tmpl ? dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr, true)) : nullptr;
    if (!doc) {
      ReportErrorCode(0, m_frame);
      return;
    }
  }
  doc->LoadChartByNumber(g_pChartCatalogue, number, scale, true, false);
}

void CPaletteCommands::ShowGeneralInformation(int n) {
  m_host->CancelPendingChartTool();
  // The range is checked here as well, since the method is public and can be called with numbers
  // that Register never passes.
  if (!g_pClient || n < 1 || n > 9) return;
  const std::string name = g_pClient->GenInfoFileName(n);
  if (name.empty()) return;
  // The format puts nothing between the two parts, so the folder has to end with its own
  // separator.
  const std::string path = Format("%s%s", GetGlobalDataFolder().c_str(), name.c_str());
  ShowImagePreviewDlg("General Information", path, true, m_frame);
}

void CPaletteCommands::ShowNavigationalWarning() {
  m_host->CancelPendingChartTool();
  DoMessageBox("Navigational Warning", kNavigationalWarning, m_frame, kWarningStyle);
}

void CPaletteCommands::PrintSetup() {
  m_host->CancelPendingChartTool();
  // Any answer but kPrinterNotSet leads to the settings being written to the file named in the
  // constructor.
  if (SetupPrinter(m_printer.get(), m_frame, 1) == kPrinterNotSet) return;
  const int result = m_printer->Write();
  if (result == 1) return;
  // Write gives 1 for success and -1 for the memory message; other results get the general file
  // error.
  if (result == -1)
    MemoryErrorMessage(-1, m_frame);
  else
    ErrorMessageBox("Failed to write printer settings file.", m_frame, kErrorStyle);
}

std::vector<CMenuItem> CPaletteCommands::GeneralInformationItems() {
  std::vector<CMenuItem> items{CMenuItem(ID_NAVIGATIONAL_WARNING, "&Navigational Warning")};
  if (!g_pClient) return items;
  for (int n = 1; n <= 9; ++n) {
    const std::string text = g_pClient->GenInfoMenuItemText(n);
    // Pages without a menu text are left out, yet the rest keep their own ids: with only pages 1
    // and 3 named, the items carry 32921 and 32923, not consecutive numbers.
    if (!text.empty()) items.emplace_back(ID_NAVIGATIONAL_WARNING + unsigned(n), text);
  }
  return items;
}

std::vector<CMenuItem> MergePaletteChartMenus(std::vector<CMenuItem> popups) {
  std::vector<CMenuItem> charts{
      CMenuItem(ID_CHART_MANAGER, "Chart &Manager...\tCtrl+M"),
      CMenuItem(0, "&General Information", CPaletteCommands::GeneralInformationItems())};
  // Print Setup joins the chart window's Print popup, or makes one.
  const CMenuItem printSetup(ID_PRINT_SETUP, "Print &Setup...");
  // Stays false when there is no "&Charts" popup or it has no "P&rint" submenu; Print Setup then
  // gets a submenu of its own among the items to merge.
  bool placed = false;
  for (CMenuItem& popup : popups) {
    if (popup.text != "&Charts" || popup.id != 0) continue;
    for (CMenuItem& item : popup.items) {
      if (item.id != 0 || item.text != "P&rint") continue;
      // The empty item is a separator between the submenu's own entries and Print Setup.
      item.items.emplace_back();
      item.items.push_back(printSetup);
      placed = true;
    }
  }
  if (!placed) charts.push_back(CMenuItem(0, "P&rint", {printSetup}));
  // Merged only after the search above, which must look at the window's own items and settle what
  // the list holds.
  MergePopup(popups, "&Charts", std::move(charts));
  // When both popups are missing, each goes in just before "&Window" or "&Help", so "&Charts" ends
  // up to the left of "&View".
  MergePopup(
      popups, "&View",
      {CMenuItem(0, "&Palette",
                 {CMenuItem(ID_PALETTE_DAY, "&Day"), CMenuItem(ID_PALETTE_TWILIGHT, "&Twilight"),
                  CMenuItem(ID_PALETTE_NIGHT, "&Night"), CMenuItem(),
                  CMenuItem(ID_PALETTE_BRIGHTNESS, "Adjust &Brightness...\tCtrl+A")})});
  return popups;
}
