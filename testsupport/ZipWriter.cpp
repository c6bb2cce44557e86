#include "testsupport/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

namespace testzip {
namespace {

// The raw deflate stream of the content (no zlib header).
std::string RawDeflate(const std::string& content) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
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
  info.dosDate =
      (uLong(44) << 25 | uLong(6) << 21 | uLong(15) << 16) | (uLong(12) << 11 | uLong(30) << 5);
  const unsigned char* data = reinterpret_cast<const unsigned char*>(e.content.data());
  switch (e.kind) {
    case EntryKind::File:
      if (zipOpenNewFileInZip(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
      if (!e.content.empty() &&
          zipWriteInFileInZip(zf, e.content.data(), unsigned(e.content.size())) != ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Folder:
      info.external_fa = 0x10;
      if (zipOpenNewFileInZip(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) !=
          ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Link:
      info.external_fa = uLong(S_IFLNK | 0777) << 16;
      if (zipOpenNewFileInZip4(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                               -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 20u,
                               0) != ZIP_OK)
        return false;
      if (zipWriteInFileInZip(zf, e.content.data(), unsigned(e.content.size())) != ZIP_OK)
        return false;
      return zipCloseFileInZip(zf) == ZIP_OK;
    case EntryKind::Truncated: {
      const std::string packed = RawDeflate(e.content);
      if (zipOpenNewFileInZip2(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                               Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
      if (zipWriteInFileInZip(zf, packed.data(), unsigned(packed.size() / 2)) != ZIP_OK)
        return false;
      return zipCloseFileInZipRaw(zf, uLong(e.content.size()),
                                  crc32(0, data, uInt(e.content.size()))) == ZIP_OK;
    }
    case EntryKind::Declared:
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
  for (const Entry& e : entries) ok = ok && AddEntry(zf, e);
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

}  // namespace testzip
