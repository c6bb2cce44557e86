// The Garmin USB receiver thread over a fake transport: packet bytes, the
// session and PVT conversation, records handed over by copy, and packets and
// transports that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

#include "FileTestSupport.h"
#include "navigation/objects/GarminThread.h"
#include "platform/core/FileIO.h"
#include "platform/core/Messages.h"

using navtest::Hex;

namespace {

using Bytes = std::vector<uint8_t>;

// Interrupt reads come from a queue of chunks (an empty queue reads as a
// time-out); bulk reads likewise; writes are recorded.
class FakeTransport : public CGarminTransport {
 public:
  bool Open() override { return present; }
  void Close() override { closed = true; }
  uint32_t GetPacketSize() override { return packetSize; }
  int ReadInterrupt(uint8_t* buffer, size_t size) override { return Take(interrupt, buffer, size); }
  int ReadBulk(uint8_t* buffer, size_t size) override { return Take(bulk, buffer, size); }
  bool Write(const uint8_t* bytes, size_t size) override {
    std::lock_guard<std::mutex> g(lock);
    writes.emplace_back(bytes, bytes + size);
    return !failWrites;
  }
  std::vector<Bytes> Writes() {
    std::lock_guard<std::mutex> g(lock);
    return writes;
  }
  // A packet in 64-byte interrupt chunks.
  void QueueInterrupt(const Bytes& packet) {
    std::lock_guard<std::mutex> g(lock);
    for (size_t i = 0; i <= packet.size(); i += 64) {
      const size_t n = std::min<size_t>(64, packet.size() - i);
      if (n == 0 && i != 0 && i < packet.size()) break;
      interrupt.emplace_back(packet.begin() + long(i), packet.begin() + long(i + n));
      if (n < 64) break;
    }
  }

  bool present = true;
  bool failWrites = false;
  bool failReadsWhenEmpty = false;
  uint32_t packetSize = 64;
  bool closed = false;
  std::mutex lock;
  std::deque<Bytes> interrupt, bulk;
  std::vector<Bytes> writes;

 private:
  int Take(std::deque<Bytes>& q, uint8_t* buffer, size_t size) {
    std::lock_guard<std::mutex> g(lock);
    if (q.empty()) return failReadsWhenEmpty ? -1 : 0;
    Bytes b = std::move(q.front());
    q.pop_front();
    const size_t n = std::min(size, b.size());
    // An empty packet has no bytes to copy (and may have no storage at all).
    if (n) std::memcpy(buffer, b.data(), n);
    return int(n);
  }
};

Bytes Packet(uint8_t type, uint16_t id, const Bytes& data = {}) {
  return FormatGarminPacket(type, id, data);
}

Bytes PvtData(float epe, float eph, float epv) {
  CByteWriter w;
  w.PutFloat(12.5f);  // alt
  w.PutFloat(epe);
  w.PutFloat(eph);
  w.PutFloat(epv);
  w.PutI16(3);            // fix
  w.PutDouble(345600.5);  // time of week
  w.PutDouble(0.8789);    // lat
  w.PutDouble(-0.0218);   // lon
  w.PutFloat(1.5f);
  w.PutFloat(-2.5f);
  w.PutFloat(0.25f);
  w.PutFloat(47.0f);
  w.PutI16(18);
  w.PutI32(12345);
  return w.Bytes();
}

std::vector<uintptr_t> Drain(CQueueMessageTarget& owner, int waitMs) {
  std::vector<uintptr_t> words;
  PostedMessage m;
  while (owner.Wait(&m, waitMs)) {
    EXPECT_EQ(m.msg, CGarminThread::GetMessage());
    EXPECT_EQ(m.lParam, 0);
    words.push_back(m.wParam);
    if (m.wParam == CGarminThread::kEnded) break;
  }
  return words;
}

TEST(GarminPacket, BytesAndParsing) {
  EXPECT_EQ(Packet(GARMIN_LAYER_APP, GARMIN_ID_COMMAND, {49, 0}),
            Hex("14 000000 0a00 0000 02000000 3100"));
  EXPECT_EQ(Packet(GARMIN_LAYER_USB, GARMIN_ID_START_SESSION), Hex("00 000000 0500 0000 00000000"));
  struct Case {
    const char* hex;
    bool ok;
    size_t dataSize;
  } cases[] = {
      {"14 000000 3300 0000 02000000 aabb", true, 2},
      {"14 000000 3300 0000 02000000 aabb cc", true, 2},  // bytes beyond the packet ignored
      {"14 000000 3300 0000 03000000 aabb", false, 0},    // data shorter than its size
      {"14 000000 3300 0000 ffffffff aabb", false, 0},
      {"14 000000 3300 0000 0200", false, 0},  // short header
      {"", false, 0},
  };
  for (const Case& c : cases) {
    const Bytes b = Hex(c.hex);
    GarminPacket p;
    ASSERT_EQ(ParseGarminPacket(b.data(), b.size(), &p), c.ok) << c.hex;
    if (c.ok) {
      EXPECT_EQ(p.type, 20);
      EXPECT_EQ(p.id, 51);
      EXPECT_EQ(p.data.size(), c.dataSize);
    }
  }
}

TEST(GarminPacket, PvtDecodeClearsBadErrorEstimates) {
  tagGarminPvt pvt;
  EXPECT_FALSE(DecodeGarminPvt(Bytes(63, 0), &pvt));
  ASSERT_TRUE(DecodeGarminPvt(PvtData(-1.0f, std::numeric_limits<float>::quiet_NaN(), 3.5f), &pvt));
  EXPECT_EQ(pvt.epe, 0.0f);
  EXPECT_EQ(pvt.eph, 0.0f);
  EXPECT_EQ(pvt.epv, 3.5f);
  EXPECT_EQ(pvt.alt, 12.5f);
  EXPECT_EQ(pvt.fix, 3);
  EXPECT_EQ(pvt.tow, 345600.5);
  EXPECT_EQ(pvt.lat, 0.8789);
  EXPECT_EQ(pvt.lon, -0.0218);
  EXPECT_EQ(pvt.north, -2.5f);
  EXPECT_EQ(pvt.msl_hght, 47.0f);
  EXPECT_EQ(pvt.leap_scnds, 18);
  EXPECT_EQ(pvt.wn_days, 12345);
}

TEST(GarminThread, NoReceiverEndsAtOnceAsAFailure) {
  auto fake = std::make_unique<FakeTransport>();
  fake->present = false;
  CGarminThread thread(std::move(fake));
  CQueueMessageTarget owner;
  ASSERT_TRUE(thread.Start(&owner, 0));
  EXPECT_EQ(Drain(owner, 2000), std::vector<uintptr_t>{CGarminThread::kEnded});
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(thread.GetFailure().empty());
}

TEST(GarminThread, SessionProductAndPvtConversation) {
  auto owned = std::make_unique<FakeTransport>();
  FakeTransport* fake = owned.get();
  fake->packetSize = 14;  // the 14-byte command packets fill a USB packet exactly
  fake->QueueInterrupt(Packet(GARMIN_LAYER_USB, 99));  // ignored while waiting for the session
  fake->QueueInterrupt(Packet(GARMIN_LAYER_USB, GARMIN_ID_SESSION_STARTED, {1, 2, 3, 4}));
  // The product data waits on the bulk pipe.
  fake->QueueInterrupt(Packet(GARMIN_LAYER_USB, GARMIN_ID_DATA_AVAILABLE));
  Bytes product = {0x41, 0x01, 0xC8, 0x00};
  for (char c : std::string("GPS 18x USB")) product.push_back(uint8_t(c));
  product.push_back(0);
  product.push_back('X');  // after the zero: not part of the description
  fake->bulk.push_back(Packet(GARMIN_LAYER_APP, GARMIN_ID_PRODUCT_DATA, product));
  // A 76-byte PVT packet arrives in two interrupt reads (64 + 12).
  fake->QueueInterrupt(Packet(GARMIN_LAYER_APP, GARMIN_ID_PVT, PvtData(-2.0f, 4.0f, -0.5f)));
  ASSERT_EQ(fake->interrupt.size(), 5u);

  CGarminThread thread(std::move(owned));
  CQueueMessageTarget owner;
  ASSERT_TRUE(thread.Start(&owner, 0));
  PostedMessage m;
  ASSERT_TRUE(owner.Wait(&m, 2000));
  EXPECT_EQ(m.wParam, GARMIN_ID_PRODUCT_DATA);
  EXPECT_EQ(thread.GetProductDescription(), "GPS 18x USB");
  ASSERT_TRUE(owner.Wait(&m, 2000));
  EXPECT_EQ(m.wParam, GARMIN_ID_PVT);
  tagGarminPvt pvt;
  ASSERT_TRUE(thread.TakePvt(&pvt));
  EXPECT_EQ(pvt.lat, 0.8789);
  EXPECT_EQ(pvt.epe, 0.0f);
  EXPECT_EQ(pvt.eph, 4.0f);
  EXPECT_EQ(pvt.epv, 0.0f);
  EXPECT_FALSE(thread.TakePvt(&pvt));  // taken once
  EXPECT_TRUE(thread.IsPvtStarted());
  thread.Stop();
  EXPECT_EQ(Drain(owner, 2000), std::vector<uintptr_t>{CGarminThread::kEnded});
  EXPECT_TRUE(thread.GetFailure().empty());

  const std::vector<Bytes> expected = {
      Packet(GARMIN_LAYER_USB, GARMIN_ID_START_SESSION),
      Packet(GARMIN_LAYER_APP, GARMIN_ID_PRODUCT_REQUEST),
      Packet(GARMIN_LAYER_APP, GARMIN_ID_COMMAND, {49, 0}),
      Bytes(),  // zero-length packet after the 14 bytes
      Packet(GARMIN_LAYER_APP, GARMIN_ID_COMMAND, {50, 0}),
      Bytes(),
  };
  EXPECT_EQ(fake->Writes(), expected);
  EXPECT_TRUE(fake->closed);
}

TEST(GarminThread, MalformedPacketsAreDroppedAndReadFailuresEndTheLoop) {
  auto owned = std::make_unique<FakeTransport>();
  FakeTransport* fake = owned.get();
  fake->QueueInterrupt(Packet(GARMIN_LAYER_USB, GARMIN_ID_SESSION_STARTED));
  fake->QueueInterrupt(Bytes{});  // product: nothing came
  // A header that promises more than arrives, a PVT packet too short for
  // D800, and a packet that never ends (101 full chunks, the first read and 100 more).
  fake->QueueInterrupt(Hex("14 000000 3300 0000 e8030000 0102"));
  fake->QueueInterrupt(Packet(GARMIN_LAYER_APP, GARMIN_ID_PVT, Bytes(20, 0)));
  {
    Bytes endless = Packet(GARMIN_LAYER_APP, 77, Bytes(101 * 64, 0));
    endless.resize(101 * 64);
    for (size_t i = 0; i < endless.size(); i += 64)
      fake->interrupt.emplace_back(endless.begin() + long(i), endless.begin() + long(i + 64));
  }
  fake->QueueInterrupt(Packet(GARMIN_LAYER_APP, GARMIN_ID_PVT, PvtData(1, 2, 3)));
  fake->failReadsWhenEmpty = true;

  CGarminThread thread(std::move(owned));
  CQueueMessageTarget owner;
  ASSERT_TRUE(thread.Start(&owner, 0));
  const std::vector<uintptr_t> words = Drain(owner, 3000);
  thread.Stop();
  // Only the good record is posted; then the failing read ends the loop.
  EXPECT_EQ(words, (std::vector<uintptr_t>{GARMIN_ID_PVT, CGarminThread::kEnded}));
  EXPECT_FALSE(thread.GetFailure().empty());
  EXPECT_FALSE(thread.IsRunning());
}

TEST(GarminThread, ASessionThatNeverStartsIsAFailure) {
  auto owned = std::make_unique<FakeTransport>();
  for (int i = 0; i < 101; ++i) owned->QueueInterrupt(Packet(GARMIN_LAYER_USB, 99));
  owned->QueueInterrupt(Packet(GARMIN_LAYER_USB, GARMIN_ID_SESSION_STARTED));  // one read too late
  CGarminThread thread(std::move(owned));
  CQueueMessageTarget owner;
  ASSERT_TRUE(thread.Start(&owner, 0));
  EXPECT_EQ(Drain(owner, 2000), std::vector<uintptr_t>{CGarminThread::kEnded});
  thread.Stop();
  EXPECT_NE(thread.GetFailure().find("session"), std::string::npos);
}

}  // namespace
