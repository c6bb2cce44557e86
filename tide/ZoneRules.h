#pragma once
// The clock rules of a place (its offsets from UTC and when summer time
// starts and ends), read from the system's time zone database: the zone
// files (TZif, RFC 8536) under $TZDIR or /usr/share/zoneinfo and the POSIX
// TZ rule that ends each file for the years after its last listed change.
// Reading a place's rules never touches the process's own zone (TZ, tzset,
// localtime), so the tide tables of a port give the port's clock wherever
// the computer is.
//
// Threads: Load and the Parse calls fill an object; after that any thread
// may ask it (OffsetAt is const and reads nothing else). PortZoneName reads
// only constant tables.
#include <cstdint>
#include <string>
#include <vector>

class CZoneRules {
 public:
  // Reads the rules of a zone of the database, by its name
  // ("America/New_York"). False, with the reason in error, when the name is
  // not a plain zone name, the zone is not in the database, or its file is
  // not a zone file.
  bool Load(const std::string& zoneName, std::string* error = nullptr);
  // The rules from the bytes of a zone file.
  bool ParseFile(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  // The rules from a POSIX TZ rule alone ("EST5EDT,M3.2.0,M11.1.0"; a
  // summer zone without dates changes on the United States' dates).
  bool ParseRule(const std::string& rule, std::string* error = nullptr);

  bool IsLoaded() const { return m_loaded; }
  // The offset from UTC in seconds (local time = UTC + offset) in force at a
  // moment, in seconds since 1970-01-01 00:00 UTC. 0 before anything loaded.
  int OffsetAt(int64_t unixSeconds) const;

 private:
  // A day of the year in a POSIX rule: 'J' Julian day 1..365 without
  // 29 February, 'N' day 0..365 counting it, 'M' month m, week w (5 the
  // last), weekday d (0 Sunday).
  struct RuleDay {
    char kind = 'M';
    int a = 0, b = 0, c = 0;
  };
  struct PosixRule {
    int32_t standard = 0;  // offset, seconds east of UTC
    bool summer = false;
    int32_t summerOffset = 0;
    RuleDay start, end;
    int32_t startTime = 7200, endTime = 7200;  // local seconds of the day
  };
  struct Type {
    int32_t offset = 0;
    bool summer = false;
  };
  static bool ParsePosix(const std::string& text, PosixRule* out, std::string* error);
  static int OffsetByRule(const PosixRule& rule, int64_t unixSeconds);

  bool m_loaded = false;
  std::vector<int64_t> m_changes;  // moments of change, ascending
  std::vector<uint8_t> m_typeOf;   // the type in force from each change
  std::vector<Type> m_types;
  bool m_hasRule = false;  // the file's closing rule, for after its last change
  PosixRule m_rule;
};

// The zone of the database whose rules a port keeps, from the port's
// country (its name as in the tide data, regions as their country) and its
// standard time (seconds, UTC = port time + zone). Empty when that is not
// known: a country not in the table, or one whose zones of that standard
// time keep different summer rules (Australia at UTC+10:00, for instance).
std::string PortZoneName(const std::string& country, double portZone);
