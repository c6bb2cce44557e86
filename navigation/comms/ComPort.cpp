/*
 * Runs one serial port between a reader, the window thread and a writer thread of the port's own.
 * Input goes from ReadDeviceLocked into the receive ring, is cut into units by TakeUnitLocked and
 * waits in the line queue for GetNextLine; output goes from Write into m_writeQueue and on through
 * WriterMain and SendBlock. m_lock guards settings, device handle and input buffers, m_writeLock
 * the output state, and the two are not held together. Methods whose names end in Locked expect
 * m_lock to be held by the caller. The last functions tie port numbers to device paths in the
 * settings store.
 */
#include "navigation/comms/ComPort.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/SerialLine.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"

namespace {

// Port numbers run from 1 to this, so two digits are enough for the "COM%02u" section names.
constexpr unsigned kMaxPortNumber = 99;
// The longest no-data timeout the timeout edit takes (3 digits), in seconds.
constexpr unsigned kLongestPortTimeout = 999;
// The writer looks for a close or the port's end at least this often while
// it waits for room in the driver's output buffer.
constexpr int kWriteSliceMs = 50;

// The key has no leading zero: port 7 is "COM7" in the device map, while its settings section is
// "COM07".
std::string DeviceEntry(unsigned portNumber) { return Format("COM%u", portNumber); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings

CComPort::CComPort() { ResetTimeoutLocked(); }

// The count is kept next to the list so that HasListeners can answer without taking
// m_listenerLock. An empty function is refused, because CallListeners calls each matching entry
// unchecked.
void CComPort::AddListener(const void* owner, int slot, ComListener listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> held(m_listenerLock);
  m_listeners.push_back({owner, slot, std::move(listener)});
  m_nListeners = static_cast<int>(m_listeners.size());
}

void CComPort::RemoveListeners(const void* owner) {
  std::lock_guard<std::mutex> held(m_listenerLock);
  std::erase_if(m_listeners, [owner](const Listener& l) { return l.owner == owner; });
  m_nListeners = static_cast<int>(m_listeners.size());
}

bool CComPort::HasListeners() { return m_nListeners.load() > 0; }

// The lock is held during the calls, so once RemoveListeners has returned, none of that owner's
// listeners is running or will be called. For the same reason a listener must not add or remove
// listeners itself: the mutex is not recursive and the call would block on its own thread.
void CComPort::CallListeners(int slot, const char* data, unsigned length) {
  if (!HasListeners()) return;
  std::lock_guard<std::mutex> held(m_listenerLock);
  for (const Listener& l : m_listeners)
    if (l.slot == slot) l.call(data, length);
}

// The stop flag is set under m_writeLock, so the writer cannot miss it between testing its
// condition and going to sleep. The join comes before m_lock is taken, since the writer needs
// m_lock to duplicate the handle and would otherwise never finish. Output still queued is thrown
// away.
CComPort::~CComPort() {
  {
    std::lock_guard<std::mutex> held(m_writeLock);
    m_bWriterStop = true;
    m_writeQueue.clear();
  }
  m_writeWake.notify_all();
  if (m_writer.joinable()) m_writer.join();
  std::lock_guard<std::mutex> guard(m_lock);
  CloseDeviceLocked();
  m_receiveRing.Free();
  m_lineQueue.Free();
}

// The number passed in wins over the one stored in the section. For port 5 without a section,
// LoadSettings reads number 0 and status 0, so its Open does nothing, and the number and path are
// filled in here. An open port keeps the path it was opened with.
void CComPort::LoadPortSettings(unsigned portNumber) {
  LoadSettings(Format("COM%02u", portNumber).c_str());
  std::string device = GetComPortDevice(portNumber);
  std::lock_guard<std::mutex> guard(m_lock);
  m_nPortNumber = portNumber;
  if (m_hPort < 0) m_strDevicePath = device;
}

// A null or empty section only clears the section name; settings and device stay as they are.
void CComPort::LoadSettings(const char* section) {
  const std::string name = section ? section : "";
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strSectionName = name;
  }
  if (name.empty()) return;
  // A port that is open here is closed first, so that its device is not
  // left open behind a new handle.
  Close();
  CSettingsStore store;
  const char* s = name.c_str();
  const unsigned portNumber = static_cast<unsigned>(CSettingsStore::GetInt(s, "Port Number", 0));
  const unsigned status = static_cast<unsigned>(CSettingsStore::GetInt(s, "Status", 0));
  const unsigned baud = static_cast<unsigned>(CSettingsStore::GetInt(s, "Baud Rate", 9600));
  const int parity = CSettingsStore::GetInt(s, "Parity", 0);
  const int dataBits = CSettingsStore::GetInt(s, "Data Bits", 8);
  const unsigned stopBits = static_cast<unsigned>(CSettingsStore::GetInt(s, "Stop Bits", 1));
  const unsigned halfDuplex =
      static_cast<unsigned>(CSettingsStore::GetInt(s, "485 Half Duplex", 0));
  const int termChar = CSettingsStore::GetInt(s, "Term Char", 10);
  const unsigned checkSum = static_cast<unsigned>(CSettingsStore::GetInt(s, "Check Sum", 0));
  const unsigned timeTag = static_cast<unsigned>(CSettingsStore::GetInt(s, "Time Tag", 0));
  const unsigned ignoreTerm =
      static_cast<unsigned>(CSettingsStore::GetInt(s, "Ignore Term Char", 1));
  const unsigned singleChar = static_cast<unsigned>(CSettingsStore::GetInt(s, "Single Char", 0));
  unsigned timeout = static_cast<unsigned>(CSettingsStore::GetInt(s, "TimeoutInterval", 15));
  // The timeout edit takes 3 digits; another stored value is not used.
  if (timeout > kLongestPortTimeout) {
    // A negative setting is caught by the same test, because -1 turned into unsigned is far above
    // 999. The cast back to int makes the message show -1 again.
    ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0,
                   Format("The setting \"TimeoutInterval\" of \"%s\" holds %d, outside 0 to %u "
                          "seconds; it is not used.",
                          s, static_cast<int>(timeout), kLongestPortTimeout));
    timeout = 15;
  }
  const unsigned mapping = CSettingsStore::GetUInt(s, "Mapping", 0);
  {
    // The values were read from the store without the lock and are put in place in one hold, so
    // another thread never sees half of the old settings with half of the new.
    std::lock_guard<std::mutex> guard(m_lock);
    m_nPortNumber = portNumber;
    m_nStatus = status;
    m_nBaudRate = baud;
    m_nParity = parity;
    m_nDataBits = dataBits;
    m_nStopBits = stopBits;
    m_nHalfDuplex = halfDuplex;
    m_cTermChar = static_cast<unsigned char>(termChar);
    m_nCheckSum = checkSum;
    m_nTimeTag = timeTag;
    m_nIgnoreTermChar = ignoreTerm;
    m_nSingleChar = singleChar;
    m_nTimeoutInterval = timeout;
    m_nMapping = mapping;
  }
  // Does nothing for status 0 or number 0. If the device cannot be opened, the status drops to 0
  // in memory only; the stored value stays until something calls SaveSettings.
  Open();
}

// Copies the values under the lock and writes them after releasing it, so the reader does not wait
// for the store. Callers must not hold m_lock.
int CComPort::SaveSettings() {
  unsigned portNumber, status, baud, stopBits, halfDuplex, checkSum, timeTag, ignoreTerm,
      singleChar, timeout, mapping;
  int parity, dataBits;
  unsigned char termChar;
  std::string section;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // A section named after a port follows the port number: renumbering port 3 to 12 saves to
    // "COM12" from then on. A section with another kind of name keeps it.
    if (m_strSectionName.empty() || m_strSectionName.compare(0, 3, "COM") == 0)
      m_strSectionName = Format("COM%02u", m_nPortNumber);
    section = m_strSectionName;
    portNumber = m_nPortNumber;
    status = m_nStatus;
    baud = m_nBaudRate;
    parity = m_nParity;
    dataBits = m_nDataBits;
    stopBits = m_nStopBits;
    halfDuplex = m_nHalfDuplex;
    termChar = m_cTermChar;
    checkSum = m_nCheckSum;
    timeTag = m_nTimeTag;
    ignoreTerm = m_nIgnoreTermChar;
    singleChar = m_nSingleChar;
    timeout = m_nTimeoutInterval;
    mapping = m_nMapping;
  }
  CSettingsStore store;
  const char* s = section.c_str();
  CSettingsStore::WriteInt(s, "Port Number", static_cast<int>(portNumber));
  CSettingsStore::WriteInt(s, "Status", static_cast<int>(status));
  CSettingsStore::WriteInt(s, "Baud Rate", static_cast<int>(baud));
  CSettingsStore::WriteInt(s, "Parity", parity);
  CSettingsStore::WriteInt(s, "Data Bits", dataBits);
  CSettingsStore::WriteInt(s, "Stop Bits", static_cast<int>(stopBits));
  CSettingsStore::WriteInt(s, "485 Half Duplex", static_cast<int>(halfDuplex));
  CSettingsStore::WriteInt(s, "Term Char", termChar);
  CSettingsStore::WriteInt(s, "Check Sum", static_cast<int>(checkSum));
  CSettingsStore::WriteInt(s, "Time Tag", static_cast<int>(timeTag));
  CSettingsStore::WriteInt(s, "Ignore Term Char", static_cast<int>(ignoreTerm));
  CSettingsStore::WriteInt(s, "Single Char", static_cast<int>(singleChar));
  CSettingsStore::WriteInt(s, "TimeoutInterval", static_cast<int>(timeout));
  return CSettingsStore::WriteUInt(s, "Mapping", mapping);
}

// ---------------------------------------------------------------------------
// The device

int CComPort::Open() {
  unsigned portNumber;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns 1 for an open device, whether opened now or before, and 0 otherwise. The lock is
    // released before the settings store is asked; OpenDeviceLocked therefore looks at the handle
    // again.
    if (m_nPortNumber == 0 || m_nStatus == 0) return 0;
    if (m_hPort >= 0) {
      ResetTimeoutLocked();
      return 1;
    }
    portNumber = m_nPortNumber;
  }
  // The settings store belongs to the calling (window) thread; the reader
  // thread reopens a lost device from the path kept here.
  std::string device = GetComPortDevice(portNumber);
  std::lock_guard<std::mutex> guard(m_lock);
  m_strDevicePath = device;
  return OpenDeviceLocked(false) ? 1 : 0;
}

// The flag tells the window thread's open from the reader's retry. A failed retry changes nothing,
// so lines queued before the loss can still be fetched; a failed open by the user also frees both
// rings.
bool CComPort::OpenDeviceLocked(bool fromReader) {
  if (m_hPort >= 0) {
    ResetTimeoutLocked();
    return true;
  }
  int fd = m_strDevicePath.empty() ? -1 : serialline::OpenDevice(m_strDevicePath);
  if (fd < 0) {
    // No such device, or in use. The user's port goes off; a lost device
    // stays enabled and is tried again.
    if (!fromReader) {
      m_nStatus = 0;
      CloseDeviceLocked();
      m_receiveRing.Free();
      m_lineQueue.Free();
    }
    return false;
  }
  serialline::LineSettings line;
  line.baudRate = m_nBaudRate;
  line.parity = m_nParity;
  line.dataBits = m_nDataBits;
  line.stopBits = m_nStopBits;
  line.halfDuplex = m_nHalfDuplex == 1;
  // A device that refuses the line settings is closed again, because m_hPort is set only for a
  // device that is fully set up. The status is not changed in this case, unlike when the device
  // cannot be opened.
  if (!serialline::ApplyLineSettings(fd, line)) {
    serialline::CloseDevice(fd);
    if (!fromReader) {
      CloseDeviceLocked();
      m_receiveRing.Free();
      m_lineQueue.Free();
    }
    return false;
  }
  m_hPort = fd;
  m_bDeviceLost = false;
  // A reopened device keeps the lines still queued for the window thread.
  if (m_receiveRing.GetSize() == 0) m_receiveRing.Allocate(kReceiveRingSize);
  if (m_lineQueue.GetSize() == 0) m_lineQueue.Allocate(kLineQueueSize);
  // One byte more than the ring holds, so that a full ring can be read out with a byte to spare.
  m_scratch.resize(m_receiveRing.GetSize() + 1);
  ResetTimeoutLocked();
  return true;
}

// The rings are left alone on purpose: ReadDeviceLocked closes a lost device this way and its
// queued lines must survive. Callers that want the rings gone free them afterwards. Calling it on
// a closed port does nothing.
void CComPort::CloseDeviceLocked() {
  if (m_hPort >= 0) serialline::CloseDevice(m_hPort);
  m_hPort = -1;
}

// Lines not yet fetched and output not yet sent are lost. Clearing m_bDeviceLost keeps
// ReopenLostDevice from opening a port that was closed on request. DropWrites runs first because
// it takes the other lock. The status is not touched, so Open can bring the port back.
void CComPort::Close() {
  DropWrites();
  std::lock_guard<std::mutex> guard(m_lock);
  CloseDeviceLocked();
  m_transferIn.clear();
  m_bDeviceLost = false;
  m_receiveRing.Free();
  m_lineQueue.Free();
}

int CComPort::IsOpen() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_hPort >= 0 ? 1 : 0;
}

bool CComPort::IsDeviceLost() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bDeviceLost;
}

// Uses the stored path, so it needs no settings store. It acts only on a port whose device went
// away while enabled; a port closed by Close has the lost flag cleared. True means the device is
// open, also when it was before the call.
bool CComPort::ReopenLostDevice() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_hPort >= 0) return true;
  if (!m_bDeviceLost || m_nStatus != 1) return false;
  if (!serialline::DeviceExists(m_strDevicePath)) return false;
  return OpenDeviceLocked(true);
}

// Any status other than 1 ends as 0: SetStatus(2) on an enabled port closes it and stores 0. For 1
// the status has to be set before Open, which gives up on 0. If the device cannot be opened, Open
// has put the status back to 0 by the time SaveSettings runs, and that is what is saved.
void CComPort::SetStatus(unsigned status) {
  if (status != GetStatus()) {
    if (status == 1) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nStatus = 1;
      }
      Open();
    } else {
      Close();
      std::lock_guard<std::mutex> guard(m_lock);
      m_nStatus = 0;
    }
  }
  SaveSettings();
}

// ---------------------------------------------------------------------------
// Reading and writing

int CComPort::Read(char* buffer, unsigned maxCount) {
  if (!buffer) return 0;
  std::lock_guard<std::mutex> guard(m_lock);
  return ReadDeviceLocked(buffer, maxCount);
}

// The buffer needs maxCount + 1 bytes, since a terminating zero follows the data. Returns 0 alike
// for a closed port, a full ring, no data and a lost device; IsDeviceLost tells the last one
// apart.
int CComPort::ReadDeviceLocked(char* buffer, unsigned maxCount) {
  if (m_hPort < 0) return 0;
  unsigned count = maxCount;
  // For example, a ring of 1000 bytes that holds 990 cuts a request for 64 down to 10, and the
  // rest waits in the driver for the next call.
  if (m_receiveRing.GetSize() > 0) {
    // Never more than the ring has room for: unread input is not overwritten.
    count = std::min(count, m_receiveRing.GetSize() - m_receiveRing.GetCount());
  }
  if (count == 0) return 0;
  long got = serialline::ReadAvailable(m_hPort, buffer, count);
  if (got < 0) {
    // The device has gone (adapter removed, line hung up): close it but keep
    // the port enabled and its queued lines; the reader reopens it when the
    // device comes back.
    CloseDeviceLocked();
    m_bDeviceLost = true;
    return 0;
  }
  if (got == 0) return 0;
  m_receiveRing.Write(buffer, static_cast<unsigned>(got));
  // During a transfer the bytes are kept a second time, so the normal line path goes on
  // undisturbed. Beyond kTransferKeepSize the oldest bytes go first.
  if (m_bTransfer) {
    m_transferIn.append(buffer, static_cast<size_t>(got));
    if (m_transferIn.size() > kTransferKeepSize)
      m_transferIn.erase(0, m_transferIn.size() - kTransferKeepSize);
  }
  buffer[got] = 0;
  ResetTimeoutLocked();
  return static_cast<int>(got);
}

// Clearing the copy makes ReadTransfer return only what arrives after this call, not the remains
// of an earlier transfer.
void CComPort::BeginTransfer() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bTransfer = true;
  m_transferIn.clear();
}

void CComPort::EndTransfer() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bTransfer = false;
  m_transferIn.clear();
}

bool CComPort::IsTransferRunning() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bTransfer;
}

// Hands out the bytes kept since BeginTransfer, and never waits for more: 0 means that nothing is
// there yet. The buffer needs maxCount + 1 bytes for the terminating zero, which is written even
// when maxCount is 0.
int CComPort::ReadTransfer(char* buffer, unsigned maxCount) {
  if (!buffer) return 0;
  buffer[0] = 0;
  CComsThread* reader = m_pThread;
  const bool polled = reader && reader->IsPolling();
  // The request is only noted here and made after m_lock is released, because reading the device
  // needs that lock. The bytes it brings are returned by a later call.
  bool askReader = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bTransfer || maxCount == 0) return 0;
    if (m_transferIn.empty() && m_hPort >= 0) {
      if (polled) {
        askReader = true;
      } else {
        // Nobody else reads the device. A full receive ring goes to the line
        // queue first, as the reader would frame it, so that reading goes
        // on and the window thread still gets every line.
        std::string unit;
        while (m_receiveRing.GetSize() > 0 && m_receiveRing.GetCount() >= m_receiveRing.GetSize() &&
               TakeUnitLocked(unit) > 0)
          m_lineQueue.Write(unit.data(), static_cast<unsigned>(unit.size()));
        // The buffer is only working space here. The same bytes are also appended to m_transferIn,
        // and the result is taken from there below.
        ReadDeviceLocked(buffer, maxCount);
      }
    }
    // What does not fit stays for later calls: 300 kept bytes with a maxCount of 128 come out as
    // 128, 128 and 44.
    const size_t n = std::min<size_t>(maxCount, m_transferIn.size());
    if (n > 0) {
      std::memcpy(buffer, m_transferIn.data(), n);
      m_transferIn.erase(0, n);
      buffer[n] = 0;
      return static_cast<int>(n);
    }
  }
  // The answer is read as soon as it is there, not at the reader's next
  // poll.
  if (askReader) reader->RequestPass();
  buffer[0] = 0;
  return 0;
}

// Takes one unit out of the receive ring: the text up to the terminator, everything there is when
// the terminator is ignored, or a single character when m_nSingleChar is set. Returns 0 when no
// unit is complete yet, and the bytes stay in the ring.
int CComPort::TakeUnitLocked(std::string& unit) {
  unit.clear();
  const unsigned size = m_receiveRing.GetSize();
  if (size == 0 || m_receiveRing.GetCount() == 0) return 0;
  if (m_scratch.size() < size + 1) m_scratch.resize(size + 1);
  // Delimiter 0 tells the ring to hand over what it has without looking for a terminator.
  const char delimiter = m_nIgnoreTermChar == 1 ? 0 : static_cast<char>(m_cTermChar);
  const unsigned limit = m_nSingleChar ? 1 : size;
  unsigned n = m_receiveRing.Read(m_scratch.data(), delimiter, limit);
  if (n == 0 && delimiter != 0 && m_receiveRing.GetCount() >= size) {
    // A full ring without a terminator: hand it over as it is, so that
    // reading can go on.
    n = m_receiveRing.Read(m_scratch.data(), 0, limit);
  }
  if (n == 0) return 0;
  // The tag is the time at which the unit is taken from the ring. It stands between UTF-8 angle
  // quotes and is padded to eight characters, so 3723.5 becomes " 3723.50" with one leading blank.
  // The returned length includes it.
  if (m_nTimeTag == 1) {
    DateTimeDef now = GetLocalDateTime();
    unit = Format("\xC2\xAB%8.2lf\xC2\xBB", now.secondsOfDay);
  }
  unit.append(m_scratch.data(), n);
  return static_cast<int>(unit.size());
}

int CComPort::ReadLine(std::string& unit) {
  std::lock_guard<std::mutex> guard(m_lock);
  return TakeUnitLocked(unit);
}

// The text is cut to fit: a buffer of 10 gets at most 9 characters and the zero. The whole unit
// has left the ring by then, so the buffer should be as large as the longest unit expected.
int CComPort::ReadLine(char* buffer, unsigned bufferSize) {
  if (!buffer || bufferSize == 0) return 0;
  std::string unit;
  ReadLine(unit);
  size_t n = std::min<size_t>(unit.size(), bufferSize - 1);
  std::memcpy(buffer, unit.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Goes straight into the line queue, past the receive ring, so the data is neither framed nor
// given a time tag.
void CComPort::QueueLine(const char* data, unsigned length) {
  if (!data || length == 0) return;
  std::lock_guard<std::mutex> guard(m_lock);
  m_lineQueue.Write(data, length);
}

// Both steps happen in one hold of the lock, so units reach the line queue in the order they were
// received. The caller gets a copy of the unit, and can repeat the call until it returns 0.
int CComPort::FrameNextUnit(std::string& unit) {
  std::lock_guard<std::mutex> guard(m_lock);
  int n = TakeUnitLocked(unit);
  if (n > 0) m_lineQueue.Write(unit.data(), static_cast<unsigned>(n));
  return n;
}

int CComPort::GetNextLine(std::string& line, char terminator) {
  line.clear();
  std::lock_guard<std::mutex> guard(m_lock);
  const unsigned size = m_lineQueue.GetSize();
  // A closed port has a queue of size 0 and answers like an empty one.
  if (size == 0 || m_lineQueue.GetCount() == 0) return 0;
  if (m_scratchLine.size() < size + 1) m_scratchLine.resize(size + 1);
  unsigned n = m_lineQueue.Read(m_scratchLine.data(), terminator, size);
  line.assign(m_scratchLine.data(), n);
  return static_cast<int>(n);
}

int CComPort::GetNextLine(char* buffer, unsigned bufferSize, char terminator) {
  if (!buffer || bufferSize == 0) return 0;
  std::string line;
  GetNextLine(line, terminator);
  size_t n = std::min<size_t>(line.size(), bufferSize - 1);
  std::memcpy(buffer, line.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// A result equal to length means queued, not sent; the writer thread does the sending, so the
// caller does not wait for the device. A block is taken whole or not at all.
int CComPort::Write(const char* data, unsigned length) {
  if (!data) return 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hPort < 0) return 0;
    // A device that has gone (hung up, unplugged) takes nothing: the caller
    // hears so at once. The look does not wait.
    pollfd p{m_hPort, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return 0;
  }
  if (length == 0) return 0;
  {
    std::lock_guard<std::mutex> held(m_writeLock);
    if (m_bWriterStop) return 0;
    // If the limit were 1000 with 950 bytes queued, a block of 50 would still fit and one of 60
    // would be dropped and counted.
    if (m_writeQueue.size() + length > kWriteQueueLimit) {
      // The writer is that far behind: the device takes no data (or far
      // less than is written). The block goes, the caller goes on.
      m_nDropped += length;
      return 0;
    }
    m_writeQueue.append(data, length);
    // The writer starts with the first block, so a port that is only read has no such thread. It
    // then stays until the destructor, across any closing and reopening of the device.
    if (!m_writer.joinable()) {
      try {
        m_writer = std::thread(&CComPort::WriterMain, this);
      } catch (const std::system_error&) {
        // Takes back exactly the block just appended; m_writeLock has been held since, so it is
        // still the tail of the queue.
        m_writeQueue.resize(m_writeQueue.size() - length);
        return 0;
      }
    }
  }
  m_writeWake.notify_one();
  return static_cast<int>(length);
}

// The new generation tells a writer in the middle of a send that its block is void: SendBlock
// stops, and WriterMain does not book the result. Without it, the outcome on the old device would
// mark a newly opened one as stalled. Bytes cleared here are not added to m_nDropped.
void CComPort::DropWrites() {
  std::lock_guard<std::mutex> held(m_writeLock);
  m_writeQueue.clear();
  m_writeRest.clear();
  m_bLineOpen = false;
  ++m_nWriteGeneration;
  // A device opened again starts with a clean slate.
  m_bStalled = false;
  m_strWriteNote.clear();
  m_writeIdle.notify_all();
}

// Waits until nothing is queued, left over or in the writer's hands, and returns false when the
// time runs out first. True does not prove delivery, because blocks dropped by a stalled device
// empty the queue too.
bool CComPort::FlushWrites(int timeoutMs) {
  std::unique_lock<std::mutex> held(m_writeLock);
  return m_writeIdle.wait_for(held, std::chrono::milliseconds(timeoutMs), [this] {
    return m_writeQueue.empty() && m_writeRest.empty() && !m_bWriting;
  });
}

std::string CComPort::GetWriteNote() {
  std::lock_guard<std::mutex> held(m_writeLock);
  return m_strWriteNote;
}

uint64_t CComPort::GetDroppedByteCount() {
  std::lock_guard<std::mutex> held(m_writeLock);
  return m_nDropped;
}

// Counts only bytes still waiting, not the block the writer is sending or the rest of a cut
// sentence.
unsigned CComPort::GetWriteQueueCount() {
  std::lock_guard<std::mutex> held(m_writeLock);
  return static_cast<unsigned>(m_writeQueue.size());
}

// Returns how many bytes the device took, which may be fewer than given. It is called without any
// lock, so Write and Close can go on meanwhile. With a timeout of 0 it writes what fits at once
// and gives up as soon as the driver is full.
size_t CComPort::SendBlock(int fd, const std::string& data, int timeoutMs, unsigned generation) {
  // Timed on the program's monotonic clock, which tests hold still or step.
  const int64_t start = monoclock::NowMs();
  size_t done = 0;
  while (done < data.size()) {
    if (m_bWriterStop || m_nWriteGeneration != generation) break;
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Only a full driver buffer is worth waiting for; any other error ends the block.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const int64_t elapsed = monoclock::NowMs() - start;
    // The time runs from the start of the block, and partial progress does not restart it. It is
    // looked at only when the driver takes nothing.
    if (elapsed >= timeoutMs) break;
    pollfd p{fd, POLLOUT, 0};
    // With 20 ms left the wait is 20, not 50, so the timeout is not overrun by a slice; with more
    // left, the slices let the stop flag and the generation be checked in between.
    const int r =
        poll(&p, 1, static_cast<int>(std::min<int64_t>(kWriteSliceMs, timeoutMs - elapsed)));
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  return done;
}

// Each round takes all waiting output as one block, sends it with m_writeLock released, and takes
// the lock again to book the result. m_bWriting covers the time in between, when the queue looks
// empty but the work is not done.
void CComPort::WriterMain() {
  std::unique_lock<std::mutex> held(m_writeLock);
  for (;;) {
    // The rest of a sentence begun is tried again every slice while the
    // device has stopped; anything else waits to be written.
    const auto due = [this] { return m_bWriterStop || !m_writeQueue.empty(); };
    if (m_writeRest.empty())
      m_writeWake.wait(held, due);
    else
      m_writeWake.wait_for(held, std::chrono::milliseconds(kWriteSliceMs), due);
    if (m_bWriterStop) break;
    std::string block;
    // The rest of a cut sentence goes in front of newer output, so the device receives the
    // sentence complete before the next one begins.
    block.swap(m_writeRest);
    block += m_writeQueue;
    m_writeQueue.clear();
    // Happens when the timed wait runs out after DropWrites has cleared the rest.
    if (block.empty()) continue;
    // Whether the block starts inside a sentence the device took part of.
    const bool startsInLine = m_bLineOpen;
    const unsigned generation = m_nWriteGeneration;
    // A device known to be stalled is only tried, not waited for; the full wait is spent once, on
    // the block that finds the stall.
    const int timeoutMs = m_bStalled ? 0 : kWriteStallMs;
    m_bWriting = true;
    held.unlock();

    // A descriptor of the writer's own: a close meanwhile cannot pull it
    // away, and the reader is never held up by the write.
    int fd = -1;
    std::string name;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_hPort >= 0) fd = dup(m_hPort);
      name = m_strSectionName.empty() ? Format("COM%02u", m_nPortNumber) : m_strSectionName;
      if (!m_strDevicePath.empty()) {
        std::string device = m_strDevicePath;
        // Shortens the name for the message: port 3 on "/dev/ttyUSB0" reads "COM03 (ttyUSB0)".
        if (device.compare(0, 5, "/dev/") == 0) device.erase(0, 5);
        name += " (" + device + ")";
      }
    }
    const size_t sent = fd >= 0 ? SendBlock(fd, block, timeoutMs, generation) : 0;
    if (fd >= 0) close(fd);

    std::string report;
    held.lock();
    // After a close during the send, the result belongs to the old device and must not change the
    // state DropWrites has just reset.
    if (generation == m_nWriteGeneration && !m_bWriterStop) {
      // With nothing sent the previous state still holds, since the device has seen no new byte.
      if (sent > 0) m_bLineOpen = block[sent - 1] != '\n';
      if (sent == block.size()) {
        m_bStalled = false;
        m_strWriteNote.clear();
      } else if (fd >= 0) {
        // The device took no data for the whole wait: the block and
        // everything queued behind it go, and the port says so (the event
        // log once for each stop). Whole sentences only: the rest of one
        // the device has begun to take stays, to be sent first.
        const bool inLine = sent > 0 ? block[sent - 1] != '\n' : startsInLine;
        // Take the 9-byte block "AB\nCD\nEF\n" of which 4 bytes were sent. The last one sent is C,
        // so a sentence is open; the next newline is at index 5, which gives a rest of 6 - 4 = 2
        // bytes, "D\n". The remaining 9 - 4 - 2 = 3 bytes, "EF\n", are dropped together with the
        // queue.
        size_t rest = 0;
        if (inLine) {
          const size_t end = block.find('\n', sent);
          rest = (end == std::string::npos ? block.size() : end + 1) - sent;
          m_writeRest = block.substr(sent, rest);
        }
        const uint64_t dropped = block.size() - sent - rest + m_writeQueue.size();
        m_writeQueue.clear();
        m_nDropped += dropped;
        const bool first = !m_bStalled;
        m_bStalled = true;
        // The number shown is the port's running total, including blocks that Write refused
        // because the queue was full.
        m_strWriteNote = Format("%s takes no data: %llu bytes were not sent.", name.c_str(),
                                static_cast<unsigned long long>(m_nDropped));
        if (first) report = m_strWriteNote;
      }
    }
    // The event log is written with the lock released, so callers of Write do not wait for it.
    // m_bWriting is still set, so FlushWrites does not return in this gap.
    if (!report.empty()) {
      held.unlock();
      ReportEventLog(EVENTLOG_WARNING_TYPE, 0, 0, report);
      held.lock();
    }
    m_bWriting = false;
    m_writeIdle.notify_all();
  }
  m_bWriting = false;
  m_writeIdle.notify_all();
}

// ---------------------------------------------------------------------------
// Time-out

int64_t CComPort::NowMs() { return monoclock::NowMs(); }

// Starts the count of silence anew and lets CheckTimeout report again. It runs on opening and on
// each successful read.
void CComPort::ResetTimeoutLocked() {
  m_nLastDataMs = NowMs();
  m_nTimedOut = 0;
}

void CComPort::ResetTimeout() {
  std::lock_guard<std::mutex> guard(m_lock);
  ResetTimeoutLocked();
}

// Returns 1 only on the call that first finds the silence too long, so the caller can report it
// once. Later calls return 0 until ResetTimeoutLocked runs; IsTimedOut gives the lasting state.
int CComPort::CheckTimeout() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_nTimedOut == 1) return 0;
  // Whole seconds of silence, counted in integers: 16000 ms is 16 s at any
  // clock reading. A clock that went back counts as no silence.
  const int64_t elapsedMs = std::max<int64_t>(0, NowMs() - m_nLastDataMs);
  // With an interval of 15, 15999 ms counts as 15 s and is not yet a time-out, while 16000 ms
  // counts as 16 s and is.
  if (elapsedMs / 1000 > int64_t(m_nTimeoutInterval)) {
    m_nTimedOut = 1;
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Buffers and setters

void CComPort::SetBufferSize(unsigned size) {
  // The size can only raise the rings above their usual sizes, not shrink them. It lasts until
  // Close frees them; the next open allocates the usual sizes again.
  if (size == 0) size = CRingBuffer::kDefaultSize;
  const unsigned receive = std::max(size, kReceiveRingSize);
  const unsigned queue = std::max(size, kLineQueueSize);
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_receiveRing.GetSize() != receive) m_receiveRing.Allocate(receive);
  if (m_lineQueue.GetSize() != queue) m_lineQueue.Allocate(queue);
  m_scratch.resize(m_receiveRing.GetSize() + 1);
}

// Setters that change the line format or the framing call this, so that input received under the
// old setting is not mixed with input under the new one.
void CComPort::ResetRingsLocked() {
  m_receiveRing.Reset();
  m_lineQueue.Reset();
}

// Number 0 switches the port off but keeps its old number, so the settings are still saved in the
// same section. On an open port the new number changes the path only at the next open.
void CComPort::SetPortNumber(unsigned portNumber) {
  if (portNumber != 0) {
    std::string device = GetComPortDevice(portNumber);
    std::lock_guard<std::mutex> guard(m_lock);
    m_nPortNumber = portNumber;
    if (m_hPort < 0) m_strDevicePath = device;
  } else {
    // Close takes m_lock itself, so it has to run before the lock is taken here.
    Close();
    std::lock_guard<std::mutex> guard(m_lock);
    m_nStatus = 0;
  }
  SaveSettings();
}

// The rate is stored and saved here; the device gets it in OpenDeviceLocked, when it is next
// opened. The inner block ends before SaveSettings, which takes m_lock itself. Parity, data bits
// and stop bits work the same way.
void CComPort::SetBaudRate(int baudRate) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nBaudRate = static_cast<unsigned>(baudRate);
    ResetRingsLocked();
  }
  SaveSettings();
}

void CComPort::SetParity(int parity) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nParity = parity;
    ResetRingsLocked();
  }
  SaveSettings();
}

void CComPort::SetDataBits(int dataBits) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nDataBits = dataBits;
    ResetRingsLocked();
  }
  SaveSettings();
}

void CComPort::SetStopBits(int stopBits) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nStopBits = static_cast<unsigned>(stopBits);
    ResetRingsLocked();
  }
  SaveSettings();
}

// The rings are kept, because the interval does not affect how input is framed. LoadSettings
// accepts 0 to 999 and replaces another stored value by 15.
void CComPort::SetTimeoutInterval(int seconds) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nTimeoutInterval = static_cast<unsigned>(seconds);
  }
  SaveSettings();
}

void CComPort::SetMapping(int mapping) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nMapping = static_cast<unsigned>(mapping);
  }
  SaveSettings();
}

// Terminator 0 means none: the ignore flag is set and TakeUnitLocked hands over whatever has
// arrived. Any other value, such as 10 for a line feed, switches the framing on.
void CComPort::SetTermChar(unsigned char terminator) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_cTermChar = terminator;
    m_nIgnoreTermChar = terminator == 0 ? 1 : 0;
    ResetRingsLocked();
  }
  SaveSettings();
}

void CComPort::SetTimeTag(int timeTag) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nTimeTag = static_cast<unsigned>(timeTag);
    ResetRingsLocked();
  }
  SaveSettings();
}

// ---------------------------------------------------------------------------
// Values

#define COMPORT_GETTER(type, name, field)      \
  type CComPort::name() {                      \
    std::lock_guard<std::mutex> guard(m_lock); \
    return field;                              \
  }

// Each getter locks for its one value only, so two calls in a row can see different settings.
// Strings are returned as copies and stay valid after the lock is released.
COMPORT_GETTER(unsigned, GetStatus, m_nStatus)
COMPORT_GETTER(unsigned, GetPortNumber, m_nPortNumber)
COMPORT_GETTER(unsigned, GetBaudRate, m_nBaudRate)
COMPORT_GETTER(int, GetParity, m_nParity)
COMPORT_GETTER(int, GetDataBits, m_nDataBits)
COMPORT_GETTER(unsigned, GetStopBits, m_nStopBits)
COMPORT_GETTER(unsigned, GetHalfDuplex, m_nHalfDuplex)
COMPORT_GETTER(unsigned char, GetTermChar, m_cTermChar)
COMPORT_GETTER(unsigned, GetTimeoutInterval, m_nTimeoutInterval)
COMPORT_GETTER(unsigned, GetCheckSum, m_nCheckSum)
COMPORT_GETTER(unsigned, GetTimeTag, m_nTimeTag)
COMPORT_GETTER(unsigned, GetIgnoreTermChar, m_nIgnoreTermChar)
COMPORT_GETTER(unsigned, GetSingleChar, m_nSingleChar)
COMPORT_GETTER(unsigned, GetMapping, m_nMapping)
COMPORT_GETTER(int64_t, GetLastDataMs, m_nLastDataMs)
COMPORT_GETTER(unsigned, IsTimedOut, m_nTimedOut)
COMPORT_GETTER(std::string, GetSectionName, m_strSectionName)
COMPORT_GETTER(std::string, GetDevicePath, m_strDevicePath)
COMPORT_GETTER(unsigned, GetReceiveRingSize, m_receiveRing.GetSize())
COMPORT_GETTER(unsigned, GetLineQueueSize, m_lineQueue.GetSize())
COMPORT_GETTER(unsigned, GetLineQueueCount, m_lineQueue.GetCount())

#undef COMPORT_GETTER

std::string CComPort::GetDisplayName() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_strDisplayName.empty() ? m_strSectionName : m_strDisplayName;
}

void CComPort::SetDisplayName(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_strDisplayName = name;
}

bool CComPort::IsReceiveRingFull() {
  std::lock_guard<std::mutex> guard(m_lock);
  const unsigned size = m_receiveRing.GetSize();
  // Without the size test the freed ring of a closed port, 0 of 0 bytes, would count as full.
  return size > 0 && m_receiveRing.GetCount() >= size;
}

// ---------------------------------------------------------------------------
// Port numbers and devices

bool IsSerialDevicePath(const std::string& path) {
  // The check is borrowed from folder paths, so it is right only while both length limits are
  // equal; the build stops if they drift apart.
  static_assert(kLongestDevicePath == kLongestFolderPath);
  return !path.empty() && IsFolderPathText(path);
}

// An empty result stands for port 0, a missing entry and an entry that is no path; the last is
// also reported. OpenDeviceLocked treats an empty path as a device that cannot be opened.
std::string GetComPortDevice(unsigned portNumber) {
  if (portNumber == 0) return std::string();
  CSettingsStore store;
  const std::string entry = DeviceEntry(portNumber);
  std::string device = CSettingsStore::GetString(CComPort::kDevicesSection, entry.c_str(), nullptr);
  if (device.empty() || IsSerialDevicePath(device)) return device;
  ReportStoredTextOnce(std::string(CComPort::kDevicesSection) + '\\' + entry, device,
                       Format("The setting \"%s\" of \"%s\" holds no device path (%zu bytes); it "
                              "is not used.",
                              entry.c_str(), CComPort::kDevicesSection, device.size()));
  return std::string();
}

namespace {

// Reads the device map, adds the devices no port maps to yet, and returns the
// map (index = port number; entry 0 unused).
std::vector<std::string> UpdateDeviceMap(int* added) {
  CSettingsStore store;
  std::vector<std::string> mapped(kMaxPortNumber + 1);
  for (unsigned n = 1; n <= kMaxPortNumber; ++n) mapped[n] = GetComPortDevice(n);
  // The search for a free number goes on where the last one stopped, since numbers below are
  // taken. With ports 1 and 3 mapped, two new devices get 2 and 4. A device that is unplugged
  // keeps its number, because its entry is not empty.
  unsigned next = 1;
  for (const std::string& device : serialline::FindSerialDevices()) {
    if (std::find(mapped.begin() + 1, mapped.end(), device) != mapped.end()) continue;
    while (next <= kMaxPortNumber && !mapped[next].empty()) ++next;
    if (next > kMaxPortNumber) break;
    // Only an entry that was really stored counts; after a failed write the number stays free and
    // the next device tries it.
    if (CSettingsStore::WriteString(CComPort::kDevicesSection, DeviceEntry(next).c_str(),
                                    device.c_str()) == 1) {
      mapped[next] = device;
      if (added) ++*added;
    }
  }
  return mapped;
}

}  // namespace

int MapSerialDevices() {
  int added = 0;
  UpdateDeviceMap(&added);
  return added;
}

// Lists, in ascending order, the ports whose device is there now; a mapped port with its device
// unplugged is left out. It also stores map entries for devices seen for the first time, so the
// call can change the settings.
void EnumerateComPorts(std::vector<unsigned>& ports) {
  ports.clear();
  std::vector<std::string> mapped = UpdateDeviceMap(nullptr);
  for (unsigned n = 1; n <= kMaxPortNumber; ++n) {
    if (serialline::DeviceExists(mapped[n])) ports.push_back(n);
  }
}

// Runs a whole enumeration, with its map update, for one answer. To check several numbers, call
// EnumerateComPorts once and search its list.
int ComPortExists(unsigned portNumber) {
  std::vector<unsigned> ports;
  EnumerateComPorts(ports);
  return std::find(ports.begin(), ports.end(), portNumber) != ports.end() ? 1 : 0;
}
