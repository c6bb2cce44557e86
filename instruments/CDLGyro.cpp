/*
 * Turns the gyro's text lines, or simulated motion, into heading, pitch and roll in degrees, and
 * offers those three members to a variable list. Simulate refreshes the windows itself, whereas
 * Decode makes no call to UpdateDisplay.
 */
#include "instruments/CDLGyro.h"

#include <cstdlib>
#include <cstring>

#include "instruments/SensorSimulation.h"
#include "instruments/VarList.h"

CCDLGyro::~CCDLGyro() { FreeDisplay(); }

void CCDLGyro::Load() { CDevice::Load(kSection, 15); }

int CCDLGyro::Decode(const char* line) {
  if (!line || line[0] != 'H') return 0;
  const size_t n = std::strlen(line);
  // The positions of P and R tell the two forms apart, and the length test comes first so that
  // neither index passes the end. H1234P+0024R-0031 has them at 5 and 11 and gives 123.4, 2.4 and
  // -3.1.
  if (n > 11 && line[5] == 'P' && line[11] == 'R') {
    m_heading = std::atof(line + 1) * 0.1;
    m_pitch = std::atof(line + 6) * 0.1;
    m_roll = std::atof(line + 12) * 0.1;
  } else if (n > 13 && line[6] == 'P' && line[13] == 'R') {
    m_heading = std::atof(line + 1);
    m_pitch = std::atof(line + 7);
    m_roll = std::atof(line + 14);
  } else {
    return 0;
  }
  MarkData();
  return 1;
}

void CCDLGyro::Simulate() {
  // Only an all-zero attitude is seeded, so simulation carries on from values already decoded.
  if (m_heading == 0.0 && m_pitch == 0.0 && m_roll == 0.0) {
    m_heading = 45.0;
    m_pitch = 2.4;
    m_roll = -3.11;
    m_timedOut = 0;
  }
  sensors::SimulateAttitude(m_heading, m_pitch, m_roll);
  m_timedOut = sensors::Random() * 10 > 9.95 ? 1 : 0;
  UpdateDisplay();
}

void CCDLGyro::SetVariableList(CVarList* list) {
  if (!list || m_enable != 1) return;
  // The list receives the addresses of the members, not their present values.
  list->AddVariable("GPR", kSection, nullptr, nullptr, nullptr, nullptr, "Gyro", VARLIST_DOUBLE,
                    &m_heading);
  list->AddVariable("GPR", kSection, nullptr, nullptr, nullptr, nullptr, "Pitch", VARLIST_DOUBLE,
                    &m_pitch);
  list->AddVariable("GPR", kSection, nullptr, nullptr, nullptr, nullptr, "Roll", VARLIST_DOUBLE,
                    &m_roll);
}

int CCDLGyro::SetupDisplay() {
  // Freeing comes before the enable test, so a disabled gyro also loses its old read-out.
  FreeDisplay();
  if (m_enable != 1) return 0;
  const tagInstrumentWindowFactory* f = GetInstrumentWindowFactory();
  return f ? sensors::MakeReadout(&m_alpha, f->createAlphaMru) : 0;
}

void CCDLGyro::CreateDisplay(CWnd* parent) {
  SetupDisplay();
  if (m_alpha) m_alpha->CreateUnder(parent);
  if (m_graphics) m_graphics->CreateUnder(parent);
}

void CCDLGyro::UpdateDisplay() {
  if (m_alpha) m_alpha->UpdateDisplay();
  if (m_graphics) m_graphics->UpdateDisplay();
}

void CCDLGyro::DrawAlpha(CDC* dc, const CRect& rect) const {
  if (m_alpha && dc) m_alpha->DrawTable(dc, rect);
}

void CCDLGyro::FreeDisplay() {
  DestroyInstrumentWindow(&m_alpha);
  DestroyInstrumentWindow(&m_graphics);
}
