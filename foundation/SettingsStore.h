#pragma once
// The settings store: named values in named sections, kept either in the
// user's (emulated) registry or in an INI file in the program folder. The
// profile value "Settings"/"File Based" (exactly 1), or an application without
// a registry key, selects the INI file for the whole process. Callers make a
// local CSettingsStore once (it refreshes the module's names) and then use the
// static functions.
//
// Registry: HKEY_CURRENT_USER\Software\<company>\<application>[\<sub-key>]\<section>,
// texts REG_SZ, integers and flags REG_DWORD, byte blocks and doubles REG_BINARY.
// Only the registry's GetString and GetInt write a missing value's default back.
//
// INI file "<program folder><application>.INI": lines "[section]" and
// "entry=value", CR LF line ends; section names match without regard to case,
// entry names with regard to case; byte blocks and doubles are hex text with a
// check byte.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

class CSettingsStore {
 public:
  // Resets the module state: application name (the program's file title),
  // sub-key (none), program folder, INI extension ("INI"), key chain.
  CSettingsStore();
  ~CSettingsStore();

  static int IsFileBased();
  static std::string GetAppName();
  // The company override, else the application's registry key, else
  // "Halvek Technology Limited".
  static std::string GetCompanyName();
  static std::string GetKeyPath(const char* section);

  // Opens (creating) Software, the company, application, sub-key and section
  // keys for writing; returns their number (0 on failure), *key the innermost.
  static int OpenKeyChain(const char* section, HKEY* key);
  static void CloseKeyChain();

  // 1 written, 0 failed. A null text removes the entry.
  static int WriteString(const char* section, const char* entry, const char* value);
  static int WriteString(const char* section, const char* entry, const std::string& value);
  static int WriteUInt(const char* section, const char* entry, unsigned value);
  static int WriteInt(const char* section, const char* entry, int value);
  // Writes 1 when value is exactly 1, else 0.
  static int WriteBool(const char* section, const char* entry, uint8_t value);
  static int WriteBinary(const char* section, const char* entry, const void* data, unsigned count);
  static int WriteDouble(const char* section, const char* entry, double value);

  static std::string GetString(const char* section, const char* entry, const char* defaultValue);
  static unsigned GetUInt(const char* section, const char* entry, unsigned defaultValue);
  static int GetInt(const char* section, const char* entry, int defaultValue);
  // The default counts as true only when it is exactly 1.
  static bool GetBool(const char* section, const char* entry, uint8_t defaultValue);
  // Bytes read into buffer, 0 when nothing was read.
  static int GetBinary(const char* section, const char* entry, void* buffer, unsigned size);
  static double GetDouble(const char* section, const char* entry, double defaultValue);

  // Replaces the company word of the registry path (null or "" clears it).
  static void SetCompanyName(const char* company);
  // An extra key level between application and section (null or "" clears it).
  static void SetSubKey(const char* subKey);
};

// While an object of this class lives, the store's writes are held and
// written together when the last such object goes: on the registry one
// transaction, on the INI file one rewrite (temporary file and rename) instead
// of one per value. Reads through the store see the held values. A batch
// never spans a question to the user (other programs wait for the registry
// meanwhile). Objects nest. A held INI file that cannot be written at the end
// is reported to the event log.
class CSettingsWriteBatch {
 public:
  CSettingsWriteBatch();
  ~CSettingsWriteBatch();
  CSettingsWriteBatch(const CSettingsWriteBatch&) = delete;
  CSettingsWriteBatch& operator=(const CSettingsWriteBatch&) = delete;

 private:
  registry::CWriteBatch m_registry;
};

// A line-oriented INI file: "[section]" headers and "entry=value" lines.
class CIniFile {
 public:
  // Addresses "<program folder><program title>.INI".
  CIniFile();
  virtual ~CIniFile();

  // Sets each of the three that is not null.
  void SetPath(const char* folder, const char* title, const char* extension);
  // Addresses the file a settings section names: folder from its "Path"
  // (default the WorkArea folder), title from its "File Name" (default the
  // section's name), the extension when not null.
  void SetPathFromSettings(const char* section, const char* extension);
  std::string GetFilePath() const;

  // Rewrites the file with the entry set (a null value removes it); 1 when
  // the file was written, else 0. A section, entry or value holding a CR or
  // LF is refused (0, the file untouched): the format has no way to write a
  // line break inside a value.
  int WriteString(const char* section, const char* entry, const char* value);
  int WriteInt(const char* section, const char* entry, int value);
  int WriteBinary(const char* section, const char* entry, const void* data, unsigned count);

  std::string GetString(const char* section, const char* entry, const char* defaultValue);
  unsigned GetUInt(const char* section, const char* entry, unsigned defaultValue);
  int GetInt(const char* section, const char* entry, int defaultValue);
  int GetBinary(const char* section, const char* entry, void* buffer, unsigned size);

 protected:
  std::string m_folder;
  std::string m_title;
  std::string m_extension;
  std::vector<std::string> m_lines;  // the file's lines while a write is in progress
};

// The section's "Path" value, default the WorkArea folder.
std::string GetSettingsFolder(const char* section);
// The section's "File Name" value, default the section's name.
std::string GetSettingsFileName(const char* section);
