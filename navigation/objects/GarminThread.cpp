#include "navigation/objects/GarminThread.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/core/FileIO.h"
#include "platform/core/Messages.h"

std::vector<uint8_t> FormatGarminPacket(uint8_t type, uint16_t id,
                                        const std::vector<uint8_t>& data) {
  CByteWriter w;
  w.PutU8(type);
  w.PutU8(0);
  w.PutU16(0);
  w.PutU16(id);
  w.PutU16(0);
  w.PutU32(uint32_t(data.size()));
  w.PutBytes(data.data(), data.size());
  return w.Bytes();
}

bool ParseGarminPacket(const uint8_t* bytes, size_t size, GarminPacket* out) {
  CBoundedReader r(bytes, size);
  uint8_t type = 0, reserved8 = 0;
  uint16_t reserved16 = 0, id = 0;
  uint32_t dataSize = 0;
  if (!r.ReadU8(&type) || !r.ReadU8(&reserved8) || !r.ReadU16(&reserved16) || !r.ReadU16(&id) ||
      !r.ReadU16(&reserved16) || !r.ReadU32(&dataSize))
    return false;
  std::vector<uint8_t> data;
  if (!r.ReadBytes(dataSize, &data)) return false;
  out->type = type;
  out->id = id;
  out->data = std::move(data);
  return true;
}

bool DecodeGarminPvt(const std::vector<uint8_t>& data, tagGarminPvt* out) {
  if (data.size() < kGarminPvtSize) return false;
  CBoundedReader r(data.data(), kGarminPvtSize);
  tagGarminPvt p;
  r.ReadFloat(&p.alt);
  r.ReadFloat(&p.epe);
  r.ReadFloat(&p.eph);
  r.ReadFloat(&p.epv);
  r.ReadI16(&p.fix);
  r.ReadDouble(&p.tow);
  r.ReadDouble(&p.lat);
  r.ReadDouble(&p.lon);
  r.ReadFloat(&p.east);
  r.ReadFloat(&p.north);
  r.ReadFloat(&p.up);
  r.ReadFloat(&p.msl_hght);
  r.ReadI16(&p.leap_scnds);
  r.ReadI32(&p.wn_days);
  for (float* v : {&p.epe, &p.eph, &p.epv})
    if (std::isnan(*v) || *v < 0) *v = 0;
  *out = p;
  return true;
}

uint32_t CGarminThread::GetMessage() {
  static const uint32_t id =
      RegisterWindowMessage("UM_GARMIN-{372DC773-B240-4457-8305-91474CC0F322}");
  return id;
}

CGarminThread::CGarminThread(std::unique_ptr<CGarminTransport> transport)
    : m_transport(std::move(transport)) {}

CGarminThread::~CGarminThread() {
  Stop();
  if (m_bOpen) m_transport->Close();
}

bool CGarminThread::Start(CMessageTarget* owner, int pollIntervalMs) {
  if (m_thread.joinable() || !owner) return false;
  m_pOwner = owner;
  m_nPollMs = pollIntervalMs >= 0 ? pollIntervalMs : kPollIntervalMs;
  {
    std::lock_guard<std::mutex> g(m_stopLock);
    m_bStop = false;
  }
  GetMessage();
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CGarminThread::Stop() {
  {
    std::lock_guard<std::mutex> g(m_stopLock);
    m_bStop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CGarminThread::Wait(int ms) {
  std::unique_lock<std::mutex> g(m_stopLock);
  m_wake.wait_for(g, std::chrono::milliseconds(ms), [this] { return m_bStop; });
  return !m_bStop;
}

void CGarminThread::Fail(const std::string& why) {
  std::lock_guard<std::mutex> g(m_dataLock);
  m_Failure = why;
}

std::string CGarminThread::GetProductDescription() const {
  std::lock_guard<std::mutex> g(m_dataLock);
  return m_Product;
}

bool CGarminThread::TakePvt(tagGarminPvt* out) {
  std::lock_guard<std::mutex> g(m_dataLock);
  if (!m_bPvtFresh) return false;
  *out = m_Pvt;
  m_bPvtFresh = false;
  return true;
}

std::string CGarminThread::GetFailure() const {
  std::lock_guard<std::mutex> g(m_dataLock);
  return m_Failure;
}

bool CGarminThread::Open() {
  if (!m_bOpen) {
    if (!m_transport || !m_transport->Open()) {
      Fail("no Garmin receiver found");
      return false;
    }
    m_bOpen = true;
    m_nPacketSize = m_transport->GetPacketSize();
  }
  if (!StartSession()) {
    Fail("the receiver did not start a session");
    return false;
  }
  return true;
}

bool CGarminThread::StartSession() {
  if (!SendPacket(FormatGarminPacket(GARMIN_LAYER_USB, GARMIN_ID_START_SESSION))) return false;
  GarminPacket p;
  for (int i = 0; i < kSessionReads; ++i) {
    const int rc = ReadPacket(&p);
    if (rc == -1) return false;
    if (rc == 1 && p.type == GARMIN_LAYER_USB && p.id == GARMIN_ID_SESSION_STARTED) return true;
  }
  return false;
}

bool CGarminThread::SendPacket(const std::vector<uint8_t>& bytes) {
  if (!m_bOpen) return false;
  if (!m_transport->Write(bytes.data(), bytes.size())) return false;
  // A transfer that fills its last USB packet exactly is ended by a
  // zero-length packet.
  if (m_nPacketSize != 0 && bytes.size() % m_nPacketSize == 0)
    return m_transport->Write(nullptr, 0);
  return true;
}

bool CGarminThread::SendRequest(uint16_t id) {
  return SendPacket(FormatGarminPacket(GARMIN_LAYER_APP, id));
}

bool CGarminThread::SendCommand(uint16_t command) {
  return SendPacket(FormatGarminPacket(GARMIN_LAYER_APP, GARMIN_ID_COMMAND,
                                       {uint8_t(command & 0xFF), uint8_t(command >> 8)}));
}

int CGarminThread::ReadPacket(GarminPacket* out) {
  if (!m_bOpen) return -1;
  std::vector<uint8_t> block(kGarminInterruptSize);
  int n = m_transport->ReadInterrupt(block.data(), kGarminInterruptSize);
  if (n < 0) return -1;
  if (n == 0) return 0;
  size_t size = size_t(n);
  for (int extra = 0; n == int(kGarminInterruptSize); ++extra) {
    if (extra == kMaxExtraReads) return -2;
    block.resize(size + kGarminInterruptSize);
    n = m_transport->ReadInterrupt(block.data() + size, kGarminInterruptSize);
    if (n < 0) return -1;
    size += size_t(n);
  }
  GarminPacket p;
  if (!ParseGarminPacket(block.data(), size, &p)) return -2;
  if (p.type == GARMIN_LAYER_USB && p.id == GARMIN_ID_DATA_AVAILABLE) {
    std::vector<uint8_t> bulk(kGarminBulkSize);
    const int b = m_transport->ReadBulk(bulk.data(), bulk.size());
    if (b < 0) return -1;
    if (b == 0) return 0;
    if (!ParseGarminPacket(bulk.data(), size_t(b), &p)) return -2;
  }
  *out = std::move(p);
  return 1;
}

std::string CGarminThread::GetProductInfo() {
  if (!m_bPvtStarted && SendRequest(GARMIN_ID_PRODUCT_REQUEST)) {
    GarminPacket p;
    if (ReadPacket(&p) == 1 && p.type == GARMIN_LAYER_APP && p.id == GARMIN_ID_PRODUCT_DATA &&
        p.data.size() > 4) {
      // Product id and software version, then the description up to its zero
      // (or the end of the data when the zero is missing).
      std::string text(p.data.begin() + 4, p.data.end());
      text.resize(std::strlen(text.c_str()));
      {
        std::lock_guard<std::mutex> g(m_dataLock);
        m_Product = text;
      }
      if (m_pOwner) m_pOwner->PostMessage(GetMessage(), GARMIN_ID_PRODUCT_DATA, 0);
    }
  }
  return GetProductDescription();
}

bool CGarminThread::StartPvt() {
  if (m_bPvtStarted) return true;
  if (!SendCommand(GARMIN_CMD_START_PVT)) return false;
  m_bPvtStarted = true;
  return true;
}

bool CGarminThread::StopPvt() {
  if (!m_bPvtStarted) return true;
  m_bPvtStarted = false;
  return SendCommand(GARMIN_CMD_STOP_PVT);
}

int CGarminThread::Run() {
  m_bRunning = true;
  Fail("");
  if (Open()) {
    GetProductInfo();
    for (;;) {
      {
        std::lock_guard<std::mutex> g(m_stopLock);
        if (m_bStop) break;
      }
      if (m_bPvtStarted) {
        GarminPacket p;
        const int rc = ReadPacket(&p);
        if (rc == -1) {
          Fail("reading from the receiver failed");
          break;
        }
        tagGarminPvt pvt;
        if (rc == 1 && p.type == GARMIN_LAYER_APP && p.id == GARMIN_ID_PVT &&
            DecodeGarminPvt(p.data, &pvt)) {
          {
            std::lock_guard<std::mutex> g(m_dataLock);
            m_Pvt = pvt;
            m_bPvtFresh = true;
          }
          if (m_pOwner) m_pOwner->PostMessage(GetMessage(), GARMIN_ID_PVT, 0);
        }
      } else if (!StartPvt()) {
        Fail("the receiver did not take the PVT command");
        break;
      }
      if (!Wait(m_nPollMs)) break;
    }
    StopPvt();
  }
  if (m_bOpen) {
    m_transport->Close();
    m_bOpen = false;
  }
  m_bRunning = false;
  if (m_pOwner) m_pOwner->PostMessage(GetMessage(), kEnded, 0);
  return 0;
}
