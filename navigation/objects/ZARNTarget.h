#pragma once
// CZARNTarget: the program's plotted-target layer over the target record.
// It adds the source kind of the target and the display flags, pens and end
// points of its two predictor lines (0 along the course over ground, 1 along
// the heading). The own vessel derives from it.
//
// Threads: window thread only.
#include <cfloat>

#include "foundation/Geometry.h"
#include "instruments/Target.h"
#include "instruments/TrackStyle.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

class CZARNTarget : public CTarget {
 public:
  CZARNTarget();
  CZARNTarget(const CZARNTarget& other);
  CZARNTarget& operator=(const CZARNTarget& other);
  ~CZARNTarget() override;

  using CTarget::Copy;
  // The target record, then kind, predictor flags, pens and end points.
  virtual void Copy(const CZARNTarget& other);

  // 1 radar target, 2 AIS target, 0 none.
  int GetTargetKind() const { return m_nKind; }
  void SetTargetKind(int kind) { m_nKind = kind; }
  uint8_t GetDisplayName() const { return GetShowName(); }
  void SetDisplayName(uint8_t show) { SetShowName(show); }
  uint8_t GetDisplayPredictor(int i) const { return m_bShowPredictor[i & 1]; }
  void SetDisplayPredictor(uint8_t value, int i) { m_bShowPredictor[i & 1] = value; }
  tagTrackStyle* GetPredictorPen(int i) { return &m_PredictorPen[i & 1]; }
  tagXY* GetPredictedPosition(int i) { return &m_PredictedPosition[i & 1]; }
  // Predictor i from the position to its end point, with arrowheads (two
  // on the course predictor, one on the heading predictor) and interval
  // ticks. 1, or the result of the chart's line split.
  int DrawPredictor(CDC* dc, const tagXY* from, int i, CChartObjectDoc* doc, int noDraw);
  const tagXY* GetPredictedPosition(int i) const { return &m_PredictedPosition[i & 1]; }

 protected:
  int m_nKind = 0;
  uint8_t m_bShowPredictor[2] = {1, 0};
  tagTrackStyle m_PredictorPen[2] = {{0, 1, 0, 0}, {0, 1, 0, 0}};
  tagXY m_PredictedPosition[2] = {{DBL_MAX, DBL_MAX}, {DBL_MAX, DBL_MAX}};
};
