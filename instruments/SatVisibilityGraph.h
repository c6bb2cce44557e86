#pragma once
// CSatVisibilityGraph: the satellites in view as a polar sky plot. The
// horizon is the outer circle, elevation rings and azimuth sector lines are
// drawn from the centre, every satellite of a decoder's 12-slot table shows
// as its PRN at its azimuth (north up, clockwise) and elevation (90 at the
// centre), and each slot keeps a trail of its recent plotted positions, one
// point per Draw.
//
// Threads: window thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/Oruk.h"
#include "platform/core/DC.h"

class CSatVisibilityGraph {
 public:
  static constexpr int kSlots = 12;

  CSatVisibilityGraph();
  ~CSatVisibilityGraph();
  // Copies every setting and the table pointer; the trail store is shared
  // between the copies (and freed with the last of them).
  CSatVisibilityGraph(const CSatVisibilityGraph& other) = default;
  CSatVisibilityGraph& operator=(const CSatVisibilityGraph& other) = default;

  // The table of 12 records the plot reads (not owned; null: none).
  void SetSatInfo(const COruk::SatInfoDef* satInfo) { m_satInfo = satInfo; }

  int GetSatPosnTrailLength() const { return m_trailLength; }
  // Frees the trails and sets the length; a length below 1 keeps no trails.
  // False (and no trails) when the store cannot be allocated.
  bool SetSatPosnTrailLength(int length);
  bool HasTrailStore() const { return m_trails != nullptr; }

  int GetElevationRingInterval() const { return m_ringInterval; }
  void SetElevationRingInterval(int degrees) { m_ringInterval = degrees; }
  int GetAzimuthSectorInterval() const { return m_sectorInterval; }
  void SetAzimuthSectorInterval(int degrees) { m_sectorInterval = degrees; }

  unsigned long GetBGColour() const { return m_bgColour; }
  void SetBGColour(unsigned long c) { m_bgColour = c; }
  unsigned long GetElevationRingColour() const { return m_ringColour; }
  void SetElevationRingColour(unsigned long c) { m_ringColour = c; }
  unsigned long GetMinElevationRingColour() const { return m_minRingColour; }
  void SetMinElevationRingColour(unsigned long c) { m_minRingColour = c; }
  unsigned long GetAzimuthSectorColour() const { return m_sectorColour; }
  void SetAzimuthSectorColour(unsigned long c) { m_sectorColour = c; }
  // used: true for satellites used in the fix, false for the others.
  unsigned long GetSatelliteTextColour(bool used) const {
    return used ? m_textUsed : m_textNotUsed;
  }
  void SetSatelliteTextColour(bool used, unsigned long c) {
    (used ? m_textUsed : m_textNotUsed) = c;
  }
  unsigned long GetSatPositionTrailColour(bool used) const {
    return used ? m_trailUsed : m_trailNotUsed;
  }
  void SetSatPositionTrailColour(bool used, unsigned long c) {
    (used ? m_trailUsed : m_trailNotUsed) = c;
  }

  // Draws the plot into the rectangle.
  void Draw(CDC* dc, const CRect& rect);

  // The square the last Draw used.
  const CRect& GetPlotSquare() const { return m_plotSquare; }
  // The trail of a slot, oldest first (empty without a store).
  std::vector<CPoint> GetTrail(int slot) const;

 private:
  struct SlotTrail {
    uint8_t drawn = 0;
    int prn = 0;
    std::string label;
    COLORREF lastColour = 0;
    CPoint last{-1, -1};
    std::vector<CPoint> points;
    std::vector<COLORREF> colours;
    int count = 0;
    int next = 0;
  };
  struct TrailStore {
    SlotTrail slot[kSlots];
  };

  int m_trailLength = 0;
  int m_ringInterval = 30;
  int m_sectorInterval = 45;
  COLORREF m_bgColour = 0;
  COLORREF m_ringColour = 0xffffff;
  COLORREF m_minRingColour = 0;
  COLORREF m_sectorColour = 0xffffff;
  COLORREF m_textUsed = 0xff00;
  COLORREF m_textNotUsed = 0xff;
  COLORREF m_trailUsed = 0xff00;
  COLORREF m_trailNotUsed = 0xff;
  CRect m_plotSquare;
  const COruk::SatInfoDef* m_satInfo = nullptr;
  std::shared_ptr<TrailStore> m_trails;
};
