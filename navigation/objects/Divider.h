#pragma once
// CDivider: the chart's measuring tool, a line between two ends labelled at
// its midpoint with range, bearing and sailing method, drawn as a rhumb line
// or along the great circle; each end is a numbered circle that can show its
// position. CDividerList holds the dividers of one chart document. Ends are
// numbered 0 and 1 in the interfaces; list positions are 1-based. The
// drawing objects are shared by all dividers.
//
// Threads: window thread only.
#include <cstdint>
#include <vector>

#include "foundation/Geodesy.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

constexpr int DIVIDER_NO_END = 2;

class CDivider {
 public:
  CDivider();
  CDivider(const CDivider&) = delete;
  CDivider& operator=(const CDivider&) = delete;
  virtual ~CDivider();

  // Non-zero: rhumb line (the path is dropped); 0: great circle.
  void SetRhumbLine(int method);
  int GetSailingMethod() const { return m_nSailingMethod; }
  uint8_t GetDisplayCoordinates(int end) const {
    return end == 0 ? m_bShowCoords1 : m_bShowCoords2;
  }
  void SetDisplayCoordinates(uint8_t on, int end);
  void SetEndPoint(const tagXY* position, int end);
  const tagXY& GetEndPoint(int end) const { return end == 0 ? m_End1 : m_End2; }
  void Reverse();
  int GetSelectedEnd() const { return m_nSelectedEnd; }
  void SetSelectedEnd(int end) { m_nSelectedEnd = end; }
  bool IsPathDirty() const { return m_bPathDirty != 0; }
  const tagGreatCirclePath& GetPath() const { return m_Path; }

  // 0 or 1 (which becomes the selected end), 2 for none.
  int HitTestEnd(const CPoint* point, CChartObjectDoc* doc, bool skip);
  bool HitTestLine(const CPoint* point, CChartObjectDoc* doc, bool skip) const;
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip);
  int DrawEnd(CDC* dc, int end, CChartObjectDoc* doc, bool skip);
  void DrawRangeBearingLabel(CDC* dc, const CPoint* client) const;
  void FreePath();
  // The label text: range, bearing and sailing method from end 1 to end 2.
  std::string RangeBearingText() const;

 private:
  uint8_t m_bShowCoords1 = 1;
  uint8_t m_bShowCoords2 = 1;
  uint8_t m_bPathDirty = 0;
  int m_nSailingMethod = RHUMB_LINE;
  int m_nSelectedEnd = DIVIDER_NO_END;
  tagXY m_End1;
  tagXY m_End2;
  tagGreatCirclePath m_Path;
};

class CDividerList {
 public:
  CDividerList() = default;
  CDividerList(const CDividerList&) = delete;
  CDividerList& operator=(const CDividerList&) = delete;
  ~CDividerList() { RemoveAll(); }

  int GetCount() const { return static_cast<int>(m_dividers.size()); }
  // Appends a divider with the given one's flags, method, selected end and
  // ends (not its path) and makes it current: 1, or -1 (list unchanged).
  int AddDivider(const CDivider& divider);
  CDivider* SelectDivider(int n);
  CDivider* GetCurrentDivider() const;
  int GetCurrent() const { return m_nCurrent; }
  // 1; 0 outside 1..count. The last divider becomes the current one.
  int RemoveDivider(int n);
  void RemoveAll();
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const;

 private:
  int m_nCurrent = -1;
  std::vector<CDivider*> m_dividers;
};

void CreateDividerDrawingObjects(int labelPointSize, int numberFontHeight, int penWidth);
void SetDividerPrintScaling(CChartObjectDoc* doc, bool skip, int labelOverride);
void ResetDividerPrintScaling();
CSize GetDividerEndSize();
