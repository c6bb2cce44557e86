#pragma once
// The open-or-create dialog: asked when an object is to be added while no
// database of its kind is open. "Open Existing" answers IDYES, "Create New"
// IDNO, Cancel IDCANCEL.
#include <QImage>
#include <string>

#include "platform/qt/Dialog.h"

class QLabel;

constexpr int IDD_CONFIRM_DATABASE_OPEN_CREATE = 258;
constexpr int IDC_OPEN_EXISTING = 6017;
constexpr int IDC_CREATE_NEW = 6018;
constexpr int IDC_OPEN_CREATE_PICTURE = 1169;
constexpr int IDC_OPEN_CREATE_MESSAGE = 1150;
constexpr int IDB_OPEN_CREATE_PICTURE = 235;
constexpr int IDB_OPEN_CREATE_MASK = 236;

class CConfirmDatabaseOpenCreateDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CConfirmDatabaseOpenCreateDlg(const std::string& caption, QWidget* parent = nullptr);
  // The picture as drawn (transparent where the mask is white); null when
  // the program has none.
  const QImage& GetPicture() const { return m_picture; }
  // IDYES, IDNO or IDCANCEL.
  int DoModal() override;

 protected:
  bool OnInitDialog() override;

 private:
  std::string m_caption;
  QLabel* m_pictureCtrl;
  QLabel* m_message;
  QImage m_picture;
};

int ShowConfirmDatabaseOpenCreateDlg(const std::string& caption, QWidget* parent = nullptr);
