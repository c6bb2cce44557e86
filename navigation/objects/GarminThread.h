#pragma once
// A Garmin GPS receiver on USB: the packet protocol of Garmin's published
// device interface (12-byte little-endian header: packet type, 3 reserved
// bytes, 16-bit id, 2 reserved bytes, 32-bit data size; then the data), a
// transport that reaches the receiver (libusb, or packets fed by tests), and
// the reader thread that starts a session, asks for the product description,
// switches PVT data on and hands every fix to its owner.
//
// Messages: "UM_GARMIN-{372DC773-B240-4457-8305-91474CC0F322}" with word
// parameter 255 (product data: GetProductDescription), 51 (a PVT record:
// TakePvt) or 0xFFFFFFFF (the loop ended), long parameter 0. The records are
// handed over by copy under the thread's own lock, so the owner never reads
// a record the thread is overwriting.
//
// Threads: Start and Stop, the getters and TakePvt belong to the owner's
// thread; the transport is used by the reader thread alone while it runs.
// Stop wakes the reader and joins it; a read in progress ends within the
// transport's read time-out.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMessageTarget;

// Packet types, ids and commands.
constexpr uint8_t GARMIN_LAYER_USB = 0;
constexpr uint8_t GARMIN_LAYER_APP = 20;
constexpr uint16_t GARMIN_ID_DATA_AVAILABLE = 2;
constexpr uint16_t GARMIN_ID_START_SESSION = 5;
constexpr uint16_t GARMIN_ID_SESSION_STARTED = 6;
constexpr uint16_t GARMIN_ID_COMMAND = 10;
constexpr uint16_t GARMIN_ID_PVT = 51;
constexpr uint16_t GARMIN_ID_PRODUCT_REQUEST = 254;
constexpr uint16_t GARMIN_ID_PRODUCT_DATA = 255;
constexpr uint16_t GARMIN_CMD_START_PVT = 49;
constexpr uint16_t GARMIN_CMD_STOP_PVT = 50;
constexpr size_t kGarminHeaderSize = 12;
constexpr size_t kGarminInterruptSize = 64;
constexpr size_t kGarminBulkSize = 4096;

struct GarminPacket {
  uint8_t type = 0;
  uint16_t id = 0;
  std::vector<uint8_t> data;
};

// The bytes of a packet.
std::vector<uint8_t> FormatGarminPacket(uint8_t type, uint16_t id,
                                        const std::vector<uint8_t>& data = {});
// Reads a packet from bytes: false when they are shorter than the header or
// than the data size the header gives. Bytes beyond the packet are ignored.
bool ParseGarminPacket(const uint8_t* bytes, size_t size, GarminPacket* out);

// PVT data in the layout of data type D800 (64 bytes, little-endian).
struct tagGarminPvt {
  float alt = 0;    // metres above the WGS 84 ellipsoid
  float epe = 0;    // estimated position error, metres (2 sigma)
  float eph = 0;    // horizontal
  float epv = 0;    // vertical
  int16_t fix = 0;  // 0 unusable .. 5 3D differential
  double tow = 0;   // time of week, seconds
  double lat = 0;   // radians
  double lon = 0;   // radians
  float east = 0;   // velocity, metres per second
  float north = 0;
  float up = 0;
  float msl_hght = 0;  // height of the mean sea level above the ellipsoid
  int16_t leap_scnds = 0;
  int32_t wn_days = 0;  // days from 31 December 1989 to the start of the week
};
constexpr size_t kGarminPvtSize = 64;
// Decodes the 64 data bytes of a PVT packet, the error estimates that are
// negative or not numbers set to 0: false when fewer bytes are given.
bool DecodeGarminPvt(const std::vector<uint8_t>& data, tagGarminPvt* out);

// How the thread reaches the receiver.
class CGarminTransport {
 public:
  virtual ~CGarminTransport() = default;
  // Finds and opens the receiver: false when there is none or it cannot be
  // opened.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // The largest USB packet of the device (for the zero-length packet rule).
  virtual uint32_t GetPacketSize() = 0;
  // One read of the interrupt pipe (at most size bytes): the bytes read, 0
  // when nothing came within the time-out, -1 on failure.
  virtual int ReadInterrupt(uint8_t* buffer, size_t size) = 0;
  // One read of the bulk pipe, likewise.
  virtual int ReadBulk(uint8_t* buffer, size_t size) = 0;
  // Writes the bytes (size 0: a zero-length packet); false on failure.
  virtual bool Write(const uint8_t* bytes, size_t size) = 0;
};

// The receiver through libusb (Garmin's vendor id 0x091E); null when this
// build has no libusb.
std::unique_ptr<CGarminTransport> MakeLibUsbGarminTransport();

class CGarminThread {
 public:
  static constexpr int kPollIntervalMs = 500;
  // Reads that wait for the session to start.
  static constexpr int kSessionReads = 101;
  // Extra 64-byte interrupt reads of one packet before it is given up.
  static constexpr int kMaxExtraReads = 100;
  static uint32_t GetMessage();
  static constexpr uintptr_t kEnded = 0xFFFFFFFF;

  explicit CGarminThread(std::unique_ptr<CGarminTransport> transport);
  ~CGarminThread();
  CGarminThread(const CGarminThread&) = delete;
  CGarminThread& operator=(const CGarminThread&) = delete;

  bool Start(CMessageTarget* owner, int pollIntervalMs = kPollIntervalMs);
  void Stop();
  bool IsRunning() const { return m_bRunning.load(); }
  bool IsPvtStarted() const { return m_bPvtStarted.load(); }
  std::string GetProductDescription() const;
  // The latest PVT record: false when none has arrived since the last take.
  bool TakePvt(tagGarminPvt* out);
  // Why the loop ended ("" while running or when stopped).
  std::string GetFailure() const;

  // The steps of the loop, run on the reader thread (public for tests that
  // drive them without a thread).
  bool Open();
  bool StartSession();
  bool SendPacket(const std::vector<uint8_t>& bytes);
  bool SendRequest(uint16_t id);
  bool SendCommand(uint16_t command);
  // One packet: 1; 0 when nothing came within the transport's time-out; -1
  // when the transport failed; -2 for a packet that is short, malformed or
  // too long (it is dropped).
  int ReadPacket(GarminPacket* out);
  std::string GetProductInfo();
  bool StartPvt();
  bool StopPvt();
  int Run();

 private:
  bool Wait(int ms);
  void Fail(const std::string& why);

  std::unique_ptr<CGarminTransport> m_transport;
  bool m_bOpen = false;
  uint32_t m_nPacketSize = 0;
  CMessageTarget* m_pOwner = nullptr;
  int m_nPollMs = kPollIntervalMs;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bPvtStarted{false};
  mutable std::mutex m_dataLock;  // the description, the record, the failure
  std::string m_Product;
  tagGarminPvt m_Pvt;
  bool m_bPvtFresh = false;
  std::string m_Failure;
  std::mutex m_stopLock;
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::thread m_thread;
};
