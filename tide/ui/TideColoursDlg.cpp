#include "tide/ui/TideColoursDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/MyButton.h"
#include "tide/ui/TideWnd.h"

namespace {
struct ColourControl {
  int id;
  const char* label;
  int colour;
};
const ColourControl kControls[8] = {{19483, "Background", TIDE_COLOUR_BACKGROUND},
                                    {19487, "Plot Area", TIDE_COLOUR_PLOT_AREA},
                                    {19486, "Label", TIDE_COLOUR_LABEL},
                                    {19485, "Grid", TIDE_COLOUR_GRID},
                                    {19489, "Tide Curve", TIDE_COLOUR_CURVE},
                                    {19490, "Time Now", TIDE_COLOUR_TIME_NOW},
                                    {19488, "Text", TIDE_COLOUR_TEXT},
                                    {19484, "Clearance", TIDE_COLOUR_CLEARANCE}};
}  // namespace

CTideColoursDlg::CTideColoursDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Colours");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    auto* b = new CColourSelect(this, kControls[i].id);
    b->SetNotify(this);
    grid->addWidget(new QLabel(kControls[i].label, this), i / 2, (i % 2) * 2);
    grid->addWidget(b, i / 2, (i % 2) * 2 + 1);
  }
  layout->addLayout(grid);
  auto* row = new QHBoxLayout;
  auto* ok = new COk(this);
  row->addStretch(1);
  row->addWidget(ok);
  row->addStretch(1);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  OnMessage(CColourSelect::Message(), [this](uintptr_t w, intptr_t l) -> intptr_t {
    OnColourSelect(LOWORD(w), static_cast<COLORREF>(l));
    return 0;
  });
}

CColourSelect* CTideColoursDlg::GetButton(int id) const {
  return FindControl<CColourSelect>(this, id);
}

bool CTideColoursDlg::OnInitDialog() {
  for (auto* b : findChildren<CMyButton*>()) b->SetIcon();
  if (!m_pView) return true;
  const COLORREF colours[8] = {m_pView->GetBackgroundColour(), m_pView->GetPlotAreaColour(),
                               m_pView->GetLabelColour(),      m_pView->GetGridColour(),
                               m_pView->GetTideCurveColour(),  m_pView->GetTimeNowColour(),
                               m_pView->GetTextColour(),       m_pView->GetClearanceColour()};
  for (int i = 0; i < 8; ++i) GetButton(kControls[i].id)->SetColour(colours[i]);
  return true;
}

void CTideColoursDlg::OnColourSelect(int id, COLORREF colour) {
  if (!m_pView) return;
  for (const ColourControl& c : kControls)
    if (c.id == id) m_pView->SetColour(c.colour, colour);
}

// ---------------------------------------------------------------------------

std::string CTideDisclaimer::NoticeText() {
  return "TIDAL PREDICTIONS\r\n"
         "\r\n"
         "The tidal heights, times and streams shown by this program are predictions computed "
         "from harmonic constants by a simplified method. They are provided as an aid to "
         "navigation planning only.\r\n"
         "\r\n"
         "Predictions can differ from the actual tide. Always check them against the official "
         "tide tables and tidal stream atlases published for the area, and against what you "
         "observe.\r\n"
         "\r\n"
         "The harmonic constants come from public sources. Neither the providers of the data nor "
         "the makers of this program accept any responsibility for loss or damage arising from "
         "their use.\r\n"
         "\r\n"
         "By using the tidal predictions you accept these conditions.";
}

CTideDisclaimer::CTideDisclaimer(int mode, QWidget* parent) : CDialog(parent), m_nMode(mode) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Tidal Data Disclaimer");
  auto* layout = new QVBoxLayout(this);
  m_pTitle = new QLabel("Tides", this);
  SetControlId(m_pTitle, 32246);
  QFont big("DejaVu Sans");
  big.setPixelSize(48);
  big.setBold(true);
  m_pTitle->setFont(big);
  QPalette p = m_pTitle->palette();
  p.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
  m_pTitle->setPalette(p);
  m_pTitle->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_pTitle);
  auto* heading = new QLabel("Please read carefully", this);
  SetControlId(heading, 32241);
  QFont bold("DejaVu Sans");
  bold.setPixelSize(20);
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  m_pNotice = new QPlainTextEdit(this);
  SetControlId(m_pNotice, 19439);
  m_pNotice->setReadOnly(true);
  layout->addWidget(m_pNotice);
  m_pCaution = new QLabel(this);
  SetControlId(m_pCaution, 19722);
  m_pCaution->setWordWrap(true);
  layout->addWidget(m_pCaution);
  m_pAccept = new QCheckBox("I have read and accept these notices.", this);
  SetControlId(m_pAccept, 19400);
  layout->addWidget(m_pAccept);
  auto* row = new QHBoxLayout;
  m_pOk = new COk(this);
  m_pCancel = new CCancel(this);
  m_pCancel->hide();
  row->addStretch(1);
  row->addWidget(m_pOk);
  row->addWidget(m_pCancel);
  layout->addLayout(row);
  connect(m_pOk, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_pAccept, &QCheckBox::clicked, this, [this](bool on) { m_pOk->setVisible(on); });
  resize(520, 560);
}

bool CTideDisclaimer::OnInitDialog() {
  for (auto* b : findChildren<CMyButton*>()) b->SetIcon();
  m_pNotice->setPlainText(QString::fromStdString(NoticeText()).replace("\r\n", "\n"));
  m_pTitle->setText(QString::fromStdString(m_title.empty() ? std::string("Tides") : m_title));
  m_pCaution->setText(
      "Caution: these predictions are computed from harmonic constituents. They do not allow "
      "for barometric pressure, prolonged winds, storm surges or seiches, and are only "
      "predictions.");
  if (m_nMode == DISCLAIMER_ACCEPT) {
    m_pAccept->show();
    m_pCancel->show();
    m_pOk->hide();
  } else {
    m_pAccept->hide();
  }
  return true;
}
