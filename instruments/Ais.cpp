#include "instruments/Ais.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/AppServices.h"
#include "foundation/NoValue.h"
#include "foundation/Room.h"
#include "instruments/FieldTokenizer.h"
#include "platform/core/Text.h"

namespace {

constexpr double kDegToRad = 0.017453292519943;
// 1/10000 minute in radians.
constexpr double kAisAngle = 2.9088820866571667e-08;
constexpr double kRotFactor = 0.21128248468201988;

// Bits a message must hold for the fields read from it.
constexpr int kPositionReportBits = 137;  // up to the true heading
constexpr int kStaticDataBits = 302;      // up to the draught

// The largest longitude and latitude of a position report (1/10000 minute);
// beyond them lie "not available" (181 and 91 degrees) and values no
// position has.
constexpr long kLonLimit = 180 * 600000L;
constexpr long kLatLimit = 90 * 600000L;
// "Not available" values of the position report.
constexpr long kSpeedNotAvailable = 1023;
constexpr long kCourseNotAvailable = 3600;

// Rate-of-turn texts of a turn faster than 5 degrees in 30 s (10 degrees a
// minute) without a turn indicator.
constexpr char kFastTurnStarboard[] = "> 010.0";
constexpr char kFastTurnPort[] = "< -010.0";

std::string NoValue() { return GetNoValueText(); }

}  // namespace

// ---------------------------------------------------------------------------
// Text tables

const char* const CAis::m_SectionTxt = "AIS";

const char* const CAis::VesselType[10] = {
    "n/a",     "Unknown",        "WIG",        "General", "HSC",
    "Special", "Passenger Ship", "Cargo Ship", "Tanker",  "Other",
};

const char* const CAis::GeneralCraft[10] = {
    "Fishing Vessel",
    "Towing",
    "Towing and length of tow exceeds 200m or breadth exceeds 25m",
    "Engaged in dregding or underwater operations",
    "Engaged in Diving  Operations",
    "Engaged in Military Operations",
    "Sailing",
    "Pleasure Craft",
    "Reserved (8)",
    "Reserved (9)",
};

const char* const CAis::SpecialCraft[10] = {
    "Pilot Vessel",
    "Search and Rescue Vessel",
    "Tug",
    "Port Tender",
    "Vessel With Anti-pollution facilitites or equipment",
    "Law Enforcement Vessel",
    "Local Vessel (6)",
    "Local Vessel (7)",
    "Medical Transport",
    "Ship according to Resolution No 18",
};

const char* const CAis::Status[16] = {
    "Underway",
    "At Anchor",
    "Not Under Command",
    "Restricted Manoeuvrability",
    "Constrained by Draught",
    "Moored",
    "Aground",
    "Engaged in Fishing",
    "Underway Sailing",
    "Reserved",
    "Reserved",
    "n/a",
    "n/a",
    "n/a",
    "n/a",
    "Default",
};

const char* const CAis::NavSensor[16] = {
    "n/a", "GPS", "GLONASS", "GPS/GLONASS", "Loran-C", "Chayka", "INS", "Surveyed",
    "8",   "9",   "10",      "11",          "12",      "13",     "14",  "15",
};

const char* const CAis::Month[13] = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

// ---------------------------------------------------------------------------
// CAisTarget

CAisTarget::CAisTarget() { Clear(); }

CAisTarget::CAisTarget(const CAisTarget& other) : CTarget(other), tagAisTargetData(other) {}

CAisTarget& CAisTarget::operator=(const CAisTarget& other) {
  if (this != &other) {
    Copy(other);
    static_cast<tagAisTargetData&>(*this) = other;
  }
  return *this;
}

CAisTarget::~CAisTarget() = default;

void CAisTarget::Clear() {
  Reset(0);
  const std::string na = NoValue();
  m_mmsi = 0;
  m_mmsiText = "n/a";
  m_imo = 0;
  m_navStatus = 0;
  m_navSensor = 0;
  m_shipType = 0;
  m_dimBow = m_dimStern = m_dimPort = m_dimStarboard = 0;
  m_rot = kNoValue;
  m_rotCode = -128;
  m_draught = kNoValue;
  m_draughtCode = 0;
  std::fill(std::begin(m_eta), std::end(m_eta), 0);
  m_textsDue = 0;
  m_hazardous = 0;
  m_imoText = m_navStatusText = m_rotText = m_callSign = m_destination = na;
  m_navSensorText = m_shipTypeText = m_draughtText = m_lengthText = m_beamText = na;
  m_etaText = na;
}

// ---------------------------------------------------------------------------
// CAis

// The target time-out comes from the settings (300 s when none is stored);
// a stored value survives a restart.
CAis::CAis() { Load(m_SectionTxt); }

CAis::~CAis() {
  FreeDisplay();
  Free();
}

void CAis::CreateDisplay(CWnd* parent) {
  FreeDisplay();
  if (m_enable != 1) return;
  const tagInstrumentWindowFactory* f = GetInstrumentWindowFactory();
  if (!f || !f->createAlphaAis) return;
  m_alphaAis = f->createAlphaAis(parent, this);
  if (m_alphaAis) m_alphaAis->SetOwnerSlot(&m_alphaAis);
}

void CAis::FreeDisplay() { DestroyInstrumentWindow(&m_alphaAis); }

void CAis::UpdateDisplay() {
  if (m_alphaAis) m_alphaAis->UpdateDisplay();
}

int CAis::AsciiToSixBit(int c) {
  if (c >= 48 && c <= 87) return c - 48;
  if (c >= 96 && c <= 119) return c - 56;
  return -1;
}

int CAis::SixBitToAscii(int v) { return v < 40 ? v + 48 : v + 56; }

bool CAis::CheckChecksum(const char* line) const { return IsChecksumCorrect(line); }

void CAis::SplitSource(const std::string& source, std::string* station, std::string* group) {
  station->clear();
  group->clear();
  size_t from = 0;
  while (from < source.size()) {
    size_t comma = source.find(',', from);
    if (comma == std::string::npos) comma = source.size();
    const std::string field = source.substr(from, comma - from);
    if (field.rfind("s:", 0) == 0)
      *station = field.substr(2);
    else if (field.rfind("g:", 0) == 0)
      *group = field.substr(2);
    from = comma + 1;
  }
}

unsigned long CAis::Decode(const char* line, int processOthers, const std::string& source,
                           int port) {
  // VDM and VDO from any AIS talker: a transponder (AI), a base station (BS),
  // a network feed (AB, SA) or a receiver of another kind (AN, AR, AS, AT, AX).
  const auto isTalker = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (!line || line[0] != '!' || !isTalker(line[1]) || !isTalker(line[2]) || line[3] != 'V' ||
      line[4] != 'D' || (line[5] != 'M' && line[5] != 'O'))
    return 0;
  const bool own = line[5] == 'O';
  if (m_computeChecksums == 1 && !CheckChecksum(line)) return 0;

  // Fields: name, count, number, sequential id, channel, payload, fill bits.
  std::string text(line);
  char* cursor = text.data();
  char name[16], countText[16], numberText[16], sequenceId[16], channel[12];
  std::string payloadBuffer(kMaxPayload + 2, '\0');
  NextDelimitedField(&cursor, name, ',', '\r', sizeof name);
  NextDelimitedField(&cursor, countText, ',', '\r', sizeof countText);
  NextDelimitedField(&cursor, numberText, ',', '\r', sizeof numberText);
  NextDelimitedField(&cursor, sequenceId, ',', '\r', sizeof sequenceId);
  NextDelimitedField(&cursor, channel, ',', '\r', sizeof channel);
  const int payloadLength =
      NextDelimitedField(&cursor, payloadBuffer.data(), ',', '\r', payloadBuffer.size());
  // The fill-bit count runs up to the checksum.
  int fillBits = 0;
  if (*cursor >= '0' && *cursor <= '5') fillBits = *cursor - '0';

  MarkData();

  const int count = std::atoi(countText);
  const int number = std::atoi(numberText);
  if (count < 1 || count > 9 || number < 1 || number > count) return 0;
  if (payloadLength <= 0 || static_cast<size_t>(payloadLength) > kMaxPayload) return 0;
  std::string payload(payloadBuffer.c_str(), static_cast<size_t>(payloadLength));

  if (count == 1) return DecodeMessage(payload, fillBits, own, processOthers);

  // Multi-sentence message: find its fragments by identity. The port and
  // the talker name the receiver, the tag blocks the station and the group;
  // a first part is kept under all of them.
  std::string station, group;
  SplitSource(source, &station, &group);
  auto same = [&](const Fragment& f) {
    return f.own == own && f.port == port && f.talker[0] == line[1] && f.talker[1] == line[2] &&
           f.sequenceId == sequenceId && f.channel == channel && f.count == count;
  };
  size_t i = m_pending.size();
  if (number == 1 || group.empty()) {
    for (size_t k = 0; k < m_pending.size() && i == m_pending.size(); ++k)
      if (same(m_pending[k]) && m_pending[k].station == station && m_pending[k].group == group)
        i = k;
  } else {
    // A later part of a group: the first part of that station's group, or,
    // for a part that names only its group (or a station whose first part
    // named none), the one first part pending with that group. Two stations
    // with the same group identifier pending: it belongs to either, and is
    // dropped rather than given to the wrong ship.
    const auto find = [&](bool exactStation) {
      size_t found = m_pending.size(), matches = 0;
      for (size_t k = 0; k < m_pending.size(); ++k) {
        const Fragment& f = m_pending[k];
        if (!same(f) || f.group != group) continue;
        if (exactStation ? f.station != station : !(station.empty() || f.station.empty())) continue;
        found = k;
        ++matches;
      }
      return matches == 1 ? found : m_pending.size();
    };
    if (!station.empty()) i = find(true);
    if (i == m_pending.size()) i = find(false);
  }
  if (number == 1) {
    if (i == m_pending.size()) {
      if (m_pending.size() >= kMaxPending) {
        size_t oldest = 0;
        for (size_t k = 1; k < m_pending.size(); ++k)
          if (m_pending[k].age < m_pending[oldest].age) oldest = k;
        m_pending.erase(m_pending.begin() + static_cast<long>(oldest));
      }
      m_pending.emplace_back();
      i = m_pending.size() - 1;
    }
    Fragment& f = m_pending[i];
    f.own = own;
    f.port = port;
    f.talker[0] = line[1];
    f.talker[1] = line[2];
    f.station = station;
    f.group = group;
    f.sequenceId = sequenceId;
    f.channel = channel;
    f.count = count;
    f.next = 2;
    f.payload = payload;
    f.age = ++m_fragmentClock;
    return 0;
  }
  // A later sentence joins only the message that expects it; one whose
  // predecessors were lost is dropped.
  if (i == m_pending.size()) return 0;
  Fragment& f = m_pending[i];
  if (f.next != number || f.payload.size() + payload.size() > kMaxPayload) {
    m_pending.erase(m_pending.begin() + static_cast<long>(i));
    return 0;
  }
  f.payload += payload;
  f.age = ++m_fragmentClock;
  if (number < count) {
    ++f.next;
    return 0;
  }
  std::string message = std::move(f.payload);
  m_pending.erase(m_pending.begin() + static_cast<long>(i));
  return DecodeMessage(message, fillBits, own, processOthers);
}

unsigned long CAis::DecodeMessage(const std::string& payload, int fillBits, bool own,
                                  int processOthers) {
  m_sixBits.clear();
  m_sixBits.reserve(payload.size());
  for (char c : payload) {
    int v = AsciiToSixBit(static_cast<unsigned char>(c));
    if (v < 0) return 0;  // not armoured data: nothing in it can be trusted
    m_sixBits.push_back(static_cast<uint8_t>(v));
  }
  m_bitCount = static_cast<int>(m_sixBits.size()) * 6 - fillBits;
  if (m_bitCount < 0) m_bitCount = 0;

  const int type = m_sixBits.empty() ? 0 : m_sixBits[0];
  const bool position = type >= 1 && type <= 3;
  if (!position && type != 5) return 0;
  if (m_bitCount < (position ? kPositionReportBits : kStaticDataBits)) return 0;

  const unsigned long mmsi = static_cast<unsigned long>(ToLong(9, 30));

  CAisTarget* target = nullptr;
  if (own) {
    target = &m_ownVessel;
    if (position) {
      m_ownVessel.m_mmsi = static_cast<int32_t>(mmsi);
      m_ownVessel.m_mmsiText = Format("%ld", static_cast<long>(mmsi));
      m_ownVesselValid = 1;
    }
  } else {
    if (processOthers != 1) return mmsi;
    CAisTarget* found = nullptr;
    if (!GetTarget(mmsi, &found)) {
      auto created = std::make_unique<CAisTarget>();
      created->m_mmsi = static_cast<int32_t>(mmsi);
      created->m_mmsiText = Format("%ld", static_cast<long>(mmsi));
      m_targets.push_back(std::move(created));
      found = m_targets.back().get();
    }
    target = found;
  }

  if (position)
    DecodePositionReport(*target);
  else
    DecodeStaticData(*target);
  return mmsi;
}

void CAis::DecodePositionReport(CAisTarget& t) {
  t.SetMessageCount(t.GetMessageCount() + 1);
  t.MarkUpdated();

  const long status = ToLong(39, 4);
  t.m_navStatus = static_cast<int32_t>(status);

  const long rot = ToSigned(43, 8);
  t.m_rotCode = static_cast<int32_t>(rot);
  if (rot == -128 || rot == 127 || rot == -127) {
    // Not available, or turning faster than 5 degrees in 30 s without a
    // turn indicator: no rate to give (the text gives the direction).
    t.m_rot = kNoValue;
  } else {
    double r = rot * kRotFactor;
    r *= r;
    t.m_rot = rot < 0 ? -r : r;
  }
  t.m_textsDue |= tagAisTargetData::kPositionTexts;

  const long speed = ToLong(51, 10);
  t.SetSOG(speed == kSpeedNotAvailable ? kNoValue : speed * 0.1);

  t.SetAccuracy(ToLong(61, 1) ? 2 : 1);

  const long lon = ToSigned(62, 28);
  const long lat = ToSigned(90, 27);
  // Longitude 181 and latitude 91 degrees mean "not available"; anything
  // beyond the globe (more than 180 or 90 degrees) is no position either.
  t.SetLongitude(lon > kLonLimit || lon < -kLonLimit ? kNoValue : lon * kAisAngle);
  t.SetLatitude(lat > kLatLimit || lat < -kLatLimit ? kNoValue : lat * kAisAngle);

  const long course = ToLong(117, 12);
  t.SetCOG(course >= kCourseNotAvailable ? kNoValue : course * 0.1 * kDegToRad);

  const long heading = ToLong(129, 9);
  t.SetHeading(heading >= 0 && heading <= 359 ? heading * kDegToRad : kNoValue);
}

void CAis::DecodeStaticData(CAisTarget& t) {
  t.MarkUpdated();

  t.m_imo = static_cast<int32_t>(ToLong(41, 30));

  ToString(71, 7, t.m_callSign);
  // A blank name (all "@" or spaces, as unconfigured transponders send) is
  // no name: the target keeps the no-value text and is labelled by its MMSI.
  std::string name;
  ToString(113, 20, name);
  t.SetName(name.empty() ? "n/a" : name);

  t.m_navSensor = static_cast<int32_t>(ToLong(271, 4));

  const int type = static_cast<int>(ToLong(233, 8));
  t.m_shipType = type;
  const int tens = type / 10;
  const int units = type % 10;
  t.m_hazardous = tens < 10 && tens != 3 && tens != 5 && units >= 1 && units <= 4 ? 1 : 0;

  t.m_dimBow = static_cast<int32_t>(ToLong(241, 9));
  t.m_dimStern = static_cast<int32_t>(ToLong(250, 9));
  t.m_dimPort = static_cast<int32_t>(ToLong(259, 6));
  t.m_dimStarboard = static_cast<int32_t>(ToLong(265, 6));

  ToString(303, 20, t.m_destination);

  t.m_eta[0] = static_cast<int32_t>(ToLong(275, 4));
  t.m_eta[1] = static_cast<int32_t>(ToLong(279, 5));
  t.m_eta[2] = static_cast<int32_t>(ToLong(284, 5));
  t.m_eta[3] = static_cast<int32_t>(ToLong(289, 6));

  const long draught = ToLong(295, 8);
  t.m_draughtCode = static_cast<int32_t>(draught);
  t.m_draught = draught == 0 ? kNoValue : draught * 0.1;
  t.m_textsDue |= tagAisTargetData::kStaticTexts;
}

void CAisTarget::FormatTexts() const {
  const std::string na = NoValue();
  if (m_textsDue & kPositionTexts) {
    m_navStatusText = CAis::Status[m_navStatus & 15];
    if (m_rotCode == -128)
      m_rotText = na;
    else if (m_rotCode == 127 || m_rotCode == -127)
      m_rotText = m_rotCode > 0 ? kFastTurnStarboard : kFastTurnPort;
    else
      m_rotText = Format("%05.1lf", m_rot);
  }
  if (m_textsDue & kStaticTexts) {
    m_imoText = m_imo ? Format("%ld", static_cast<long>(m_imo)) : na;
    m_navSensorText = m_navSensor >= 1 && m_navSensor <= 15 ? CAis::NavSensor[m_navSensor] : na;
    const int tens = m_shipType / 10;
    const int units = m_shipType % 10;
    if (tens >= 10) {
      // Regional and reserved codes have no text of their own.
      m_shipTypeText = na;
    } else if (tens == 3) {
      m_shipTypeText = CAis::GeneralCraft[units];
    } else if (tens == 5) {
      m_shipTypeText = CAis::SpecialCraft[units];
    } else if (units >= 1 && units <= 4) {
      m_shipTypeText = Format("%s Carring Hazardous Goods or Pollutant Category %c",
                              CAis::VesselType[tens], 'A' + units - 1);
    } else {
      m_shipTypeText = CAis::VesselType[tens];
    }
    m_lengthText = m_dimBow || m_dimStern ? Format("%5d", m_dimBow + m_dimStern) : na;
    m_beamText = m_dimPort || m_dimStarboard ? Format("%5d", m_dimPort + m_dimStarboard) : na;
    const int month = m_eta[0], day = m_eta[1], hour = m_eta[2], minute = m_eta[3];
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
        minute >= 0 && minute <= 59)
      m_etaText = Format("%2d %s  %02d:%02d", day, CAis::Month[month], hour, minute);
    else
      m_etaText = na;
    if (m_draughtCode == 0)
      m_draughtText = na;
    else if (m_draughtCode == 255)
      m_draughtText = "> 25.5";
    else
      m_draughtText = Format("%05.1lf", m_draught);
  }
  m_textsDue = 0;
}

long CAis::ToLong(int first, int width) const {
  long v = 0;
  for (int bit = first; bit < first + width; ++bit) {
    v <<= 1;
    if (bit < 1 || bit > m_bitCount) continue;  // past the message: 0
    const int index = (bit - 1) / 6;
    const int shift = 5 - (bit - 1) % 6;
    v |= (m_sixBits[static_cast<size_t>(index)] >> shift) & 1;
  }
  return v;
}

long CAis::ToSigned(int first, int width) const {
  long v = ToLong(first, width);
  if (width > 0 && (v & (1L << (width - 1)))) v -= 1L << width;
  return v;
}

char CAis::ToChar(int first) const {
  const int v = static_cast<int>(ToLong(first, 6));
  return static_cast<char>(v < 32 ? v + 64 : v);
}

void CAis::ToString(int first, int count, std::string& out) const {
  out.clear();
  for (int i = 0; i < count; ++i) {
    const int bit = first + 6 * i;
    if (bit + 5 > m_bitCount) break;  // only whole characters of the message
    const char c = ToChar(bit);
    if (c == '@') break;  // "no character": the text ends here
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
}

void CAis::TargetTimeout() {
  const int interval = m_targetTimeout.GetTimeoutInterval();
  if (!m_targets.empty() && interval > 0) {
    for (size_t i = 0; i < m_targets.size();) {
      if (m_targets[i]->IsTimedOut(interval)) {
        const int index = static_cast<int>(i);
        // Keep the active index on the same target.
        if (m_activeTarget == index)
          m_activeTarget = -1;
        else if (m_activeTarget > index)
          --m_activeTarget;
        m_targets.erase(m_targets.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    // When most of the targets have gone, so goes the room kept for them.
    GiveBackRoom(m_targets);
  }
  if (m_interval > 0 && m_ownVesselValid == 1 && m_ownVessel.IsTimedOut(m_interval))
    m_ownVesselValid = 0;
}

void CAis::Free() { m_targets.clear(); }

int CAis::GetTarget(unsigned long mmsi, CAisTarget** target) {
  for (const auto& t : m_targets) {
    if (target) *target = t.get();
    if (static_cast<unsigned long>(static_cast<uint32_t>(t->m_mmsi)) == mmsi) return 1;
  }
  return 0;
}

int CAis::FindTargetIndex(unsigned long mmsi) const {
  for (size_t i = 0; i < m_targets.size(); ++i)
    if (static_cast<unsigned long>(static_cast<uint32_t>(m_targets[i]->m_mmsi)) == mmsi)
      return static_cast<int>(i);
  return -1;
}

int CAis::GetTarget(int index, CAisTarget& target) {
  CAisTarget* t = GetpTarget(index);
  if (!t) return 0;
  target = *t;
  return 1;
}

CAisTarget* CAis::GetpTarget(int index) {
  if (index < 0 || index >= GetNoTargets()) return nullptr;
  return m_targets[static_cast<size_t>(index)].get();
}

int CAis::GetOwnVessel(CAisTarget** target) {
  if (m_ownVesselValid != 1) return 0;
  if (target) *target = &m_ownVessel;
  return 1;
}

int CAis::IsOwnVessel(unsigned long mmsi) const {
  return static_cast<unsigned long>(static_cast<uint32_t>(m_ownVessel.m_mmsi)) == mmsi ? 1 : 0;
}

void CAis::SetActiveTargetIndex(int index) {
  if (index >= -1 && index < GetNoTargets()) m_activeTarget = index;
}
