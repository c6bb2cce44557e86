/*
 * Turns event reports into syslog(3) lines, or hands them to a hook when one is set. One
 * process-wide state, guarded by its mutex, holds the source name, the open log and the hook. A
 * report picks up its source name and the hook under that lock, and the log is reopened when the
 * name differs from the one last opened.
 */
#include "platform/core/EventLog.h"

#include <syslog.h>

#include <mutex>

#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace {

struct EventLogState {
  std::mutex lock;
  std::string source;
  // openlog() keeps the pointer it is given, so the opened name lives here
  // until the next openlog.
  std::string openedSource;
  bool opened = false;
  std::function<void(const EventLogReport&)> hook;
};

EventLogState& state() {
  static EventLogState s;
  return s;
}

// Call with s.lock held. The mutex is not recursive, so code already under it must use this and
// not Source().
std::string SourceLocked(EventLogState& s) {
  if (s.source.empty()) s.source = folders::ExecutableTitle();
  if (s.source.empty()) s.source = "ZARN";
  return s.source;
}

}  // namespace

void ReportEventLog(int type, int category, uint32_t eventId, const std::string& text) {
  EventLogState& s = state();
  std::function<void(const EventLogReport&)> hook;
  EventLogReport report;
  {
    std::lock_guard<std::mutex> g(s.lock);
    report = EventLogReport{SourceLocked(s), type, category, eventId, text};
    hook = s.hook;
    if (!hook) {
      if (!s.opened || s.openedSource != report.source) {
        // Close before openedSource is overwritten, as the open log still points into that string.
        if (s.opened) closelog();
        s.openedSource = report.source;
        openlog(s.openedSource.c_str(), LOG_PID, LOG_USER);
        s.opened = true;
      }
      syslog(eventlog::SyslogPriority(type), "%s", eventlog::FormatReport(report).c_str());
      return;
    }
  }
  // The lock is released by now, so the hook may call Source() or SetSource() without deadlock.
  hook(report);
}

namespace eventlog {

void SetSource(const std::string& name) {
  EventLogState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.source = name;
}

std::string Source() {
  EventLogState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return SourceLocked(s);
}

std::string FormatReport(const EventLogReport& report) {
  return Format("category %d, event %u: %s", report.category, report.eventId, report.text.c_str());
}

int SyslogPriority(int type) {
  switch (type) {
    case EVENTLOG_ERROR_TYPE:
    case EVENTLOG_AUDIT_FAILURE:
      return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
      return LOG_WARNING;
    default:
      return LOG_INFO;
  }
}

void SetHookForTest(std::function<void(const EventLogReport&)> hook) {
  EventLogState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.hook = std::move(hook);
}

}  // namespace eventlog
