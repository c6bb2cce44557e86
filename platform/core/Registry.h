#pragma once
// The emulated registry: the per-user settings database that stands in for
// HKEY_CURRENT_USER (and a read-only HKEY_LOCAL_MACHINE view of a few machine
// facts). Keys are paths ("Software\Tessaly Limited\ZARN\Settings", '\' or
// '/' separated, matched without regard to case), values are typed.
//
// Storage: SQLite at $ZARN_REGISTRY, else $XDG_CONFIG_HOME/zarn/registry.sqlite3
// (XDG_CONFIG_HOME defaults to ~/.config). WAL mode; one write is one
// transaction, so a crash loses nothing written before it and two processes
// can write at once.
//
// The functions follow the calling conventions the program was designed
// against: they return ERROR_SUCCESS or an error code, query into the
// caller's buffer, and fail with ERROR_MORE_DATA when the buffer is too small.
#include <cstdint>
#include <string>
#include <vector>

using LSTATUS = long;
using DWORD = uint32_t;

struct RegKeyHandle;  // opaque
using HKEY = RegKeyHandle*;

// Predefined roots.
extern const HKEY HKEY_CURRENT_USER;
// Read-only. Holds only:
//   Software\Microsoft\Windows NT\CurrentVersion\ProfileList  "ProgramData" =
//       folders::ProgramDataRoot() without its final '/'
//   System\CurrentControlSet\Control\ComputerName\ComputerName  "ComputerName" =
//       the host name
extern const HKEY HKEY_LOCAL_MACHINE;
// A key handle only names its key's path: it stays valid across
// registry::Reset (then naming the key in the newly opened database). Writes
// through a handle whose key was deleted meanwhile fail with
// ERROR_KEY_DELETED. A closed handle is recognised (ERROR_INVALID_HANDLE).
// Threads: every call may come from any thread; the database connection is
// guarded by the store's own lock.

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Result codes.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016;
constexpr LSTATUS ERROR_KEY_DELETED = 1018;  // the handle's key was deleted meanwhile

// Access masks (accepted and checked only as far as write access goes).
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// Opens an existing key below root. ERROR_FILE_NOT_FOUND when it is missing.
LSTATUS RegOpenKeyEx(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Opens or creates a key (and any missing parents). created (optional) is set to
// true when the key did not exist. Fails with ERROR_ACCESS_DENIED under
// HKEY_LOCAL_MACHINE.
LSTATUS RegCreateKeyEx(HKEY root, const char* subKey, DWORD access, HKEY* result,
                       bool* created = nullptr);
LSTATUS RegCloseKey(HKEY key);

// Writes a value (name "" or null is the key's default value). REG_SZ data
// holds the text with its terminating zero; REG_DWORD exactly 4 bytes.
LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
// Reads a value. type and data may be null. *size is the buffer size on entry
// and the value's size on return. A buffer smaller than the value fails with
// ERROR_MORE_DATA (data untouched, *size set to the needed size). With data
// null the call only reports the size and type.
LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);
LSTATUS RegDeleteValue(HKEY key, const char* name);
// Deletes a key below key with all its values and sub-keys.
LSTATUS RegDeleteKey(HKEY key, const char* subKey);
// Enumerates values / sub-keys by index (0-based); ERROR_NO_MORE_ITEMS past the end.
LSTATUS RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type);
LSTATUS RegEnumKey(HKEY key, DWORD index, std::string* name);

// Conveniences for the program's own code.
namespace registry {
// While an object of this class lives, every write of this process goes
// into one transaction, committed when the last such object goes: the many
// values a first start (or a tool filling a fresh section) writes cost one
// commit instead of one each. Other processes wait for the store meanwhile,
// so a batch never spans a question to the user. Objects nest.
class CWriteBatch {
 public:
  CWriteBatch();
  ~CWriteBatch();
  CWriteBatch(const CWriteBatch&) = delete;
  CWriteBatch& operator=(const CWriteBatch&) = delete;

 private:
  bool m_open = false;
};
// Writes the write-ahead log back and closes the database (the program's
// end does this too, so only the database file remains); the next call
// reopens it at the path the environment names then. For tests and for a
// change of ZARN_REGISTRY.
void Reset();
// The database file in use (or about to be used).
std::string DatabasePath();
// Goes up with every write of this process and every Reset: a value read
// while it stays the same is still the stored one (other processes aside).
uint64_t ChangeCount();
// Typed helpers over the calls above; false when the value is missing or has
// another type.
bool ReadString(HKEY root, const std::string& key, const std::string& name, std::string* out);
bool ReadDword(HKEY root, const std::string& key, const std::string& name, DWORD* out);
bool ReadBinary(HKEY root, const std::string& key, const std::string& name,
                std::vector<uint8_t>* out);
bool WriteString(HKEY root, const std::string& key, const std::string& name, const std::string& v);
bool WriteDword(HKEY root, const std::string& key, const std::string& name, DWORD v);
bool WriteBinary(HKEY root, const std::string& key, const std::string& name, const void* data,
                 size_t size);
}  // namespace registry
