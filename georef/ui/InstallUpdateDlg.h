#pragma once
// "Updates Installed": opens a chart update package ("CHT"), lists every chart
// it carries beside the installed edition and, on INSTALL, installs the charts
// whose update edition is newer.
#include <memory>
#include <string>

#include "controls/ListCtrl.h"
#include "georef/ChartUpdate.h"
#include "platform/qt/Dialog.h"

class CGTIFFChartCatalogue;
class QLabel;
class QProgressBar;

class CInstallUpdateDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CInstallUpdateDlg(QWidget* parent = nullptr);
  ~CInstallUpdateDlg() override;

  // Set before the dialog runs.
  void SetCatalogue(CGTIFFChartCatalogue* catalogue) { m_catalogue = catalogue; }
  // The installed charts folder (default: the application data folder's
  // "Charts/") and the package shown first (default: the last one chosen).
  void SetChartsFolder(const std::string& folder) { m_chartsFolder = folder; }
  void SetUpdateFile(const std::string& path) { m_updateFile = path; }

  bool OnInitDialog() override;
  // Loads the update file into the list (the one-shot timer runs it).
  void LoadUpdateFile();
  // "Find\nUpdate File": chooses a package and loads it.
  void OnFindUpdateFile();
  // INSTALL.
  void OnInstall();

  CListCtrl* GetList() const { return m_list; }
  const CChartUpdate* GetUpdate() const { return m_update.get(); }

 private:
  void ShowUpdateFile();
  void FillRow(int row);

  CGTIFFChartCatalogue* m_catalogue = nullptr;
  std::string m_chartsFolder;
  std::string m_updateFile;
  std::unique_ptr<CChartUpdate> m_update;
  CListCtrl* m_list = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_folder = nullptr;
  QLabel* m_name = nullptr;
  CImageList m_images;
};

// Runs the dialog over the installed catalogue; the result is IDOK or IDCANCEL.
int ShowInstallUpdateDlg(CGTIFFChartCatalogue* catalogue, QWidget* parent = nullptr);
