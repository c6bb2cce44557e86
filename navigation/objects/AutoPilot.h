#pragma once
// CAutoPilot: the own vessel's navigation figures as NMEA 0183 sentences for
// an autopilot or any listener on a serial port: position, course and speed
// (RMC, GLL, GGA, VTG) and steering to the active waypoint (RMB, XTE, BOD,
// BWC or BWR, WPL, APA or APB), chosen by a bit mask.
//
// Threads: window thread only (the navigation update); the port's reader
// thread only reads.
#include <cfloat>
#include <string>

#include "instruments/Device.h"

class CVessel;
class COruk;

// Where the sentences go: a serial port in the program, a recorder in tests.
class CSentenceOutput {
 public:
  virtual ~CSentenceOutput() = default;
  // The number of bytes written.
  virtual int Write(const char* data, unsigned length) = 0;
  // Called with every sentence written whole (the port's transmit display).
  virtual void Transmitted(const char* /*data*/, unsigned /*length*/) {}
};

// Sentence option bits.
constexpr unsigned AP_RMC = 0x0001;
constexpr unsigned AP_GLL = 0x0002;
constexpr unsigned AP_VTG = 0x0004;
constexpr unsigned AP_GGA = 0x0008;
constexpr unsigned AP_RMB = 0x0010;
constexpr unsigned AP_BWC = 0x0020;
constexpr unsigned AP_BOD = 0x0040;
constexpr unsigned AP_XTE = 0x0080;
constexpr unsigned AP_APA = 0x0100;
constexpr unsigned AP_APB = 0x0200;
constexpr unsigned AP_WPL = 0x0400;
constexpr unsigned AP_SHORT = 0x0800;
constexpr unsigned AP_MODE = 0x2000;

// Result of a write that transferred fewer bytes than the sentence.
constexpr int AP_ERROR_WRITE = -6;

class CAutoPilot : public CDevice {
 public:
  CAutoPilot();
  ~CAutoPilot() override;

  uint8_t GetOutputEnabled() const { return m_bOutputEnabled; }
  void SetOutputEnabled(uint8_t on) { m_bOutputEnabled = on; }
  uint8_t GetUseChecksums() const { return m_bUseChecksums; }
  void SetUseChecksums(uint8_t on) { m_bUseChecksums = on; }
  int GetOutputMode() const { return m_nOutputMode; }
  void SetOutputMode(int mode) { m_nOutputMode = mode; }
  int GetSentenceOptions() const { return int(m_nSentenceOptions); }
  void SetSentenceOptions(int options) { m_nSentenceOptions = unsigned(options); }
  int GetOutputInterval() const { return m_nOutputInterval; }
  void SetOutputInterval(int seconds) { m_nOutputInterval = seconds; }

  bool IsOutputDue(double now);
  // 1 when everything selected was written, -6 when a write failed.
  int OutputSentences(double now, CVessel* vessel, COruk* gps, CSentenceOutput* port);

  std::string FormatLatitude(double radians) const;
  std::string FormatLongitude(double radians) const;
  std::string FormatWaypointId(const std::string& name) const;
  void AppendChecksum(std::string& sentence) const;

 private:
  bool Short() const { return (m_nSentenceOptions & AP_SHORT) != 0; }
  int Send(std::string sentence, bool takesMode, CSentenceOutput* port);

  uint8_t m_bOutputEnabled = 0;
  uint8_t m_bUseChecksums = 0;
  int m_nOutputMode = 0;
  int m_nOutputInterval = 1;
  unsigned m_nSentenceOptions = 0x22FF;
  double m_dLastOutputTime = DBL_MAX;
  std::string m_sModeText;  // of the output under way
};
