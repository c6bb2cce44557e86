#pragma once
// CSimrad410: a Simrad 410 acoustic positioning system (USBL). It decodes
// transponder positions, vessel attitude and GPS data from "$PSIMSSB",
// "$PSIMSNS" and "$PSIMGPS", marks data on its time-out, can simulate data,
// registers its variables and owns a text read-out (created through the
// window layer, see InstrumentWindow.h).
//
// Threads: window thread only.
#include "instruments/Device.h"
#include "instruments/InstrumentWindow.h"

class CVarList;

class CSimrad410 : public CDevice {
 public:
  static constexpr const char* kSection = "Simrad 410";
  static const char* const Mask[];

  CSimrad410() = default;
  ~CSimrad410() override;
  CSimrad410(const CSimrad410&) = delete;
  CSimrad410& operator=(const CSimrad410&) = delete;

  void Load();
  // 1 when a known sentence was read completely, else 0 (values read
  // before a failure stay).
  int Decode(const char* line);
  void Simulate();
  void SetVariableList(CVarList* list);
  int SetupDisplay();
  void CreateDisplay(CWnd* parent);
  void UpdateDisplay();
  void FreeDisplay();
  // Draws the read-out's table into the rectangle of the drawing context
  // (nothing without a read-out).
  void DrawAlpha(CDC* dc, const CRect& rect) const;
  CInstrumentWindow* GetAlphaUsbl() const { return m_alpha; }

  double GetRoll() const { return m_roll; }
  void SetRoll(double v) { m_roll = v; }
  double GetPitch() const { return m_pitch; }
  void SetPitch(double v) { m_pitch = v; }
  double GetGyro() const { return m_gyro; }
  void SetGyro(double v) { m_gyro = v; }
  double GetHeave() const { return m_heave; }
  void SetHeave(double v) { m_heave = v; }
  int GetCode() const { return m_code; }
  void SetCode(int v) { m_code = v; }
  double GetX() const { return m_x; }
  void SetX(double v) { m_x = v; }
  double GetY() const { return m_y; }
  void SetY(double v) { m_y = v; }
  double GetZ() const { return m_z; }
  void SetZ(double v) { m_z = v; }
  double GetEasting() const { return m_easting; }
  void SetEasting(double v) { m_easting = v; }
  double GetNorthing() const { return m_northing; }
  void SetNorthing(double v) { m_northing = v; }
  // Radians.
  double GetLatitude() const { return m_latitude; }
  void SetLatitude(double v) { m_latitude = v; }
  double GetLongitude() const { return m_longitude; }
  void SetLongitude(double v) { m_longitude = v; }

 private:
  double m_roll = 0.0;
  double m_pitch = 0.0;
  double m_gyro = 0.0;
  double m_heave = 0.0;
  int m_code = 0;
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  double m_easting = 0.0;
  double m_northing = 0.0;
  double m_latitude = 0.0;
  double m_longitude = 0.0;
  CInstrumentWindow* m_alpha = nullptr;
};
