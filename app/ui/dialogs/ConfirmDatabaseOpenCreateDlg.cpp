/*
 * Asks whether to open an existing database or create a new one and turns each button into a
 * result code. The constructor builds the controls and wires the buttons, then DoModal has
 * OnInitDialog fill in the picture, title and question before the event loop starts. The free
 * function at the end does all this in one call on a dialog held on the stack.
 */
#include "app/ui/dialogs/ConfirmDatabaseOpenCreateDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/MyButton.h"
#include "foundation/ColourPalette.h"
#include "platform/core/DialogIds.h"
#include "widgets/ResourceBitmaps.h"

CConfirmDatabaseOpenCreateDlg::CConfirmDatabaseOpenCreateDlg(const std::string& caption,
                                                             QWidget* parent)
    : CDialog(parent), m_caption(caption) {
  setObjectName(QString::number(IDD_CONFIRM_DATABASE_OPEN_CREATE));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  m_pictureCtrl = new QLabel(this);
  SetControlId(m_pictureCtrl, IDC_OPEN_CREATE_PICTURE);
  m_pictureCtrl->setFixedSize(48, 48);
  m_pictureCtrl->setScaledContents(true);
  top->addWidget(m_pictureCtrl, 0, Qt::AlignTop);
  m_message = new QLabel(this);
  SetControlId(m_message, IDC_OPEN_CREATE_MESSAGE);
  m_message->setWordWrap(true);
  top->addWidget(m_message, 1);
  layout->addLayout(top);
  auto* buttons = new QHBoxLayout();
  auto* open = new QPushButton(this);
  SetControlId(open, IDC_OPEN_EXISTING);
  auto* create = new QPushButton(this);
  SetControlId(create, IDC_CREATE_NEW);
  auto* cancel = new CCancel(this);
  buttons->addWidget(open);
  buttons->addWidget(create);
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  open->setText(tr("Open Existing"));
  create->setText(tr("Create New"));
  open->setDefault(true);
  // The two answers are IDYES and IDNO, so a caller must test for these and not for IDOK.
  connect(open, &QPushButton::clicked, this, [this] { EndDialog(IDYES); });
  connect(create, &QPushButton::clicked, this, [this] { EndDialog(IDNO); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CConfirmDatabaseOpenCreateDlg::OnInitDialog() {
  tagPaletteBitmap256 picture{}, mask{};
  // The second load is skipped if the first fails. Without both bitmaps the dialog still opens,
  // and m_picture stays null.
  const bool loaded = LoadPaletteBitmap256(&picture, IDB_OPEN_CREATE_PICTURE, 0x3000) == 1 &&
                      LoadPaletteBitmap256(&mask, IDB_OPEN_CREATE_MASK, 0x3000) == 1;
  if (loaded) {
    // Only the picture takes the palette: the mask keeps the transparent
    // areas transparent.
    if (GetColourPalette() != 0 && ApplyPaletteToBitmap256(&picture) != 1) return false;
    // Masked after the palette step, so that the picture shown has the recoloured pixels.
    m_picture = MaskedImage(DibToQImage(picture.bitmap), DibToQImage(mask.bitmap));
    m_pictureCtrl->setPixmap(QPixmap::fromImage(m_picture));
  }
  setWindowTitle(ToQString(m_caption));
  m_message->setText(tr("Do you want to open an existing database or create a new one?"));
  return true;
}

int CConfirmDatabaseOpenCreateDlg::DoModal() {
  // A palette that cannot be applied counts as Cancel, and exec is not reached.
  if (!OnInitDialog()) return IDCANCEL;
  return exec();
}

int ShowConfirmDatabaseOpenCreateDlg(const std::string& caption, QWidget* parent) {
  CConfirmDatabaseOpenCreateDlg dlg(caption, parent);
  return dlg.DoModal();
}
