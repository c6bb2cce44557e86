#pragma once
// The chart properties sheet: General (catalogue data of the chart in the
// window), Notices and Corrections (the general notices and corrections of
// the loaded chart as formatted text). Nothing is edited.
#include <string>
#include <vector>

#include "properties/RichTextDocument.h"
#include "properties/ui/ObjectPage.h"

class CMapolinDoc;
class CChartNoteList;
class CChartCorrectionList;
class CRichTextCtrl;

enum : int {
  IDC_CHART_NUMBER = 1030,
  IDC_CHART_NAME = 1031,
  IDC_CHART_AREA = 1032,
  IDC_CHART_SCALE = 1033,
  IDC_CHART_DATUM = 1034,
  IDC_CHART_DEPTH_UNITS = 1035,
  IDC_CHART_EDITION = 1036,
  IDC_CHART_PRINT = 1037,
  IDC_CHART_TEXT = 7076,
};

class CChartPropertiesGeneralPP : public CObjectPage {
  Q_OBJECT
 public:
  CChartPropertiesGeneralPP();
  void SetData(CMapolinDoc* doc) { m_pDoc = doc; }
  bool OnInitDialog() override;

 private:
  CMapolinDoc* m_pDoc = nullptr;
};

// The Notices and Corrections pages: one class, given the items to list.
class CChartPropertiesTextPP : public CObjectPage {
  Q_OBJECT
 public:
  explicit CChartPropertiesTextPP(const std::string& caption);
  void SetData(CMapolinDoc* doc, std::vector<tagChartText> items);
  bool OnInitDialog() override;
  const std::string& GetDocument() const { return m_sDocument; }
  CRichTextCtrl* GetControl() const { return m_pText; }

 private:
  CMapolinDoc* m_pDoc = nullptr;
  std::vector<tagChartText> m_items;
  std::string m_sDocument;
  CRichTextCtrl* m_pText;
};

// The general items (those without a position of their own) of the lists,
// in list order.
std::vector<tagChartText> GetGeneralChartNotes(const CChartNoteList* notes);
std::vector<tagChartText> GetGeneralChartCorrections(const CChartCorrectionList* corrections);

// Returns IDOK. The lists are the main frame's chart note and correction
// lists (either may be null).
int DisplayChartProperties(CMapolinDoc* doc, const CChartNoteList* notes,
                           const CChartCorrectionList* corrections);
