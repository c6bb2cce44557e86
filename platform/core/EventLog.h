#pragma once
// The event log: reports go to syslog(3) under the application's name, with
// the category and the event id in the text ("category 2, event 1001: ...").
// Tests replace the sink with a hook to see the reports.
#include <cstdint>
#include <functional>
#include <string>

// Event types, as the reporting code passes them.
constexpr int EVENTLOG_SUCCESS = 0x0000;
constexpr int EVENTLOG_ERROR_TYPE = 0x0001;
constexpr int EVENTLOG_WARNING_TYPE = 0x0002;
constexpr int EVENTLOG_INFORMATION_TYPE = 0x0004;
constexpr int EVENTLOG_AUDIT_SUCCESS = 0x0008;
constexpr int EVENTLOG_AUDIT_FAILURE = 0x0010;

struct EventLogReport {
  std::string source;  // the application's name
  int type = EVENTLOG_INFORMATION_TYPE;
  int category = 0;
  uint32_t eventId = 0;
  std::string text;
};

// Reports one event. Thread-safe.
void ReportEventLog(int type, int category, uint32_t eventId, const std::string& text);

namespace eventlog {
// The name reports appear under; the running program's file title unless set.
void SetSource(const std::string& name);
std::string Source();
// The line written to syslog for a report (without syslog's own prefix).
std::string FormatReport(const EventLogReport& report);
// The syslog priority of an event type.
int SyslogPriority(int type);
// Replaces the syslog sink (tests); an empty function restores syslog.
void SetHookForTest(std::function<void(const EventLogReport&)> hook);
}  // namespace eventlog
