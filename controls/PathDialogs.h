#pragma once
// Choosing files and folders: the import and export file dialogs (the last
// folder used is remembered per directory kind), the attachment chooser, the
// folder chooser CPathsTree, the path field CSetPath, and the helpers for
// attachments (image test, opening with the desktop's application) and for
// data archives on removable media.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/Wnd.h"

class QLineEdit;
class QPushButton;
class QTreeView;
class QFileSystemModel;

// Directory kinds: which remembered folder a dialog starts in. The values of
// the data folder kinds (0 logs ... 7 general) are used as they are; others
// are free.
constexpr int PATH_KIND_DEFAULT = -1;

// The file dialogs. proposed is a file name or an extension ("csv", "*.csv",
// ".csv"): the dialog filters by that extension and proposes the name; the
// chosen path gets the extension when it has none. Non-zero when the user
// chose a file; path then holds it ('/' separated).
int GetImportPath(const std::string& title, std::string& path, const char* proposed,
                  QWidget* parent, int directoryKind = PATH_KIND_DEFAULT);
int GetExportPath(const std::string& title, std::string& path, const char* proposed,
                  QWidget* parent, int directoryKind = PATH_KIND_DEFAULT);
// Any file to attach (no filter); non-zero when chosen.
int GetAttachmentPath(const std::string& title, std::string& path, QWidget* parent);

// The folder last used for a kind ("" when none) and its update.
std::string GetRememberedFolder(int directoryKind);
void SetRememberedFolder(int directoryKind, const std::string& folder);

// Answers the file and folder dialogs without showing them (tests, scripted
// runs): given the dialog's title, export flag and proposed path, returns the
// chosen path or "" for cancel. An empty function removes it.
using PathDialogHook =
    std::function<std::string(const std::string& title, bool save, const std::string& proposed)>;
void SetPathDialogHook(PathDialogHook hook);

// True for the file types the program shows as pictures (bmp, png, jpg,
// jpeg, gif, tif, tiff; without regard to case).
bool IsImageFile(const std::string& path);
// Opens a media or any other attached file with the desktop's default
// application; flag is kept for the callers (unused). True when started.
bool LaunchMSMediaPlayer(const std::string& file, QWidget* parent, int flag = 0);
// Looks for "<dataName>.<archiveExtension>" (without regard to case) at the
// top of the removable media in their order, then in the download folder,
// and unpacks the first one found into targetFolder (UnzipArchive). A refused
// archive is named with its reason in an error box. True when files were
// unpacked.
bool UnzipDataFilesFromMedia(const std::string& dataName, const std::string& archiveExtension,
                             const std::string& targetFolder, QWidget* parent);
// Unpacks a ZIP archive into a folder through the one extractor
// (CUnpackedArchive): the archive is checked (names leaving the folder,
// links, sizes, ratios, free space) and unpacked whole into a scratch folder
// before its files replace those of the same names in the folder. The number
// of files written, or -1 with the reason in error when the archive is
// refused or a file could not be moved.
int UnzipArchive(const std::string& archive, const std::string& targetFolder,
                 std::string* error = nullptr);

// A modal folder chooser.
class CPathsTree : public QDialog, public CWnd {
  Q_OBJECT
 public:
  CPathsTree(QWidget* parent, const std::string& title,
             const std::string& startFolder = std::string());
  QWidget* GetWidget() const override { return const_cast<CPathsTree*>(this); }
  // IDOK when a folder was chosen (the hook answers when installed).
  int DoModal();
  // The chosen folder, ending in '/'.
  std::string GetPath() const { return m_path; }
  void SelectPath(const std::string& folder);

 private:
  QTreeView* m_tree;
  QFileSystemModel* m_model;
  std::string m_title;
  std::string m_path;
};

// A path field with a browse button. After a change by the button it sends
// "UM_SETPATH-{9B922ABF-64D5-4645-8CF8-F3CE4E4AF1CB}" to the parent window
// (word parameter: the control id).
class CSetPath : public QWidget {
  Q_OBJECT
 public:
  explicit CSetPath(QWidget* parent = nullptr, int id = 0, bool folder = true);
  void SetPath(const std::string& path);
  std::string GetPath() const;
  // Parent that receives the message (a CWnd).
  void SetNotify(CWnd* parent) { m_notify = parent; }
  void Browse();
  static uint32_t Message();

 private:
  QLineEdit* m_edit;
  QPushButton* m_button;
  CWnd* m_notify = nullptr;
  int m_id;
  bool m_folder;
};
