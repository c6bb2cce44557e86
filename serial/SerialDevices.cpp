/*
 * Lists the serial devices of the machine, words them for display, explains why one cannot be
 * opened, and ties COM numbers to device paths. A listing reads the device and sys folders afresh
 * on each call, and nothing is cached here. The mapping lives in the settings: SetSerialDevice
 * writes it, GetComPortDevice reads it back, and PortNumberForDevice searches it to find the
 * number for a chosen path.
 */
#include "serial/SerialDevices.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/SettingsStore.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/SerialLine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"

namespace {

// Port numbers run from 1 to this value; 0 is left free to mean "none".
constexpr unsigned kMaxPortNumber = 99;

// stat follows links, so a by-id link passes when its target is a character device, and a dangling
// link fails.
bool IsCharDevice(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A folder that cannot be opened gives an empty list. The names come in directory order, which is
// arbitrary, so callers sort them.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// The device a link points to, its relative form resolved against the
// link's folder ("" when path is no link).
std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  // readlink writes no terminating zero, so the text is built from the returned length. It fails
  // on a path that is no link, which gives the empty result.
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::filesystem::path target(std::string(buffer, static_cast<size_t>(n)));
  // For example, "../../ttyUSB0" in /dev/serial/by-id becomes /dev/ttyUSB0 once normalised. This
  // works on the text alone and follows no further link.
  if (target.is_relative()) target = std::filesystem::path(path).parent_path() / target;
  return target.lexically_normal().string();
}

// A missing or unreadable type file counts as no UART, the same as type 0.
bool UartPresent(const std::string& sysRoot, const std::string& name) {
  std::ifstream in(sysRoot + name + "/type");
  int type = 0;
  if (!(in >> type)) return false;
  return type != 0;
}

// Lets callers append names directly; an empty folder stays empty rather than turning into the
// root.
std::string Slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// The by-id links come first, then the plain nodes, so one adapter can appear under both names.
std::vector<tagSerialDeviceChoice> ListSerialDeviceChoices(const std::string& devRootIn,
                                                           const std::string& sysRootIn) {
  const std::string devRoot = Slash(devRootIn), sysRoot = Slash(sysRootIn);
  std::vector<tagSerialDeviceChoice> out;
  const auto add = [&](const std::string& path) {
    if (IsCharDevice(path)) out.push_back({path, LinkTarget(path)});
  };
  const std::string byId = devRoot + "serial/by-id/";
  std::vector<std::string> ids = Names(byId);
  std::sort(ids.begin(), ids.end());
  for (const std::string& name : ids) add(byId + name);

  const std::vector<std::string> names = Names(devRoot);
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "serial", "rfcomm"}) {
    // In numeric order, each under its own name ("ttyUSB00" is not "ttyUSB0").
    std::vector<std::pair<long, std::string>> numbered;
    for (const std::string& name : names) {
      const long n = serialline::NumberAfter(name, prefix);
      if (n >= 0) numbered.emplace_back(n, name);
    }
    // Sorts by number and then by name: ttyUSB2 comes before ttyUSB10, and ttyUSB0 before
    // ttyUSB00.
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [n, name] : numbered) {
      // Every possible UART has a ttyS node; only those of a known type
      // have hardware behind them.
      if (std::strcmp(prefix, "ttyS") == 0 && !UartPresent(sysRoot, name)) continue;
      add(devRoot + name);
    }
  }
  return out;
}

std::string SerialDeviceChoiceText(const tagSerialDeviceChoice& choice) {
  if (choice.target.empty()) return choice.path;
  return choice.path + "  (-> " + SerialDeviceLabel(choice.target) + ")";
}

std::string SerialDeviceLabel(const std::string& path) {
  // A bare "/dev/" is kept whole, so the label does not become empty.
  if (path.size() > 5 && path.compare(0, 5, "/dev/") == 0) return path.substr(5);
  return path;
}

std::string PortTitleWithDevice(unsigned portNumber, const std::string& devicePath) {
  std::string title = Format("COM%02u", portNumber);
  if (!devicePath.empty()) title += " (" + SerialDeviceLabel(devicePath) + ")";
  return title;
}

// The error is the errno the caller kept from its failed attempt; it is passed in because the stat
// here may overwrite errno. What stat finds wrong with the path is reported ahead of that error.
std::string DescribeDeviceProblem(const std::string& path, int error) {
  if (path.empty()) return "no device is set";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return path + " does not exist";
    return path + ": " + std::strerror(errno);
  }
  if (!S_ISCHR(st.st_mode)) return path + " is not a serial device";
  switch (error) {
    case 0:
      return path + " cannot be opened";
    case EBUSY:
      return path + " is in use by another program";
    case EACCES:
    case EPERM:
      return "no permission to open " + path + " (is the user in the group \"dialout\"?)";
    case ENOTTY:
      return path + " is not a serial device";
    default:
      return path + ": " + std::strerror(error);
  }
}

std::string GetSerialDevice(unsigned portNumber) { return GetComPortDevice(portNumber); }

int SetSerialDevice(unsigned portNumber, const std::string& path) {
  if (portNumber < 1 || portNumber > kMaxPortNumber) return 0;
  CSettingsStore store;
  // The key has no leading zero (COM3), unlike the title, which shows COM03.
  const std::string entry = Format("COM%u", portNumber);
  if (!path.empty() && !IsSerialDevicePath(path)) {
    // Refused by name: the stored mapping stays.
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The setting \"%s\" of \"%s\" cannot hold that text (%zu bytes), which "
                          "is no device path; it is not saved.",
                          entry.c_str(), CComPort::kDevicesSection, path.size()));
    return 0;
  }
  // A null text removes the entry.
  return CSettingsStore::WriteString(CComPort::kDevicesSection, entry.c_str(),
                                     path.empty() ? nullptr : path.c_str());
}

// Expects a path that was already refused: anything within the length limit is put down to a
// control character.
std::string NoDevicePathText(const std::string& path) {
  if (path.size() > kLongestDevicePath)
    return Format("A device path is at most %zu bytes long.", kLongestDevicePath);
  return "A device path cannot hold a line break or another control character.";
}

// Returns 0 when no number can be given. If the path is mapped to COM3 and 3 is in use, the result
// is 0 with alreadyInUse set to 3, and no second number is tried.
unsigned PortNumberForDevice(const std::string& path, const std::vector<unsigned>& inUse,
                             unsigned* alreadyInUse) {
  if (alreadyInUse) *alreadyInUse = 0;
  const auto used = [&](unsigned n) {
    return std::find(inUse.begin(), inUse.end(), n) != inUse.end();
  };
  std::vector<std::string> mapped(kMaxPortNumber + 1);
  for (unsigned n = 1; n <= kMaxPortNumber; ++n) mapped[n] = GetComPortDevice(n);
  for (unsigned n = 1; n <= kMaxPortNumber; ++n) {
    if (mapped[n] != path) continue;
    if (!used(n)) return n;
    if (alreadyInUse) *alreadyInUse = n;
    return 0;
  }
  // A new path takes the lowest number that is neither mapped nor in use: with COM1 mapped and 2
  // in use, it gets 3.
  for (unsigned n = 1; n <= kMaxPortNumber; ++n)
    if (mapped[n].empty() && !used(n)) return n;
  return 0;
}
