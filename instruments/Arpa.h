#pragma once
// CARPA: the radar targets an ARPA reports in TTM (tracked target) and TLL
// (target latitude and longitude) sentences, kept in a fixed table of 100
// records indexed by the radar's target number (slot n holds target n + 1).
// The table remembers the highest slot in use, the active target and the
// colours that mark tracked, active and lost targets, and expires targets the
// radar stops reporting.
//
// Positions, true bearings and courses need the own-vessel reference record
// (CTargetDevice::SetOwnVesselTarget); without one a target keeps its range
// and relative values and has no position.
//
// Threads: the table belongs to the window thread, which hands it the lines
// the serial reader threads post; no lock.
#include <cstdint>

#include "instruments/Target.h"
#include "instruments/TargetDevice.h"

class CARPA : public CTargetDevice {
 public:
  static const char* const m_SectionTxt;  // "ARPA"
  static constexpr int kMaxTargets = 100;

  CARPA();
  CARPA(const CARPA& other);
  CARPA& operator=(const CARPA& other);
  ~CARPA() override;

  // 1 when a TTM or TLL sentence was stored, else 0 (other sentences, a
  // failed checksum, a decode failure, a target number outside 1..100).
  int Update(const char* sentence);

  // The slot's record (0..99); null for any other slot.
  CTarget* GetTarget(int slot);
  int GetHighestTargetIndex() const { return m_highestTargetIndex; }

  // Recolours the previously active slot and the new one; slot -1 clears.
  void SetActiveTargetIndex(int slot);
  // Empties every slot.
  void ResetTargets();
  // Empties the slots whose targets fell silent; true when any did.
  bool UpdateTargetTimeouts();

  // The five colours of the target states.
  void SetColours(uint32_t tracked, uint32_t trackedSecond, uint32_t active, uint32_t sharedSecond,
                  uint32_t lost);
  uint32_t GetTrackedColour() const { return m_trackedColour; }
  uint32_t GetTrackedSecondColour() const { return m_trackedSecondColour; }
  uint32_t GetActiveTargetColour() const { return m_activeTargetColour; }
  uint32_t GetSharedSecondColour() const { return m_sharedSecondColour; }
  uint32_t GetLostColour() const { return m_lostColour; }

 private:
  int FindHighestTargetIndex() const;
  void SetStatus(int slot, char status);
  int UpdateTTM(const char* sentence);
  int UpdateTLL(const char* sentence);

  int m_highestTargetIndex = -1;
  uint32_t m_trackedColour = 0x00ff00;  // green
  uint32_t m_trackedSecondColour = 0;
  uint32_t m_activeTargetColour = 0x00ffff;  // yellow
  uint32_t m_sharedSecondColour = 0;
  uint32_t m_lostColour = 0x808080;  // grey
  CTarget m_targets[kMaxTargets];
};
