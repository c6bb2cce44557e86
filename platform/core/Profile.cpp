/*
 * Keeps typed settings in the registry under a path made from the company word, the program's
 * title and a section. Each read or write builds that path afresh, opens the key, does its work
 * and closes it, so no handle outlives a call. A new company word therefore takes effect at the
 * next call, and values stored under the former one are no longer found. Set it before the first
 * read.
 */
#include "platform/core/Profile.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/Folders.h"
#include "platform/core/Registry.h"

namespace {

constexpr const char* kDefaultCompany = "Halvek Technology Limited";

std::mutex g_lock;
std::string g_registryKey;
std::atomic<uint64_t> g_keyChanges{0};

// Goes through GetRegistryKey, which takes g_lock; the mutex is not recursive, so a caller must
// not hold it here.
std::string CompanyWord() {
  std::string key = GetRegistryKey();
  return key.empty() ? std::string(kDefaultCompany) : key;
}

}  // namespace

void SetRegistryKey(const char* company) {
  std::lock_guard<std::mutex> g(g_lock);
  g_registryKey = company ? company : "";
  // Counts even when the same word is set again; a caller that keeps values then merely reads once
  // more.
  g_keyChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t ProfileRevision() {
  // Both only go up, so their sum changes whenever either does.
  return registry::ChangeCount() + g_keyChanges.load(std::memory_order_relaxed);
}

std::string GetRegistryKey() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_registryKey;
}

bool HasRegistryKey() { return !GetRegistryKey().empty(); }

// With registry key "Foo", a program file zarn.bin and section "Paths" this gives
// "Software\Foo\zarn\Paths". A null or empty section gives the application's own key.
std::string GetProfileKeyPath(const char* section) {
  std::string path = "Software\\" + CompanyWord() + "\\" + folders::ExecutableTitle();
  if (section && *section) path += std::string("\\") + section;
  return path;
}

int GetProfileInt(const char* section, const char* entry, int defaultValue) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(section).c_str(), 0, KEY_QUERY_VALUE,
                   &key) != ERROR_SUCCESS)
    return defaultValue;
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof(value);
  LSTATUS rc = RegQueryValueEx(key, entry, &type, &value, &size);
  RegCloseKey(key);
  // A value of another type or width counts as missing, so the caller gets the default and not
  // part of some other data.
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return defaultValue;
  return static_cast<int>(value);
}

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  std::string result = defaultValue ? defaultValue : "";
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(section).c_str(), 0, KEY_QUERY_VALUE,
                   &key) != ERROR_SUCCESS)
    return result;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query passes no buffer and learns only type and size; the second fetches the text.
  if (RegQueryValueEx(key, entry, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // The spare zero byte ends the text even if it was stored without a terminator. "abc" written
    // by WriteProfileString has size 4, gets a 5-byte buffer and is cut to 3 below.
    std::string buffer(size + 1, '\0');
    DWORD got = size + 1;
    if (RegQueryValueEx(key, entry, &type, buffer.data(), &got) == ERROR_SUCCESS &&
        type == REG_SZ) {
      buffer.resize(std::strlen(buffer.c_str()));
      result = buffer;
    }
  }
  RegCloseKey(key);
  return result;
}

bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>* out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(section).c_str(), 0, KEY_QUERY_VALUE,
                   &key) != ERROR_SUCCESS)
    return false;
  bool ok = false;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueEx(key, entry, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    std::vector<uint8_t> data(size);
    DWORD got = size;
    if (RegQueryValueEx(key, entry, &type, data.data(), &got) == ERROR_SUCCESS &&
        type == REG_BINARY) {
      data.resize(got);
      // Assigned only after both queries succeed, so a failed read leaves the caller's vector as
      // it was.
      if (out) *out = std::move(data);
      ok = true;
    }
  }
  RegCloseKey(key);
  return ok;
}

namespace {
// Creates the key where the readers only open it, so the first write to a section brings it into
// being.
bool WriteValue(const char* section, const char* entry, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(section).c_str(), KEY_WRITE, &key) !=
      ERROR_SUCCESS)
    return false;
  LSTATUS rc = RegSetValueEx(key, entry, type, data, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}
}  // namespace

bool WriteProfileInt(const char* section, const char* entry, int value) {
  // Negative numbers survive the unsigned store: -1 is kept as 0xFFFFFFFF, and the cast in
  // GetProfileInt turns it back.
  DWORD v = static_cast<DWORD>(value);
  return WriteValue(section, entry, REG_DWORD, &v, sizeof(v));
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!value) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GetProfileKeyPath(section).c_str(), 0, KEY_WRITE, &key) !=
        ERROR_SUCCESS)
      return false;
    LSTATUS rc = RegDeleteValue(key, entry);
    RegCloseKey(key);
    // An entry that was already absent counts as removed.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  // The terminating zero is stored too, so "" becomes a one-byte value, distinct from a removed
  // entry.
  return WriteValue(section, entry, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

bool WriteProfileBinary(const char* section, const char* entry, const void* data, unsigned size) {
  return WriteValue(section, entry, REG_BINARY, data, size);
}
