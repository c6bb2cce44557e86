#include "foundation/ZipExtractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"
#include "testsupport/ZipWriter.h"

namespace fs = std::filesystem;
using testzip::Entry;
using testzip::EntryKind;

namespace {

// Bytes that do not compress, so an entry spans many 2048-byte pieces.
std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  return s;
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(e.path().lexically_relative(folder).string() +
                  (!e.is_symlink() && e.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(ZipEntryNames, OnlyNamesInsideTheFolderAreSafe) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Charts/Folio.CAT", true},
      {"a/b/c.GTX", true},
      {"v1..2.txt", true},
      {"..a/b", true},
      {"a/..b", true},
      {"../x", false},
      {"a/../../x", false},
      {"a/..", false},
      {"..", false},
      {"/etc/passwd", false},
      {"\\x", false},
      {"..\\..\\x", false},
      {"a\\..\\..\\x", false},
      {"C:/x", false},
      {"c:x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeZipEntryName(c.name), c.safe) << c.name;
  // A name the file system would cut short at a zero byte.
  EXPECT_FALSE(IsSafeZipEntryName(std::string("a.txt\0.sh", 9)));
}

TEST(ZipExtractor, FindsEntriesByExtensionAndExtractsThemWhole) {
  const std::string dir = testenv::MakeDir("zip-find");
  const std::string archive = dir + "Folio 7.CHT";
  const std::string big = Noise(10000, 7);  // five pieces and a bit
  ASSERT_TRUE(testzip::WriteZip(archive, {{"Charts/", "", EntryKind::Folder},
                                          {"Charts/Folio.CAT", "catalogue"},
                                          {"A/B.GTX", big},
                                          {"A/notes.nte", "note"}}));
  CZipExtractor zip(archive);
  ASSERT_TRUE(zip.IsOpen());
  EXPECT_EQ(zip.GetTargetFolder(), dir + "Folio 7");
  EXPECT_EQ(zip.GetEntryCount(), 4u);

  ASSERT_TRUE(zip.FindFirstEntry("gtx"));
  ZipEntryInfo info;
  ASSERT_TRUE(zip.GetCurrentEntryInfo(info));
  EXPECT_EQ(info.name, "A/B.GTX");
  EXPECT_EQ(info.uncompressedSize, big.size());
  EXPECT_FALSE(info.folder);
  // Dropping the folders writes it directly into the folder.
  const std::string out = dir + "out";
  ASSERT_TRUE(zip.ExtractCurrentEntry(out.c_str(), true));
  EXPECT_EQ(testenv::ReadFileBytes(out + "/B.GTX"), big);
  EXPECT_FALSE(fs::exists(out + "/A"));
  // The file carries the entry's time (15 June 2024 12:30 local time).
  struct stat st {};
  ASSERT_EQ(::stat((out + "/B.GTX").c_str(), &st), 0);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2024);
  EXPECT_EQ(tm.tm_mon + 1, 6);
  EXPECT_EQ(tm.tm_mday, 15);
  EXPECT_EQ(tm.tm_hour, 12);
  EXPECT_EQ(tm.tm_min, 30);
  EXPECT_FALSE(zip.FindNextEntry("gtx"));

  // Everything into the target folder, folders kept; the folder entry is
  // made under the same folder as the files.
  ASSERT_TRUE(zip.SetTargetFolder(dir + "all"));
  int n = 0;
  for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr), ++n)
    EXPECT_TRUE(zip.ExtractCurrentEntry(nullptr, false)) << zip.GetLastError();
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Tree(dir + "all"), (std::vector<std::string>{"A/", "A/B.GTX", "A/notes.nte", "Charts/",
                                                         "Charts/Folio.CAT"}));

  // A target folder that is a file is refused and changes nothing.
  std::ofstream(dir + "plain") << "x";
  EXPECT_FALSE(zip.SetTargetFolder(dir + "plain"));
  EXPECT_EQ(zip.GetTargetFolder(), dir + "all");
  EXPECT_TRUE(zip.Close());
  EXPECT_FALSE(zip.Close());
  EXPECT_EQ(zip.GetEntryCount(), 0u);

  // Not a zip archive.
  std::ofstream(dir + "bad.CHT") << "PK but not really";
  EXPECT_FALSE(zip.Open(dir + "bad.CHT"));
  EXPECT_FALSE(zip.Open(""));
}

TEST(ZipExtractor, RefusesEntriesLeavingTheFolderLinksAndCutShortData) {
  const std::string dir = testenv::MakeDir("zip-hostile");
  const std::string target = dir + "target";
  fs::create_directories(target);
  std::ofstream(target + "/kept.dat") << "installed before";
  // A link already in the folder that points outside it.
  fs::create_directories(dir + "outside");
  fs::create_directory_symlink(dir + "outside", target + "/via");

  const std::string archive = dir + "hostile.zip";
  ASSERT_TRUE(testzip::WriteZip(archive, {
                                             {"../escape.txt", "no"},
                                             {"a/../../escape2.txt", "no"},
                                             {"..\\escape3.txt", "no"},
                                             {dir + "absolute.txt", "no"},
                                             {"C:/drive.txt", "no"},
                                             {"link", dir + "outside", EntryKind::Link},
                                             {"via/through-link.txt", "no"},
                                             {"via/sub/", "", EntryKind::Folder},
                                             {"kept.dat", Noise(50000, 3), EntryKind::Truncated},
                                         }));
  CZipExtractor zip(archive);
  ASSERT_TRUE(zip.SetTargetFolder(target));
  std::vector<std::string> errors;
  for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr)) {
    EXPECT_FALSE(zip.ExtractCurrentEntry(nullptr, false));
    errors.push_back(zip.GetLastError());
  }
  ASSERT_EQ(errors.size(), 9u);
  EXPECT_EQ(errors[0], "The archive entry \"../escape.txt\" would be written outside the folder.");
  EXPECT_EQ(errors[3],
            "The archive entry \"" + dir + "absolute.txt\" would be written outside the folder.");
  EXPECT_EQ(errors[5], "The archive entry \"link\" is a link.");
  EXPECT_EQ(errors[6],
            "The archive entry \"via/through-link.txt\" would be written outside the folder.");
  EXPECT_EQ(errors[8], "The archive entry \"kept.dat\" is damaged or incomplete.");

  // Nothing was written anywhere; the installed file is as it was.
  EXPECT_EQ(Tree(dir), (std::vector<std::string>{"hostile.zip", "outside/", "target/",
                                                 "target/kept.dat", "target/via"}));
  EXPECT_EQ(testenv::ReadFileBytes(target + "/kept.dat"), "installed before");
  EXPECT_FALSE(fs::exists("/drive.txt"));
}

// Entry by entry, without the archive check: an entry never removes or
// replaces the file of another entry, its ".part" included, and a folder
// entry that declares data fails with a reason.
TEST(ZipExtractor, AnEntryLeavesTheFilesOfOtherEntriesAlone) {
  const std::string dir = testenv::MakeDir("zip-neighbours");
  const std::string archive = dir + "parts.zip";
  for (const std::vector<Entry>& entries :
       {std::vector<Entry>{{"X.part", "the part file"}, {"X", Noise(9000, 5)}},
        std::vector<Entry>{{"X", Noise(9000, 5)}, {"X.part", "the part file"}}}) {
    ASSERT_TRUE(testzip::WriteZip(archive, entries));
    const std::string target = testenv::MakeDir("zip-neighbours/out");
    CZipExtractor zip(archive);
    ASSERT_TRUE(zip.SetTargetFolder(target));
    for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr))
      EXPECT_TRUE(zip.ExtractCurrentEntry(nullptr, false)) << zip.GetLastError();
    EXPECT_EQ(Tree(target), (std::vector<std::string>{"X", "X.part"}));
    EXPECT_EQ(testenv::ReadFileBytes(target + "X.part"), "the part file");
    EXPECT_EQ(testenv::ReadFileBytes(target + "X"), Noise(9000, 5));
  }

  ASSERT_TRUE(testzip::WriteZip(archive, {{"big/", "", EntryKind::Folder}}));
  // The folder entry's declared size in the central directory made 3 GiB.
  std::string bytes = testenv::ReadFileBytes(archive);
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  bytes.replace(central + 24, 4, std::string("\x00\x00\x00\xc0", 4));
  testenv::WriteFileBytes(archive, bytes);
  CZipExtractor zip(archive);
  ASSERT_TRUE(zip.SetTargetFolder(dir + "out2"));
  ASSERT_TRUE(zip.FindFirstEntry(nullptr));
  EXPECT_FALSE(zip.ExtractCurrentEntry(nullptr, false));
  EXPECT_EQ(zip.GetLastError(),
            "The archive entry \"big/\" is a folder but declares 3.0 GiB of data.");
  EXPECT_FALSE(zip.CheckArchive(dir + "out2"));
  EXPECT_EQ(zip.GetLastError(),
            "The archive entry \"big/\" is a folder but declares 3.0 GiB of data.");
}

// The entries' data are read from the archive file itself: an archive after
// other bytes (a self-extracting archive's program) unpacks whole all the
// same, with its places declared from its own start.
TEST(ZipExtractor, AnArchiveAfterOtherBytesUnpacks) {
  const std::string dir = testenv::MakeDir("zip-prefix");
  const std::string archive = dir + "sfx.zip";
  const std::string big = Noise(10000, 9);
  ASSERT_TRUE(testzip::WriteZip(archive, {{"Charts/Folio.CAT", "catalogue"}, {"A/B.GTX", big}}));
  testenv::WriteFileBytes(archive, Noise(3000, 4) + testenv::ReadFileBytes(archive));
  CUnpackedArchive unpacked;
  ASSERT_TRUE(unpacked.Unpack(archive, dir + "scratch/")) << unpacked.Error();
  EXPECT_EQ(unpacked.Files(), (std::vector<std::string>{"Charts/Folio.CAT", "A/B.GTX"}));
  EXPECT_EQ(testenv::ReadFileBytes(unpacked.Folder() + "A/B.GTX"), big);
}

namespace {

// What Python's zipfile makes of each archive <job>.zip in out: the tree it
// unpacks into <job>.py and its verdict in <job>.verdict ("unpacked" or
// "refused: <reason>"), every entry read to its end first. The archive
// scripts below end by calling it.
const char* const kPythonVerdicts = R"(
import os, zipfile
def write_verdicts(out, jobs):
    for job in jobs:
        target = os.path.join(out, job + '.py')
        os.mkdir(target)
        try:
            with zipfile.ZipFile(os.path.join(out, job + '.zip')) as z:
                for info in z.infolist():
                    with z.open(info) as f:
                        while f.read(1 << 16):
                            pass
                z.extractall(target)
            verdict = 'unpacked'
        except Exception as e:
            verdict = 'refused: %s' % e
        open(os.path.join(out, job + '.verdict'), 'w').write(verdict)
)";

// Writes the folder "Charts/" of src (a text and an empty file) as archives
// into out: "py32" and "py64" by Python's zipfile (zip64 records throughout in
// the second), "zip32" and "zip64" by Info-ZIP's zip (-fz in the second).
// Each job "<archive>-<change>" is a copy of one of them, changed:
//   "second-end": an empty end record appended after the archive's own;
//   "cutN": the last N bytes of the zip64 end record cut out;
//   "local-name": the local header of "Charts/a.txt" names "Charts/b.txt";
//   "local-folder": the local header of the folder "Charts/" names "Chartz/";
//   "dos-folder": "Charts/empty.dat" carries the MS-DOS folder attribute;
//   "dos-made": the same, and the archive says it was made on MS-DOS;
//   "count32": the 32-bit end record counts 2 entries (its zip64 record 3);
//   "none": no change.
// Then every job is read by Python's zipfile as it reads an archive whole
// (every entry opened and read to its end, local header and CRC-32 checked)
// and unpacked into "<job>.py/"; "<job>.verdict" says "unpacked" or
// "refused: <why>".
const char* const kPeerArchives = R"(
import os, shutil, struct, subprocess, sys, zipfile
src, out = sys.argv[1:3]
def python_zip(path, zip64):
    limit = zipfile.ZIP64_LIMIT
    zipfile.ZIP64_LIMIT = 0 if zip64 else limit
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.mkdir('Charts')
        for name in ('Charts/a.txt', 'Charts/empty.dat'):
            with z.open(name, 'w', force_zip64=zip64) as f:
                f.write(open(os.path.join(src, name), 'rb').read())
    zipfile.ZIP64_LIMIT = limit
for form in ('py32', 'py64'):
    python_zip(os.path.join(out, form + '.zip'), form == 'py64')
for form, options in (('zip32', []), ('zip64', ['-fz'])):
    subprocess.run(['zip', '-qr'] + options + [os.path.join(out, form + '.zip'), 'Charts'],
                   cwd=src, check=True)
def record(b, signature, name):
    fixed, length_at = (30, 26) if signature == b'PK\x03\x04' else (46, 28)
    at = b.find(signature)
    while at >= 0:
        n = struct.unpack_from('<H', b, at + length_at)[0]
        if b[at + fixed:at + fixed + n] == name:
            return at
        at = b.find(signature, at + 4)
    raise ValueError(name)
local = lambda b, name: record(b, b'PK\x03\x04', name)
central = lambda b, name: record(b, b'PK\x01\x02', name)
jobs = sys.argv[3:]
for job in jobs:
    form, change = job.split('-', 1)
    b = bytearray(open(os.path.join(out, form + '.zip'), 'rb').read())
    if change == 'second-end':
        b += b'PK\x05\x06' + bytes(18)
    elif change.startswith('cut'):
        locator = b.rfind(b'PK\x06\x07')
        del b[locator - int(change[3:]):locator]
    elif change == 'local-name':
        b[local(b, b'Charts/a.txt') + 30 + 7] = ord('b')
    elif change == 'local-folder':
        b[local(b, b'Charts/') + 30 + 5] = ord('z')
    elif change == 'count32':
        struct.pack_into('<HH', b, b.rfind(b'PK\x05\x06') + 8, 2, 2)
    elif change in ('dos-folder', 'dos-made'):
        at = central(b, b'Charts/empty.dat')
        b[at + 38] |= 0x10
        if change == 'dos-made':
            b[at + 5] = 0
    open(os.path.join(out, job + '.zip'), 'wb').write(b)
write_verdicts(out, jobs)
)";

// Every file and folder below folder with the contents of the files.
std::vector<std::string> TreeWithContents(const std::string& folder) {
  std::vector<std::string> out = Tree(folder);
  for (std::string& name : out)
    if (name.back() != '/') name += " = " + testenv::ReadFileBytes(folder + "/" + name);
  return out;
}

}  // namespace

// Archives written by Python's zipfile and by Info-ZIP's zip, then altered as
// a fuzzer altered them: each is refused, or unpacked to the same files, as
// Python's zipfile reads it.
TEST(ZipExtractor, ArchivesAreReadAsPythonsZipfileReadsThem) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  const std::string src = testenv::MakeDir("zip-peers/src");
  std::string text;
  for (int i = 0; i < 100; ++i) text += Format("line %d of chart 1234\n", i);
  testenv::WriteFileBytes(src + "Charts/a.txt", text);
  testenv::WriteFileBytes(src + "Charts/empty.dat", "");
  const std::string out = testenv::MakeDir("zip-peers/out");
  const std::string disagree = "The archive is damaged: its end records disagree.";
  const std::string renamedFile =
      "The archive entry \"Charts/a.txt\" is named \"Charts/b.txt\" in its local header.";
  const std::string renamedFolder =
      "The archive entry \"Charts/\" is named \"Chartz/\" in its local header.";
  struct Case {
    const char* job;
    std::string refusal;  // "" when the archive unpacks
  } cases[] = {
      {"py32-none", ""},
      {"py64-none", ""},
      {"zip32-none", ""},
      {"zip64-none", ""},
      // The last end record counts: an empty archive, whatever comes before.
      {"py32-second-end", ""},
      {"py64-second-end", ""},
      {"zip32-second-end", ""},
      {"zip64-second-end", ""},
      {"py64-cut1", disagree},
      {"py64-cut8", disagree},
      {"py64-cut24", disagree},
      {"py64-cut40", disagree},
      {"py64-cut55", disagree},
      {"zip64-cut1", disagree},
      {"zip64-cut8", disagree},
      {"zip64-cut24", disagree},
      {"zip64-cut40", disagree},
      {"zip64-cut55", disagree},
      {"py32-local-name", renamedFile},
      {"zip64-local-name", renamedFile},
      {"py32-local-folder", renamedFolder},
      {"zip32-local-folder", renamedFolder},
      {"zip64-local-folder", renamedFolder},
      // Made on Unix: the low byte of the attributes is no folder bit.
      {"py32-dos-folder", ""},
      {"zip32-dos-folder", ""},
  };
  const std::string script = testenv::Root() + "peer-archives.py";
  testenv::WriteFileBytes(script, std::string(kPythonVerdicts) + kPeerArchives);
  std::string command =
      "python3 '" + script + "' '" + src + "' '" + out + "' zip32-dos-made py64-count32";
  for (const Case& c : cases) command += std::string(" ") + c.job;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string archive = out + c.job + ".zip";
    const std::string python = testenv::ReadFileBytes(out + c.job + ".verdict");
    CUnpackedArchive unpacked;
    const bool ours = unpacked.Unpack(archive, out + "scratch/");
    EXPECT_EQ(ours, python == "unpacked") << python << " / " << unpacked.Error();
    EXPECT_EQ(unpacked.Error(), c.refusal);
    if (ours && python == "unpacked") {
      EXPECT_EQ(TreeWithContents(unpacked.Folder()), TreeWithContents(out + c.job + ".py"));
    }
  }
  // The folder attribute of an archive made on MS-DOS makes no folder of a
  // name without a trailing '/': the entry stays an empty file, as Python's
  // zipfile and unzip read it.
  CUnpackedArchive dos;
  ASSERT_TRUE(dos.Unpack(out + "zip32-dos-made.zip", out + "scratch/")) << dos.Error();
  EXPECT_EQ(TreeWithContents(dos.Folder()), TreeWithContents(out + "zip32-dos-made.py"));
  EXPECT_EQ(Tree(dos.Folder()),
            (std::vector<std::string>{"Charts/", "Charts/a.txt", "Charts/empty.dat"}));
  // End records that disagree are refused where the peers part ways: Python's
  // zipfile takes the zip64 record, Info-ZIP's unzip the 32-bit one.
  CUnpackedArchive counted;
  EXPECT_FALSE(counted.Unpack(out + "py64-count32.zip", out + "scratch/"));
  EXPECT_EQ(counted.Error(), disagree);
}

namespace {

// Writes archives into out, each as "<job>.zip" read by Python's zipfile as
// the script above reads them ("<job>.verdict", "<job>.py/"):
//   "zeros-zip9", "zeros-py", "zeros-py9": zero-filled files of 2-400 KB
//     zipped by Info-ZIP's "zip -9", and by Python's zipfile at its default
//     level and at level 9; "as-zip9", "as-py": the same sizes of "A"s;
//   "raster-zip9", "raster-py": mostly blank grey rasters (PGM) with a frame
//     and a few dots, and a blank raw raster of 3000 x 2000 bytes;
//   "folders": a stored folder and a deflated one (empty packed stream);
//   "folder-inflate": the deflated folder's packed data damaged;
//   "folder-crc": the stored folder's CRC-32 is 0xFFFFFFFF;
//   "folder-encrypted": the stored folder carries the encryption flag;
//   "folder-data": the stored folder holds three bytes;
//   "dos-file": an empty file made on MS-DOS with the folder attribute.
// The sizes come as further arguments.
const char* const kCompressibleArchives = R"(
import os, shutil, struct, subprocess, sys, zipfile
out = sys.argv[1]
sizes = [int(s) for s in sys.argv[2:]]
def tree(name, files):
    src = os.path.join(out, name + '.src')
    for path, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
        open(os.path.join(src, path), 'wb').write(data)
    return src
def info_zip(job, src):
    subprocess.run(['zip', '-q9r', os.path.join(out, job + '.zip'), '.'], cwd=src, check=True)
def python_zip(job, src, level=None):
    with zipfile.ZipFile(os.path.join(out, job + '.zip'), 'w', zipfile.ZIP_DEFLATED,
                         compresslevel=level) as z:
        for root, dirs, files in sorted(os.walk(src)):
            for f in sorted(files):
                path = os.path.join(root, f)
                z.write(path, os.path.relpath(path, src))
zeros = tree('zeros', {'Charts/zero%06d.dat' % n: bytes(n) for n in sizes})
info_zip('zeros-zip9', zeros)
python_zip('zeros-py', zeros)
python_zip('zeros-py9', zeros, 9)
letters = tree('as', {'Charts/a%06d.txt' % n: b'A' * n for n in sizes})
info_zip('as-zip9', letters)
python_zip('as-py', letters)
rasters = {}
for k in range(24):
    w, h = 256 + 37 * k, 160 + 23 * k
    pixels = bytearray(w * h)
    pixels[0:w] = b'\x80' * w
    pixels[-w:] = b'\x80' * w
    for y in range(h):
        pixels[y * w] = pixels[y * w + w - 1] = 0x80
    for d in range(k + 1):
        pixels[(d * 7919 + k * 131) % (w * h)] = 0xFF
    rasters['Charts/%d/blank%02d.pgm' % (k, k)] = b'P5 %d %d 255\n' % (w, h) + bytes(pixels)
rasters['Charts/blank.raw'] = b'\xf0' * (3000 * 2000)
blank = tree('raster', rasters)
info_zip('raster-zip9', blank)
python_zip('raster-py', blank)
def folders(job, deflated_folder=True):
    path = os.path.join(out, job + '.zip')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.mkdir('Charts')
        if deflated_folder:
            d = zipfile.ZipInfo('Deflated/', (2024, 6, 15, 12, 30, 0))
            d.compress_type = zipfile.ZIP_DEFLATED
            d.external_attr = 0o40755 << 16 | 0x10
            z.writestr(d, b'')
        z.writestr('Charts/a.txt', b'chart notes\n' * 50)
    return bytearray(open(path, 'rb').read())
def header(b, signature, name):
    fixed, length_at = (30, 26) if signature == b'PK\x03\x04' else (46, 28)
    at = b.find(signature)
    while at >= 0:
        n = struct.unpack_from('<H', b, at + length_at)[0]
        if b[at + fixed:at + fixed + n] == name:
            return at
        at = b.find(signature, at + 4)
    raise ValueError(name)
def save(job, b):
    open(os.path.join(out, job + '.zip'), 'wb').write(b)
folders('folders')
b = folders('folder-inflate')
at = header(b, b'PK\x03\x04', b'Deflated/')
data = at + 30 + 9 + struct.unpack_from('<H', b, at + 28)[0]
b[data] = 0x07  # a final block of the reserved type 3
save('folder-inflate', b)
b = folders('folder-crc')
struct.pack_into('<I', b, header(b, b'PK\x03\x04', b'Charts/') + 14, 0xFFFFFFFF)
struct.pack_into('<I', b, header(b, b'PK\x01\x02', b'Charts/') + 16, 0xFFFFFFFF)
save('folder-crc', b)
b = folders('folder-encrypted')
b[header(b, b'PK\x03\x04', b'Charts/') + 6] |= 1
b[header(b, b'PK\x01\x02', b'Charts/') + 8] |= 1
save('folder-encrypted', b)
with zipfile.ZipFile(os.path.join(out, 'folder-data.zip'), 'w') as z:
    d = zipfile.ZipInfo('Charts/', (2024, 6, 15, 12, 30, 0))
    d.external_attr = 0o40755 << 16 | 0x10
    z.writestr(d, b'abc')
with zipfile.ZipFile(os.path.join(out, 'dos-file.zip'), 'w') as z:
    e = zipfile.ZipInfo('Charts/empty.dat', (2024, 6, 15, 12, 30, 0))
    e.create_system = 0
    e.external_attr = 0x10
    z.writestr(e, b'')
    z.writestr('Charts/a.txt', b'chart notes\n')
for name in os.listdir(out):
    if name.endswith('.src'):
        shutil.rmtree(os.path.join(out, name))
write_verdicts(out, sorted(n[:-4] for n in os.listdir(out) if n.endswith('.zip')))
)";

}  // namespace

// Very compressible data (a few packed bytes owe kilobytes of output after
// the last of them was handed to zlib) unpack whole, and a folder entry is
// read as a file is: each archive is unpacked, or refused, as Python's
// zipfile reads it.
TEST(ZipExtractor, CompressibleDataAndFolderEntriesAreReadAsPythonsZipfileReadsThem) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  const std::string out = testenv::MakeDir("zip-compressible");
  std::string command;
  {
    const std::string script = testenv::Root() + "compressible-archives.py";
    testenv::WriteFileBytes(script, std::string(kPythonVerdicts) + kCompressibleArchives);
    command = "python3 '" + script + "' '" + out + "'";
  }
  // 2-400 KB: round sizes, 14,450 bytes and its neighbours, and a spread of
  // odd ones; and 1, 4 and 16 MiB, which deflate packs at about 1030 : 1.
  for (unsigned n : {2048u, 4096u, 14449u, 14450u, 14451u, 16384u, 32768u, 65536u, 131072u, 262144u,
                     409600u, 1u << 20, 4u << 20, 16u << 20})
    command += Format(" %u", n);
  for (unsigned n = 2000; n <= 400000; n += 9973) command += Format(" %u", n);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const auto damaged = [](const char* name) {
    return Format("The archive entry \"%s\" is damaged or incomplete.", name);
  };
  struct Case {
    const char* job;
    std::string refusal;   // "" when the archive unpacks
    bool asPython = true;  // false: deliberately stricter than Python's zipfile
  } cases[] = {
      {"zeros-zip9", ""},
      {"zeros-py", ""},
      {"zeros-py9", ""},
      {"as-zip9", ""},
      {"as-py", ""},
      {"raster-zip9", ""},
      {"raster-py", ""},
      {"folders", ""},
      {"folder-inflate", damaged("Deflated/")},
      {"folder-crc", damaged("Charts/")},
      {"folder-encrypted", "The archive entry \"Charts/\" is encrypted."},
      // Python's zipfile makes the folder and drops its data; a folder that
      // holds data is no folder the program wrote, and is refused.
      {"folder-data", "The archive entry \"Charts/\" is a folder but declares 3 bytes of data.",
       false},
      // The folder attribute does not make a folder of a name without '/'.
      {"dos-file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string python = testenv::ReadFileBytes(out + c.job + ".verdict");
    ASSERT_FALSE(python.empty());
    CUnpackedArchive unpacked;
    const bool ours = unpacked.Unpack(out + c.job + ".zip", out + "scratch/");
    EXPECT_EQ(ours, c.asPython ? python == "unpacked" : false)
        << python << " / " << unpacked.Error();
    EXPECT_EQ(unpacked.Error(), c.refusal);
    if (ours && python == "unpacked") {
      EXPECT_EQ(TreeWithContents(unpacked.Folder()), TreeWithContents(out + c.job + ".py"));
    }
  }
  // The same entries one by one through the extractor: every one of them is
  // whole (none is taken for a folder, none cut short).
  CZipExtractor zip(out + "zeros-py.zip");
  ASSERT_TRUE(zip.CheckArchive(out + "one"));
  ASSERT_TRUE(zip.SetTargetFolder(out + "one"));
  int files = 0;
  for (bool more = zip.FindFirstEntry("dat"); more; more = zip.FindNextEntry("dat"), ++files) {
    ZipEntryInfo info;
    ASSERT_TRUE(zip.GetCurrentEntryInfo(info));
    ASSERT_TRUE(zip.ExtractCurrentEntry(nullptr, false)) << zip.GetLastError();
    EXPECT_EQ(testenv::ReadFileBytes(out + "one/" + info.name),
              std::string(info.uncompressedSize, '\0'))
        << info.name;
  }
  EXPECT_EQ(files, 14 + 40);
}

// Entries that share their data (one packed stream quoted by many entries,
// the archive unpacking far more than it holds, or an entry reaching into
// the directory) are refused when the archive is opened, before anything is
// written; the same entries each with data of their own unpack.
TEST(ZipExtractor, EntriesSharingTheirDataAreRefusedBeforeAnythingIsWritten) {
  const std::string dir = testenv::MakeDir("zip-overlap");
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h"};
  const size_t zeros = 256 * 1024;
  const testzip::OverlappingZip shared = testzip::MakeOverlappingZip(names, zeros, false);
  const testzip::OverlappingZip apart = testzip::MakeOverlappingZip(names, zeros, true);
  // Every entry of the shared archive unpacks the whole kernel: the archive
  // unpacks to far more than it holds.
  ASSERT_LT(shared.bytes.size() * 8, names.size() * zeros);
  testenv::WriteFileBytes(dir + "shared.zip", shared.bytes);
  testenv::WriteFileBytes(dir + "apart.zip", apart.bytes);

  // The same entries apart: a sound archive, every entry what it says.
  {
    CUnpackedArchive unpacked;
    ASSERT_TRUE(unpacked.Unpack(dir + "apart.zip", dir + "scratch/")) << unpacked.Error();
    ASSERT_EQ(unpacked.Files(), names);
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(testenv::ReadFileBytes(unpacked.Folder() + names[i]), apart.contents[i])
          << names[i];
  }

  // The last entry's packed size in the directory made to reach into the
  // directory itself.
  std::string intoDirectory = apart.bytes;
  {
    const size_t central = intoDirectory.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const size_t packedAt = central + 20;
    uint32_t packed = 0;
    for (int i = 3; i >= 0; --i) packed = packed << 8 | uint8_t(intoDirectory[packedAt + i]);
    packed += 10;
    for (int i = 0; i < 4; ++i) intoDirectory[packedAt + i] = char(packed >> (8 * i) & 0xFF);
    testenv::WriteFileBytes(dir + "into-directory.zip", intoDirectory);
  }

  struct Case {
    const char* archive;
    std::string refusal;
  } cases[] = {
      {"shared.zip", "The archive is damaged: the entries \"a\" and \"b\" share their data."},
      {"into-directory.zip",
       "The archive is damaged: the entry \"h\" and the directory share their data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    // Opened, it shows no entry to extract one by one.
    CZipExtractor zip(dir + c.archive);
    ASSERT_TRUE(zip.IsOpen());
    EXPECT_EQ(zip.GetEntryCount(), 0u);
    EXPECT_FALSE(zip.FindFirstEntry(nullptr));
    EXPECT_FALSE(zip.CheckArchive(dir + "one"));
    EXPECT_EQ(zip.GetLastError(), c.refusal);
    // Unpacked whole, it is refused before the unpacking starts.
    CUnpackedArchive unpacked;
    int calls = 0;
    EXPECT_FALSE(unpacked.Unpack(dir + c.archive, dir + "scratch/", [&](int, int) {
      ++calls;
      return true;
    }));
    EXPECT_EQ(unpacked.Error(), c.refusal);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fs::is_empty(dir + "scratch"));
  }
  // unzip refuses the shared archive too: the construction is the one it
  // knows.
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    const std::string command = "unzip -tqq '" + dir + "shared.zip' >'" + dir + "unzip.txt' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(testenv::ReadFileBytes(dir + "unzip.txt").find("overlapped"), std::string::npos)
        << testenv::ReadFileBytes(dir + "unzip.txt");
  }
}

// Archives Info-ZIP's zip makes, entries one after another, unpack whole:
// zeros of 1, 10 and 100 MiB, several files, and entries followed by data
// descriptors (forced, and written by zip writing to a pipe, the zip64 form).
TEST(ZipExtractor, ArchivesMadeByZipUnpack) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  const std::string dir = testenv::MakeDir("zip-made");
  const std::string src = testenv::MakeDir("zip-made/src");
  const auto run = [](const std::string& command) {
    return std::system(("cd '" + testenv::Root() + "zip-made/src' && " + command).c_str());
  };
  // Zero-filled files made sparse, so only the archives take room.
  for (int mib : {1, 10, 100})
    ASSERT_EQ(run(Format("truncate -s %dM zeros%d.dat && zip -q ../zeros%d.zip zeros%d.dat", mib,
                         mib, mib, mib)),
              0);
  const std::string text = [] {
    std::string t;
    for (int i = 0; i < 2000; ++i) t += Format("line %d of chart 1234\n", i);
    return t;
  }();
  testenv::WriteFileBytes(src + "Charts/Folio.CAT", "catalogue");
  testenv::WriteFileBytes(src + "Charts/1234/notes.nte", text);
  testenv::WriteFileBytes(src + "Charts/1234/chart.gtx", Noise(30000, 11));
  testenv::WriteFileBytes(src + "Charts/empty.dat", "");
  ASSERT_EQ(run("zip -qr ../several.zip Charts"), 0);
  ASSERT_EQ(run("zip -qr -fd ../descriptors.zip Charts"), 0);
  ASSERT_EQ(run("zip -qr - Charts | cat > ../piped.zip"), 0);
  ASSERT_EQ(run("echo x | zip -q - - | cat > ../stdin.zip"), 0);

  const std::vector<std::string> tree = {
      "Charts/",          "Charts/1234/",    "Charts/1234/chart.gtx", "Charts/1234/notes.nte",
      "Charts/Folio.CAT", "Charts/empty.dat"};
  struct Case {
    const char* archive;
    std::vector<std::string> files;  // with their folders
  } cases[] = {
      {"zeros1.zip", {"zeros1.dat"}},
      {"zeros10.zip", {"zeros10.dat"}},
      {"zeros100.zip", {"zeros100.dat"}},
      {"several.zip", tree},
      {"descriptors.zip", tree},
      {"piped.zip", tree},
      {"stdin.zip", {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    CUnpackedArchive unpacked;
    ASSERT_TRUE(unpacked.Unpack(dir + c.archive, dir + "scratch/")) << unpacked.Error();
    EXPECT_EQ(Tree(unpacked.Folder()), c.files);
    for (const std::string& name : c.files) {
      if (name.back() == '/') continue;
      const std::string expected = name == "-" ? "x\n" : testenv::ReadFileBytes(src + name);
      EXPECT_EQ(testenv::ReadFileBytes(unpacked.Folder() + name), expected) << name;
    }
  }
}
