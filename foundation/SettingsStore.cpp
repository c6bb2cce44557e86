/*
 * Reads and writes named values in sections, either in the registry under HKEY_CURRENT_USER or in
 * an INI file, choosing between them anew for each read or write. CSettingsStore's static methods
 * share one module-wide state (company, application, sub key, folder), from which both the key
 * path and the file path are built. In file mode they point a temporary CIniFile at the store's
 * file; it reads the whole file and, on a write, rewrites it whole. While a CSettingsWriteBatch
 * exists, the store file's changed lines stay in memory, where reads find them, and the last batch
 * to end saves them.
 */
#include "foundation/SettingsStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "foundation/AppInfo.h"
#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"

namespace {

constexpr const char* kDefaultCompany = "Halvek Technology Limited";
// One handle per level: Software, company, application, sub key and section. A further level needs
// a larger value.
constexpr int kMaxChain = 5;

// Module state of the store (see CSettingsStore's constructor).
struct StoreState {
  std::string company;        // override of the company word
  std::string appName;        // empty: the program's file title
  std::string subKey;         // extra key level, empty for none
  std::string programFolder;  // folder of the INI file
  std::string iniExtension = "INI";
  int chainCount = 0;
  HKEY chain[kMaxChain] = {};
};

StoreState& State() {
  static StoreState state;
  return state;
}

// Only the value 1 selects the INI file; any other stored number means the registry.
bool UseIniFile() { return CSettingsStore::IsFileBased() == 1; }

// A CIniFile addressing the store's INI file.
void PointAtStoreFile(CIniFile& ini) {
  const StoreState& s = State();
  const std::string app = CSettingsStore::GetAppName();
  // Before the store is set up the file is beside the program, as it will
  // be after: never in whatever the working folder happens to be.
  const std::string folder = s.programFolder.empty() ? folders::ProgramFolder() : s.programFolder;
  ini.SetPath(folder.c_str(), app.c_str(), s.iniExtension.c_str());
}

std::string StoreFilePath() {
  CIniFile ini;
  PointAtStoreFile(ini);
  return ini.GetFilePath();
}

// The INI files' lines held by open write batches, by path. Only the store's
// own file is held (and a file held already, so writes keep their order).
struct HeldFiles {
  std::mutex lock;
  // Counts the live CSettingsWriteBatch objects of the whole process; above 0, writes from any
  // thread to the store's file are held.
  int batches = 0;
  std::map<std::string, std::vector<std::string>> lines;
};

HeldFiles& Held() {
  static HeldFiles held;
  return held;
}

// Writes one value under the section's key chain; 1 when written.
int RegistryWrite(const char* section, const char* entry, DWORD type, const void* data,
                  DWORD size) {
  HKEY key = nullptr;
  if (CSettingsStore::OpenKeyChain(section, &key) == 0) return 0;
  // The key belongs to the open chain, so it is used before CloseKeyChain and not closed
  // separately.
  LSTATUS rc = RegSetValueEx(key, entry, type, data, size);
  CSettingsStore::CloseKeyChain();
  return rc == ERROR_SUCCESS ? 1 : 0;
}

// Outcome of one registry query.
enum class Query { Ok, Missing, TooLong, Failed };

// Opens the full path for reading only, so a query creates no keys, unlike OpenKeyChain. An absent
// key and an absent value both count as Missing, on which GetString and GetInt store their
// default. Other errors must stay apart from it, or a passing failure would overwrite a value with
// its default.
Query RegistryQuery(const char* section, const char* entry, DWORD* type, void* data, DWORD* size) {
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyEx(HKEY_CURRENT_USER, CSettingsStore::GetKeyPath(section).c_str(), 0,
                            KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND ? Query::Missing : Query::Failed;
  rc = RegQueryValueEx(key, entry, type, data, size);
  RegCloseKey(key);
  if (rc == ERROR_SUCCESS) return Query::Ok;
  if (rc == ERROR_FILE_NOT_FOUND) return Query::Missing;
  if (rc == ERROR_MORE_DATA) return Query::TooLong;
  return Query::Failed;
}

// Decimal text to an unsigned 32-bit number: leading blanks and a sign
// allowed, stops at the first non-digit, wraps modulo 2^32.
uint32_t ParseWrappingDecimal(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    v = v * 10u + static_cast<uint32_t>(s[i] - '0');
  // Example: "12ab" gives 12, "4294967297" wraps to 1, and a text without digits gives 0.
  return negative ? 0u - v : v;
}

// The lines of a text file without their line ends; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  std::string content;
  if (!ReadWholeFile(path, &content)) return false;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(std::move(line));
    // Steps over the line feed, so a line end that closes the file adds no empty line after it.
    start = end + 1;
  }
  return true;
}

// The file's lines as the open batches hold them, else as read from disk.
bool ReadCurrentLines(const std::string& path, std::vector<std::string>* lines) {
  {
    HeldFiles& held = Held();
    std::lock_guard<std::mutex> g(held.lock);
    auto it = held.lines.find(path);
    if (it != held.lines.end()) {
      *lines = it->second;
      return true;
    }
  }
  return ReadLines(path, lines);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}

// Holds the file's new lines while a batch is open and the file is the
// store's (or held already), else saves them; true when held or saved.
bool WriteLines(const std::string& path, std::vector<std::string> lines) {
  {
    // The lock ends with this block, before the disk is written. It is not recursive, so
    // StoreFilePath below must not reach code that takes it again.
    HeldFiles& held = Held();
    std::lock_guard<std::mutex> g(held.lock);
    if (held.batches > 0) {
      auto it = held.lines.find(path);
      if (it != held.lines.end()) {
        it->second = std::move(lines);
        return true;
      }
      if (path == StoreFilePath()) {
        held.lines.emplace(path, std::move(lines));
        return true;
      }
    }
  }
  return SaveFileAtomic(path, std::string_view(JoinLines(lines)));
}

bool HasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

// The name part of an entry line: everything before its first '='.
std::string_view NamePart(const std::string& line) {
  size_t eq = line.find('=');
  // A line without '=' is all name, so it can match an entry; GetString then gives an empty text.
  return eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, eq);
}

}  // namespace

// ---------------------------------------------------------------------------
// CSettingsStore

CSettingsStore::CSettingsStore() {
  // Sets the shared state up anew, so each construction clears a sub key set earlier, while a name
  // from SetCompanyName stays. SetSubKey therefore has to follow the construction.
  StoreState& s = State();
  LoadVersionInfo(nullptr);
  s.appName = folders::ExecutableTitle();
  s.subKey.clear();
  s.programFolder = folders::ProgramFolder();
  s.iniExtension = "INI";
  s.chainCount = 0;
  for (HKEY& k : s.chain) k = nullptr;
}

CSettingsStore::~CSettingsStore() = default;

int CSettingsStore::IsFileBased() {
  if (!HasRegistryKey()) return 1;
  // Read through the profile function because GetInt asks UseIniFile first and would come back
  // here without end.
  return GetProfileInt("Settings", "File Based", 0);
}

std::string CSettingsStore::GetAppName() {
  const std::string& name = State().appName;
  return name.empty() ? folders::ExecutableTitle() : name;
}

// The name from SetCompanyName comes first, then the application's registry key, then the built-in
// default.
std::string CSettingsStore::GetCompanyName() {
  if (!State().company.empty()) return State().company;
  std::string key = GetRegistryKey();
  return key.empty() ? std::string(kDefaultCompany) : key;
}

void CSettingsStore::SetCompanyName(const char* company) {
  State().company = company ? company : "";
}

void CSettingsStore::SetSubKey(const char* subKey) { State().subKey = subKey ? subKey : ""; }

// Reads use this path while writes walk the levels in OpenKeyChain. Both must keep the same order
// and leave out the same empty levels, or written values would not be found. With no sub key and
// the section "Mag Var", the levels are Software, company, application and Mag Var.
std::string CSettingsStore::GetKeyPath(const char* section) {
  const StoreState& s = State();
  std::string path = "Software\\" + GetCompanyName();
  if (!s.appName.empty()) path += "\\" + s.appName;
  if (!s.subKey.empty()) path += "\\" + s.subKey;
  if (section && *section) path += std::string("\\") + section;
  return path;
}

// Opens or creates one key per level and hands out the deepest. Returns the number of open keys,
// or 0 with nothing left open when Software or the company key fails. After a non-zero return the
// caller must call CloseKeyChain before the next OpenKeyChain, which clears the shared handles
// without closing them.
int CSettingsStore::OpenKeyChain(const char* section, HKEY* key) {
  StoreState& s = State();
  s.chainCount = 0;
  for (HKEY& k : s.chain) k = nullptr;
  if (key) *key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_QUERY_VALUE, &s.chain[0]) !=
      ERROR_SUCCESS) {
    // HKEY_CURRENT_USER\Software is always there on the desktop the program was
    // designed for; a fresh settings database has to be given it.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software", KEY_QUERY_VALUE, &s.chain[0]) !=
        ERROR_SUCCESS) {
      s.chain[0] = nullptr;
      return 0;
    }
  }
  s.chainCount = 1;
  if (RegCreateKeyEx(s.chain[0], GetCompanyName().c_str(), KEY_WRITE, &s.chain[1]) !=
      ERROR_SUCCESS) {
    RegCloseKey(s.chain[0]);
    s.chain[0] = nullptr;
    s.chain[1] = nullptr;
    s.chainCount = 0;
    return 0;
  }
  s.chainCount = 2;
  const std::string levels[3] = {s.appName, s.subKey, section ? section : ""};
  for (const std::string& level : levels) {
    if (level.empty() || s.chainCount >= kMaxChain) continue;
    HKEY next = nullptr;
    if (RegCreateKeyEx(s.chain[s.chainCount - 1], level.c_str(), KEY_WRITE, &next) == ERROR_SUCCESS)
      s.chain[s.chainCount++] = next;
  }
  if (key) *key = s.chain[s.chainCount - 1];
  return s.chainCount;
}

void CSettingsStore::CloseKeyChain() {
  StoreState& s = State();
  // Each handle is cleared once closed, so a second call closes nothing twice, though chainCount
  // keeps its value.
  for (int i = 0; i < s.chainCount && i < kMaxChain; ++i) {
    if (s.chain[i]) RegCloseKey(s.chain[i]);
    s.chain[i] = nullptr;
  }
}

// A null value deletes the entry. In the registry this returns 0 when the entry was not there; in
// file mode it returns 1 once the lines are held or saved.
int CSettingsStore::WriteString(const char* section, const char* entry, const char* value) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.WriteString(section, entry, value);
  }
  if (!value) {
    HKEY key = nullptr;
    if (OpenKeyChain(section, &key) == 0) return 0;
    LSTATUS rc = RegDeleteValue(key, entry);
    CloseKeyChain();
    return rc == ERROR_SUCCESS ? 1 : 0;
  }
  return RegistryWrite(section, entry, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

int CSettingsStore::WriteString(const char* section, const char* entry, const std::string& value) {
  return WriteString(section, entry, value.c_str());
}

int CSettingsStore::WriteUInt(const char* section, const char* entry, unsigned value) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    // Written as text with %u because CIniFile::WriteInt takes an int: 4000000000 would come out
    // negative.
    return ini.WriteString(section, entry, Format("%u", value).c_str());
  }
  DWORD v = value;
  return RegistryWrite(section, entry, REG_DWORD, &v, sizeof(v));
}

int CSettingsStore::WriteInt(const char* section, const char* entry, int value) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.WriteInt(section, entry, value);
  }
  DWORD v = static_cast<DWORD>(value);
  return RegistryWrite(section, entry, REG_DWORD, &v, sizeof(v));
}

int CSettingsStore::WriteBool(const char* section, const char* entry, uint8_t value) {
  return WriteInt(section, entry, value == 1 ? 1 : 0);
}

int CSettingsStore::WriteBinary(const char* section, const char* entry, const void* data,
                                unsigned count) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.WriteBinary(section, entry, data, count);
  }
  return RegistryWrite(section, entry, REG_BINARY, data, count);
}

int CSettingsStore::WriteDouble(const char* section, const char* entry, double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);  // IEEE 754, least significant byte first
  return WriteBinary(section, entry, bytes, 8);
}

std::string CSettingsStore::GetString(const char* section, const char* entry,
                                      const char* defaultValue) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    // In file mode a missing entry gives the default without storing it, unlike the registry
    // branch below.
    return ini.GetString(section, entry, defaultValue);
  }
  // A text of any length reads back whole; only a missing value takes (and
  // stores) the default.
  std::vector<char> buffer(260, '\0');
  DWORD type = REG_NONE;
  DWORD size = static_cast<DWORD>(buffer.size());
  Query q = RegistryQuery(section, entry, &type, buffer.data(), &size);
  if (q == Query::TooLong) {
    // On ERROR_MORE_DATA the registry reports the size needed, so the second query gets that much
    // room and one byte more.
    buffer.assign(static_cast<size_t>(size) + 1, '\0');
    size = static_cast<DWORD>(buffer.size());
    q = RegistryQuery(section, entry, &type, buffer.data(), &size);
  }
  if (q == Query::Ok) {
    // Stored text need not end in a zero: strnlen stops at the first one and never looks past the
    // n bytes received.
    size_t n = std::min<size_t>(size, buffer.size());
    return std::string(buffer.data(), strnlen(buffer.data(), n));
  }
  if (!defaultValue) return std::string();
  if (q == Query::Missing) WriteString(section, entry, defaultValue);
  return defaultValue;
}

unsigned CSettingsStore::GetUInt(const char* section, const char* entry, unsigned defaultValue) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.GetUInt(section, entry, defaultValue);
  }
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // Unlike GetInt, this stores nothing for a missing value. Data longer than 4 bytes fails the
  // query and gives the default, while shorter data of another type gives 0.
  if (RegistryQuery(section, entry, &type, &value, &size) != Query::Ok) return defaultValue;
  return type == REG_DWORD ? value : 0u;
}

int CSettingsStore::GetInt(const char* section, const char* entry, int defaultValue) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.GetInt(section, entry, defaultValue);
  }
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof(value);
  Query q = RegistryQuery(section, entry, &type, &value, &size);
  if (q == Query::Ok) return type == REG_DWORD ? static_cast<int>(value) : 0;
  // Only a missing value is replaced by the default; a longer value of
  // another type stays as it is.
  if (q == Query::Missing) WriteInt(section, entry, defaultValue);
  return defaultValue;
}

bool CSettingsStore::GetBool(const char* section, const char* entry, uint8_t defaultValue) {
  // Any non-zero stored number reads as true, but a default counts as true only when it is exactly
  // 1.
  return GetInt(section, entry, defaultValue == 1 ? 1 : 0) != 0;
}

int CSettingsStore::GetBinary(const char* section, const char* entry, void* buffer, unsigned size) {
  if (UseIniFile()) {
    CIniFile ini;
    PointAtStoreFile(ini);
    return ini.GetBinary(section, entry, buffer, size);
  }
  // RegQueryValueEx accepts a null buffer and reports just the size, which would pass here for a
  // count of bytes copied.
  if (!buffer) return 0;
  DWORD type = REG_NONE;
  DWORD got = size;
  // Data longer than the buffer returns 0, not a part of it. Another type also returns 0, but by
  // then its bytes are in the buffer.
  if (RegistryQuery(section, entry, &type, buffer, &got) != Query::Ok) return 0;
  return type == REG_BINARY ? static_cast<int>(got) : 0;
}

double CSettingsStore::GetDouble(const char* section, const char* entry, double defaultValue) {
  uint8_t bytes[8] = {};
  // Anything but a whole 8-byte block gives the default.
  if (GetBinary(section, entry, bytes, 8) != 8) return defaultValue;
  double v;
  std::memcpy(&v, bytes, 8);
  return v;
}

// ---------------------------------------------------------------------------
// CSettingsWriteBatch

CSettingsWriteBatch::CSettingsWriteBatch() {
  HeldFiles& held = Held();
  std::lock_guard<std::mutex> g(held.lock);
  ++held.batches;
}

CSettingsWriteBatch::~CSettingsWriteBatch() {
  std::map<std::string, std::vector<std::string>> files;
  {
    HeldFiles& held = Held();
    std::lock_guard<std::mutex> g(held.lock);
    // Only the last batch to end saves. It takes the lines out under the lock and writes them
    // after its release, so other threads do not wait for the disk.
    if (--held.batches > 0) return;
    files.swap(held.lines);
  }
  for (const auto& [path, lines] : files) {
    // The writes behind these lines have already returned 1, so a failed save can only be told
    // through the event log.
    std::string error;
    if (!SaveFileAtomic(path, std::string_view(JoinLines(lines)), &error))
      ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0, "settings not saved: " + error);
  }
}

// ---------------------------------------------------------------------------
// CIniFile

CIniFile::CIniFile()
    : m_folder(folders::ProgramFolder()), m_title(folders::ExecutableTitle()), m_extension("INI") {}

CIniFile::~CIniFile() = default;

void CIniFile::SetPath(const char* folder, const char* title, const char* extension) {
  // A null part keeps its present value; an empty text replaces it.
  if (folder) m_folder = folder;
  if (title) m_title = title;
  if (extension) m_extension = extension;
}

void CIniFile::SetPathFromSettings(const char* section, const char* extension) {
  // Needed for its constructor, which fills the shared state that the two calls below use to find
  // the section.
  CSettingsStore store;
  m_folder = GetSettingsFolder(section);
  // GetFilePath joins folder and title without a separator, so a folder must end in one. An empty
  // folder stays empty and leaves the path relative.
  if (!m_folder.empty()) m_folder = AddTrailingBackslash(m_folder);
  m_title = GetSettingsFileName(section);
  if (extension) m_extension = extension;
}

std::string CIniFile::GetFilePath() const {
  return text::NormalizeSeparators(m_folder + m_title + "." + m_extension);
}

int CIniFile::WriteString(const char* section, const char* entry, const char* value) {
  if (!section || !entry) return 0;
  // One entry is one line: a line break in any part would write a second,
  // phantom entry (or section), so such a write is refused.
  if (HasLineBreak(section) || HasLineBreak(entry) || (value && HasLineBreak(value))) return 0;
  const std::string path = GetFilePath();
  const std::string header = std::string("[") + section + "]";
  // Stays empty for a deletion: the matching line becomes empty, and empty lines are not copied to
  // the output. Blank lines already in the file go the same way on a write.
  const std::string newLine = value ? std::string(entry) + "=" + value : std::string();
  m_lines.clear();
  bool inside = false;
  bool done = false;
  std::vector<std::string> fileLines;
  // Copies the lines to m_lines, making the change on the way. Without a file to read, the code
  // after this block writes the header and entry as a new one.
  if (ReadCurrentLines(path, &fileLines)) {
    bool replaced = false;
    for (std::string& line : fileLines) {
      // Section names match in any letter case, entry names only exactly. This test must come
      // before the '[' test, which would end the section at its own header.
      if (text::EqualsNoCase(line, header)) {
        inside = true;
      } else if (inside && !line.empty() && line[0] == '[') {
        inside = false;
        // The section ends here: a new entry goes just before the next header.
        if (!replaced && !done) {
          // Example: writing y=2 to section A of the lines [A], x=1, [B] adds y=2 here, and [B]
          // follows when it is copied below.
          if (value) m_lines.push_back(newLine);
          done = true;
        }
      } else if (inside && NamePart(line) == entry) {
        line = newLine;
        replaced = done = true;
      }
      if (!line.empty()) m_lines.push_back(line);
    }
  }
  if (!done && value) {
    // Still being inside means the section is the last in the file and the entry can follow
    // directly; otherwise the section does not exist yet and needs its header first.
    if (!inside) m_lines.push_back(header);
    m_lines.push_back(newLine);
  }
  std::vector<std::string> lines;
  lines.swap(m_lines);
  return WriteLines(path, std::move(lines)) ? 1 : 0;
}

int CIniFile::WriteInt(const char* section, const char* entry, int value) {
  return WriteString(section, entry, Format("%d", value).c_str());
}

int CIniFile::WriteBinary(const char* section, const char* entry, const void* data,
                          unsigned count) {
  return WriteString(section, entry, BinaryToHexText(data, count).c_str());
}

std::string CIniFile::GetString(const char* section, const char* entry, const char* defaultValue) {
  const std::string fallback = defaultValue ? defaultValue : "";
  if (!section || !entry) return fallback;
  std::vector<std::string> lines;
  if (!ReadCurrentLines(GetFilePath(), &lines)) return fallback;
  const std::string header = std::string("[") + section + "]";
  bool inside = false;
  for (const std::string& line : lines) {
    if (text::EqualsNoCase(line, header)) {
      inside = true;
    } else if (!line.empty() && line[0] == '[') {
      inside = false;
    } else if (inside && NamePart(line) == entry) {
      size_t eq = line.find('=');
      // Only the first '=' divides, so the line a=b=c gives b=c. The first matching line wins.
      return eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
  }
  return fallback;
}

unsigned CIniFile::GetUInt(const char* section, const char* entry, unsigned defaultValue) {
  return ParseWrappingDecimal(GetString(section, entry, Format("%u", defaultValue).c_str()));
}

int CIniFile::GetInt(const char* section, const char* entry, int defaultValue) {
  // The default is printed unsigned and parsed back to the same 32 bits: -1 becomes 4294967295,
  // and the cast gives -1 again.
  return static_cast<int>(ParseWrappingDecimal(
      GetString(section, entry, Format("%u", static_cast<unsigned>(defaultValue)).c_str())));
}

int CIniFile::GetBinary(const char* section, const char* entry, void* buffer, unsigned size) {
  std::string hex = GetString(section, entry, nullptr);
  return HexTextToBinary(hex, buffer, size);
}

// ---------------------------------------------------------------------------
// Settings-named files.

std::string GetSettingsFolder(const char* section) {
  // With the registry in use, the first read also stores the default, so a later change of the
  // work area folder does not move a section already read.
  return CSettingsStore::GetString(section, "Path", GetWorkAreaFolder().c_str());
}

std::string GetSettingsFileName(const char* section) {
  return CSettingsStore::GetString(section, "File Name", section ? section : "");
}
