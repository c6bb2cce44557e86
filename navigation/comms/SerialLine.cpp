#include "navigation/comms/SerialLine.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace serialline {
namespace {

struct BaudEntry {
  unsigned rate;
  speed_t speed;
};

constexpr BaudEntry kBaudRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool LookUpSpeed(unsigned rate, speed_t* speed) {
  for (const BaudEntry& e : kBaudRates) {
    if (e.rate == rate) {
      *speed = e.speed;
      return true;
    }
  }
  return false;
}

// Switches the driver's RS-485 mode; drivers without it answer ENOTTY or
// EINVAL, which leaves the line as an ordinary one.
void SetRs485(int fd, bool on) {
  struct serial_rs485 rs485;
  std::memset(&rs485, 0, sizeof rs485);
  if (ioctl(fd, TIOCGRS485, &rs485) != 0) {
    if (!on) return;  // no RS-485 support: nothing to switch off
    std::memset(&rs485, 0, sizeof rs485);
  }
  const bool enabled = (rs485.flags & SER_RS485_ENABLED) != 0;
  if (enabled == on) return;
  if (on) {
    // RTS high while sending, low afterwards: the toggle mode of half-duplex
    // converters.
    rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs485.flags &= ~static_cast<uint32_t>(SER_RS485_RTS_AFTER_SEND);
  } else {
    rs485.flags &= ~static_cast<uint32_t>(SER_RS485_ENABLED);
  }
  (void)ioctl(fd, TIOCSRS485, &rs485);
}

// The names of devRoot that are prefix and a number, in numeric order; each
// keeps its own spelling ("ttyUSB00" stays apart from "ttyUSB0").
std::vector<std::string> ListNumbered(const std::string& devRoot, const std::string& prefix) {
  std::vector<std::pair<long, std::string>> numbered;
  DIR* dir = opendir(devRoot.c_str());
  if (!dir) return {};
  while (dirent* entry = readdir(dir)) {
    long n = NumberAfter(entry->d_name, prefix);
    if (n >= 0) numbered.emplace_back(n, entry->d_name);
  }
  closedir(dir);
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> names;
  for (auto& entry : numbered) names.push_back(std::move(entry.second));
  return names;
}

// A ttyS node exists for every possible UART; only those whose type is known
// have hardware behind them.
bool UartPresent(const std::string& sysRoot, const std::string& name) {
  std::ifstream in(sysRoot + name + "/type");
  int type = 0;
  if (!(in >> type)) return false;
  return type != 0;
}

}  // namespace

long NumberAfter(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  long n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
    if (n > 1000000) return -1;
  }
  return n;
}

int OpenDevice(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!isatty(fd)) {
    close(fd);
    errno = ENOTTY;
    return -1;
  }
  // No sharing: a second open by another program fails with EBUSY.
  if (ioctl(fd, TIOCEXCL) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

void CloseDevice(int fd) {
  if (fd < 0) return;
  (void)ioctl(fd, TIOCNXCL);
  close(fd);
}

bool IsSupportedBaudRate(unsigned baudRate) {
  speed_t speed;
  return LookUpSpeed(baudRate, &speed);
}

bool MakeTermios(const LineSettings& s, struct termios* out) {
  speed_t speed;
  if (!out || !LookUpSpeed(s.baudRate, &speed)) return false;
  if (s.parity < 0 || s.parity > 4) return false;
  if (s.dataBits < 5 || s.dataBits > 8) return false;
  if (s.stopBits != 1 && s.stopBits != 2) return false;

  struct termios tio = *out;
  cfmakeraw(&tio);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  tio.c_cflag |= kSizes[s.dataBits - 5];
  switch (s.parity) {
    case 1:
      tio.c_cflag |= PARENB | PARODD;
      break;  // odd
    case 2:
      tio.c_cflag |= PARENB;
      break;  // even
    case 3:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;  // mark
    case 4:
      tio.c_cflag |= PARENB | CMSPAR;
      break;  // space
    default:
      break;  // none
  }
  if (s.stopBits == 2) tio.c_cflag |= CSTOPB;
  // With O_NONBLOCK and VMIN 1 an empty line reads as EAGAIN, so that a read
  // of 0 bytes means end of file (a hang-up).
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
  *out = tio;
  return true;
}

bool ApplyLineSettings(int fd, const LineSettings& s) {
  struct termios tio;
  if (tcgetattr(fd, &tio) != 0) return false;
  if (!MakeTermios(s, &tio)) return false;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return false;
  SetRs485(fd, s.halfDuplex);
  return true;
}

long ReadAvailable(int fd, void* buffer, size_t max) {
  if (fd < 0) return -1;
  if (max == 0) return 0;
  for (;;) {
    ssize_t n = read(fd, buffer, max);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return -1;  // end of file: the line has been hung up
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;  // EIO, ENXIO, ENODEV, EBADF: the device is gone
  }
}

size_t WriteAll(int fd, const void* data, size_t length, int timeoutMs) {
  if (fd < 0) return 0;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (done < length) {
    ssize_t n = write(fd, p + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= timeoutMs) break;
    struct pollfd pfd = {fd, POLLOUT, 0};
    int r = poll(&pfd, 1, static_cast<int>(timeoutMs - elapsed));
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  return done;
}

bool DeviceExists(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

std::vector<std::string> FindSerialDevices(const std::string& devRoot, const std::string& sysRoot) {
  std::vector<std::string> devices;
  for (const std::string& name : ListNumbered(devRoot, "ttyS")) {
    if (UartPresent(sysRoot, name) && DeviceExists(devRoot + name))
      devices.push_back(devRoot + name);
  }
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    for (const std::string& name : ListNumbered(devRoot, prefix)) {
      const std::string path = devRoot + name;
      if (DeviceExists(path)) devices.push_back(path);
    }
  }
  return devices;
}

}  // namespace serialline
