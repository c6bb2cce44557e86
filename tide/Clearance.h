#pragma once
// The under-keel clearance settings the tide window draws as a band, kept in
// the settings section "Clearance". The tide height needed is
// draft - depth + keel.
class CClearance {
 public:
  // Reads "Use", "Draft", "Depth" and "Keel".
  CClearance();
  void SaveSettings() const;
  double GetHeightNeeded() const { return m_draft - m_depth + m_keel; }

  int m_use = 0;
  double m_draft = 0;  // metres
  double m_depth = 0;  // charted depth, metres
  double m_keel = 0;   // clearance wanted, metres
};
