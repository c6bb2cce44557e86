/*
 * Writes and reads the text header of a recovery copy and decides from it whether the copy may be
 * offered. The header records a stamp (size and time) of the database file; the check compares it
 * with the file's present stamp, along with kind and name. The resulting offer then selects the
 * question and its default answer, or the refusal message. Apart from taking a stamp and removing
 * a copy, the code works on strings already in memory.
 */
#include "app/RecoveryCopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/DatabaseCommands.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kMagic = "ZARN recovery copy 1\n";

// A name on one line of the header.
std::string OneLine(const std::string& s) {
  // The header is parsed line by line, so a line break inside a name would split its entry. The
  // check passes the expected name through here too, so both sides compare alike.
  std::string out = s;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

int KindOfWord(const std::string& word) {
  for (int kind = DBKIND_WAYPOINTS; kind <= DBKIND_BOUNDARIES; ++kind)
    if (word == DatabaseKindDef(kind).word) return kind;
  return -1;
}

bool ParseInt64(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  // strtoll reports overflow only through errno, hence the reset before it. The end pointer
  // rejects trailing text: "12x" stops at the x and fails, leaving *out untouched.
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  *out = v;
  return true;
}

// The header of a copy that has one: false when it is damaged.
bool ParseHeader(const std::string& bytes, tagRecoveryHeader* header, size_t* payload) {
  // The caller has already matched the magic line, so parsing starts right after it.
  size_t pos = std::string(kMagic).size();
  bool kind = false, name = false, size = false, time = false;
  for (;;) {
    const size_t end = bytes.find('\n', pos);
    // Running out of lines before the empty one means the header was cut short.
    if (end == std::string::npos) return false;
    const std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) break;
    // Only the first separator splits, so "database: A: B" keeps the name "A: B".
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) return false;
    const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "kind") {
      header->kind = KindOfWord(value);
      kind = header->kind >= 0;
    } else if (key == "database") {
      header->name = value;
      name = true;
    } else if (key == "database size") {
      // "none" is stored as -1, the stamp of an absent file; a negative number written out is
      // refused.
      size = value == "none"
                 ? (header->database.size = -1, true)
                 : ParseInt64(value, &header->database.size) && header->database.size >= 0;
    } else if (key == "database time") {
      time = ParseInt64(value, &header->database.timeNs);
    }
    // Other lines: from a later version, not needed here.
  }
  *payload = pos;
  // All four entries are required, in any order; a repeated one takes its last value.
  return kind && name && size && time;
}

}  // namespace

std::string RecoveryCopyPath(const std::string& databasePath) { return databasePath + ".recovery"; }

bool RemoveRecoveryCopy(const std::string& databasePath) {
  return std::remove(RecoveryCopyPath(databasePath).c_str()) == 0;
}

tagDatabaseStamp DatabaseFileStamp(const std::string& path) {
  tagDatabaseStamp stamp;
  struct stat st {};
  // A directory or other non-regular file gets the same stamp as no file, size -1.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.size = int64_t(st.st_size);
  stamp.timeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

std::string FormatRecoveryHeader(const tagRecoveryHeader& h) {
  std::string out = kMagic;
  out += Format("kind: %s\n", DatabaseKindDef(h.kind).word);
  out += "database: " + OneLine(h.name) + "\n";
  out += h.database.Exists() ? Format("database size: %lld\n", (long long)h.database.size)
                             : std::string("database size: none\n");
  // Written even without a file, as 0, because the parser requires the line; stamps of absent
  // files compare equal whatever their time.
  out += Format("database time: %lld\n", (long long)(h.database.Exists() ? h.database.timeNs : 0));
  out += "\n";
  return out;
}

tagRecoveryCheck CheckRecoveryCopy(const std::string& bytes, int kind, const std::string& name,
                                   const tagDatabaseStamp& now, int64_t copyTimeNs) {
  tagRecoveryCheck check;
  // Bytes shorter than the magic, even none, also land here; payload stays 0, so the whole copy is
  // taken as database bytes.
  if (bytes.compare(0, std::string(kMagic).size(), kMagic) != 0) {
    // A copy of an older version: the database's bytes only. Its kind is
    // for the reader to tell; a database file written after it was saved
    // after it.
    check.offer =
        now.Exists() && now.timeNs > copyTimeNs ? RecoveryOffer::AskChanged : RecoveryOffer::Ask;
    return check;
  }
  check.hasHeader = true;
  if (!ParseHeader(bytes, &check.header, &check.payload)) {
    check.offer = RecoveryOffer::RefuseDamaged;
    return check;
  }
  // Kind and name come before the stamp, which means nothing for another database. Any difference
  // in size or time counts as changed, even an earlier time; two absent files are equal and give a
  // plain Ask.
  if (check.header.kind != kind)
    check.offer = RecoveryOffer::RefuseKind;
  else if (check.header.name != OneLine(name))
    check.offer = RecoveryOffer::RefuseName;
  else if (check.header.database == now)
    check.offer = RecoveryOffer::Ask;
  else
    check.offer = now.Exists() ? RecoveryOffer::AskChanged : RecoveryOffer::AskGone;
  return check;
}

std::string RecoveryQuestion(int kind, const std::string& name, RecoveryOffer offer) {
  std::string text =
      Format("Recover the unsaved changes to %s?", SaveQuestionSubject(kind, name).c_str());
  if (offer == RecoveryOffer::AskChanged)
    text +=
        "\n\nThe database was saved after these changes were kept: recovering them puts the "
        "older changes in place of what was saved.";
  else if (offer == RecoveryOffer::AskGone)
    text +=
        "\n\nThe database file was deleted or moved after these changes were kept: recovering "
        "them makes it again.";
  return text;
}

bool RecoveryDefaultIsNo(RecoveryOffer offer) {
  return offer == RecoveryOffer::AskChanged || offer == RecoveryOffer::AskGone;
}

std::string RecoveryRefusalText(int kind, const std::string& name, const std::string& copyPath,
                                const tagRecoveryCheck& check, int foundKind) {
  std::string why;
  switch (check.offer) {
    case RecoveryOffer::RefuseName:
      why = Format("holds the changes to %s",
                   SaveQuestionSubject(check.header.kind, check.header.name).c_str());
      break;
    case RecoveryOffer::RefuseDamaged:
      why = "has a damaged header";
      break;
    default:
      // Also reached with Ask or AskChanged, which is all a copy without header can carry; the
      // kind then comes from foundKind, not the header.
      why = foundKind >= 0 ? Format("holds a %s database", DatabaseKindDef(foundKind).word)
                           : std::string("holds a database of another kind");
      break;
  }
  // The path on a line of its own: it is long, and the box does not wrap.
  return Format(
      "The unsaved changes to %s are not recovered: the recovery copy %s.\n\nThe copy is left "
      "where it is:\n%s",
      SaveQuestionSubject(kind, name).c_str(), why.c_str(), copyPath.c_str());
}
