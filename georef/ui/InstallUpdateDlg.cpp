// The chart update installation dialog.
#include "georef/ui/InstallUpdateDlg.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/MyMessageBox.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/TextHelpers.h"
#include "georef/GeoRefSession.h"  // ListMatchingFiles
#include "platform/core/Folders.h"
#include "platform/core/ListViewCodes.h"

namespace {

// The two status images: not current (a grey ring), current (a green tick).
QPixmap StatusImage(bool current) {
  QPixmap p(16, 16);
  // A new QPixmap holds undefined pixels, so it is cleared before the mark is painted; only the
  // ring or tick then shows over the row.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  if (current) {
    g.setPen(QPen(QColor(0, 140, 0), 2.5));
    g.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
    g.drawLine(QPointF(6.5, 12), QPointF(13, 4));
  } else {
    g.setPen(QPen(QColor(150, 150, 150), 1.5));
    g.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  }
  return p;
}

// Handed to CChartUpdate::Load as a plain function pointer, so the bar to move arrives through the
// untyped context; LoadUpdateFile must pass a QProgressBar there.
void Progress(int position, int maximum, void* context) {
  auto* bar = static_cast<QProgressBar*>(context);
  // The range goes first because QProgressBar ignores a value outside its current range. A maximum
  // of 0 makes Qt show a busy bar instead of a percentage.
  bar->setRange(0, maximum);
  bar->setValue(position);
}

}  // namespace

// Builds the widgets and their connections only; the catalogue, folder and package are not read
// until OnInitDialog, so the setters can still be called after construction. The widgets belong to
// the dialog through Qt's parent ownership.
CInstallUpdateDlg::CInstallUpdateDlg(QWidget* parent) : CDialog(parent) {
  setObjectName("102");
  resize(720, 380);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* find = new QPushButton("Find\nUpdate File", this);
  find->setObjectName("1005");
  top->addWidget(find);
  auto* files = new QGridLayout;
  m_folder = new QLabel(this);
  m_folder->setObjectName("32184");
  files->addWidget(m_folder, 0, 0, 1, 2);
  files->addWidget(new QLabel("Update File", this), 1, 0);
  m_name = new QLabel(this);
  m_name->setObjectName("1007");
  files->addWidget(m_name, 1, 1);
  top->addLayout(files, 1);
  layout->addLayout(top);
  m_list = new CListCtrl(this, 32135);
  layout->addWidget(m_list, 1);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName("1001");
  m_progress->hide();
  layout->addWidget(m_progress);
  auto* buttons = new QHBoxLayout;
  auto* install = new QPushButton("INSTALL", this);
  install->setObjectName("11");
  auto* finish = new QPushButton("Finish", this);
  finish->setObjectName("1");
  finish->setDefault(true);
  buttons->addWidget(install);
  buttons->addStretch(1);
  buttons->addWidget(finish);
  layout->addLayout(buttons);
  connect(find, &QPushButton::clicked, this, [this] { OnFindUpdateFile(); });
  connect(install, &QPushButton::clicked, this, [this] { OnInstall(); });
  connect(finish, &QPushButton::clicked, this, [this] { PressOK(); });
}

CInstallUpdateDlg::~CInstallUpdateDlg() = default;  // the update removes its extraction folder

// Returns false after telling the user when the folder has no catalogue file or the catalogue has
// no entries. Both checks come before m_update is created, so it stays null on those paths.
bool CInstallUpdateDlg::OnInitDialog() {
  setWindowTitle("Updates Installed");
  m_progress->hide();
  if (m_chartsFolder.empty()) m_chartsFolder = GetAppDataFolder() + "Charts/";
  m_chartsFolder = AddTrailingBackslash(m_chartsFolder);
  if (ListMatchingFiles(m_chartsFolder, "*.CAT").empty()) {
    ErrorMessage("No Chart Catalogue Found", this);
    return false;
  }
  if (m_catalogue == nullptr || m_catalogue->GetEntryCount() == 0) {
    ErrorMessage("No Charts Installed", this);
    return false;
  }
  m_update = std::make_unique<CChartUpdate>(m_chartsFolder, m_catalogue);
  if (m_updateFile.empty()) m_updateFile = GetLastOpenSaveFile("CHT");
  ShowUpdateFile();

  // The width is taken as at least 640, and the columns share 12 sixteenths of it: at 640 they get
  // 80, 240, 80 and 80.
  const int w = std::max(m_list->viewport()->width(), 640);
  m_list->InsertColumn(0, "No", LVCFMT_CENTER, 2 * w / 16);
  m_list->InsertColumn(1, "Name", LVCFMT_LEFT, 6 * w / 16);
  m_list->InsertColumn(2, "Catalogue", LVCFMT_CENTER, 2 * w / 16);
  m_list->InsertColumn(3, "Update", LVCFMT_CENTER, 2 * w / 16);
  m_list->SetExtendedStyle(0x21);
  m_images.Create(16, 16);
  // The order fixes the image indexes: 0 is not current, 1 is current. FillRow and LoadUpdateFile
  // choose by these numbers.
  m_images.Add(StatusImage(false));
  m_images.Add(StatusImage(true));
  m_list->SetImageList(&m_images);
  // Loading is put off so that this method can return first and the window has time to appear.
  // With the dialog as context, the timer's call is dropped if the dialog is destroyed earlier.
  QTimer::singleShot(200, this, [this] { LoadUpdateFile(); });
  return true;
}

void CInstallUpdateDlg::ShowUpdateFile() {
  m_folder->setText(QString::fromStdString(
      m_updateFile.empty() ? std::string() : AddTrailingBackslash(GetPathFolder(m_updateFile))));
  m_name->setText(QString::fromStdString(GetPathTitle(m_updateFile)));
}

// The list row is also the index into GetRows, so the list must keep the order of the rows. Column
// 0, the number, is set by InsertItem and not touched here.
void CInstallUpdateDlg::FillRow(int row) {
  const ChartUpdateRow& r = m_update->GetRows()[size_t(row)];
  m_list->SetItemText(row, 1, r.name);
  m_list->SetItemText(row, 2, r.installed);
  m_list->SetItemText(row, 3, r.update);
  m_list->SetItemImage(row, r.current ? 1 : 0);
}

void CInstallUpdateDlg::LoadUpdateFile() {
  if (!m_update) return;
  m_progress->show();
  // Emptied before loading, so a package that fails to load leaves an empty list rather than the
  // rows of the previous one.
  m_list->DeleteAllItems();
  std::string message;
  bool ok = m_update->Load(m_updateFile, &message, Progress, m_progress);
  m_progress->hide();
  if (!ok) {
    ErrorMessage(message, this);
    return;
  }
  const auto& rows = m_update->GetRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    m_list->InsertItem(int(i), rows[i].number, rows[i].current ? 1 : 0);
    FillRow(int(i));
  }
  // Entries that could not be unpacked are not in the list: say which.
  const auto& skipped = m_update->GetSkippedEntries();
  if (!skipped.empty()) {
    std::string text = "These entries of the update file could not be unpacked and are left out:";
    for (const std::string& s : skipped) text += "\n" + s;
    ErrorMessage(text, this);
  }
}

void CInstallUpdateDlg::OnFindUpdateFile() {
  QString start = QString::fromStdString(m_updateFile.empty() ? folders::HomeFolder()
                                                              : GetPathFolder(m_updateFile));
  QString path = QFileDialog::getOpenFileName(this, "Load Chart Updates", start,
                                              "Chart updates (*.cht *.CHT);;All files (*)");
  // An empty path means the user cancelled; the earlier package and its rows stay.
  if (path.isEmpty()) return;
  m_updateFile = path.toStdString();
  SetLastOpenSaveFile(m_updateFile);
  ShowUpdateFile();
  QTimer::singleShot(200, this, [this] { LoadUpdateFile(); });
}

void CInstallUpdateDlg::OnInstall() {
  if (!m_update) return;
  m_update->Install();
  // Reads the rows again after installing so that editions and images show the new state. Both
  // counts bound the loop: with an empty list nothing is refilled, whatever GetRows holds.
  for (int i = 0; i < m_list->GetItemCount() && size_t(i) < m_update->GetRows().size(); ++i)
    FillRow(i);
  const auto& errors = m_update->GetInstallErrors();
  if (!errors.empty()) {
    std::string text;
    // The line break goes only between messages: "a" and "b" become two lines with none before or
    // after.
    for (const std::string& e : errors) text += (text.empty() ? "" : "\n") + e;
    ErrorMessage(text, this);
  }
}

int ShowInstallUpdateDlg(CGTIFFChartCatalogue* catalogue, QWidget* parent) {
  CInstallUpdateDlg dlg(parent);
  // Must come before DoModal, since OnInitDialog refuses a null catalogue.
  dlg.SetCatalogue(catalogue);
  return dlg.DoModal();
}
