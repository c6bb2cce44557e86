#pragma once
// Electronic bearing lines: chains of points laid on the chart to read
// ranges and bearings. Every leg is drawn as a rhumb line or along the great
// circle, every point gets a circle, every later point an arrowhead along
// the arriving leg and a label with the distance run from the first point,
// the leg's bearing and its reciprocal. An EBL attached to the vessel keeps
// its first point on the own vessel. CEBLList holds all of them (indices
// 1-based); the drawing objects are shared by all lists.
//
// Threads: window thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geodesy.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

struct tagEBLPoint {
  double bearing = 0.0;     // degrees true, of the leg to the next point
  double reciprocal = 0.0;  // degrees, the leg's reverse bearing at the next point
  double distance = 0.0;    // metres
  tagXY position{0.0, 0.0};
};

struct CEBL {
  uint8_t m_bPathDirty = 0;
  int m_nSailingMethod = RHUMB_LINE;
  uint8_t m_bEditing = 0;
  uint8_t m_bVesselAttached = 0;
  std::vector<tagEBLPoint> m_points;
  std::vector<tagGreatCirclePath> m_paths;  // one per leg while built
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
};

class CEBLList {
 public:
  CEBLList();
  CEBLList(const CEBLList&) = delete;
  CEBLList& operator=(const CEBLList&) = delete;
  ~CEBLList();

  // A new empty EBL being placed: 1, or -1 (list unchanged).
  int AddNew();
  int GetCount() const { return static_cast<int>(m_ebls.size()); }
  CEBL* GetAt(int n) const;
  int GetPointCount(int n) const;
  void SetSailingMethod(int method, int n);
  void SetEditing(uint8_t on, int n);
  void SetVesselAttached(uint8_t on, int n);
  // The first EBL being placed; the count when none is.
  int GetEditingIndex() const;
  // 1; 0 and nothing done for n outside 1..count; -1 memory.
  int AddPoint(const tagEBLPoint* point, int n);
  // 1 (also for an EBL without points); 0 for n or p out of range; -1 memory.
  int RemovePoint(int p, int n);
  // -3 null record, 0 out of range, 1.
  int GetPoint(tagEBLPoint* out, int p, int n) const;
  int SetPoint(const tagEBLPoint* in, int p, int n);
  int RemoveAt(int n);
  void RemoveAll();
  void RemoveVesselAttached();
  // vesselPosition: the own vessel's position, null while it has none (EBLs
  // attached to the vessel are then not drawn).
  int Draw(CDC* dc, const tagXY* vesselPosition, CChartObjectDoc* doc, bool skip);

  // The label text of a point reached by the leg of record, after running
  // metres from the first point.
  static std::string LabelText(const tagEBLPoint& record, double running);
  static void RecomputeLegs(CEBL* ebl, int firstLeg = 0);
  static int BuildLegPaths(CEBL* ebl);
  static void FreeLegPaths(CEBL* ebl);
  static void ClearEBL(CEBL* ebl);
  static void DrawArrowHead(CDC* dc, const CPoint& client, double bearing);
  static void DrawLabel(CDC* dc, const CPoint& client, const tagEBLPoint& record, double running);

 private:
  std::vector<CEBL*> m_ebls;
};

void CreateEBLDrawingObjects(int lineWidth, int circleWidth, int frameWidth, int labelPointSize);
void SetEBLPrintScaling(CChartObjectDoc* doc, bool skip);
void ResetEBLPrintScaling();
