/*
 * Lets the user choose files and folders, and unpacks data archives found on media. The import,
 * export and attachment choosers share RunFileDialog, which proposes a start path, takes the
 * answer from the hook or a Qt dialog, completes the extension and stores the folder in the
 * registry for the next call of the same kind. CPathsTree chooses folders and obeys the same hook.
 * CSetPath joins an edit field to either chooser and notifies its CWnd after a choice. The archive
 * functions look for a file, unpack it and report a refusal.
 */
#include "controls/PathDialogs.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "controls/ControlsStrings.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartInstall.h"
#include "foundation/ZipExtractor.h"
#include "platform/core/Folders.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WinApp.h"

namespace {

// Shared by the file dialogs and CPathsTree; while it holds a function, neither shows a dialog.
PathDialogHook g_hook;

// Without an application object a fixed key is used, so folders can be remembered outside a
// running CWinApp too.
std::string FoldersKey() {
  if (CWinApp* app = AfxGetApp()) return app->ProfileKey("Path Dialogs");
  return "Software/ZARN/Path Dialogs";
}

// The extension of a proposed name or filter ("csv", "*.csv", ".csv",
// "route.csv"); "" for none or "*".
std::string ExtensionOf(const std::string& proposed, std::string* name) {
  std::string p = text::NormalizeSeparators(proposed);
  // The two strips bring "*.csv" and ".csv" down to "csv", which then counts as a bare extension.
  if (p.rfind("*.", 0) == 0) p = p.substr(2);
  if (!p.empty() && p[0] == '.') p = p.substr(1);
  // A dot before the last slash belongs to a folder name: "data.v2/track" has no extension.
  const size_t dot = p.rfind('.');
  const size_t slash = p.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    // A bare extension, or a name without one.
    if (p.find_first_of("/ ") == std::string::npos && p.size() <= 4 && !p.empty()) {
      // One to four characters without slash or space pass for an extension, so "gpx" is one,
      // while "Track 1" is a name. "*" gives no extension and therefore no filter.
      if (name) name->clear();
      return p == "*" ? std::string() : p;
    }
    if (name) *name = p;
    return std::string();
  }
  if (name) *name = p;
  return p.substr(dot + 1);
}

// Returns 0 on cancel, with path and the remembered folder untouched, and 1 on a choice. The kind
// selects which remembered folder is read and updated; save selects the export behaviour.
int RunFileDialog(const std::string& title, std::string& path, const char* proposed,
                  QWidget* parent, int kind, bool save) {
  std::string name;
  const std::string ext = ExtensionOf(proposed ? proposed : "", &name);
  std::string folder = GetRememberedFolder(kind);
  if (folder.empty()) folder = folders::HomeFolder();
  // A proposed name with a slash is taken as a path of its own; a bare one is joined to the
  // folder, so "route.csv" with "/data/" becomes "/data/route.csv". Stored folders end in a slash,
  // which this join relies on.
  std::string start =
      name.empty() ? folder : (name.find('/') != std::string::npos ? name : folder + name);
  std::string chosen;
  if (g_hook) {
    chosen = g_hook(title, save, start);
  } else {
    QFileDialog dialog(parent, ToQString(title), ToQString(folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(save ? "exportPathDialog" : "importPathDialog");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!ext.empty()) {
      // Extensions match without regard to case, as charts and databases
      // copied from other systems keep their upper-case names.
      QString lower = ToQString(text::ToLower(ext)), upper = ToQString(text::ToUpper(ext));
      // For "csv" the first filter reads "CSV files (*.csv *.CSV)".
      dialog.setNameFilters(
          {QString("%1 files (*.%2 *.%3)").arg(upper, lower, upper), "All files (*)"});
      dialog.setDefaultSuffix(lower);
    }
    if (!name.empty()) dialog.selectFile(ToQString(start));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    chosen = FromQString(dialog.selectedFiles().front());
  }
  // From here on the hook's answer and the dialog's are treated alike, so scripted runs also get
  // the separators, the extension and the remembered folder.
  if (chosen.empty()) return 0;
  chosen = text::NormalizeSeparators(chosen);
  // With "csv" wanted, "track" becomes "track.csv", while "out.txt" keeps its own extension. The
  // slash test keeps a dot in a folder name from counting as one.
  if (save && !ext.empty()) {
    const size_t slash = chosen.rfind('/');
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      chosen += "." + ext;
  }
  path = chosen;
  const size_t slash = chosen.rfind('/');
  if (slash != std::string::npos) SetRememberedFolder(kind, chosen.substr(0, slash + 1));
  return 1;
}

}  // namespace

void SetPathDialogHook(PathDialogHook hook) { g_hook = std::move(hook); }

// Each kind has its own value, such as "Kind 3". When none is stored the result is empty, and
// RunFileDialog starts in the home folder.
std::string GetRememberedFolder(int directoryKind) {
  std::string value;
  registry::ReadString(HKEY_CURRENT_USER, FoldersKey(), Format("Kind %d", directoryKind), &value);
  return value;
}

void SetRememberedFolder(int directoryKind, const std::string& folder) {
  registry::WriteString(HKEY_CURRENT_USER, FoldersKey(), Format("Kind %d", directoryKind),
                        folders::WithSlash(folder));
}

int GetImportPath(const std::string& title, std::string& path, const char* proposed,
                  QWidget* parent, int directoryKind) {
  return RunFileDialog(title, path, proposed, parent, directoryKind, false);
}

int GetExportPath(const std::string& title, std::string& path, const char* proposed,
                  QWidget* parent, int directoryKind) {
  return RunFileDialog(title, path, proposed, parent, directoryKind, true);
}

int GetAttachmentPath(const std::string& title, std::string& path, QWidget* parent) {
  // Kind -2 keeps the attachment folder apart from the default kind -1; the null proposal leaves
  // the dialog without a filter.
  return RunFileDialog(title, path, nullptr, parent, -2, false);
}

bool IsImageFile(const std::string& path) {
  static const char* const kTypes[] = {"bmp", "png", "jpg", "jpeg", "gif", "tif", "tiff"};
  const std::string p = text::NormalizeSeparators(path);
  const size_t dot = p.rfind('.');
  const size_t slash = p.rfind('/');
  // "shot.PNG" goes on to the comparison; "photos.png/readme" fails here, as its dot lies in a
  // folder name.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = p.substr(dot + 1);
  for (const char* t : kTypes)
    if (text::EqualsNoCase(ext, t)) return true;
  return false;
}

bool LaunchMSMediaPlayer(const std::string& file, QWidget* /*parent*/, int /*flag*/) {
  const QString path = ToQString(text::NormalizeSeparators(file));
  if (!QFileInfo::exists(path)) return false;
  // The presence of the variable counts, whatever its value: an existing file is reported as
  // started and nothing opens. A missing file has already failed above.
  if (qEnvironmentVariableIsSet("ZARN_NO_LAUNCH")) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int UnzipArchive(const std::string& archive, const std::string& targetFolder, std::string* error) {
  // Through the one extractor: the archive is checked and unpacked whole
  // into a scratch folder of its own, and only then moved into place.
  CUnpackedArchive unpacked;
  // The move is skipped when unpacking fails, so the order of the two calls matters. Either
  // failure leaves its reason in the same object.
  if (!unpacked.Unpack(archive, GetProgramDataFolder()) || unpacked.MoveFilesTo(targetFolder) < 0) {
    if (error) *error = unpacked.Error();
    return -1;
  }
  return int(unpacked.Files().size());
}

bool UnzipDataFilesFromMedia(const std::string& dataName, const std::string& archiveExtension,
                             const std::string& targetFolder, QWidget* parent) {
  // The first removable medium that holds the archive, else the download
  // folder.
  const std::string file = dataName + "." + archiveExtension;
  // Doubles as the found flag: the assignment in the loop condition ends the search at the first
  // medium with a match, and an empty value leads on to the download folder.
  std::string archive;
  for (const std::string& medium : folders::RemovableMedia())
    if (!(archive = text::FindFileNoCase(medium, file)).empty()) break;
  if (archive.empty()) {
    const std::string download =
        text::FindFileNoCase(folders::HomeFolder(), kChartDownloadFolderName);
    if (!download.empty()) archive = text::FindFileNoCase(folders::WithSlash(download), file);
  }
  if (archive.empty()) return false;
  std::string error;
  const int written = UnzipArchive(archive, targetFolder, &error);
  if (written < 0) {
    // The cast yields null for a null parent or a widget that is no CWnd.
    ShowChartMessage(
        Format("%s was not unpacked.\n\n%s\n%s", dataName.c_str(), archive.c_str(), error.c_str()),
        dynamic_cast<CWnd*>(parent));
    return false;
  }
  // An archive that yields no files gives false without a message, as a missing archive does.
  return written > 0;
}

// ---------------------------------------------------------------------------
// CPathsTree

CPathsTree::CPathsTree(QWidget* parent, const std::string& title, const std::string& startFolder)
    : QDialog(parent), m_title(title) {
  setWindowTitle(
      ToQString(title.empty() ? controls::LoadControlsString(controls::IDS_SELECT_FOLDER) : title));
  auto* layout = new QVBoxLayout(this);
  m_model = new QFileSystemModel(this);
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // QFileSystemModel reads nothing from the disk until a root path is set.
  m_model->setRootPath(QDir::rootPath());
  m_tree = new QTreeView(this);
  m_tree->setObjectName("tree");
  m_tree->setModel(m_model);
  // Column 0 holds the names; the size, type and date columns are hidden.
  for (int c = 1; c < m_model->columnCount(); ++c) m_tree->hideColumn(c);
  m_tree->header()->hide();
  layout->addWidget(m_tree);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
  SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    const QModelIndex index = m_tree->currentIndex();
    // With nothing selected, OK has no effect and the dialog stays open.
    if (!index.isValid()) return;
    m_path = folders::WithSlash(FromQString(m_model->filePath(index)));
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 420);
  SelectPath(startFolder.empty() ? folders::HomeFolder() : startFolder);
}

// The selection and m_path change together, so m_path can hold the start folder before the user
// has chosen anything. A folder the model cannot find leaves both as they were.
void CPathsTree::SelectPath(const std::string& folder) {
  const QModelIndex index = m_model->index(ToQString(text::NormalizeSeparators(folder)));
  if (!index.isValid()) return;
  m_tree->setCurrentIndex(index);
  m_tree->scrollTo(index);
  m_path = folders::WithSlash(text::NormalizeSeparators(folder));
}

// Callers should use GetPath only after IDOK, since a cancel leaves the earlier m_path in place.
// The hook is offered that path as its proposal.
int CPathsTree::DoModal() {
  if (g_hook) {
    const std::string chosen = g_hook(m_title, false, m_path);
    if (chosen.empty()) return IDCANCEL;
    m_path = folders::WithSlash(text::NormalizeSeparators(chosen));
    return IDOK;
  }
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------------------
// CSetPath

uint32_t CSetPath::Message() {
  // Registered once, on the first call; later calls return the same number, so receivers can
  // compare with it.
  static const uint32_t msg =
      RegisterWindowMessage("UM_SETPATH-{9B922ABF-64D5-4645-8CF8-F3CE4E4AF1CB}");
  return msg;
}

CSetPath::CSetPath(QWidget* parent, int id, bool folder)
    : QWidget(parent), m_id(id), m_folder(folder) {
  if (id) SetControlId(this, id);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName("path");
  m_button = new QPushButton("...", this);
  m_button->setObjectName("browse");
  m_button->setMaximumWidth(32);
  layout->addWidget(m_edit, 1);
  layout->addWidget(m_button);
  connect(m_button, &QPushButton::clicked, this, &CSetPath::Browse);
}

void CSetPath::SetPath(const std::string& path) { m_edit->setText(ToQString(path)); }

std::string CSetPath::GetPath() const {
  return text::NormalizeSeparators(FromQString(m_edit->text()));
}

// A cancel in either chooser leaves the field unchanged and posts nothing. The folder chooser
// opens at the field's current path.
void CSetPath::Browse() {
  std::string chosen;
  if (m_folder) {
    CPathsTree tree(window(), controls::LoadControlsString(controls::IDS_SELECT_FOLDER), GetPath());
    if (tree.DoModal() != IDOK) return;
    chosen = tree.GetPath();
  } else if (!GetImportPath(controls::LoadControlsString(controls::IDS_SELECT_FOLDER), chosen,
                            nullptr, window())) {
    return;
  }
  // The field is set before the message is posted, so a receiver that calls GetPath reads the new
  // path. SetPath on its own does not notify.
  SetPath(chosen);
  if (m_notify) m_notify->PostMessage(Message(), static_cast<uintptr_t>(m_id), 0);
}
