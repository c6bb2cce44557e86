#pragma once
// One serial port: its line settings (kept in the settings section
// "COM%02d" of its number), the open device and two byte rings, the receive
// ring that raw input is read into and the line queue from which the window
// thread takes complete lines.
//
// Port number n stands for the device that the settings section
// "Serial Devices" maps to it (value "COMn" = device path); the section is
// filled from the machine's serial devices the first time the ports are
// enumerated.
//
// Threads: the settings and the setters belong to the window thread; the
// port's reader thread (CComsThread) reads, frames and checks the time-out.
// Everything the two share (the device, both rings, the framing settings,
// the time-out state, what is kept for a transfer) is guarded by the port's
// own lock, taken on both sides. A transfer (window thread) takes what is
// kept for it under that lock and reads the device itself only while no
// reader polls the port.
// What is written goes out through the port's writer thread: Write only
// queues, under the write lock, which the writer takes to take the queue;
// the writer sends on a descriptor of its own, so no other thread ever waits
// for the device to take data.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TextHelpers.h"

class CComsThread;

// Callback of the port monitors: a block of bytes and its length.
using ComCallback = void (*)(const char* data, unsigned length);

class CComPort {
 public:
  // Ring sizes. The reader reads blocks of up to kReadBlockSize bytes and
  // never more than the receive ring has room for, so no received byte is
  // overwritten there. The line queue (64 KiB) holds some seventeen seconds
  // of the fastest line (38400 baud AIS, about 3840 bytes a second), so a
  // busy window thread loses nothing either. Smaller sizes asked for are
  // raised to these.
  static constexpr unsigned kReadBlockSize = 8192;
  static constexpr unsigned kReceiveRingSize = 2 * kReadBlockSize;
  static constexpr unsigned kLineQueueSize = 16 * 4096;
  // The writer waits this long for a device that takes no data before it
  // drops what is queued; once a device has stopped, a block it has no room
  // for is dropped at once, until it takes data again. Only whole sentences
  // are dropped: a sentence the device took part of is finished first. At most this many
  // bytes wait in the write queue (some thirty seconds of autopilot output).
  static constexpr int kWriteStallMs = 2000;
  static constexpr unsigned kWriteQueueLimit = 16384;

  // The settings section that maps port numbers to device paths.
  static constexpr const char* kDevicesSection = "Serial Devices";

  CComPort();
  ~CComPort();
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  // Settings.
  void LoadPortSettings(unsigned portNumber);
  void LoadSettings(const char* section);
  int SaveSettings();

  // The device.
  int Open();
  void Close();
  int IsOpen();
  void SetStatus(unsigned status);
  // True while the device of an enabled port has gone away (an adapter
  // pulled out); the reader thread reopens it when it comes back.
  bool IsDeviceLost();

  // Reading (the reader thread; a transfer reads through ReadTransfer below).
  // Appends what has arrived, at most maxCount bytes and never more than the
  // receive ring has room for, to the receive ring and copies it to buffer
  // (which holds maxCount + 1 bytes; a zero follows the data). 0 when nothing
  // came or the port is not open.
  int Read(char* buffer, unsigned maxCount);
  // A transfer that owns the receiver's answers (the GPS uploads): from
  // BeginTransfer to EndTransfer every byte received on the port is kept for
  // it as well, whichever thread reads the device, while the lines go on to
  // the line queue as ever, so the window thread still handles them. At most
  // kTransferKeepSize bytes are kept (the oldest go first); one transfer at a
  // time.
  static constexpr unsigned kTransferKeepSize = 16 * 4096;
  void BeginTransfer();
  void EndTransfer();
  bool IsTransferRunning();
  // Takes up to maxCount of the bytes kept for the transfer into buffer
  // (which holds maxCount + 1 bytes; a zero follows the data); 0 when none
  // came. With none kept, the port's reader thread is asked for a pass at
  // once, or, when no reader polls the port, the device is read here (into
  // the receive ring as the reader would).
  int ReadTransfer(char* buffer, unsigned maxCount);
  // Takes the next unit out of the receive ring by the framing settings;
  // 0 when none is complete.
  int ReadLine(std::string& unit);
  // The same into a buffer of bufferSize bytes; a longer unit is cut.
  int ReadLine(char* buffer, unsigned bufferSize);
  void QueueLine(const char* data, unsigned length);
  // Takes everything up to and including the first terminator out of the
  // line queue; 0, with nothing taken, while no terminator is queued.
  int GetNextLine(std::string& line, char terminator = '\n');
  // The same into a buffer of bufferSize bytes; a longer line is taken whole
  // and cut to bufferSize - 1 bytes.
  int GetNextLine(char* buffer, unsigned bufferSize, char terminator);

  // Queues the block for the port's writer thread, which sends the queue in
  // order; the caller never waits for the device. Returns the length when
  // queued; 0 when the port is not open, or when more than kWriteQueueLimit
  // bytes are still waiting (the device takes no data): the block is
  // dropped.
  int Write(const char* data, unsigned length);
  // Waits at most timeoutMs until everything queued has been sent or
  // dropped; true when nothing is left. (An upload's last sentence, tests.)
  bool FlushWrites(int timeoutMs);
  // "" while the device takes what is written; once it has stopped taking
  // data for kWriteStallMs: what was dropped ("COM02 (ttyUSB0) takes no
  // data: 51 bytes were not sent."), until it takes data again. Said once in
  // the event log for each stop.
  std::string GetWriteNote();
  // Bytes dropped since the port was made.
  uint64_t GetDroppedByteCount();
  // Bytes queued and not yet taken by the writer.
  unsigned GetWriteQueueCount();

  // The silence time-out.
  void ResetTimeout();
  int CheckTimeout();

  // Sizes both rings (0 means 4096), never below the sizes above; rings that
  // already have that size keep their contents.
  void SetBufferSize(unsigned size);

  // Setters of the port setup; each saves the settings. None reopens the
  // port: new line settings take effect at the next Open.
  void SetPortNumber(unsigned portNumber);
  void SetBaudRate(int baudRate);
  void SetParity(int parity);
  void SetDataBits(int dataBits);
  void SetStopBits(int stopBits);
  void SetTimeoutInterval(int seconds);
  void SetMapping(int mapping);
  void SetTermChar(unsigned char terminator);
  void SetTimeTag(int timeTag);

  // Values.
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  unsigned GetStatus();
  unsigned GetPortNumber();
  unsigned GetBaudRate();
  int GetParity();
  int GetDataBits();
  unsigned GetStopBits();
  unsigned GetHalfDuplex();
  unsigned char GetTermChar();
  unsigned GetTimeoutInterval();
  unsigned GetCheckSum();
  unsigned GetTimeTag();
  unsigned GetIgnoreTermChar();
  unsigned GetSingleChar();
  unsigned GetMapping();
  int64_t GetLastDataMs();
  unsigned IsTimedOut();
  std::string GetSectionName();
  std::string GetDisplayName();  // the display name, else the section name
  void SetDisplayName(const std::string& name);
  // The device path the port number maps to when the port last opened (or
  // its number was set).
  std::string GetDevicePath();
  // Both ring sizes (0 while not allocated).
  unsigned GetReceiveRingSize();
  unsigned GetLineQueueSize();
  unsigned GetLineQueueCount();
  // True when the receive ring has no room left (the reader then frames
  // before it reads on).
  bool IsReceiveRingFull();

  CComsThread* GetThread() const { return m_pThread; }
  void SetThread(CComsThread* thread) { m_pThread = thread; }

  // The clock that time-outs are measured on: whole milliseconds on the
  // monotonic clock (platform/core/Clock.h), so that a step of the wall clock
  // never times a port out and a silence compares the same at any reading.
  static int64_t NowMs();

  // Callbacks of the port monitors (null by default): every block read, every
  // unit queued (both called by the reader thread while its callbacks flag is
  // set), and what the sentence writers send.
  std::atomic<ComCallback> m_pRawDataCallback{nullptr};
  std::atomic<ComCallback> m_pLineCallback{nullptr};
  std::atomic<ComCallback> m_pTransmitCallback{nullptr};

  // Listeners of the port monitors and setup pages, each with its owner: the
  // reader thread calls them with every block read (kRawListener) or every
  // unit framed (kLineListener), whatever the callbacks flag says, outside the
  // port's lock but under the listener lock. A listener copies the bytes and
  // hands them on; it never calls back into the port. RemoveListeners takes
  // every listener of the owner away and returns once no call to them runs.
  enum { kRawListener = 0, kLineListener = 1 };
  using ComListener = std::function<void(const char* data, unsigned length)>;
  void AddListener(const void* owner, int slot, ComListener listener);
  void RemoveListeners(const void* owner);
  bool HasListeners();
  void CallListeners(int slot, const char* data, unsigned length);

 private:
  friend class CComsThread;

  bool OpenDeviceLocked(bool fromReader);
  // The device read of Read: what has arrived, at most maxCount bytes and
  // what the receive ring has room for, into the ring and buffer (and the
  // transfer's keep).
  int ReadDeviceLocked(char* buffer, unsigned maxCount);
  void CloseDeviceLocked();
  void ResetTimeoutLocked();
  void ResetRingsLocked();
  int TakeUnitLocked(std::string& unit);
  // Reopens the device of an enabled port that was lost; the reader thread
  // calls it. True when the port is open afterwards.
  bool ReopenLostDevice();
  // Takes the next unit out of the receive ring and appends it to the line
  // queue in one step; its length, 0 when none is complete.
  int FrameNextUnit(std::string& unit);
  // The writer thread: sends what Write queued.
  void WriterMain();
  // Sends data on fd within timeoutMs (0: only what the device has room for
  // now); stops early when the port is closed or destroyed. Bytes sent.
  size_t SendBlock(int fd, const std::string& data, int timeoutMs, unsigned generation);
  // Empties the write queue (the port closes); what the writer is sending
  // now is given up.
  void DropWrites();

  std::mutex m_lock;  // guards everything below that the reader touches

  struct Listener {
    const void* owner;
    int slot;
    ComListener call;
  };
  std::mutex m_listenerLock;  // guards m_listeners, held while they are called
  std::vector<Listener> m_listeners;
  std::atomic<int> m_nListeners{0};

  int m_nIndex = 0;
  unsigned m_nStatus = 0;
  unsigned m_nPortNumber = 0;
  unsigned m_nBaudRate = 9600;
  int m_nParity = 0;
  int m_nDataBits = 8;
  unsigned m_nStopBits = 1;
  unsigned m_nHalfDuplex = 0;
  unsigned char m_cTermChar = 10;
  unsigned m_nTimeoutInterval = 15;
  unsigned m_nCheckSum = 1;
  unsigned m_nTimeTag = 0;
  unsigned m_nIgnoreTermChar = 1;
  unsigned m_nSingleChar = 0;
  int64_t m_nLastDataMs = 0;  // monotonic milliseconds
  unsigned m_nTimedOut = 0;
  unsigned m_nMapping = 0;
  CRingBuffer m_receiveRing;
  CRingBuffer m_lineQueue;
  int m_hPort = -1;            // the open device, -1 when closed
  bool m_bDeviceLost = false;  // closed by the device going away, not by the user
  std::string m_strSectionName;
  std::string m_strDisplayName;
  std::string m_strDevicePath;
  CComsThread* m_pThread = nullptr;
  bool m_bTransfer = false;         // a transfer owns the answers
  std::string m_transferIn;         // received bytes kept for the transfer
  std::vector<char> m_scratch;      // framing buffer (receive ring size + 1)
  std::vector<char> m_scratchLine;  // line buffer (line queue size + 1)

  // The writer (guarded by m_writeLock).
  std::mutex m_writeLock;
  std::condition_variable m_writeWake;  // queue filled, or stop
  std::condition_variable m_writeIdle;  // queue sent or dropped
  std::thread m_writer;
  std::string m_writeQueue;
  // The rest of a sentence the device took only part of before it stopped:
  // sent before anything else once it takes data again, never dropped (a
  // listener would read half a sentence joined to the next).
  std::string m_writeRest;
  bool m_bLineOpen = false;  // the last byte the device took was inside a line
  bool m_bWriting = false;   // the writer is sending a block
  bool m_bStalled = false;   // the device stopped taking data
  std::string m_strWriteNote;
  uint64_t m_nDropped = 0;
  std::atomic<bool> m_bWriterStop{false};
  std::atomic<unsigned> m_nWriteGeneration{0};  // advanced by every close
};

// The port record the port monitors attach to.
using ComDef = CComPort;

// The numbers of the ports present: every n of 1..99 whose mapped device
// exists, ascending. Fills the "Serial Devices" section first (see
// MapSerialDevices).
void EnumerateComPorts(std::vector<unsigned>& ports);
// 1 when port n is present, else 0.
int ComPortExists(unsigned portNumber);

// A path a port may map to: not empty, at most kLongestDevicePath bytes (the
// system's longest path), no control character (a NUL would end it early, a
// line break split the settings file's line).
constexpr size_t kLongestDevicePath = 4095;
bool IsSerialDevicePath(const std::string& path);
// The device path port n maps to ("" when none); a stored text that is no
// such path maps to none, and the event log names it once.
std::string GetComPortDevice(unsigned portNumber);
// Gives every serial device of the machine (serialline::FindSerialDevices)
// that no port maps to yet the lowest free port number, so that the
// section is filled at the first start and adapters plugged in later get a
// number of their own. Returns the number of mappings added.
int MapSerialDevices();
