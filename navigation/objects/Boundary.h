#pragma once
// CBoundary: a closed area the user draws on the chart, a named polygon of
// named marks, drawn filled, hatched or hollow in its own colour, with an
// alarm when the own vessel (or its predicted position) enters or leaves
// it. CBoundaryMark (BoundaryMark.h) is one corner. Positions of marks are
// 1-based. The label font and the print scale are shared by all boundaries.
//
// Threads: window thread only (drawing, picking, the alarm check, dialogs).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "navigation/objects/BoundaryMark.h"
#include "navigation/objects/SaveRevision.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

// Hatch styles of a boundary: no fill brush, solid, else HS_* 0..5.
constexpr int BOUNDARY_HATCH_NONE = -2;
constexpr int BOUNDARY_HATCH_SOLID = -1;

// Print label overrides.
constexpr int BOUNDARY_PRINT_OWN_LABELS = 0;
constexpr int BOUNDARY_PRINT_NO_LABELS = 1;
constexpr int BOUNDARY_PRINT_ALL_LABELS = 2;

// Draws a vertex symbol: (dc, point, colour, scale in tenths, symbol, mean
// scale) -> 1 when drawn. The program installs the controls library's
// DrawVertexSymbol; without a drawer a small filled square stands in (symbol
// 0 draws nothing and gives 0).
using VertexSymbolDrawer = std::function<int(CDC*, CPoint, COLORREF, int, int, double)>;
void SetVertexSymbolDrawer(VertexSymbolDrawer drawer);

class CBoundary {
 public:
  CBoundary();
  CBoundary(const CBoundary& other);
  virtual ~CBoundary();
  CBoundary& operator=(const CBoundary& other);
  // Copies flags, alarm state, hatch, name, description, colour and deep
  // copies the marks (not the reserved value). 1, or -1 when memory ran out
  // (the boundary then has no marks).
  int Copy(const CBoundary& other);

  void SetDisplay(uint8_t on);
  uint8_t GetDisplay() const { return m_bDisplay; }
  void SetAlarmOnEntry(uint8_t entry);
  uint8_t GetAlarmOnEntry() const { return m_bAlarmOnEntry; }
  void SetColour(COLORREF colour);
  COLORREF GetColour() const { return m_Colour; }
  void RecreateGdiObjects();
  void ClearAlarmState();
  const CPen& GetPen() const { return m_Pen; }
  const CBrush& GetBrush() const { return m_Brush; }

  static void InitialiseMark(CBoundaryMark& mark);
  static void CopyMark(CBoundaryMark& to, const CBoundaryMark& from) { to = from; }
  bool MarkNameExists(const char* name) const;
  void MakeUniqueMarkName(std::string& name) const;
  // pos in 1..count+1: 1 (-1 memory, marks unchanged); outside: 0, nothing.
  int InsertMark(const CBoundaryMark& mark, int pos);
  int AddMark(const CBoundaryMark& mark) { return InsertMark(mark, GetCount() + 1); }
  // Read only: a mark changes through the mark mutators or EditMark.
  const CBoundaryMark* GetMark(int pos) const;
  // An edit of the mark at pos in place (moved, renamed): the database that
  // holds the boundary counts it when the handle goes (nothing for a
  // boundary of no list). Empty for no such mark.
  CObjectEdit<CBoundaryMark> EditMark(int pos);
  // 1; 0 outside 1..count.
  int RemoveMark(int pos);
  void RemoveAllMarks();
  void RenumberMarks(int from);
  int GetCount() const { return static_cast<int>(m_marks.size()); }

  // 1 inside (a vertex counts as inside), 0 outside (also with fewer than 3
  // marks or skip), -1 memory.
  int ContainsGeoPoint(const tagXY* pos, CChartObjectDoc* doc, bool skip) const;
  int ContainsClientPoint(const CPoint* point, CChartObjectDoc* doc, bool skip) const;
  bool HitTestMark(const CPoint* point, CChartObjectDoc* doc, bool skip, int pos) const;
  // 1-based edge number (the closing edge is number count), or -1.
  int HitTestEdge(const CPoint* point, CChartObjectDoc* doc, bool skip) const;
  // 1, -1 memory.
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const;
  int DrawMark(CDC* dc, const CPoint* client, COLORREF colour, const CBoundaryMark& mark) const;

  uint8_t m_bFilled = 1;
  // The alarm check's state (BoundaryAlarm.h): where the vessel and the
  // predictor were and which alarm is raised. It is never saved, so the
  // check keeps it on the database's read-only boundaries without counting
  // a change; nothing else writes it.
  mutable uint8_t m_bVesselAlarmRaised = 0;
  mutable uint8_t m_bPredictorAlarmRaised = 0;
  mutable uint8_t m_bVesselInsideNow = 0;
  mutable uint8_t m_bVesselInsideBefore = 0;
  mutable uint8_t m_bPredictorInsideNow = 0;
  mutable uint8_t m_bPredictorInsideBefore = 0;
  int m_nHatchStyle = HS_DIAGCROSS;
  uint32_t m_nReserved = 0;
  std::string m_sName;
  std::string m_sDescription;

 private:
  friend class CBoundaryList;  // it says which database the boundary is in
  // A mark edit changes the database that holds the boundary (none for a
  // boundary of no list: a working copy, a boundary being drawn or read).
  void CountChange() {
    if (m_pDatabase) m_pDatabase->Bump();
  }

  CSaveRevision* m_pDatabase = nullptr;  // never copied
  uint8_t m_bDisplay = 1;
  uint8_t m_bAlarmOnEntry = 1;
  COLORREF m_Colour = 0x0000FF;
  CPen m_Pen;
  CBrush m_Brush;
  std::vector<CBoundaryMark*> m_marks;
};

// Sort order of boundary names: names starting with a digit first by their
// number; others by the whole name without regard to case, except that
// names agreeing in their first five characters go by the number after them
// (BNDRY3 before BNDRY12).
int CompareBoundaryNames(const char* a, const char* b);

void SetBoundaryPrintScaling(CChartObjectDoc* doc, bool skip, int labelOverride);
void ResetBoundaryPrintScaling();
int GetBoundaryPrintLabelOverride();
int GetBoundarySymbolScale();
double GetBoundaryMeanScale();
const CFont& GetBoundaryLabelFont();
