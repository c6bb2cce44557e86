#pragma once
// CCDLGyro: a CDL gyro and motion sensor that sends heading, pitch and roll
// in a short text line beginning with "H". It decodes its lines, marks data
// on its time-out, can simulate data, registers its variables and owns a
// text read-out (created through the window layer, see InstrumentWindow.h).
//
// Threads: window thread only.
#include "instruments/Device.h"
#include "instruments/InstrumentWindow.h"

class CVarList;

class CCDLGyro : public CDevice {
 public:
  static constexpr const char* kSection = "CDL Gyro P/R";

  CCDLGyro() = default;
  ~CCDLGyro() override;
  CCDLGyro(const CCDLGyro&) = delete;
  CCDLGyro& operator=(const CCDLGyro&) = delete;

  // The device settings of "CDL Gyro P/R", 15 seconds time-out by default.
  void Load();
  // 1 for a gyro line (short form "Hhhhh P+ppppR-rrrr" in tenths of a
  // degree, long form "Hhhh.hP+ppp.pR-rrr.r" in degrees), else 0.
  int Decode(const char* line);
  // A plausible next set of values (an occasional simulated drop-out).
  void Simulate();
  void SetVariableList(CVarList* list);

  double GetGyro() const { return m_heading; }
  double GetPitch() const { return m_pitch; }
  double GetRoll() const { return m_roll; }
  CInstrumentWindow* GetAlphaMru() const { return m_alpha; }

  // Frees the windows; while enabled makes the read-out (no rows) and
  // returns its row total; 0 when disabled or without a window layer.
  int SetupDisplay();
  // SetupDisplay, then shows the read-out under the parent.
  void CreateDisplay(CWnd* parent);
  void UpdateDisplay();
  void FreeDisplay();
  // Draws the read-out's table into the rectangle of the drawing context
  // (nothing without a read-out).
  void DrawAlpha(CDC* dc, const CRect& rect) const;

 private:
  double m_heading = 0.0;
  double m_pitch = 0.0;
  double m_roll = 0.0;
  CInstrumentWindow* m_alpha = nullptr;
  CInstrumentWindow* m_graphics = nullptr;  // never created by this class
};
