#pragma once
// The termios layer under the serial port objects: opening a terminal device
// for exclusive, non-blocking use, applying the stored line settings (baud
// rate, parity including mark and space, data bits, stop bits, RS-485
// half-duplex signalling), reading what has arrived without waiting, writing
// a whole block, and finding the serial devices the machine has.
#include <termios.h>
#include <cstddef>
#include <string>
#include <vector>

namespace serialline {

// The line settings of one port as the settings store keeps them.
struct LineSettings {
  unsigned baudRate = 9600;
  int parity = 0;           // index into "NOEMS": none, odd, even, mark, space
  int dataBits = 8;         // 5..8
  unsigned stopBits = 1;    // 1 or 2
  bool halfDuplex = false;  // RS-485: the driver raises RTS while sending
};

// Opens a terminal device for reading and writing, non-blocking, without
// making it the controlling terminal, and claims it exclusively (TIOCEXCL).
// Returns the descriptor, or -1 with errno set. A path that is not a
// terminal fails with ENOTTY.
int OpenDevice(const std::string& path);
void CloseDevice(int fd);

// True when the rate has a termios speed constant.
bool IsSupportedBaudRate(unsigned baudRate);

// Puts the device into raw mode with the given settings. False (nothing
// changed) for settings that cannot be expressed: an unknown baud rate, a
// parity index outside 0..4, data bits outside 5..8, stop bits other than
// 1 and 2; false as well when the driver refuses them. RS-485 signalling is
// switched on (or off) where the driver supports it; a driver without RS-485
// support leaves the port usable as an ordinary line.
bool ApplyLineSettings(int fd, const LineSettings& settings);
// The termios part of the above: turns tio into raw mode with the settings;
// false (tio unchanged) for settings that cannot be expressed.
bool MakeTermios(const LineSettings& settings, struct termios* tio);

// Reads what has arrived, up to max bytes, without waiting.
// > 0: bytes read; 0: nothing waiting; -1: the device has gone (hang-up,
// adapter removed, the other side of a pseudo-terminal closed).
long ReadAvailable(int fd, void* buffer, size_t max);

// Writes the whole block, waiting for room in the driver's output buffer for
// at most timeoutMs in all. Returns the number of bytes written (short when
// the time ran out or the device failed).
size_t WriteAll(int fd, const void* data, size_t length, int timeoutMs);

// True when path names an existing character device (symbolic links are
// followed).
bool DeviceExists(const std::string& path);

// The number after a device name's prefix ("ttyUSB12" after "ttyUSB": 12);
// -1 when the rest is not a number.
long NumberAfter(const std::string& name, const std::string& prefix);

// The serial devices of the machine in a stable order: the UARTs among
// devRoot/ttyS* that have hardware behind them (their sysfs "type" is not 0),
// then devRoot/ttyUSB* and devRoot/ttyACM*, each group in numeric order.
std::vector<std::string> FindSerialDevices(const std::string& devRoot = "/dev/",
                                           const std::string& sysRoot = "/sys/class/tty/");

}  // namespace serialline
