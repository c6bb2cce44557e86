#pragma once
// The devices behind the port numbers, as the port setup offers and shows
// them: the serial devices of the machine in the order the device chooser
// lists them, a short label of a device path for tabs and messages, why a
// device cannot be opened, and the port number a newly added device gets.
// The mapping itself is the settings section "Serial Devices" (value
// "COMn" = device path), read and written here.
#include <string>
#include <vector>

// One entry of the device chooser: the path, and for a symbolic link the
// device it points to ("" otherwise).
struct tagSerialDeviceChoice {
  std::string path;
  std::string target;
};

// The serial devices present: devRoot/serial/by-id/* first (sorted by name,
// each with the device it points to), then the UARTs among devRoot/ttyS*
// that have hardware behind them (their sysfs "type" is not 0), then
// devRoot/ttyUSB*, ttyACM*, ttyAMA*, serial* and rfcomm*, each group in
// numeric order. Only character devices are listed (links are followed).
std::vector<tagSerialDeviceChoice> ListSerialDeviceChoices(
    const std::string& devRoot = "/dev/", const std::string& sysRoot = "/sys/class/tty/");

// The chooser's text of an entry: the path, and "  (-> target)" after it
// for a link.
std::string SerialDeviceChoiceText(const tagSerialDeviceChoice& choice);

// A device path as short as it stays clear: "/dev/" taken off ("ttyUSB0",
// "serial/by-id/usb-..."), any other path as it is; "" for "".
std::string SerialDeviceLabel(const std::string& path);
// "COM01 (ttyUSB0)", or "COM01" when the number has no device.
std::string PortTitleWithDevice(unsigned portNumber, const std::string& devicePath);

// Why the device at path cannot be opened, from the path itself and the
// error the open gave (0: unknown): "no device is set", "/x does not exist",
// "/x is not a serial device", "/x is in use by another program", "no
// permission to open /x (is the user in the group \"dialout\"?)", or the
// system's text of the error.
std::string DescribeDeviceProblem(const std::string& path, int error);

// The device port n maps to ("" when none) and a new mapping (an empty
// path removes it). Returns 1 when stored.
std::string GetSerialDevice(unsigned portNumber);
// A path that is no device path (IsSerialDevicePath) is not stored: the
// mapping stays, the event log names it, and the result is 0.
int SetSerialDevice(unsigned portNumber, const std::string& path);
// Why a path is no device path, in the words the port pages show.
std::string NoDevicePathText(const std::string& path);

// The port number a device gets when the user adds it: the number it is
// already mapped to, when one is and that number is not among the ports in
// use; otherwise the lowest number of 1..99 that maps to no device and is
// not in use. 0 when the device's number is in use already (*inUse set to
// it) or no number is free.
unsigned PortNumberForDevice(const std::string& path, const std::vector<unsigned>& inUse,
                             unsigned* alreadyInUse = nullptr);
