#pragma once
// Writes small zip archives for the tests with minizip's zip writer: plain
// files, folder entries, symbolic links and entries whose data is cut short;
// and, byte by byte, archives whose entries share their data.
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

// The overlapping construction of "A better zip bomb" (David Fifield, 2019):
// one raw deflate stream of `zeros` zero bytes, the kernel, at the end of
// the local headers of all entries, one after another. Each entry's packed
// data begin with a stored deflate block quoting the next local header, whose
// own stored block quotes the one after it, and so on down to the kernel:
// entry i unpacks to the local headers of the entries after it and the zeros,
// and every entry is a whole deflate stream with its true CRC-32 and sizes.
// With `apart` every entry gets a copy of its packed data of its own instead
// (the same entries, an archive any reader unpacks).
struct OverlappingZip {
  std::string bytes;                  // the whole archive
  std::vector<std::string> contents;  // what each entry unpacks to
};
OverlappingZip MakeOverlappingZip(const std::vector<std::string>& names, size_t zeros, bool apart);

}  // namespace testzip
