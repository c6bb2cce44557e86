/*
 * Builds a preview dialog that keeps its print commands hidden behind a consent box and hands the
 * drawing of each page to tidetables::DrawPage. The constructor reads the port and year from the
 * engine once, so the pages keep to that choice while the dialog is open. The printing framework
 * then calls OnPreparePrinting, which sets the page count, and OnPrint, which draws the page named
 * in the print info.
 */
#include "tide/ui/TideTablesPrintPreviewDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QVBoxLayout>

#include "controls/MyButton.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"
#include "tide/TideTables.h"

const char* const CTideTablesPrintPreviewDlg::DefaultFont = tidetables::kDefaultFont;
const int CTideTablesPrintPreviewDlg::DefaultPointSize = tidetables::kDefaultPointSize;

CTideTablesPrintPreviewDlg::CTideTablesPrintPreviewDlg(CTideEngine* engine, QWidget* parent)
    : CPrintPreviewDialog(parent),
      m_pEngine(engine),
      m_pPort(engine ? engine->GetCurrentPort() : nullptr),
      m_nYear(engine ? engine->GetYear() : 0) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Tide Tables Print Preview");
  auto* layout = new QVBoxLayout(this);
  auto* notice = new QLabel(
      "These tide tables are for your personal use only. They may not be copied, sold or "
      "passed on to others for gain.",
      this);
  notice->setWordWrap(true);
  layout->addWidget(notice);
  m_pAgree = new QCheckBox("I Agree", this);
  SetControlId(m_pAgree, 19721);
  layout->addWidget(m_pAgree);
  auto* row = new QHBoxLayout;
  m_pPreview = new QPushButton("Pre&view", this);
  SetControlId(m_pPreview, ID_FILE_PRINT_PREVIEW);
  m_pPrint = new QPushButton("Print", this);
  SetControlId(m_pPrint, ID_FILE_PRINT);
  auto* close = new CMyButton(this, IDCANCEL);
  close->SetResources(25438, 0);
  close->setText("Close");
  row->addWidget(m_pPreview);
  row->addWidget(m_pPrint);
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  connect(m_pAgree, &QCheckBox::toggled, this, [this](bool on) {
    m_pPreview->setVisible(on);
    m_pPrint->setVisible(on);
  });
  connect(m_pPreview, &QPushButton::clicked, this, [this] { OnFilePrintPreview(); });
  connect(m_pPrint, &QPushButton::clicked, this, [this] { OnFilePrint(); });
  connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
  SetDocumentName("Tide Tables");
  GetPrinter()->setPageOrientation(QPageLayout::Landscape);
  // The box starts unticked and toggled fires on a change only, so the buttons have to be hidden
  // here by hand.
  m_pPreview->hide();
  m_pPrint->hide();
}

bool CTideTablesPrintPreviewDlg::OnInitDialog() {
  for (auto* b : findChildren<CMyButton*>()) b->SetIcon();
  m_pPreview->setVisible(m_pAgree->isChecked());
  m_pPrint->setVisible(m_pAgree->isChecked());
  return true;
}

bool CTideTablesPrintPreviewDlg::OnPreparePrinting(CPrintInfo* info) {
  // The page count goes in before the base class gets the info, so that it prepares with the right
  // range.
  info->SetMaxPage(tidetables::kPages);
  return CPrintPreviewDialog::OnPreparePrinting(info);
}

void CTideTablesPrintPreviewDlg::OnPrint(CDC* dc, CPrintInfo* info) {
  m_info = *info;
  CFont font = dc->GetFont();
  font.face = DefaultFont;
  // Converts points to device units, where 36 is half of 72 and rounds to the nearest unit. At 600
  // dots per inch, 8 points give (4800 + 36) / 72 = 67, stored as -67; a negative height means
  // character height by the GDI convention.
  font.height = -(DefaultPointSize * dc->GetDeviceCaps(LOGPIXELSY) + 36) / 72;
  font.width = 0;
  font.escapement = 0;
  font.weight = FW_NORMAL;
  font.italic = font.underline = font.strikeOut = false;
  // The former font is kept and selected again after drawing, so the caller gets its device
  // context back with the font it had.
  const CFont old = dc->SelectFont(font);
  tidetables::DrawPage(dc, info->m_rectDraw, info->m_nCurPage, m_pEngine, m_pPort, m_nYear);
  dc->SelectFont(old);
}
