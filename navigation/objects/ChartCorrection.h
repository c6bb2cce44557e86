#pragma once
// Chart corrections and chart notes laid over a chart from its correction
// and notice files: one item per record, drawn as its outline (three or
// more points) or as a symbol with a label at its position; a general item
// is drawn at the chart's general-information mark with the label
// "GENERAL". Corrections and notes are one design built twice: the class
// template holds it, CChartCorrection / CChartNote (and their lists) are its
// two instances, each with class-wide objects of its own.
//
// Threads: window thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GeogArray.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

// The symbol drawing parameters of the controls library's CDrawBitmap.
struct ChartSymbolParams {
  CSize size;
  CPoint offset;
  int divider = 1;
  int labelMode = 1;
  COLORREF textColour = 0;
};
// Draws symbol number `symbol` of family value 7200 + family at the point.
// The program installs the controls library's CDrawBitmap::DrawSymbol;
// without one a framed square of the symbol's size stands in.
using ChartSymbolDrawer =
    std::function<void(CDC*, CPoint, int symbol, int familyValue, const ChartSymbolParams&)>;
void SetChartSymbolDrawer(ChartSymbolDrawer drawer);

enum enumChartItemKind { CHART_ITEM_CORRECTION = 0, CHART_ITEM_NOTE = 1 };

template <int Kind>
class TChartItem {
 public:
  TChartItem();
  TChartItem(const TChartItem& other) : TChartItem() { Copy(&other); }
  virtual ~TChartItem();
  virtual void Copy(const TChartItem* other);
  TChartItem& operator=(const TChartItem& other) { return AssignByVirtualCopy(other); }
  TChartItem& AssignByVirtualCopy(const TChartItem& other) {
    if (this != &other) Copy(&other);
    return *this;
  }

  // 1; -1 when the symbol bitmap could not be read.
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip);
  void DrawLabel(CDC* dc, const CPoint* client, const std::string& text) const;

  uint8_t m_bBuilt = 0;
  uint8_t m_bDisplay = 1;
  int m_nIndex = -1;
  int m_nLabelMode;
  std::string m_sLabelText;
  std::string m_sFullText;
  std::string m_sAttachedFile;
  tagXY m_Position;
  uint8_t m_bGeneral = 0;
  CGeogArrayEx m_Outline;
  uint32_t m_nSymbolCode = 0;  // family << 16 | symbol
};

using CChartCorrection = TChartItem<CHART_ITEM_CORRECTION>;
using CChartNote = TChartItem<CHART_ITEM_NOTE>;

template <int Kind>
void SetChartItemFlag(TChartItem<Kind>* item, uint8_t flag) {
  item->m_bBuilt = flag;
}
// Both coordinates exactly 0 make the item general (for good).
template <int Kind>
void SetChartItemPosition(TChartItem<Kind>* item, const tagXY* position);
template <int Kind>
bool HitTestChartItem(const TChartItem<Kind>* item, const CPoint* point, CChartObjectDoc* doc,
                      bool skip);

template <int Kind>
class TChartItemList {
 public:
  TChartItemList();
  virtual ~TChartItemList() { DeleteAllChartListItems(); }
  TChartItemList(const TChartItemList&) = delete;
  TChartItemList& operator=(const TChartItemList&) = delete;

  static uint8_t GetViewedFlag();
  static void SetViewedFlag(uint8_t viewed);

  // Appends a copy with its index set: 1, or -1 (list unchanged).
  int Add(const TChartItem<Kind>* item);
  TChartItem<Kind>* GetChartListItem(int n) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  void DeleteAllChartListItems();
  void SetChartListDisplay(uint8_t on) { m_bDisplay = on; }
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const;
  // 1 no labels, 2 text and position, 0 each item's own mode (restored after).
  int Print(CDC* dc, CChartObjectDoc* doc, bool skip, int labelOverride) const;

  int m_nCurrent = -1;

 private:
  uint8_t m_bDisplay = 1;
  std::vector<TChartItem<Kind>*> m_items;
};

class CChartCorrectionList : public TChartItemList<CHART_ITEM_CORRECTION> {
 public:
  int AddCorrection(const CChartCorrection* item) { return Add(item); }
};
class CChartNoteList : public TChartItemList<CHART_ITEM_NOTE> {
 public:
  int AddNote(const CChartNote* item) { return Add(item); }
};

void CreateChartCorrectionDrawingObjects();
void CreateChartNoteDrawingObjects();
void SetChartCorrectionPrintScaling(CChartObjectDoc* doc, bool skip);
void SetChartNotePrintScaling(CChartObjectDoc* doc, bool skip);
void ResetChartCorrectionPrintScaling();
void ResetChartNotePrintScaling();
