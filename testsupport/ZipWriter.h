#pragma once
// Writes small zip archives for the tests with minizip's zip writer: plain
// files, folder entries, symbolic links and entries whose data is cut short.
#include <string>
#include <vector>

namespace testzip {

enum class EntryKind {
  File,       // deflated content
  Folder,     // a folder entry (name ending in '/', MS-DOS folder attribute)
  Link,       // a Unix symbolic link whose target is the content
  Truncated,  // deflated, but only the first half of the compressed data is stored
  Declared,   // the content stored as it is, with the sizes in the archive's
              // directory claiming `declared` unpacked bytes (zip64 records)
};

struct Entry {
  std::string name;
  std::string content;
  EntryKind kind = EntryKind::File;
  unsigned long long declared = 0;  // EntryKind::Declared only
};

// Writes the archive; false on any failure.
bool WriteZip(const std::string& path, const std::vector<Entry>& entries);

}  // namespace testzip
