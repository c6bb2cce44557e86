#pragma once
// Recovery copies: when the program is ended from outside (the desktop
// session ends, a signal) with unsaved changes in a database, the changes go
// into "<database file>.recovery" beside it, never over it; the next start
// offers to take them back.
//
// A copy says what it is: a few text lines before the database's native
// bytes name its kind, the database and the size and modification time of
// the database file when the copy was made ("none" when there was no file
// yet), ended by an empty line:
//
//   ZARN recovery copy 1
//   kind: route
//   database: Narragansett Bay
//   database size: 1234
//   database time: 1765650000123456789
//
// Copies of older versions have no header (the native bytes only): they are
// still read, their kind told by their records and their age by the file
// times.
#include <cstdint>
#include <string>

// "<database file>.recovery".
std::string RecoveryCopyPath(const std::string& databasePath);
// Removes the database's recovery copy (once the database is saved or
// deleted, the copy is older than it). True when there was one.
bool RemoveRecoveryCopy(const std::string& databasePath);

// The size and modification time of a database file; size -1 when there is
// no file.
struct tagDatabaseStamp {
  int64_t size = -1;
  int64_t timeNs = 0;  // nanoseconds since 1970
  bool Exists() const { return size >= 0; }
  bool operator==(const tagDatabaseStamp& o) const {
    return size == o.size && (size < 0 || timeNs == o.timeNs);
  }
};
tagDatabaseStamp DatabaseFileStamp(const std::string& path);

struct tagRecoveryHeader {
  int kind = -1;  // DBKIND_*
  std::string name;
  tagDatabaseStamp database;
};
// The header's text, the empty line included.
std::string FormatRecoveryHeader(const tagRecoveryHeader& header);

// What the next start does with a copy.
enum class RecoveryOffer {
  Ask,           // asked, Yes the default
  AskChanged,    // the database was saved since the copy was made: asked, No the default
  AskGone,       // the database file is gone since: asked, No the default
  RefuseKind,    // a copy of a database of another kind
  RefuseName,    // a copy of another database of the kind
  RefuseDamaged  // the header cannot be read
};
struct tagRecoveryCheck {
  RecoveryOffer offer = RecoveryOffer::Ask;
  bool hasHeader = false;
  size_t payload = 0;  // where the database's native bytes begin
  tagRecoveryHeader header;
};
// Checks a copy (its bytes) for the database of that kind and name whose
// file is now as stamped; copyTimeNs is the copy file's own modification
// time, which dates a copy without header.
tagRecoveryCheck CheckRecoveryCopy(const std::string& bytes, int kind, const std::string& name,
                                   const tagDatabaseStamp& now, int64_t copyTimeNs);

// The question of a copy that is offered: it names the kind and the
// database, and says when the database changed since.
std::string RecoveryQuestion(int kind, const std::string& name, RecoveryOffer offer);
// Whether the question's default answer is No.
bool RecoveryDefaultIsNo(RecoveryOffer offer);
// The message of a copy that is refused (foundKind: the kind the copy
// holds, -1 when unknown).
std::string RecoveryRefusalText(int kind, const std::string& name, const std::string& copyPath,
                                const tagRecoveryCheck& check, int foundKind);
