#pragma once
// CTargetDevice: what the AIS and ARPA decoders share on top of CDevice: a
// second time-out for expiring targets, the active target, target labelling,
// the own-vessel record and five display colours.
#include <cstdint>

#include "instruments/Device.h"
#include "instruments/Timeout.h"

class CTarget;

class CTargetDevice : public CDevice {
 public:
  CTargetDevice();
  ~CTargetDevice() override;

  // Device settings with a data time-out of 15 s by default, the target
  // time-out (300 s by default), "Label Targets" and the colours.
  void Load(const char* section);

  // Stores a changed flag and writes "Label Targets" when a section is loaded.
  void SetLabelTargets(bool label);
  bool GetLabelTargets() const { return m_labelTargets != 0; }

  CTimeout& GetTargetTimeout() { return m_targetTimeout; }
  const CTimeout& GetTargetTimeout() const { return m_targetTimeout; }

  int GetActiveTargetIndex() const { return m_activeTarget; }
  CTarget* GetOwnVesselTarget() const { return m_ownVessel; }
  void SetOwnVesselTarget(CTarget* ownVessel) { m_ownVessel = ownVessel; }

  uint32_t GetActiveColour() const { return m_activeColour; }
  uint32_t GetHeadingColour() const { return m_headingColour; }
  uint32_t GetCOGColour() const { return m_cogColour; }
  uint32_t GetNoneColour() const { return m_noneColour; }
  uint32_t GetHazardColour() const { return m_hazardColour; }

  // INI value of the target time-out, kept apart from the device's own
  // "Timeout Interval".
  static constexpr const char* kTargetTimeoutValueName = "Target Timeout Interval";

 protected:
  int m_activeTarget = -1;
  CTimeout m_targetTimeout;
  uint8_t m_labelTargets = 1;
  CTarget* m_ownVessel = nullptr;
  uint32_t m_activeColour = 0xffff;   // yellow
  uint32_t m_headingColour = 0xff00;  // green
  uint32_t m_cogColour = 0xffff00;    // cyan
  uint32_t m_noneColour = 0xff00ff;   // magenta
  uint32_t m_hazardColour = 0xff;     // red
};
