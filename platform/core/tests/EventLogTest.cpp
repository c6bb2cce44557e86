/*
 * Captures event reports through a test hook and checks their fields, their formatted text and the
 * syslog priority of each type.
 */
#include "platform/core/EventLog.h"

#include <gtest/gtest.h>
#include <syslog.h>

#include <vector>

namespace {

TEST(EventLogTest, ReportsCarrySourceCategoryAndEventId) {
  std::vector<EventLogReport> seen;
  eventlog::SetHookForTest([&](const EventLogReport& r) { seen.push_back(r); });
  // The default name is the program's own, so this has to be read before SetSource.
  EXPECT_EQ("platform_core_tests", eventlog::Source());
  eventlog::SetSource("ZARN");
  // The percent sign must come out unchanged, which would fail if the message were used as a
  // format string.
  ReportEventLog(EVENTLOG_ERROR_TYPE, 2, 1001, "Port COM3 cannot be opened: 100% busy");
  ReportEventLog(EVENTLOG_INFORMATION_TYPE, 0, 7, "started");
  eventlog::SetHookForTest(nullptr);
  ReportEventLog(EVENTLOG_WARNING_TYPE, 1, 3, "goes to syslog, not the hook");

  // The third report came after the hook was removed.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ("ZARN", seen[0].source);
  EXPECT_EQ(EVENTLOG_ERROR_TYPE, seen[0].type);
  EXPECT_EQ(2, seen[0].category);
  EXPECT_EQ(1001u, seen[0].eventId);
  EXPECT_EQ("category 2, event 1001: Port COM3 cannot be opened: 100% busy",
            eventlog::FormatReport(seen[0]));
  EXPECT_EQ("category 0, event 7: started", eventlog::FormatReport(seen[1]));

  EXPECT_EQ(LOG_ERR, eventlog::SyslogPriority(EVENTLOG_ERROR_TYPE));
  EXPECT_EQ(LOG_WARNING, eventlog::SyslogPriority(EVENTLOG_WARNING_TYPE));
  EXPECT_EQ(LOG_INFO, eventlog::SyslogPriority(EVENTLOG_INFORMATION_TYPE));
  EXPECT_EQ(LOG_INFO, eventlog::SyslogPriority(EVENTLOG_SUCCESS));
  eventlog::SetSource("");
}

}  // namespace
