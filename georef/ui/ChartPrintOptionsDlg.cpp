// The chart print options dialog.
#include "georef/ui/ChartPrintOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the controls without their texts. The object names are the control ids, and OnInitDialog
// finds the label and both buttons by them, so the names must match on both sides.
CChartPrintOptionsDlg::CChartPrintOptionsDlg(QWidget* parent) : CDialog(parent) {
  setObjectName("243");
  auto* layout = new QVBoxLayout(this);
  auto* labelsRow = new QHBoxLayout;
  auto* labelsText = new QLabel(this);
  labelsText->setObjectName("5253");
  m_labels = new QComboBox(this);
  m_labels->setObjectName("5254");
  labelsRow->addWidget(labelsText);
  labelsRow->addWidget(m_labels, 1);
  layout->addLayout(labelsRow);

  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 12; ++i) {
    m_boxes[i] = new QCheckBox(group);
    m_boxes[i]->setObjectName(QString::number(kChartPrintOptionFlags[i].controlId));
    // Fills two columns of six from top to bottom: option 7 lands in row 1, column 1.
    grid->addWidget(m_boxes[i], i % 6, i / 6);
  }
  layout->addWidget(group);

  auto* notice = new QGroupBox(this);
  auto* noticeLayout = new QVBoxLayout(notice);
  m_heading = new QLabel(notice);
  m_heading->setObjectName("5265");
  m_notice = new QLabel(notice);
  m_notice->setObjectName("5266");
  m_notice->setWordWrap(true);
  noticeLayout->addWidget(m_heading);
  noticeLayout->addWidget(m_notice);
  layout->addWidget(notice);

  auto* buttons = new QHBoxLayout;
  auto* accept = new QPushButton(this);
  accept->setObjectName("1");
  auto* decline = new QPushButton(this);
  decline->setObjectName("2");
  // Decline is the default button, so accepting the notice takes a choice of the other one.
  decline->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(accept);
  buttons->addWidget(decline);
  layout->addLayout(buttons);
  connect(accept, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(decline, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Sets the texts and fonts, then loads the options if SetOptions gave any; without options the
// controls keep their initial state.
bool CChartPrintOptionsDlg::OnInitDialog() {
  setWindowTitle("Chart Print Options");
  findChild<QLabel*>("5253")->setText("Labels");
  m_labels->clear();
  m_labels->addItems({"Defaults", "All Labels", "No Labels"});
  for (int i = 0; i < 12; ++i) m_boxes[i]->setText(kChartPrintOptionFlags[i].name);

  QFont heading("DejaVu Sans");
  heading.setPixelSize(22);
  heading.setWeight(QFont::Bold);
  heading.setUnderline(true);
  m_heading->setFont(heading);
  QFont notice("DejaVu Sans");
  notice.setPixelSize(20);
  notice.setWeight(QFont::DemiBold);
  m_notice->setFont(notice);
  m_heading->setText("Licence Acceptance For Printing");
  m_notice->setText(
      "The image you are about to print is only for personal use and is not to be used for "
      "navigation.");
  findChild<QPushButton*>("2")->setText("Decline");
  findChild<QPushButton*>("1")->setText("Accept");

  if (m_options != nullptr) {
    int mode = m_options->labelMode;
    // A label mode outside 0 to 2 shows no choice: 5 gives index -1, which OnOK stores as 0 if
    // nothing is picked.
    m_labels->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : -1);
    // Only the value 1 ticks a box; any other value shows unticked and is written back as 0 on
    // Accept.
    for (int i = 0; i < 12; ++i)
      m_boxes[i]->setChecked(m_options->*kChartPrintOptionFlags[i].field == 1);
  }
  return true;
}

// Copies the controls back through the same flag table that OnInitDialog read, so box i and field
// i stay paired.
void CChartPrintOptionsDlg::OnOK() {
  if (m_options != nullptr) {
    m_options->labelMode = m_labels->currentIndex() < 0 ? 0 : m_labels->currentIndex();
    for (int i = 0; i < 12; ++i)
      m_options->*kChartPrintOptionFlags[i].field = m_boxes[i]->isChecked() ? 1 : 0;
  }
  EndDialog(IDOK);
}

// Returns 1 on Accept, otherwise 0. OnOK alone writes the options here, so declining leaves them
// unchanged.
int ShowChartPrintOptionsDlg(tagChartPrintOptions* options, QWidget* parent) {
  CChartPrintOptionsDlg dlg(parent);
  dlg.SetOptions(options);
  return dlg.DoModal() == IDOK ? 1 : 0;
}
