#include "app/ui/dialogs/PositionEntryDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/EditAngle.h"
#include "controls/MyButton.h"
#include "platform/core/Resources.h"

CPositionEntryDlg::CPositionEntryDlg(const std::string& caption, const tagXY& position,
                                     QWidget* parent)
    : CDialog(parent), m_caption(caption), m_position(position) {
  auto* grid = new QGridLayout(this);
  auto* latLabel = new QLabel(ToQString(LoadResString(25888)), this);
  auto* lonLabel = new QLabel(ToQString(LoadResString(25889)), this);
  m_lat = new CEditLat(this, IDC_POSITION_LATITUDE);
  m_lon = new CEditLon(this, IDC_POSITION_LONGITUDE);
  latLabel->setBuddy(m_lat);
  lonLabel->setBuddy(m_lon);
  grid->addWidget(latLabel, 0, 0);
  grid->addWidget(m_lat, 0, 1);
  grid->addWidget(lonLabel, 1, 0);
  grid->addWidget(m_lon, 1, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  auto* ok = new COk(this);
  auto* cancel = new CCancel(this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 2, 0, 1, 2);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CPositionEntryDlg::OnInitDialog() {
  setWindowTitle(ToQString(m_caption));
  m_lat->SetAngle(m_position.y);
  m_lon->SetAngle(m_position.x);
  return true;
}

void CPositionEntryDlg::OnOK() {
  if (!CheckPositionEntry(m_lat, m_lon, this)) return;
  m_position.y = m_lat->GetAngle();
  m_position.x = m_lon->GetAngle();
  EndDialog(IDOK);
}

int ShowPositionEntryDlg(const std::string& caption, tagXY* position, QWidget* parent) {
  if (!position) return 0;
  CPositionEntryDlg dlg(caption, *position, parent);
  if (dlg.DoModal() != IDOK) return 0;
  *position = dlg.GetPosition();
  return 1;
}
