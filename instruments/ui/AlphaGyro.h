#pragma once
// CAlphaGyro: the text read-out of a gyro: the raw heading, and with a
// correction the true heading, with a convergence the grid heading, worked
// out at each refresh (degrees; DBL_MAX is not available).
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class CAlphaGyro : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_Options[];
  static const char* const m_Label[];
  static const char* const m_GyroTxt;
  static const char* const m_RawTxt;

  explicit CAlphaGyro(QWidget* parent = nullptr);
  void SetData(const char* subtitle, double* rawHeading, int* dataValid,
               double* correction = nullptr, double* convergence = nullptr);
  // Works out the true and grid headings and repaints; returns 0.
  intptr_t OnPaintWindow(uintptr_t wParam, intptr_t lParam) override;
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }

  double GetTrueHeading() const { return m_trueHeading; }
  double GetGridHeading() const { return m_gridHeading; }

 private:
  double* m_pRaw = nullptr;
  double* m_pCorrection = nullptr;
  double* m_pConvergence = nullptr;
  double m_trueHeading = 0.0;
  double m_gridHeading = 0.0;
};
