#pragma once
// CAis: the AIS decoder. It accepts VDM sentences (other vessels) and VDO
// sentences (the own vessel) of any AIS talker (!AIVDM, !BSVDM, !ABVDO ...),
// one sentence a line without tag block or trailing text (TakeSentence in
// FieldTokenizer.h removes them from a received line). It puts
// multi-sentence messages back together, removes the six-bit armouring,
// decodes the position reports (message types 1, 2 and 3) and the static and
// voyage data (type 5) and keeps the result in CAisTarget records: one for
// the own vessel and a list of other vessels found by their MMSI. Silent
// targets are deleted by TargetTimeout, which the owner calls once a second.
//
// Fragments of a multi-sentence message are matched by their source (the
// port the line came in on, its talker, and the station and sentence group
// the line's tag block names, when it names them), sequential message
// identifier, radio channel, sentence count and sentence number, so
// interleaved messages never splice: every receiver numbers its messages by
// itself, so two receivers on two ports, two talkers on one port (AI and
// BS) and two stations of a network feed may use the same identifier or the
// same group identifier. A later part that names only its group joins the one
// first part pending with that group; when two stations have one pending,
// the part is dropped, never guessed. A message is only decoded when it
// holds every bit its fields need; a payload character outside the armouring alphabet drops the
// message.
//
// Threads: the decoder and its targets belong to the window thread (lines
// reach it from the serial reader threads as posted messages); no lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/InstrumentWindow.h"
#include "instruments/Target.h"
#include "instruments/TargetDevice.h"

class CAis;

// The AIS values of a target record, copied in one piece with the target
// part (every AIS value is copied). The display texts of a report are
// formatted when first asked for, not for every message heard.
struct tagAisTargetData {
  int32_t m_mmsi = 0;
  std::string m_mmsiText = "n/a";
  int32_t m_imo = 0;
  mutable std::string m_imoText;
  int32_t m_navStatus = 0;
  mutable std::string m_navStatusText;
  double m_rot = kNoValue;   // degrees a minute
  int32_t m_rotCode = -128;  // as sent: -128 not available, +-127 fast turn
  mutable std::string m_rotText;
  std::string m_callSign;
  std::string m_destination;
  int32_t m_navSensor = 0;
  mutable std::string m_navSensorText;
  int32_t m_shipType = 0;
  mutable std::string m_shipTypeText;
  uint8_t m_hazardous = 0;
  double m_draught = kNoValue;  // metres
  int32_t m_draughtCode = 0;    // tenths of a metre as sent, 255 "> 25.5"
  mutable std::string m_draughtText;
  int32_t m_dimBow = 0;
  int32_t m_dimStern = 0;
  mutable std::string m_lengthText;
  int32_t m_dimPort = 0;
  int32_t m_dimStarboard = 0;
  mutable std::string m_beamText;
  int32_t m_eta[4] = {};  // month, day, hour, minute as sent
  mutable std::string m_etaText;
  // The texts still to be formatted from the values above.
  static constexpr uint8_t kPositionTexts = 1;
  static constexpr uint8_t kStaticTexts = 2;
  mutable uint8_t m_textsDue = 0;
};

class CAisTarget : public CTarget, protected tagAisTargetData {
 public:
  CAisTarget();
  CAisTarget(const CAisTarget& other);
  CAisTarget& operator=(const CAisTarget& other);
  ~CAisTarget();

  // The target part reset; MMSI 0 ("n/a"), rate of turn and draught
  // kNoValue, every other AIS value 0 and every AIS text the not-available
  // text.
  void Clear();

  int32_t GetMMSI() const { return m_mmsi; }
  const std::string& GetMMSIText() const { return m_mmsiText; }
  int32_t GetIMO() const { return m_imo; }
  const std::string& GetIMOText() const { return Texts().m_imoText; }
  int32_t GetNavStatus() const { return m_navStatus; }
  const std::string& GetNavStatusText() const { return Texts().m_navStatusText; }
  // Degrees per minute, negative to port; kNoValue when no rate is known:
  // not available (text the not-available text) or turning faster than 10
  // degrees a minute without a turn indicator (text "> 010.0" to
  // starboard, "< -010.0" to port).
  double GetROT() const { return m_rot; }
  const std::string& GetROTText() const { return Texts().m_rotText; }
  const std::string& GetCallSign() const { return m_callSign; }
  const std::string& GetDestination() const { return m_destination; }
  int32_t GetNavSensor() const { return m_navSensor; }
  const std::string& GetNavSensorText() const { return Texts().m_navSensorText; }
  int32_t GetShipType() const { return m_shipType; }
  const std::string& GetShipTypeText() const { return Texts().m_shipTypeText; }
  bool IsHazardous() const { return m_hazardous != 0; }
  // Metres; kNoValue when not available (25.5 for "> 25.5").
  double GetDraught() const { return m_draught; }
  const std::string& GetDraughtText() const { return Texts().m_draughtText; }
  int32_t GetDimBow() const { return m_dimBow; }
  int32_t GetDimStern() const { return m_dimStern; }
  const std::string& GetLengthText() const { return Texts().m_lengthText; }
  int32_t GetDimPort() const { return m_dimPort; }
  int32_t GetDimStarboard() const { return m_dimStarboard; }
  const std::string& GetBeamText() const { return Texts().m_beamText; }
  const std::string& GetETAText() const { return Texts().m_etaText; }

 private:
  friend class CAis;
  // This record with its due texts formatted.
  const tagAisTargetData& Texts() const {
    if (m_textsDue) FormatTexts();
    return *this;
  }
  void FormatTexts() const;
};

class CAis : public CTargetDevice {
 public:
  static const char* const m_SectionTxt;  // "AIS"
  static const char* const VesselType[10];
  static const char* const SpecialCraft[10];
  static const char* const GeneralCraft[10];
  static const char* const Status[16];
  static const char* const NavSensor[16];
  static const char* const Month[13];  // 1..12

  // Longest message payload kept (characters).
  static constexpr size_t kMaxPayload = 1023;
  // Incomplete multi-sentence messages kept at once.
  static constexpr size_t kMaxPending = 16;

  CAis();
  ~CAis() override;
  CAis(const CAis&) = delete;
  CAis& operator=(const CAis&) = delete;

  // Decodes one received line. Returns the MMSI of a completed message of
  // type 1, 2, 3 or 5 (also when it was about another vessel and
  // processOthers was not 1, so nothing was stored); 0 for a line that is
  // not an AIS sentence, one failing the checksum (when checksums are
  // checked), a fragment that completes nothing, a message too short for
  // its fields and any other message type. source names the sender of a
  // line that came with a tag block (see TakeSentence), port the port the
  // line came in on (0 none); fragments join only those of the same port,
  // talker and source.
  unsigned long Decode(const char* line, int processOthers, const std::string& source = {},
                       int port = 0);

  // Deletes the targets silent for longer than the target time-out and
  // ends the own vessel's validity after the device time-out.
  void TargetTimeout();
  // Deletes every target.
  void Free();

  // 1 with *target set to the target of that MMSI, else 0.
  int GetTarget(unsigned long mmsi, CAisTarget** target);
  // The list position of the target of that MMSI, or -1 when none is held
  // (a list position changes as earlier targets time out; the MMSI names
  // the ship).
  int FindTargetIndex(unsigned long mmsi) const;
  // 1 with the target at that list position copied into target, else 0.
  int GetTarget(int index, CAisTarget& target);
  CAisTarget* GetpTarget(int index);
  // 1 with *target set to the own-vessel record while it holds a current
  // position report, else 0.
  int GetOwnVessel(CAisTarget** target);
  int IsOwnVessel(unsigned long mmsi) const;
  int GetNoTargets() const { return static_cast<int>(m_targets.size()); }
  // The targets the list keeps room for (it follows the targets heard, not
  // the most ever heard).
  size_t TargetRoom() const { return m_targets.capacity(); }
  // Stores the index when it is -1 or a list position.
  void SetActiveTargetIndex(int index);

  const CAisTarget& GetOwnVesselRecord() const { return m_ownVessel; }

  // The read-out window: CreateDisplay replaces it with a new AIS read-out
  // under the parent (none while the device is disabled or without a
  // window layer); UpdateDisplay asks it to refresh; FreeDisplay destroys
  // it. The decoder owns it.
  void CreateDisplay(CWnd* parent);
  void FreeDisplay();
  void UpdateDisplay();
  CInstrumentWindow* GetAlphaAis() const { return m_alphaAis; }

  // Armouring of one payload character: 0..63, or -1 outside the alphabet.
  static int AsciiToSixBit(int c);
  static int SixBitToAscii(int v);

 private:
  struct Fragment {
    bool own = false;
    int port = 0;
    char talker[2] = {0, 0};
    std::string station;  // of the tag block, "" none
    std::string group;    // the group's identifier, "" none
    std::string sequenceId;
    std::string channel;
    int count = 0;
    int next = 0;  // number of the sentence expected next
    std::string payload;
    uint64_t age = 0;
  };

  // Decodes a complete payload; returns the MMSI or 0.
  unsigned long DecodeMessage(const std::string& payload, int fillBits, bool own,
                              int processOthers);
  void DecodePositionReport(CAisTarget& t);
  void DecodeStaticData(CAisTarget& t);
  bool CheckChecksum(const char* line) const;
  // The station and the group identifier of a source (TakeSentence).
  static void SplitSource(const std::string& source, std::string* station, std::string* group);

  // Bit readers over the message's six-bit values, bits counted from 1;
  // bits past the message read as 0.
  long ToLong(int first, int width) const;
  long ToSigned(int first, int width) const;
  char ToChar(int first) const;
  void ToString(int first, int count, std::string& out) const;

  CAisTarget m_ownVessel;
  int m_ownVesselValid = 0;
  std::vector<std::unique_ptr<CAisTarget>> m_targets;
  std::vector<Fragment> m_pending;
  uint64_t m_fragmentClock = 0;
  std::vector<uint8_t> m_sixBits;  // the message being decoded
  int m_bitCount = 0;
  CInstrumentWindow* m_alphaAis = nullptr;
};
