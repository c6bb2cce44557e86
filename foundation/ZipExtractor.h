#pragma once
// Zip archives (chart archives "CHT" and the data archives of the media),
// read with minizip entry by entry, each entry in pieces of 2048 bytes.
//
// Extraction never writes outside its folder: an entry whose name is absolute
// (leading '/' or '\', or a drive letter), holds a ".." component or is a
// symbolic link is refused, and so is a name that would reach the file system
// through a link already in the folder. A file is written beside its final
// name and renamed over it only once the whole entry was read, its size and
// CRC-32 matched and it was written completely, so a damaged or cut-short
// entry never leaves a partial file nor replaces a good one.
//
// Entry names keep '/' as their separator (a '\' in the archive becomes '/').
#include <cstdint>
#include <string>

// The description of one archive entry, as minizip reports it.
struct ZipEntryInfo {
  std::string name;  // '/' separated
  std::string comment;
  uint32_t versionMadeBy = 0;
  uint32_t versionNeeded = 0;
  uint32_t flags = 0;
  uint32_t compressionMethod = 0;
  uint32_t dosDateTime = 0;  // date in the high half, time in the low half
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  uint8_t folder = 0;  // the MS-DOS folder attribute (bit 4), or a name ending in '/'
};

// A name that stays inside the folder it is extracted into: relative, no
// drive letter, no ".." component ('\' counts as a separator).
bool IsSafeZipEntryName(const std::string& name);
// The entry is a symbolic link (Unix file type in the high half of the
// external attributes).
bool IsZipEntryLink(const ZipEntryInfo& info);

class CZipExtractor {
 public:
  CZipExtractor() = default;
  // Opens the archive (see Open).
  explicit CZipExtractor(const std::string& path);
  virtual ~CZipExtractor();
  CZipExtractor(const CZipExtractor&) = delete;
  CZipExtractor& operator=(const CZipExtractor&) = delete;

  // Closes any open archive, then opens the file. On success the target
  // folder becomes the folder named like the archive beside it (its path
  // without the extension). False for an empty path or a file that is not a
  // zip archive.
  bool Open(const std::string& path);
  // Closes the archive; target folder empty. False when none was open or
  // minizip reported a failure.
  bool Close();
  bool IsOpen() const { return m_archive != nullptr; }

  // Fails, changing nothing, when the path names an existing file; otherwise
  // the target folder becomes the path, and the result is CreateFolderTree of it.
  bool SetTargetFolder(const std::string& folder);
  const std::string& GetTargetFolder() const { return m_targetFolder; }

  // The number of entries; 0 when no archive is open or on error.
  unsigned GetEntryCount() const;
  // To the first (next) entry; with an extension (no dot), on to the first
  // entry whose name has that extension (without regard to case). False at
  // the end.
  bool FindFirstEntry(const char* extension);
  bool FindNextEntry(const char* extension);
  bool GetCurrentEntryInfo(ZipEntryInfo& info) const;
  // Extracts the current entry into folder (null: the target folder), which
  // is created. A folder entry creates its folder. With dropFolders a file is
  // written directly in the folder under its own file name. The file's time
  // becomes the entry's DOS date and time. False on any failure; see
  // GetLastError.
  bool ExtractCurrentEntry(const char* folder, bool dropFolders);
  // What the last failed extraction ran into ("" after a success).
  const std::string& GetLastError() const { return m_error; }

 private:
  bool Fail(std::string text);
  bool SkipToExtension(const char* extension, int rc);

  void* m_archive = nullptr;  // minizip's unzFile
  std::string m_targetFolder;
  std::string m_error;
};

// Creates the folder and every folder above it; false for an empty path or
// when the path exists and is not a folder.
bool CreateFolderTree(const std::string& path);
// CreateFolderTree of the path's folder; false when the path has no folder.
bool CreateParentFolders(const std::string& path);
// Sets the file's modification time to a DOS date and time (local time);
// true when the file exists and the time was set.
bool SetFileDosDateTime(const std::string& path, uint32_t dosDateTime);
