/*
 * Shows a gyro's raw heading and the true and grid headings derived from it. SetData keeps the
 * caller's pointers and adds rows for the values given, with the True and Grid rows pointing at
 * this object's own members. OnPaintWindow fills those members, true first because grid starts
 * from it.
 */
#include "instruments/ui/AlphaGyro.h"

#include <cfloat>
#include <cmath>

const char* const CAlphaGyro::m_Options[] = {"RAW Gyro",    "Correction",   "TRUE Heading",
                                             "Convergence", "GRID Heading", nullptr};
const char* const CAlphaGyro::m_Label[] = {"Gyro", "Corn", "True", "Conv", "Grid"};
const char* const CAlphaGyro::m_GyroTxt = "Gyro";
const char* const CAlphaGyro::m_RawTxt = "Raw";

CAlphaGyro::CAlphaGyro(QWidget* parent) : CAlphaWnd(parent) {
  m_WindowName = "Gyro";
  m_IconId = 25501;
}

void CAlphaGyro::SetData(const char* subtitle, double* rawHeading, int* dataValid,
                         double* correction, double* convergence) {
  m_pRaw = rawHeading;
  m_pCorrection = correction;
  m_pConvergence = convergence;
  m_bInitialised = 1;
  ClearOptions();
  ClearTable();
  if (rawHeading) {
    // The heading is called Raw only when derived rows will stand beside it.
    const char* label = correction || convergence ? m_RawTxt : m_GyroTxt;
    AddLabel(label);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, rawHeading);
    AddOption(label);
  }
  if (correction) {
    AddLabel(m_Label[1]);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, correction);
    AddLabel(m_Label[2]);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, &m_trueHeading);
    AddOption(m_Options[1]);
    AddOption(m_Options[2]);
  }
  if (convergence) {
    AddLabel(m_Label[3]);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, convergence);
    AddLabel(m_Label[4]);
    Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_ANGLE, 6, 2, &m_gridHeading);
    AddOption(m_Options[3]);
    AddOption(m_Options[4]);
  }
  m_FormatCode = 14;
  SetDisplayData();
  SetTitles("Gyro", subtitle);
  m_pDataValid = dataValid;
}

intptr_t CAlphaGyro::OnPaintWindow(uintptr_t, intptr_t) {
  // Without a raw heading there is nothing to work from.
  const double raw = m_pRaw ? *m_pRaw : DBL_MAX;
  // DBL_MAX is caught before the sum, since fmod would turn it into an ordinary-looking angle. Raw
  // 358.5 with correction 3.0 gives 1.5; raw 1.0 with -3.0 gives 358.0.
  if (!m_pCorrection)
    m_trueHeading = raw;
  else if (raw == DBL_MAX || *m_pCorrection == DBL_MAX)
    m_trueHeading = DBL_MAX;
  else
    m_trueHeading = std::fmod(*m_pCorrection + raw + 360.0, 360.0);
  // True 1.5 less convergence 2.0 gives 359.5. Without a correction true equals raw, so a
  // convergence alone still yields a grid heading.
  if (!m_pConvergence)
    m_gridHeading = m_trueHeading;
  else if (m_trueHeading == DBL_MAX || *m_pConvergence == DBL_MAX)
    m_gridHeading = DBL_MAX;
  else
    m_gridHeading = std::fmod(m_trueHeading - *m_pConvergence + 360.0, 360.0);
  ++m_PaintCount;
  update();
  return 0;
}
