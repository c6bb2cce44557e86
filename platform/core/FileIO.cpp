/*
 * Replaces files in one step, reads whole files up to a byte limit, and converts between raw bytes
 * and little-endian values. The SaveFileAtomic that takes a writer runs it over a buffered stream
 * on a temporary file beside the target, then syncs, closes and renames; the overloads taking
 * bytes go through it. ReadWhole backs both ReadWholeFile overloads, and CBoundedReader::LoadFile
 * fills the reader from there. Reads in CBoundedReader go through Take, which checks the bounds
 * and advances the position, while CByteWriter appends matching layouts to m_bytes.
 */
#include "platform/core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <streambuf>

#include "platform/core/Allocate.h"
#include "platform/core/Text.h"

namespace {

std::string ErrnoText(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// write() may accept fewer bytes than asked, so this advances until none are left. An interrupted
// call is repeated; a return of zero becomes EIO, since retrying it could loop forever.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// An output stream buffer over a file descriptor that remembers the first
// write error.
class CFdStreamBuf : public std::streambuf {
 public:
  explicit CFdStreamBuf(int fd) : m_fd(fd) { setp(m_buf, m_buf + sizeof m_buf); }
  int error() const { return m_error; }
  // Resets the buffer even after a failure. Once m_error is set, later bytes are dropped and the
  // result stays false, so the first error is the one reported.
  bool Drain() {
    const size_t n = static_cast<size_t>(pptr() - pbase());
    if (n && !m_error && !WriteAll(m_fd, pbase(), n)) m_error = errno ? errno : EIO;
    setp(m_buf, m_buf + sizeof m_buf);
    return m_error == 0;
  }

 protected:
  // Draining makes room before ch is stored. An eof argument carries no character, so it only
  // drains, and not_eof turns it into a success value.
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain() ? 0 : -1; }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Blocks at least as large as the buffer are written directly. Pending bytes must go first to
    // keep the order: with 10 buffered and a block of 70000, the 10 are written, then the block.
    if (n >= static_cast<std::streamsize>(sizeof m_buf)) {
      if (!Drain()) return 0;
      if (!WriteAll(m_fd, s, static_cast<size_t>(n))) {
        m_error = errno ? errno : EIO;
        return 0;
      }
      return n;
    }
    return std::streambuf::xsputn(s, n);
  }

 private:
  int m_fd;
  int m_error = 0;
  char m_buf[64 * 1024];
};

// Atomic, so saves running in parallel threads get different temporary names; the process id in
// the name separates processes.
std::atomic<unsigned> g_tempCounter{0};

// Makes the temporary file beside target; returns its descriptor or -1.
int CreateTemp(const std::string& target, std::string* tempPath) {
  // For "a/b.txt" in process 42 the first name tried is "a/.b.txt.tmp42-0" if the counter is at 0.
  // Staying in the target's folder matters because rename() cannot cross file systems.
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = dir + "." + name +
                Format(".tmp%d-%u", static_cast<int>(::getpid()), g_tempCounter.fetch_add(1));
    // 0666 less the umask, as a newly created file gets.
    const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name that already exists, and only that case moves on to the next counter
    // value. Other errors return at once, with errno left for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The rename changes the folder's entry, so the folder is synced too. Failure is ignored: the
// target has already been replaced by then.
void SyncFolder(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool SaveFileAtomic(const std::string& pathIn, const std::function<bool(std::ostream&)>& writer,
                    std::string* error) {
  std::string path = text::NormalizeSeparators(pathIn);
  if (path.empty() || path.back() == '/') {
    if (error) *error = "no file name: " + path;
    return false;
  }
  // Saving through a symbolic link replaces the file it points to, not the link.
  char resolved[PATH_MAX];
  struct stat lst;
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) &&
      ::realpath(path.c_str(), resolved))
    path = resolved;

  std::string temp;
  const int fd = CreateTemp(path, &temp);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot create a temporary file for", path, errno);
    return false;
  }
  // Close fd before calling this. The message is built as the argument, so errno is read before
  // unlink() can change it.
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    if (error) *error = why;
    return false;
  };

  // Keep the permissions of the file being replaced.
  struct stat st;
  // fchmod() is not subject to the umask, unlike the mode passed to open().
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);

  bool written = false;
  int writeError = 0;
  {
    CFdStreamBuf buf(fd);
    std::ostream out(&buf);
    try {
      written = writer(out);
    } catch (...) {
      ::close(fd);
      ::unlink(temp.c_str());
      throw;
    }
    out.flush();
    // Asks the buffer directly, so a write error is found whatever state the writer left the
    // stream in.
    if (!buf.Drain()) writeError = buf.error();
    // A writer that claims success on a failed stream must not replace the target, even with no
    // system error to report.
    if (written && !out.good() && !writeError) writeError = EIO;
  }
  if (!written) {
    ::close(fd);
    return fail("writing " + path + " was abandoned");
  }
  if (writeError) {
    ::close(fd);
    return fail(ErrnoText("cannot write", path, writeError));
  }
  // The data must be on disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(ErrnoText("cannot flush", path, e));
  }
  if (::close(fd) != 0) return fail(ErrnoText("cannot close", path, errno));
  if (::rename(temp.c_str(), path.c_str()) != 0)
    return fail(ErrnoText("cannot replace", path, errno));
  SyncFolder(path);
  return true;
}

bool SaveFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  return SaveFileAtomic(
      path,
      [bytes](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
      },
      error);
}

bool SaveFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* error) {
  return SaveFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

namespace {
// *out is assigned only after a complete read, so a failure leaves it as it was. The limit is
// inclusive: with maxBytes 100, a file of 100 bytes is accepted and one of 101 is TooLarge.
template <class Buffer>
bool ReadWhole(const std::string& pathIn, Buffer* out, size_t maxBytes, FileReadError* error) {
  FileReadError ignored;
  FileReadError& why = error ? *error : ignored;
  why = FileReadError::None;
  const std::string path = text::NormalizeSeparators(pathIn);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = FileReadError::Open;
    return false;
  }
  struct stat st;
  // A read-only open() succeeds on a directory, so directories are turned away here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    why = FileReadError::Read;
    return false;
  }
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    why = FileReadError::TooLarge;
    return false;
  }
  Buffer data;
  if (!TryAllocate([&] {
        // The reported size only saves reallocations; the loop below reads to the end of file
        // whatever it said.
        if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
      })) {
    ::close(fd);
    why = FileReadError::NoMemory;
    return false;
  }
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = FileReadError::Read;
      break;
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxBytes) {
      why = FileReadError::TooLarge;  // grew past the limit while being read
      break;
    }
    if (!TryAllocate([&] { data.insert(data.end(), chunk, chunk + n); })) {
      why = FileReadError::NoMemory;
      break;
    }
  }
  ::close(fd);
  if (why != FileReadError::None) return false;
  if (out) *out = std::move(data);
  return true;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes,
                   FileReadError* error) {
  return ReadWhole(path, out, maxBytes, error);
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes,
                   FileReadError* error) {
  return ReadWhole(path, out, maxBytes, error);
}

// ---------------------------------------------------------------------------

CBoundedReader::CBoundedReader(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

CBoundedReader::CBoundedReader(std::string_view bytes)
    : m_data(reinterpret_cast<const uint8_t*>(bytes.data())), m_size(bytes.size()) {}

CBoundedReader::CBoundedReader(std::vector<uint8_t>&& bytes)
    : m_owned(std::move(bytes)), m_data(m_owned.data()), m_size(m_owned.size()) {}

// Loads into a local vector first, so a failed load keeps the current data, position and failure
// flag.
bool CBoundedReader::LoadFile(const std::string& path, size_t maxBytes, FileReadError* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes, maxBytes, error)) return false;
  m_owned = std::move(bytes);
  m_data = m_owned.data();
  m_size = m_owned.size();
  m_pos = 0;
  m_failed = false;
  return true;
}

// When n bytes do not fit, m_failed is set and the position stays put. On success *p points into
// the reader's own data, without a copy.
bool CBoundedReader::Take(size_t n, const uint8_t** p) {
  if (!CanRead(n)) {
    m_failed = true;
    return false;
  }
  *p = m_data + m_pos;
  m_pos += n;
  return true;
}

// The end is a valid position: with 10 bytes, Seek(10) succeeds and Seek(11) fails without moving.
bool CBoundedReader::Seek(size_t pos) {
  if (pos > m_size) {
    m_failed = true;
    return false;
  }
  m_pos = pos;
  return true;
}

bool CBoundedReader::Skip(size_t n) {
  const uint8_t* p;
  return Take(n, &p);
}

bool CBoundedReader::ReadU8(uint8_t* v) {
  const uint8_t* p;
  if (!Take(1, &p)) return false;
  if (v) *v = p[0];
  return true;
}

bool CBoundedReader::ReadI8(int8_t* v) {
  uint8_t u;
  if (!ReadU8(&u)) return false;
  if (v) *v = static_cast<int8_t>(u);
  return true;
}

// Low byte first: 34 12 in hex gives 0x1234. A null v still consumes the bytes.
bool CBoundedReader::ReadU16(uint16_t* v) {
  const uint8_t* p;
  if (!Take(2, &p)) return false;
  if (v) *v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

bool CBoundedReader::ReadI16(int16_t* v) {
  uint16_t u;
  if (!ReadU16(&u)) return false;
  if (v) *v = static_cast<int16_t>(u);
  return true;
}

bool CBoundedReader::ReadU32(uint32_t* v) {
  const uint8_t* p;
  if (!Take(4, &p)) return false;
  if (v)
    *v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return true;
}

bool CBoundedReader::ReadI32(int32_t* v) {
  uint32_t u;
  if (!ReadU32(&u)) return false;
  if (v) *v = static_cast<int32_t>(u);
  return true;
}

bool CBoundedReader::ReadU64(uint64_t* v) {
  const uint8_t* p;
  if (!Take(8, &p)) return false;
  uint64_t r = 0;
  // Starting from p[7] leaves p[0] in the lowest eight bits.
  for (int i = 7; i >= 0; --i) r = (r << 8) | p[i];
  if (v) *v = r;
  return true;
}

bool CBoundedReader::ReadI64(int64_t* v) {
  uint64_t u;
  if (!ReadU64(&u)) return false;
  if (v) *v = static_cast<int64_t>(u);
  return true;
}

bool CBoundedReader::ReadFloat(float* v) {
  uint32_t u;
  if (!ReadU32(&u)) return false;
  // Copies the bit pattern; a cast of the value would convert the number instead.
  if (v) std::memcpy(v, &u, sizeof u);
  return true;
}

bool CBoundedReader::ReadDouble(double* v) {
  uint64_t u;
  if (!ReadU64(&u)) return false;
  if (v) std::memcpy(v, &u, sizeof u);
  return true;
}

bool CBoundedReader::ReadBytes(void* out, size_t n) {
  const uint8_t* p;
  if (!Take(n, &p)) return false;
  if (out && n) std::memcpy(out, p, n);
  return true;
}

bool CBoundedReader::ReadBytes(size_t n, std::vector<uint8_t>* out) {
  const uint8_t* p;
  if (!Take(n, &p)) return false;
  if (out) out->assign(p, p + n);
  return true;
}

// Consumes all n bytes but keeps those before the first zero: "AB", a zero and five more bytes
// with n = 8 yield "AB". A field without a zero is kept whole.
bool CBoundedReader::ReadFixedString(size_t n, std::string* out) {
  const uint8_t* p;
  if (!Take(n, &p)) return false;
  if (out) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    out->assign(reinterpret_cast<const char*>(p), len);
  }
  return true;
}

// ---------------------------------------------------------------------------

void CByteWriter::PutU16(uint16_t v) {
  m_bytes.push_back(static_cast<uint8_t>(v));
  m_bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void CByteWriter::PutU32(uint32_t v) {
  // Lowest byte first: 0x12345678 is appended as 78 56 34 12.
  for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CByteWriter::PutU64(uint64_t v) {
  for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CByteWriter::PutFloat(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  PutU32(u);
}

void CByteWriter::PutDouble(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  PutU64(u);
}

void CByteWriter::PutBytes(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (n) m_bytes.insert(m_bytes.end(), p, p + n);
}

// Always appends exactly n bytes: "AB" with n = 4 gets two zeros, while "ABCDE" with n = 3 becomes
// "ABC" with no terminator.
void CByteWriter::PutFixedString(std::string_view s, size_t n) {
  const size_t len = s.size() < n ? s.size() : n;
  PutBytes(s.data(), len);
  m_bytes.insert(m_bytes.end(), n - len, 0);
}
