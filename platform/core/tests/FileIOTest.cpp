/*
 * Checks atomic saving, size-limited reading and the binary reader and writer on real files, with
 * a separate folder for each test. A save takes ready data or a callback that writes to a stream,
 * and the callback's result and the stream's state both decide whether the target is replaced. The
 * failure tests read the old file back and list the folder for left-over temporaries. The binary
 * tests write fields with CByteWriter and read them in the same order through CBoundedReader,
 * first from memory and then from disk.
 */
#include "platform/core/FileIO.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "testsupport/TestEnv.h"

namespace {

// EXPECT is used because a gtest ASSERT cannot return from a function with a result; a failed read
// marks the test failed and the caller carries on.
std::string Slurp(const std::string& path) {
  std::string s;
  EXPECT_TRUE(ReadWholeFile(path, &s)) << path;
  return s;
}

// Names in folder other than the given file (left-over temporary files).
std::vector<std::string> Others(const std::string& folder, const std::string& keep) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename() != keep) out.push_back(e.path().filename().string());
  return out;
}

TEST(FileIOTest, SaveReplacesTheFileAndKeepsItsMode) {
  const std::string dir = testenv::MakeDir("save");
  const std::string path = dir + "route.rte";
  ASSERT_TRUE(SaveFileAtomic(path, std::string_view("first")));
  EXPECT_EQ("first", Slurp(path));
  // The mode is set by hand so that the check after the second save can tell a kept mode from the
  // one given to a new file.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(SaveFileAtomic(path, [](std::ostream& out) {
    out << "second " << 2;
    return true;
  }));
  EXPECT_EQ("second 2", Slurp(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  // Backslashes are accepted; a large body goes through in one piece.
  const std::vector<uint8_t> big(300000, 0x5A);
  // Cuts the folder's trailing slash and joins the name with a backslash instead.
  ASSERT_TRUE(SaveFileAtomic(dir.substr(0, dir.size() - 1) + "\\big.bin", big));
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(dir + "big.bin", &back));
  EXPECT_EQ(big, back);
  EXPECT_TRUE(Others(dir, "route.rte").size() == 1);  // only big.bin besides
}

TEST(FileIOTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string dir = testenv::MakeDir("fail");
  const std::string path = dir + "settings.ini";
  ASSERT_TRUE(SaveFileAtomic(path, std::string_view("old contents")));

  // The writer gives up half-way.
  std::string error;
  EXPECT_FALSE(SaveFileAtomic(
      path,
      [](std::ostream& out) {
        out << "half";
        return false;
      },
      &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ("old contents", Slurp(path));
  EXPECT_TRUE(Others(dir, "settings.ini").empty());

  // The writer throws: the exception passes through, the file stays.
  EXPECT_THROW(SaveFileAtomic(path,
                              [](std::ostream& out) -> bool {
                                out << "partial";
                                throw std::runtime_error("boom");
                              }),
               std::runtime_error);
  EXPECT_EQ("old contents", Slurp(path));
  EXPECT_TRUE(Others(dir, "settings.ini").empty());

  // The writer leaves its stream failed although it claims success.
  EXPECT_FALSE(SaveFileAtomic(path, [](std::ostream& out) {
    out << "text";
    out.setstate(std::ios::badbit);
    return true;
  }));
  EXPECT_EQ("old contents", Slurp(path));

  // No folder to put it in.
  EXPECT_FALSE(SaveFileAtomic(dir + "missing/x.ini", std::string_view("x"), &error));
  // Here the target is the folder itself, which cannot be replaced by a file.
  EXPECT_FALSE(SaveFileAtomic(dir, std::string_view("x")));
  EXPECT_TRUE(Others(dir, "settings.ini").empty());
}

TEST(FileIOTest, FullDiskLeavesTheOldFile) {
  const std::string dir = testenv::MakeDir("full");
  const std::string path = dir + "track.trk";
  ASSERT_TRUE(SaveFileAtomic(path, std::string_view("old track")));
  // The file size limit makes writes fail with EFBIG past 8 KiB, as a full
  // disk makes them fail with ENOSPC. Done in a child to keep the limit there.
  const pid_t child = fork();
  if (child == 0) {
    // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write return an
    // error that the save has to handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string error;
    const bool saved = SaveFileAtomic(
        path,
        [](std::ostream& out) {
          // At 23 bytes or more a line this comes to over 230000 bytes, far past the limit of
          // 8192.
          for (int i = 0; i < 10000; ++i) out << "line " << i << " of a long track\n";
          return true;
        },
        &error);
    // The exit code carries the verdict: 0 for a failed save with the expected message, 1 for a
    // save that succeeded, 2 for another error. _exit skips exit handlers and the flushing of
    // stdio buffers copied from the parent.
    _exit(saved ? 1 : (error.find("cannot write") != std::string::npos ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("old track", Slurp(path));
  EXPECT_TRUE(Others(dir, "track.trk").empty());
}

TEST(FileIOTest, ReadWholeFileIsBounded) {
  const std::string dir = testenv::MakeDir("read");
  ASSERT_TRUE(SaveFileAtomic(dir + "f", std::string(1000, 'a')));
  std::string s = "untouched";
  // The limit is inclusive: 1000 bytes are refused at 999 and accepted at 1000. A refused read
  // leaves the caller's string as it was.
  EXPECT_FALSE(ReadWholeFile(dir + "f", &s, 999));
  EXPECT_EQ("untouched", s);
  EXPECT_TRUE(ReadWholeFile(dir + "f", &s, 1000));
  EXPECT_EQ(1000u, s.size());
  EXPECT_FALSE(ReadWholeFile(dir + "none", &s));
  EXPECT_FALSE(ReadWholeFile(dir, &s));
  // With a reported size of 0 the reader has to read on to the real end, and the limit must hold
  // during that reading, as the call with 10 shows.
  EXPECT_TRUE(ReadWholeFile("/proc/self/status", &s, 1 << 20));  // size 0 in stat
  EXPECT_FALSE(s.empty());
  EXPECT_FALSE(ReadWholeFile("/proc/self/status", &s, 10));
}

TEST(FileIOTest, ReadFailuresAreToldApart) {
  const std::string dir = testenv::MakeDir("why");
  ASSERT_TRUE(SaveFileAtomic(dir + "f", std::string(100, 'a')));
  // A folder can be opened but not read as a file, which is why it expects Read where the absent
  // file expects Open.
  const struct {
    std::string path;
    size_t limit;
    FileReadError why;
  } cases[] = {
      {dir + "f", 100, FileReadError::None},
      {dir + "none", 100, FileReadError::Open},
      {dir, 100, FileReadError::Read},
      {dir + "f", 99, FileReadError::TooLarge},
      {"/proc/self/status", 10, FileReadError::TooLarge},  // grows past the limit while read
  };
  for (const auto& c : cases) {
    // No case expects NoMemory, so a call that never sets the reason is noticed, even on success.
    FileReadError why = FileReadError::NoMemory;
    CBoundedReader reader;
    EXPECT_EQ(reader.LoadFile(c.path, c.limit, &why), c.why == FileReadError::None) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
}

TEST(FileIOTest, BoundedReaderReadsLittleEndianAndNeverPastTheEnd) {
  CByteWriter w;
  w.PutU8(0xAB);
  w.PutI16(-2);
  w.PutU32(0x01020304);
  w.PutI32(-123456);
  w.PutDouble(-1.25);
  w.PutFloat(0.5f);
  // The field takes 8 bytes whatever the text's length; reading it back must give the four letters
  // without the filler.
  w.PutFixedString("NAME", 8);
  w.PutU32(1000000);  // a length that lies
  w.PutBytes("abc", 3);
  const std::vector<uint8_t> bytes = w.Bytes();
  // The first two fields take 1 + 2 bytes, so the 32-bit value fills bytes 3 to 6, lowest byte
  // first.
  EXPECT_EQ(0x04, bytes[3]);  // little-endian on disk
  EXPECT_EQ(0x01, bytes[6]);

  CBoundedReader r(bytes.data(), bytes.size());
  uint8_t u8 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0, len = 0;
  int32_t i32 = 0;
  double d = 0;
  float f = 0;
  std::string name;
  // The reads must follow the order of the writes, and && stops at the first that fails.
  ASSERT_TRUE(r.ReadU8(&u8) && r.ReadI16(&i16) && r.ReadU32(&u32) && r.ReadI32(&i32) &&
              r.ReadDouble(&d) && r.ReadFloat(&f) && r.ReadFixedString(8, &name) &&
              r.ReadU32(&len));
  EXPECT_EQ(0xAB, u8);
  EXPECT_EQ(-2, i16);
  EXPECT_EQ(0x01020304u, u32);
  EXPECT_EQ(-123456, i32);
  EXPECT_EQ(-1.25, d);
  EXPECT_EQ(0.5f, f);
  EXPECT_EQ("NAME", name);
  EXPECT_FALSE(r.Failed());

  // The length from the data is not trusted: the read fails, nothing moves.
  const size_t at = r.Tell();
  std::vector<uint8_t> payload;
  EXPECT_FALSE(r.ReadBytes(len, &payload));
  // Adding SIZE_MAX to the position would wrap round to a smaller number, so a bounds check on
  // that sum would wrongly pass.
  EXPECT_FALSE(r.Skip(SIZE_MAX));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(at, r.Tell());
  EXPECT_FALSE(r.ReadU32(&u32));  // 3 bytes left
  // An earlier failure does not block later reads that fit, although Failed has been reported.
  EXPECT_TRUE(r.ReadBytes(3, &payload));
  EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), payload);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadU8(&u8));
  EXPECT_FALSE(r.Seek(bytes.size() + 1));
  // Offset 1 is just behind the single leading byte, where the 16-bit value starts.
  EXPECT_TRUE(r.Seek(1));
  EXPECT_TRUE(r.ReadI16(&i16));
  EXPECT_EQ(-2, i16);

  CBoundedReader empty;
  EXPECT_FALSE(empty.ReadU8(&u8));
  EXPECT_EQ(0u, empty.Size());

  const std::string dir = testenv::MakeDir("reader");
  ASSERT_TRUE(SaveFileAtomic(dir + "r.bin", bytes));
  CBoundedReader fromFile;
  ASSERT_TRUE(fromFile.LoadFile(dir + "r.bin"));
  EXPECT_EQ(bytes.size(), fromFile.Size());
  // The limit applies to LoadFile too: the file is longer than 4 bytes and is refused.
  EXPECT_FALSE(fromFile.LoadFile(dir + "r.bin", 4));
}

}  // namespace
