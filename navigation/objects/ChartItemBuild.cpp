#include "navigation/objects/ChartItemBuild.h"

#include <cctype>

#include "foundation/TextHelpers.h"

int ChartPanelEntry(const std::string& chartNumber) {
  const size_t blank = chartNumber.find(' ');
  if (blank == std::string::npos) return -1;
  std::string panel;
  for (size_t i = blank + 1; i < chartNumber.size(); ++i)
    if (chartNumber[i] != ' ')
      panel += char(std::toupper(static_cast<unsigned char>(chartNumber[i])));
  if (panel.empty()) return -3;
  const char c = panel[0];
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '1' && c <= '9') return c - '0' + 24;
  return -2;
}

bool IsChartRecordOnChart(const ChartCorrectionRecord& record, const std::string& chartNumber) {
  const int entry = ChartPanelEntry(chartNumber);
  if (entry >= 0) return record.GetPanelFlag(entry) == 1;
  if (entry == -3) return false;  // a panel part of blanks only: nothing lies on it
  return record.GetChartFlag() == 1;
}

namespace {

template <class List, class Item, class Add>
int BuildItems(List* list, const CChartCorrectionFile& file, const std::string& chartNumber,
               bool notices, Add add) {
  if (!list) return 0;
  list->DeleteAllChartListItems();
  const int count = file.GetRecordCount();
  for (int n = 0; n < count; ++n) {
    const ChartCorrectionRecord record = file.GetRecord(n);
    if ((record.GetHidden() != 0) != notices) continue;
    if (!IsChartRecordOnChart(record, chartNumber)) continue;
    const CGeogArrayEx outline = file.GetOutline(n);
    Item item;
    item.m_sLabelText = record.GetLabel();
    item.m_sFullText = file.GetText(n);
    item.m_sAttachedFile = record.GetText();
    const tagXY position =
        outline.empty() ? tagXY{record.GetLongitude(), record.GetLatitude()} : outline.front();
    SetChartItemPosition(&item, &position);
    item.m_Outline = outline;
    // The notice field marks an item of the whole chart; an item at 0/0 is
    // one already.
    if (record.GetHidden() != 0) item.m_bGeneral = 1;
    SetChartItemFlag(&item, 1);
    if (add(list, &item) != 1) return -1;
  }
  return count;
}

}  // namespace

int BuildChartCorrectionItems(CChartCorrectionList* list, const CChartCorrectionFile& file,
                              const std::string& chartNumber) {
  return BuildItems<CChartCorrectionList, CChartCorrection>(
      list, file, chartNumber, false,
      [](CChartCorrectionList* l, const CChartCorrection* i) { return l->AddCorrection(i); });
}

int BuildChartNoteItems(CChartNoteList* list, const CChartCorrectionFile& file,
                        const std::string& chartNumber) {
  return BuildItems<CChartNoteList, CChartNote>(
      list, file, chartNumber, true,
      [](CChartNoteList* l, const CChartNote* i) { return l->AddNote(i); });
}
