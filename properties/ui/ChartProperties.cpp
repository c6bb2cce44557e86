#include "properties/ui/ChartProperties.h"

#include <QApplication>
#include <QLabel>

#include "chartframework/ui/MapolinDoc.h"
#include "controls/ControlsStrings.h"
#include "navigation/objects/ChartCorrection.h"
#include "properties/ChartValueTexts.h"
#include "widgets/ButtonChoicePS.h"
#include "widgets/RichTextCtrl.h"

namespace {

template <int Kind>
std::vector<tagChartText> GeneralItems(const TChartItemList<Kind>* list) {
  std::vector<tagChartText> items;
  if (!list) return items;
  for (int n = 1; n <= list->GetCount(); ++n) {
    const TChartItem<Kind>* item = list->GetChartListItem(n);
    if (item && item->m_bGeneral) items.push_back({item->m_sLabelText, item->m_sFullText});
  }
  return items;
}

}  // namespace

std::vector<tagChartText> GetGeneralChartNotes(const CChartNoteList* notes) {
  return GeneralItems(notes);
}

std::vector<tagChartText> GetGeneralChartCorrections(const CChartCorrectionList* corrections) {
  return GeneralItems(corrections);
}

CChartPropertiesGeneralPP::CChartPropertiesGeneralPP() : CObjectPage("General") {
  auto* grid = new QGridLayout;
  PageLayout()->addLayout(grid);
  const struct {
    int id;
    const char* caption;
  } rows[] = {{IDC_CHART_NUMBER, "Number:"},
              {IDC_CHART_NAME, "Name:"},
              {IDC_CHART_AREA, "Area:"},
              {IDC_CHART_SCALE, "Scale:"},
              {IDC_CHART_DATUM, "Datum:"},
              {IDC_CHART_DEPTH_UNITS, "Depth Units:"},
              {IDC_CHART_EDITION, "Edition Date:"},
              {IDC_CHART_PRINT, "Print Date:"}};
  for (const auto& r : rows) {
    auto* value = Register(new QLabel(this), r.id);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AddRow(grid, 0, r.caption, value);
  }
  PageLayout()->addStretch();
}

bool CChartPropertiesGeneralPP::OnInitDialog() {
  if (!m_pDoc) return true;
  const std::string na = controls::NoValueText();
  auto set = [this](int id, const std::string& text) {
    Item<QLabel>(id)->setText(QString::fromStdString(text));
  };
  set(IDC_CHART_NUMBER, m_pDoc->GetNumber());
  set(IDC_CHART_NAME, m_pDoc->GetName());
  set(IDC_CHART_AREA, m_pDoc->GetArea());
  set(IDC_CHART_SCALE, FormatChartScale(m_pDoc->GetScale()));
  set(IDC_CHART_DATUM, FormatChartDatum(m_pDoc->GetDatum(), m_pDoc->GetPlacedDatum()));
  set(IDC_CHART_DEPTH_UNITS, FormatChartDepthUnits(m_pDoc->GetDepthUnits()));
  set(IDC_CHART_EDITION, FormatChartEditionDate(m_pDoc->GetEditionDate(), na));
  set(IDC_CHART_PRINT, FormatChartPrintDate(m_pDoc->GetPrintDate(), na));
  return true;
}

CChartPropertiesTextPP::CChartPropertiesTextPP(const std::string& caption) : CObjectPage(caption) {
  m_pText = new CRichTextCtrl(this, IDC_CHART_TEXT);
  RegisterWidget(m_pText, IDC_CHART_TEXT);
  m_pText->setReadOnly(true);
  PageLayout()->addWidget(m_pText);
}

void CChartPropertiesTextPP::SetData(CMapolinDoc* doc, std::vector<tagChartText> items) {
  m_pDoc = doc;
  m_items = std::move(items);
}

bool CChartPropertiesTextPP::OnInitDialog() {
  if (!m_pDoc || !m_pDoc->IsValidChartLoaded()) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_sDocument = BuildChartTextsDocument(m_items);
  m_pText->SetRtf(m_sDocument);
  QApplication::restoreOverrideCursor();
  return true;
}

int DisplayChartProperties(CMapolinDoc* doc, const CChartNoteList* notes,
                           const CChartCorrectionList* corrections) {
  CChartPropertiesGeneralPP general;
  CChartPropertiesTextPP notices("Notices");
  CChartPropertiesTextPP corrected("Corrections");
  general.SetData(doc);
  notices.SetData(doc, GetGeneralChartNotes(notes));
  corrected.SetData(doc, GetGeneralChartCorrections(corrections));
  CButtonChoicePS sheet("Chart Properties", BCPS_OK);
  sheet.AddPage(&general);
  sheet.AddPage(&notices);
  sheet.AddPage(&corrected);
  return sheet.DoModal();
}
