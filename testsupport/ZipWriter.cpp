/*
 * Builds zip archives for tests in two ways. WriteZip passes entries to minizip one by one, with
 * AddEntry choosing for each kind how it is opened, filled and closed. MakeOverlappingZip writes
 * the zip records itself and works in memory: it deflates a run of zeros, computes headers and
 * packed data from the last entry to the first, since each quotes the one after it, then lays the
 * bytes out from first to last with the directory behind them.
 */
#include "testsupport/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

namespace testzip {
namespace {

// The raw deflate stream of the content (no zlib header).
std::string RawDeflate(const std::string& content) {
  z_stream z{};
  // Negative window bits ask zlib for the bare stream, which is the form a zip entry holds.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // deflateBound makes the buffer large enough for the whole result, so a single Z_FINISH call
  // completes the stream, and total_out then gives the length to keep.
  std::string out(deflateBound(&z, uLong(content.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = uInt(content.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool AddEntry(zipFile zf, const Entry& e) {
  zip_fileinfo info{};
  // The upper 16 bits are the date, with years counted from 1980: 44, 6, 15 is 15 June 2024, or
  // 0x58CF. The lower 16 bits are the time 12:30. minizip uses a non-zero dosDate as it is instead
  // of building one from tmz_date.
  info.dosDate =
      (uLong(44) << 25 | uLong(6) << 21 | uLong(15) << 16) | (uLong(12) << 11 | uLong(30) << 5);
  const unsigned char* data = reinterpret_cast<const unsigned char*>(e.content.data());
  switch (e.kind) {
    case EntryKind::File:
      if (zipOpenNewFileInZip(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
      // An empty file needs no write, because closing the entry finishes its deflate stream.
      if (!e.content.empty() &&
          zipWriteInFileInZip(zf, e.content.data(), unsigned(e.content.size())) != ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Folder:
      // The name is passed on unchanged, so the caller has to supply the ending slash.
      info.external_fa = 0x10;
      if (zipOpenNewFileInZip(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) !=
          ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Link:
      // A Unix mode sits in the upper half of the external attributes: S_IFLNK | 0777 is 0xA1FF,
      // so the field becomes 0xA1FF0000.
      info.external_fa = uLong(S_IFLNK | 0777) << 16;
      // This longer call is used for its "version made by" argument. Its high byte 3 names Unix as
      // the host system, which tells a reader to look for a Unix mode in the attributes; the low
      // byte 20 means zip 2.0.
      if (zipOpenNewFileInZip4(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                               -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 20u,
                               0) != ZIP_OK)
        return false;
      if (zipWriteInFileInZip(zf, e.content.data(), unsigned(e.content.size())) != ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Truncated: {
      const std::string packed = RawDeflate(e.content);
      // The final 1 selects raw mode: minizip copies the bytes without compressing them and
      // computes neither size nor checksum. The raw close below therefore supplies those of the
      // full content, while the packed size recorded is the half really written. With 101 packed
      // bytes, 50 are stored and the stream breaks off there.
      if (zipOpenNewFileInZip2(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                               Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
      if (zipWriteInFileInZip(zf, packed.data(), unsigned(packed.size() / 2)) != ZIP_OK)
        return false;
      return zipCloseFileInZipRaw(zf, uLong(e.content.size()),
                                  crc32(0, data, uInt(e.content.size()))) == ZIP_OK;
    }
    case EntryKind::Declared:
      // Raw mode again, so the content goes in unchanged although the entry is marked as deflated:
      // a reader will inflate these very bytes. The last argument reserves zip64 size fields,
      // which lets the declared size exceed 32 bits.
      if (zipOpenNewFileInZip2_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, 1) != ZIP_OK)
        return false;
      if (!e.content.empty() &&
          zipWriteInFileInZip(zf, e.content.data(), unsigned(e.content.size())) != ZIP_OK)
        return false;
      return zipCloseFileInZipRaw64(zf, ZPOS64_T(e.declared),
                                    crc32(0, data, uInt(e.content.size()))) == ZIP_OK;
  }
  return false;
}

}  // namespace

bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  // After the first failure the && keeps AddEntry from being called for the remaining entries.
  for (const Entry& e : entries) ok = ok && AddEntry(zf, e);
  // zipClose stands before ok so that it runs after a failed entry too; it writes the directory
  // and releases the file.
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

namespace {

// Appends the lowest byte first and drops whatever does not fit: 0x6000 in two bytes becomes 00
// 60. Callers must keep values within the width of the field.
void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A zip local header or directory record (APPNOTE 4.3.7, 4.3.12) of a
// deflated entry.
std::string LocalHeader(const std::string& name, uint32_t crc, uint64_t packed, uint64_t size) {
  std::string h = "PK\x03\x04";
  PutLittleEndian(h, 20, 2);      // version needed
  PutLittleEndian(h, 0, 2);       // flags
  PutLittleEndian(h, 8, 2);       // deflated
  PutLittleEndian(h, 0x6000, 2);  // 12:00
  PutLittleEndian(h, 0x58CF, 2);  // 15 June 2024
  PutLittleEndian(h, crc, 4);
  PutLittleEndian(h, packed, 4);
  PutLittleEndian(h, size, 4);
  PutLittleEndian(h, name.size(), 2);
  PutLittleEndian(h, 0, 2);  // no extra field
  return h + name;
}

// The fields up to the name length must agree with the entry's LocalHeader. localHeader is the
// offset of that header from the start of the archive, in four bytes.
std::string DirectoryRecord(const std::string& name, uint32_t crc, uint64_t packed, uint64_t size,
                            uint64_t localHeader) {
  std::string r = "PK\x01\x02";
  PutLittleEndian(r, 20, 2);  // made by (MS-DOS, 2.0)
  PutLittleEndian(r, 20, 2);
  PutLittleEndian(r, 0, 2);
  PutLittleEndian(r, 8, 2);
  PutLittleEndian(r, 0x6000, 2);
  PutLittleEndian(r, 0x58CF, 2);
  PutLittleEndian(r, crc, 4);
  PutLittleEndian(r, packed, 4);
  PutLittleEndian(r, size, 4);
  PutLittleEndian(r, name.size(), 2);
  PutLittleEndian(r, 0, 2);  // extra field
  PutLittleEndian(r, 0, 2);  // comment
  PutLittleEndian(r, 0, 2);  // disk
  PutLittleEndian(r, 0, 2);  // internal attributes
  PutLittleEndian(r, 0, 4);  // external attributes
  PutLittleEndian(r, localHeader, 4);
  return r + name;
}

// The entry count appears twice, for this disk and for the whole archive, in 16 bits each. The
// leading zeros are disk numbers and the last one is the length of an absent comment.
std::string EndRecord(uint64_t entries, uint64_t directorySize, uint64_t directoryAt) {
  std::string e = "PK\x05\x06";
  PutLittleEndian(e, 0, 2);
  PutLittleEndian(e, 0, 2);
  PutLittleEndian(e, entries, 2);
  PutLittleEndian(e, entries, 2);
  PutLittleEndian(e, directorySize, 4);
  PutLittleEndian(e, directoryAt, 4);
  PutLittleEndian(e, 0, 2);
  return e;
}

}  // namespace

OverlappingZip MakeOverlappingZip(const std::vector<std::string>& names, size_t zeros, bool apart) {
  const size_t n = names.size();
  std::string kernel(zeros + 64 + zeros / 500, '\0');
  {
    const std::string input(zeros, '\0');
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    zs.avail_in = uInt(input.size());
    zs.next_out = reinterpret_cast<Bytef*>(kernel.data());
    zs.avail_out = uInt(kernel.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) kernel.clear();
    kernel.resize(zs.total_out);
    deflateEnd(&zs);
  }
  // From the last entry back: each one's packed data are a stored block
  // quoting the next local header, then the next entry's packed data.
  std::vector<std::string> headers(n), packed(n), contents(n);
  std::vector<uint32_t> crcs(n);
  // Runs from n - 1 down to 0, and not at all when n is 0. A header holds the size and CRC of data
  // that contain the next header, so the next one must be finished first.
  for (size_t i = n; i-- > 0;) {
    if (i + 1 == n) {
      packed[i] = kernel;
      contents[i] = std::string(zeros, '\0');
    } else {
      const std::string& next = headers[i + 1];
      std::string block(1, '\0');  // not the last block, stored
      // A stored block has its length and the complement of that length after the type byte. For a
      // next name of 5 characters the header is 30 + 5 = 35 bytes, so the block starts 00 23 00 DC
      // FF. Stored data end on a byte boundary, which is why the next entry's stream can follow
      // directly.
      PutLittleEndian(block, next.size(), 2);
      PutLittleEndian(block, uint16_t(~next.size()), 2);
      packed[i] = block + next + packed[i + 1];
      // With three 5-character names and 1000 zeros the entries unpack to 1070, 1035 and 1000
      // bytes.
      contents[i] = next + contents[i + 1];
    }
    crcs[i] = uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(contents[i].data()), uInt(contents[i].size())));
    headers[i] = LocalHeader(names[i], crcs[i], packed[i].size(), contents[i].size());
  }
  std::string file, directory;
  for (size_t i = 0; i < n; ++i) {
    // file.size() is read before this entry is appended, so it is the offset of its local header.
    // With three 5-character names in the overlapping layout the offsets are 0, 40 and 80: a
    // 35-byte header and 5 block bytes each time. Each packed size still covers everything up to
    // the end of the kernel.
    directory +=
        DirectoryRecord(names[i], crcs[i], packed[i].size(), contents[i].size(), file.size());
    if (apart) {
      file += headers[i] + packed[i];
    } else {
      // The next local header is quoted here: only the block's own five bytes
      // are written, then the header itself; the kernel once at the end.
      file += headers[i] + (i + 1 < n ? packed[i].substr(0, 5) : kernel);
    }
  }
  const size_t directoryAt = file.size();
  return {file + directory + EndRecord(n, directory.size(), directoryAt), contents};
}

}  // namespace testzip
