#pragma once
// The application's own profile: values under
// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section> of the
// emulated registry. The main frame and the dialogs keep their settings here
// (sections "Settings", "Paths", "Clock", ...); unlike CSettingsStore these
// functions always use the registry.
//
// The registry key is the company word the application gives itself at
// start-up (SetRegistryKey). Without one, CSettingsStore keeps its values in
// the INI file, and these functions fall back to the store's default company.
// The application name is the program's file title.
#include <cstdint>
#include <string>
#include <vector>

void SetRegistryKey(const char* company);  // null or "" clears it
std::string GetRegistryKey();              // "" when none was set
bool HasRegistryKey();

// Goes up whenever what the functions below read may have changed (a write
// to the store, its reopening, a new registry key): a value read while it
// stays the same may be kept instead of read again.
uint64_t ProfileRevision();

// "Software\<company>\<application>\<section>".
std::string GetProfileKeyPath(const char* section);

// The stored REG_DWORD, else the default.
int GetProfileInt(const char* section, const char* entry, int defaultValue);
// The stored REG_SZ, else the default (empty for null).
std::string GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr);
// The stored REG_BINARY into *out; false when missing.
bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>* out);

bool WriteProfileInt(const char* section, const char* entry, int value);
// A null value removes the entry.
bool WriteProfileString(const char* section, const char* entry, const char* value);
bool WriteProfileBinary(const char* section, const char* entry, const void* data, unsigned size);
