#pragma once
// CTimeout: remembers when a device last delivered data and latches a
// time-out once it falls silent for longer than its interval. Times are
// whole milliseconds on the monotonic clock, so a change of the wall clock
// never times every device out at once, and a silence of exactly the
// interval compares the same whatever the clock's value.
//
// Threads: a time-out belongs to the thread of the device that owns it (the
// window thread for every device of this library); no lock.
#include <cstdint>
#include <string>

// Milliseconds on the monotonic clock (the time base of every time-out and
// age). Silences and ages are compared in these whole milliseconds.
int64_t GetMonotonicMs();
// The silence from a monotonic reading to now, either way (a clock that went
// back counts as well), in whole milliseconds.
int64_t SilenceMs(int64_t thenMs, int64_t nowMs);
inline int64_t SilenceMs(int64_t thenMs) { return SilenceMs(thenMs, GetMonotonicMs()); }

// The longest interval a time-out edit takes, in seconds (4 hours).
constexpr int kLongestTimeoutInterval = 14400;

class CTimeout {
 public:
  CTimeout();
  virtual ~CTimeout();
  CTimeout(const CTimeout&) = default;
  CTimeout& operator=(const CTimeout&) = default;

  // Copies latch, interval, last-data time, name, section and extension.
  virtual void Copy(const CTimeout& other);

  // Reads the interval of the section from the device INI file (the file
  // named by the settings section "Device": its "Path" and "File Name",
  // extension "INI"); the default when absent or outside 0 to
  // kLongestTimeoutInterval (the event log names it). Afterwards the device counts
  // as silent until its first data.
  void Load(const char* section, int defaultInterval);

  // Stores a changed interval and, when a section is loaded, writes it to
  // the device INI file.
  void SetTimeoutInterval(int seconds);
  int GetTimeoutInterval() const { return m_interval; }

  // Latches the time-out when no data came for more than seconds (either
  // way: a clock that went back counts as well); returns the latch.
  bool IsTimedOut(int seconds);
  bool CheckTimeout() { return IsTimedOut(m_interval); }
  bool GetTimedOut() const { return m_timedOut != 0; }

  // Data arrived: last-data time := now, latch cleared.
  void MarkData();
  // Latch set, last-data time := now minus the interval.
  void ForceTimeout();

  int64_t GetLastDataMs() const { return m_lastDataMs; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetSection() const { return m_section; }
  const std::string& GetExtension() const { return m_extension; }

  // Name of the INI value that holds the interval ("Timeout Interval").
  // A device with a second time-out gives it a value of its own.
  void SetIntervalValueName(const char* valueName);
  const std::string& GetIntervalValueName() const { return m_intervalValueName; }

 protected:
  std::string m_name = "Device";
  std::string m_section;
  std::string m_extension = "INI";
  uint8_t m_timedOut = 1;
  int m_interval = 15;
  // The stored interval was refused at the load: the next set writes even
  // the value the load put in its place.
  bool m_storedRefused = false;
  int64_t m_lastDataMs = 0;  // monotonic milliseconds
  std::string m_intervalValueName = "Timeout Interval";
};
