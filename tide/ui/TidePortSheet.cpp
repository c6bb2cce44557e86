#include "tide/ui/TidePortSheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/EditAngle.h"
#include "controls/EditClock.h"
#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "controls/MyButton.h"
#include "controls/MyPropertySheet.h"
#include "foundation/AngleFormat.h"
#include "platform/core/Text.h"
#include "tide/TideEngine.h"
#include "tide/ui/PortComboBoxes.h"
#include "tide/ui/TideDialogs.h"

namespace {

QLineEdit* TextField(QWidget* parent, int id) {
  auto* e = new QLineEdit(parent);
  SetControlId(e, id);
  SetTideReadOnly(e);
  return e;
}

CEditReal* RealField(QWidget* parent, int id, int width, int decimals, bool sign = false) {
  auto* e = new CEditReal(parent, id);
  e->SetFormat(width, decimals);
  e->SetSigned(sign);
  SetTideReadOnly(e);
  return e;
}

void AddRow(QGridLayout* grid, int row, const char* label, QWidget* field, int col = 0) {
  grid->addWidget(new QLabel(label, field->parentWidget()), row, col);
  grid->addWidget(field, row, col + 1);
}

// A constant, or a marker in its place: "v" a value varying by month, "w"
// a mean level that Table VI corrects.
class CConstantEdit : public CEditReal {
 public:
  using CEditReal::CEditReal;
  bool IsValid() const override {
    const std::string t = GetText();
    return t == "v" || t == "w" || CEditReal::IsValid();
  }
};

// The mean spring or neap range of a port: the largest tides run to 16 m.
constexpr double kMaxTidalRangeMetres = 20.0;

const char* const kMonths[13] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                 "Aug", "Sep", "Oct", "Nov", "Dec", "Jan"};

}  // namespace

// ---------------------------------------------------------------------------

CTidePortPP::CTidePortPP() : CPropertyPage("Details") {
  setObjectName("19017");
  auto* grid = new QGridLayout(this);
  m_pName = TextField(this, 32155);
  m_pNumber = TextField(this, 19714);
  m_pCountry = TextField(this, 32051);
  m_pLat = new CEditLat(this, 32324);
  m_pLon = new CEditLon(this, 32325);
  m_pZone = new CEditTime(this, 19715);
  m_pZone->SetMode(0);
  for (QLineEdit* e : {static_cast<QLineEdit*>(m_pLat), static_cast<QLineEdit*>(m_pLon),
                       static_cast<QLineEdit*>(m_pZone)})
    SetTideReadOnly(e);
  AddRow(grid, 0, "Name", m_pName);
  AddRow(grid, 1, "Port No.", m_pNumber);
  AddRow(grid, 2, "Country", m_pCountry);
  AddRow(grid, 3, "Latitude", m_pLat);
  AddRow(grid, 4, "Longitude", m_pLon);
  AddRow(grid, 5, "Time Zone", m_pZone);
  grid->setRowStretch(6, 1);
}

bool CTidePortPP::Fill() {
  if (!m_pPort) return true;
  m_pName->setText(QString::fromStdString(m_pPort->m_name));
  m_pNumber->setText(QString::fromStdString(m_pPort->m_number));
  m_pCountry->setText(QString::fromStdString(m_pPort->m_country));
  m_pLat->SetAngle(m_pPort->m_latitude);
  m_pLon->SetAngle(m_pPort->m_longitude);
  // A negative zone shows with its sign ("-01:00:00").
  const int zone = int(m_pPort->m_zone);
  if (zone >= 0)
    m_pZone->SetTime(zone % 86400);
  else
    m_pZone->SetText("-" + FormatTimeValue(-zone, 1));
  return true;
}

// ---------------------------------------------------------------------------

CPortConstantsPP::CPortConstantsPP() : CPropertyPage("Constants") {
  setObjectName("19006");
  auto* grid = new QGridLayout(this);
  struct F {
    int id, width, decimals;
  };
  const F fields[13] = {{19443, 6, 2}, {19440, 6, 1}, {19441, 6, 2}, {19461, 6, 1}, {19462, 6, 2},
                        {19435, 6, 1}, {19436, 6, 2}, {19449, 6, 1}, {19450, 6, 2}, {19428, 6, 1},
                        {19430, 6, 3}, {19429, 6, 1}, {19431, 6, 3}};
  for (const F& f : fields) {
    auto* e = new CConstantEdit(this, f.id);
    e->SetFormat(f.width, f.decimals);
    e->SetSigned(true);
    SetTideReadOnly(e);
    m_edits.push_back(e);
  }
  AddRow(grid, 0, "Mean Level Z0", m_edits[0]);
  const char* groups[4] = {"M2", "S2", "K1", "O1"};
  for (int g = 0; g < 4; ++g) {
    grid->addWidget(new QLabel(groups[g], this), 1 + g, 0);
    grid->addWidget(new QLabel("g", this), 1 + g, 1);
    grid->addWidget(m_edits[size_t(1 + 2 * g)], 1 + g, 2);
    grid->addWidget(new QLabel("H.m.", this), 1 + g, 3);
    grid->addWidget(m_edits[size_t(2 + 2 * g)], 1 + g, 4);
  }
  grid->addWidget(new QLabel("S.W. Corrections", this), 5, 0, 1, 5);
  const char* sw[2] = {"1/4 - diurnal", "1/6 - diurnal"};
  for (int g = 0; g < 2; ++g) {
    grid->addWidget(new QLabel(sw[g], this), 6 + g, 0);
    grid->addWidget(new QLabel("phase", this), 6 + g, 1);
    grid->addWidget(m_edits[size_t(9 + 2 * g)], 6 + g, 2);
    grid->addWidget(new QLabel("factor", this), 6 + g, 3);
    grid->addWidget(m_edits[size_t(10 + 2 * g)], 6 + g, 4);
  }
  grid->setRowStretch(8, 1);
}

bool CPortConstantsPP::Fill() {
  if (!m_pPort) return true;
  const CTidalPort& p = *m_pPort;
  auto set = [this](size_t i, double v, bool marked, const char* mark) {
    if (marked)
      m_edits[i]->SetText(mark);
    else
      m_edits[i]->SetReal(v);
  };
  set(0, p.m_z0, p.m_shallowWater.use == 1, "w");
  set(1, p.m_gM2, p.m_seasonalM2g.use == 1, "v");
  set(2, p.m_hM2, p.m_seasonalM2H.use == 1, "v");
  set(3, std::trunc(p.m_gS2), p.m_seasonalS2g.use == 1, "v");
  set(4, p.m_hS2, p.m_seasonalS2H.use == 1, "v");
  set(5, std::trunc(p.m_gK1), false, "");
  set(6, p.m_hK1, false, "");
  set(7, std::trunc(p.m_gO1), false, "");
  set(8, p.m_hO1, false, "");
  set(9, std::trunc(p.m_f4), false, "");
  set(10, p.m_F4, false, "");
  set(11, std::trunc(p.m_f6), false, "");
  set(12, p.m_F6, false, "");
  return true;
}

// ---------------------------------------------------------------------------

CSeasonalChangesPP::CSeasonalChangesPP(const std::string& title) : CPropertyPage(title) {
  setObjectName("19007");
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 13; ++i) {
    m_edits.push_back(RealField(this, 19463 + i, 2, 1, true));
    grid->addWidget(new QLabel(kMonths[i], this), (i / 7) * 2, i % 7);
    grid->addWidget(m_edits.back(), (i / 7) * 2 + 1, i % 7);
  }
  m_pUse = new QCheckBox("Use these parameters", this);
  SetControlId(m_pUse, 32471);
  m_pUse->hide();
  grid->addWidget(m_pUse, 4, 0, 1, 7);
  grid->setRowStretch(5, 1);
}

bool CSeasonalChangesPP::Fill() {
  if (!m_pBlock) return true;
  for (int i = 0; i < 13; ++i) m_edits[size_t(i)]->SetReal(m_pBlock->value[i]);
  m_pUse->setChecked(m_pBlock->use != 0);
  return true;
}

// ---------------------------------------------------------------------------

CShallowWaterCorrectionsPP::CShallowWaterCorrectionsPP()
    : CPropertyPage("Shallow Water Correction") {
  setObjectName("19009");
  auto* grid = new QGridLayout(this);
  m_pDays = new CEditInt(this, 19448);
  m_pDays->SetLength(3);
  SetTideReadOnly(m_pDays);
  auto* springs = new QHBoxLayout;
  springs->addWidget(new QLabel("The day of springs occurs", this));
  springs->addWidget(m_pDays);
  springs->addWidget(new QLabel("after New and Full Moon", this));
  grid->addLayout(springs, 0, 0, 1, 8);
  m_pAverage = RealField(this, 19403, 5, 2, true);
  AddRow(grid, 1, "Average M.L.", m_pAverage);
  grid->addWidget(new QLabel("Corrected M.L. / Days before or after springs", this), 2, 0, 1, 8);
  m_pSprings = RealField(this, 19402, 5, 2, true);
  grid->addWidget(new QLabel("At\nSprings", this), 3, 0);
  grid->addWidget(m_pSprings, 4, 0);
  for (int i = 0; i < 7; ++i) {
    m_levels.push_back(RealField(this, 19416 + i, 5, 2, true));
    grid->addWidget(new QLabel(QString::number(i + 1), this), 3, i + 1);
    grid->addWidget(m_levels.back(), 4, i + 1);
  }
  m_pUse = new QCheckBox("Use these parameters", this);
  SetControlId(m_pUse, 32471);
  m_pUse->hide();
  grid->addWidget(m_pUse, 5, 0, 1, 8);
  grid->setRowStretch(6, 1);
}

bool CShallowWaterCorrectionsPP::Fill() {
  if (!m_pBlock) return true;
  m_pDays->SetInteger(m_pBlock->daysToSprings);
  m_pAverage->SetReal(m_pBlock->averageLevel);
  m_pSprings->SetReal(m_pBlock->level[0]);
  for (int i = 0; i < 7; ++i) m_levels[size_t(i)]->SetReal(m_pBlock->level[i + 1]);
  m_pUse->setChecked(m_pBlock->use != 0);
  return true;
}

// ---------------------------------------------------------------------------

CSelectPortPP::CSelectPortPP() : CPropertyPage("Standard Port") {
  setObjectName("19010");
  auto* grid = new QGridLayout(this);
  m_pNumber = new CPortNumberComboBoxEx(this, 19720);
  m_pName = new CPortNameComboBoxEx(this, 19719);
  m_pLat = new CEditLat(this, 32324);
  m_pLon = new CEditLon(this, 32325);
  m_pZone = new CEditTime(this, 19715);
  m_pZone->SetMode(0);
  for (QLineEdit* e : {static_cast<QLineEdit*>(m_pLat), static_cast<QLineEdit*>(m_pLon),
                       static_cast<QLineEdit*>(m_pZone)})
    SetTideReadOnly(e);
  AddRow(grid, 0, "Port No.", m_pNumber);
  AddRow(grid, 1, "Name", m_pName);
  AddRow(grid, 2, "Latitude", m_pLat);
  AddRow(grid, 3, "Longitude", m_pLon);
  AddRow(grid, 4, "Time Zone", m_pZone);
  grid->setRowStretch(5, 1);
  connect(m_pNumber, &QComboBox::activated, this, [this](int i) { OnSelect(i); });
  connect(m_pName, &QComboBox::activated, this, [this](int i) { OnSelect(i); });
}

bool CSelectPortPP::OnInitDialog() {
  const auto* ports = m_pEngine ? &m_pEngine->GetPorts() : nullptr;
  m_pNumber->SetPorts(ports);
  m_pName->SetPorts(ports);
  ShowPort();
  return true;
}

bool CSelectPortPP::OnSetActive() {
  ShowPort();
  if (m_pEngine) {
    m_pNumber->setCurrentIndex(m_pEngine->GetCurrentPortIndex());
    m_pName->setCurrentIndex(m_pEngine->GetCurrentPortIndex());
  }
  return true;
}

void CSelectPortPP::ShowPort() {
  const CTidalPort* port = m_pEngine ? m_pEngine->GetCurrentPort() : nullptr;
  if (!port) return;
  m_pLat->SetAngle(port->m_latitude);
  m_pLon->SetAngle(port->m_longitude);
  const int zone = int(port->m_zone);
  if (zone >= 0)
    m_pZone->SetTime(zone % 86400);
  else
    m_pZone->SetText("-" + FormatTimeValue(-zone, 1));
}

void CSelectPortPP::OnSelect(int index) {
  if (!m_pEngine || index < 0) return;
  m_pEngine->SelectPort(index);
  m_pNumber->setCurrentIndex(index);
  m_pName->setCurrentIndex(index);
  ShowPort();
}

// ---------------------------------------------------------------------------

CLatCorrectionPP::CLatCorrectionPP() : CPropertyPage("LAT Correction") {
  setObjectName("19003");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  m_pEdit = RealField(this, 19437, 2, 1, true);
  row->addWidget(new QLabel("Correction to L.A.T.", this));
  row->addWidget(m_pEdit);
  row->addWidget(new QLabel("m", this));
  layout->addLayout(row);
  auto* note = new QLabel(
      "Heights are predicted above chart datum. Where chart datum is not Lowest Astronomical "
      "Tide (LAT), add this correction to refer the heights to LAT.",
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch(1);
}

bool CLatCorrectionPP::Fill() {
  if (m_pCorrection) m_pEdit->SetReal(*m_pCorrection);
  return true;
}

// ---------------------------------------------------------------------------

CCoTidalPP::CCoTidalPP() : CPropertyPage("Co-Tidal and Co-Range") {
  setObjectName("19001");
  auto* grid = new QGridLayout(this);
  m_pUseMHWI = new QCheckBox("Use", this);
  SetControlId(m_pUseMHWI, 19505);
  m_pMHWI = new CEditClock(this, 19452, CLOCK_EDIT_TIME);
  m_pMHWI->SetFormat(0);
  m_pMSR = new CEditReal(this, 19455);
  m_pMSR->SetFormat(6, 2);
  m_pMSR->SetRange(0, kMaxTidalRangeMetres, "m");
  m_pUseMLWI = new QCheckBox("Use", this);
  SetControlId(m_pUseMLWI, 19506);
  m_pMLWI = new CEditClock(this, 19453, CLOCK_EDIT_TIME);
  m_pMLWI->SetFormat(0);
  m_pMNR = new CEditReal(this, 19454);
  m_pMNR->SetFormat(6, 2);
  m_pMNR->SetRange(0, kMaxTidalRangeMetres, "m");
  grid->addWidget(m_pUseMHWI, 0, 0);
  grid->addWidget(new QLabel("MHWI", this), 0, 1);
  grid->addWidget(m_pMHWI, 0, 2);
  grid->addWidget(new QLabel("MSR", this), 0, 3);
  grid->addWidget(m_pMSR, 0, 4);
  grid->addWidget(m_pUseMLWI, 1, 0);
  grid->addWidget(new QLabel("MLWI", this), 1, 1);
  grid->addWidget(m_pMLWI, 1, 2);
  grid->addWidget(new QLabel("MNR", this), 1, 3);
  grid->addWidget(m_pMNR, 1, 4);
  grid->setRowStretch(2, 1);
  connect(m_pUseMHWI, &QCheckBox::clicked, this, [this](bool on) {
    if (m_pRecord) m_pRecord->useMHWI = on ? 1 : 0;
    EnableControls();
  });
  connect(m_pUseMLWI, &QCheckBox::clicked, this, [this](bool on) {
    if (m_pRecord) m_pRecord->useMLWI = on ? 1 : 0;
    EnableControls();
  });
  OnMessage(CEditClock::Message(), [this](uintptr_t w, intptr_t) -> intptr_t {
    if (!m_pRecord) return 0;
    if (w == 19452) m_pRecord->MHWI = m_clockHW.secondsOfDay;
    if (w == 19453) m_pRecord->MLWI = m_clockLW.secondsOfDay;
    return 0;
  });
  auto store = [this](CEditReal* edit, double CoTidalDef::*member) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, member] {
      if (m_pRecord && edit->m_bEntered && edit->GetReal() != DBL_MAX)
        m_pRecord->*member = edit->GetReal();
    });
  };
  store(m_pMSR, &CoTidalDef::MSR);
  store(m_pMNR, &CoTidalDef::MNR);
}

bool CCoTidalPP::OnInitDialog() {
  if (!m_pRecord) return true;
  auto setClock = [](DateTimeDef* c, double seconds) {
    const DateTimeDef now = GetLocalDateTime();
    *c = now;
    SplitSecondsOfDay(seconds, &c->hour, &c->minute, &c->second, &c->millisecond);
    RecalcDateTimeFields(*c);
  };
  setClock(&m_clockHW, m_pRecord->MHWI);
  setClock(&m_clockLW, m_pRecord->MLWI);
  m_pMHWI->SetClock(&m_clockHW);
  m_pMLWI->SetClock(&m_clockLW);
  m_pMSR->SetReal(m_pRecord->MSR);
  m_pMNR->SetReal(m_pRecord->MNR);
  m_pUseMHWI->setChecked(m_pRecord->useMHWI == 1);
  m_pUseMLWI->setChecked(m_pRecord->useMLWI == 1);
  EnableControls();
  return true;
}

void CCoTidalPP::EnableControls() {
  const bool hw = m_pRecord && m_pRecord->useMHWI == 1;
  const bool lw = m_pRecord && m_pRecord->useMLWI == 1;
  m_pMHWI->setEnabled(hw);
  m_pMSR->setEnabled(hw);
  m_pUseMLWI->setEnabled(hw);
  m_pMLWI->setEnabled(hw && lw);
  m_pMNR->setEnabled(hw && lw);
}

bool CCoTidalPP::OnKillActive() {
  if (m_pRecord) {
    m_pRecord->MHWI = m_clockHW.secondsOfDay;
    m_pRecord->MLWI = m_clockLW.secondsOfDay;
    if (m_pMSR->m_bEntered && m_pMSR->GetReal() != DBL_MAX) m_pRecord->MSR = m_pMSR->GetReal();
    if (m_pMNR->m_bEntered && m_pMNR->GetReal() != DBL_MAX) m_pRecord->MNR = m_pMNR->GetReal();
  }
  return CPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------------------

CTidalPortSheet::CTidalPortSheet(CTidalPort* port) {
  const char* titles[5] = {"Mean Level", "M2 g", "M2 Hm", "S2 g", "S2 Hm"};
  for (int i = 0; i < 5; ++i) m_seasonal[i] = std::make_unique<CSeasonalChangesPP>(titles[i]);
  const std::string caption =
      port ? Format("%s %s", port->m_number.c_str(), port->m_name.c_str()) : std::string();
  m_pSheet = new CMyPropertySheet(caption, 1, nullptr, 0);
  m_details.SetData(port);
  m_constants.SetData(port);
  m_pSheet->AddPage(&m_details);
  m_pSheet->AddPage(&m_constants);
  if (!port) return;
  const SeasonalChangeDef* blocks[5] = {&port->m_seasonalLevel, &port->m_seasonalM2g,
                                        &port->m_seasonalM2H, &port->m_seasonalS2g,
                                        &port->m_seasonalS2H};
  for (int i = 0; i < 5; ++i)
    if (blocks[i]->use == 1) {
      m_seasonal[i]->SetData(blocks[i]);
      m_pSheet->AddPage(m_seasonal[i].get());
    }
  if (port->m_shallowWater.use == 1) {
    m_shallow.SetData(&port->m_shallowWater);
    m_pSheet->AddPage(&m_shallow);
  }
}

CTidalPortSheet::~CTidalPortSheet() { delete m_pSheet; }

int CTidalPortSheet::DoModal() { return m_pSheet->DoModal(); }

void ViewTidalPort(CTidalPort* port) {
  CTidalPortSheet sheet(port);
  sheet.DoModal();
}

void SelectTidalPort(CTideEngine* engine) {
  CSelectPortPP page;
  page.SetData(engine);
  CMyPropertySheet sheet("Selet Port", 1, nullptr, 0);
  sheet.AddPage(&page);
  sheet.DoModal();
}

// ---------------------------------------------------------------------------

CListPortsDlg::CListPortsDlg(QWidget* parent) : CDialog(parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle("Tidal Ports");
  auto* layout = new QVBoxLayout(this);
  m_pList = new CMyListCtrl(this, 19713);
  layout->addWidget(m_pList);
  auto* row = new QHBoxLayout;
  auto* ok = new COk(this);
  row->addStretch(1);
  row->addWidget(ok);
  row->addStretch(1);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { PressOK(); });
  connect(m_pList, &CListCtrl::doubleClicked, this, [this](int r, int) { OnDoubleClick(r); });
  resize(620, 480);
}

bool CListPortsDlg::OnInitDialog() {
  for (auto* b : findChildren<CMyButton*>()) b->SetIcon();
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (const char* h : {"Number", "Name", "Country", "Latitude", "Longitude", ""})
    m_pList->InsertColumn(m_pList->GetColumnCount(), h);
  auto* marks = new CPortNumberComboBoxEx(this);  // holds the two standard-port marks
  marks->hide();
  m_pList->SetImageList(&marks->GetMarks());
  if (m_pPorts) {
    for (size_t i = 0; i < m_pPorts->size(); ++i) {
      const CTidalPort* p = (*m_pPorts)[i];
      const int row =
          m_pList->InsertItem(int(i), p->m_number, IsStandardPortName(p->m_name) ? 1 : 0);
      m_pList->SetItemData(row, i);
      m_pList->SetItemText(row, 1, p->m_name);
      m_pList->SetItemText(row, 2, p->m_country);
      m_pList->SetItemText(row, 3, FormatAngleEx(p->m_latitude, ANGLE_LATITUDE_DM, 2));
      m_pList->SetItemText(row, 4, FormatAngleEx(p->m_longitude, ANGLE_LONGITUDE_DM, 2));
    }
  }
  m_pList->AdjustColumnWidths();
  return true;
}

void CListPortsDlg::OnDoubleClick(int row) {
  if (!m_pPorts || row < 0 || row >= m_pList->GetItemCount()) return;
  const size_t index = m_pList->GetItemData(row);
  if (index < m_pPorts->size()) ViewTidalPort((*m_pPorts)[index]);
}
