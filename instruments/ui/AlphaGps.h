#pragma once
// CAlphaGps: the text read-out of a position source: position, height,
// geoidal separation, satellites, dilutions of precision and fix quality,
// bound to the caller's values by pointer (degrees for the position).
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class CAlphaGps : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_GpsOptions[];

  explicit CAlphaGps(QWidget* parent = nullptr);
  void SetData(const char* subtitle, double* latitude, double* longitude, double* height,
               double* geoidalSeparation, int* satellites, double* hdop, double* vdop, double* pdop,
               int* quality, int* dataValid);
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }
};
