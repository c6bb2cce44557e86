// The device chooser's list over a made-up /dev and /sys, the labels and
// problem texts, the numbers added devices get, and the monitor's lines.
#include "serial/SerialDevices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "navigation/comms/tests/PtyPort.h"
#include "serial/MonitorLines.h"
#include "testsupport/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A /dev and a /sys/class/tty of the test's own: the "devices" are links to
// /dev/null (a character device), the UART types small files.
struct FakeDev {
  FakeDev() : dev(testenv::Root() + "dev/"), sys(testenv::Root() + "sys/") {
    fs::create_directories(dev + "serial/by-id");
    fs::create_directories(sys);
  }
  void Device(const std::string& name) { fs::create_symlink("/dev/null", dev + name); }
  void Uart(const std::string& name, int type) {
    Device(name);
    fs::create_directories(sys + name);
    std::ofstream(sys + name + "/type") << type << "\n";
  }
  std::string dev, sys;
};

std::vector<std::string> Paths(const std::vector<tagSerialDeviceChoice>& choices,
                               const std::string& root) {
  std::vector<std::string> out;
  for (const tagSerialDeviceChoice& c : choices) {
    std::string p = c.path.substr(root.size());
    if (!c.target.empty()) p += " -> " + c.target.substr(root.size());
    out.push_back(p);
  }
  return out;
}

}  // namespace

TEST(SerialDevices, ChooserListsByIdFirstThenEachKindInNumericOrder) {
  FakeDev f;
  f.Uart("ttyS0", 4);
  f.Uart("ttyS1", 0);  // a node without a UART behind it
  f.Uart("ttyS10", 4);
  f.Uart("ttyS2", 4);
  // "ttyUSB00" is a device of its own, listed once, after "ttyUSB0".
  for (const char* name : {"rfcomm0", "ttyACM0", "ttyAMA0", "ttyUSB10", "ttyUSB2", "serial0",
                           "ttyUSBx", "ttyprintk", "console", "ttyUSB00", "ttyUSB0"})
    f.Device(name);
  fs::create_directory(f.dev + "ttyUSB3");  // not a character device
  fs::create_symlink("../../ttyUSB2", f.dev + "serial/by-id/usb-FTDI_B-if00-port0");
  fs::create_symlink("../../ttyACM0", f.dev + "serial/by-id/usb-u-blox_A-if00");
  fs::create_symlink("../../ttyUSB9", f.dev + "serial/by-id/usb-gone");  // dangling
  const std::vector<std::string> expected = {
      "serial/by-id/usb-FTDI_B-if00-port0 -> ttyUSB2",
      "serial/by-id/usb-u-blox_A-if00 -> ttyACM0",
      "ttyS0",
      "ttyS2",
      "ttyS10",
      "ttyUSB0",
      "ttyUSB00",
      "ttyUSB2",
      "ttyUSB10",
      "ttyACM0",
      "ttyAMA0",
      "serial0",
      "rfcomm0",
  };
  // The fake devices are links themselves: compare the by-id targets only.
  std::vector<tagSerialDeviceChoice> choices = ListSerialDeviceChoices(f.dev, f.sys);
  for (tagSerialDeviceChoice& c : choices)
    if (c.path.find("by-id") == std::string::npos) c.target.clear();
  EXPECT_EQ(Paths(choices, f.dev), expected);
  EXPECT_EQ(SerialDeviceChoiceText(choices[0]),
            f.dev + "serial/by-id/usb-FTDI_B-if00-port0  (-> " + f.dev + "ttyUSB2)");
  EXPECT_EQ(SerialDeviceChoiceText(choices[2]), f.dev + "ttyS0");
  // No such folders: nothing, and no failure.
  EXPECT_TRUE(ListSerialDeviceChoices(testenv::Root() + "none/", f.sys).empty());
}

TEST(SerialDevices, LabelsAndProblemTexts) {
  EXPECT_EQ(SerialDeviceLabel("/dev/ttyUSB0"), "ttyUSB0");
  EXPECT_EQ(SerialDeviceLabel("/dev/serial/by-id/usb-x"), "serial/by-id/usb-x");
  EXPECT_EQ(SerialDeviceLabel("/tmp/ttyV0"), "/tmp/ttyV0");
  EXPECT_EQ(SerialDeviceLabel(""), "");
  EXPECT_EQ(PortTitleWithDevice(1, "/dev/ttyUSB0"), "COM01 (ttyUSB0)");
  EXPECT_EQ(PortTitleWithDevice(12, ""), "COM12");

  const std::string folder = testenv::Root();
  const std::string missing = folder + "no-such-tty";
  const std::string file = folder + "plain-file";
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    int error;
    std::string text;
  } cases[] = {
      {"", 0, "no device is set"},
      {missing, ENOENT, missing + " does not exist"},
      {folder + "plain-file/tty", ENOTDIR, folder + "plain-file/tty does not exist"},
      {file, ENOTTY, file + " is not a serial device"},
      {"/dev/null", ENOTTY, "/dev/null is not a serial device"},
      {"/dev/null", EBUSY, "/dev/null is in use by another program"},
      {"/dev/null", EACCES,
       "no permission to open /dev/null (is the user in the group \"dialout\"?)"},
      {"/dev/null", EIO, "/dev/null: Input/output error"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeDeviceProblem(c.path, c.error), c.text) << c.path;
}

TEST(SerialDevices, AddedDeviceGetsItsOwnNumberOrTheFreeLowest) {
  ptytest::FreshSettings();
  ASSERT_EQ(SetSerialDevice(1, "/dev/ttyS0"), 1);
  ASSERT_EQ(SetSerialDevice(2, "/dev/ttyUSB0"), 1);
  ASSERT_EQ(SetSerialDevice(4, "/tmp/ttyV0"), 1);
  EXPECT_EQ(GetSerialDevice(4), "/tmp/ttyV0");
  struct Case {
    const char* path;
    std::vector<unsigned> inUse;
    unsigned number, clash;
  } cases[] = {
      {"/dev/rfcomm0", {1, 2}, 3, 0},     // a new device: the lowest free number
      {"/tmp/ttyV0", {1, 2}, 4, 0},       // mapped, not in use: its own number
      {"/dev/ttyUSB0", {1, 2}, 0, 2},     // already a port
      {"/dev/rfcomm0", {1, 2, 3}, 5, 0},  // 3 is in use without a device
  };
  for (const Case& c : cases) {
    unsigned clash = 99;
    EXPECT_EQ(PortNumberForDevice(c.path, c.inUse, &clash), c.number) << c.path;
    EXPECT_EQ(clash, c.clash) << c.path;
  }
  // Removing a mapping frees its number.
  ASSERT_EQ(SetSerialDevice(2, ""), 1);
  EXPECT_EQ(GetSerialDevice(2), "");
  EXPECT_EQ(PortNumberForDevice("/dev/rfcomm0", {1}), 2u);
  // Every number taken.
  for (unsigned n = 1; n <= 99; ++n) SetSerialDevice(n, "/dev/x" + std::to_string(n));
  EXPECT_EQ(PortNumberForDevice("/dev/new", {}), 0u);
  EXPECT_EQ(SetSerialDevice(100, "/dev/x"), 0);
}

TEST(MonitorLines, OneLinePerSentenceWhateverTheReadBlocks) {
  const std::string two = "$GPGGA,1*00\r\n$GPRMC,2*00\r\n";
  struct Case {
    std::vector<std::string> blocks;
    std::vector<std::string> lines;
    std::string pending;
  } cases[] = {
      // Two sentences in one block.
      {{two}, {"$GPGGA,1*00\r\n", "$GPRMC,2*00\r\n"}, ""},
      // Cut anywhere, even between CR and LF.
      {{"$GPG", "GA,1*00\r", "\n$GPRMC,2*0", "0\r\n"}, {"$GPGGA,1*00\r", "$GPRMC,2*00\r\n"}, ""},
      // LF only and CR only line ends; an empty line between two CR LFs.
      {{"a\nb\rc\r\n\r\nd"}, {"a\n", "b\r", "c\r\n", "\r\n"}, "d"},
      // CR then something else than LF.
      {{"a\r", "b\n"}, {"a\r", "b\n"}, ""},
      // A lone LF after a CR ended piece belongs to it, a second one does not.
      {{"a\r", "\n", "\n"}, {"a\r", "\n"}, ""},
  };
  for (const Case& c : cases) {
    CMonitorLines m;
    std::vector<std::string> lines;
    for (const std::string& b : c.blocks) m.Add(b.data(), b.size(), &lines);
    EXPECT_EQ(lines, c.lines) << c.blocks[0];
    EXPECT_EQ(m.Pending(), c.pending) << c.blocks[0];
  }
  // Byte by byte gives the same lines as one block.
  CMonitorLines m;
  std::vector<std::string> lines;
  for (char ch : two) m.Add(&ch, 1, &lines);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "$GPGGA,1*00\r");  // the LF arrived after the CR was handed over
  // A stream without line ends comes in pieces of the longest line.
  CMonitorLines endless;
  std::vector<std::string> pieces;
  const std::string block(CMonitorLines::kLongestLine * 2 + 10, 'x');
  endless.Add(block.data(), block.size(), &pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), CMonitorLines::kLongestLine);
  EXPECT_EQ(endless.Pending().size(), 10u);
  EXPECT_TRUE(endless.TakePending(&pieces));
  EXPECT_EQ(pieces.size(), 3u);
  EXPECT_FALSE(endless.TakePending(&pieces));
  // Reset forgets the open line and the CR state.
  CMonitorLines r;
  std::vector<std::string> got;
  r.Add("ab\r", 3, &got);
  r.Reset();
  r.Add("\nc\n", 3, &got);
  EXPECT_EQ(got, (std::vector<std::string>{"ab\r", "\n", "c\n"}));
}
