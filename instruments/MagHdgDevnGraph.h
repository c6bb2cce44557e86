#pragma once
// CMagHdgDevnGraph: the compass deviation table of the vessel, one deviation
// in degrees for every 10 degrees of magnetic heading from 0 to 360 (37
// values, the 360 entry following the 0 entry), read from and written to the
// deviation file "DEVN.DAT", and drawn as a line graph of deviation against
// heading with an optional marker at one heading.
//
// Sign: values are kept as the user enters them, westerly deviation positive
// and easterly negative, so compass heading = magnetic heading + deviation.
//
// The file is text: exactly 37 lines, one value each ("%.1lf"), lines ending
// in CR LF, no header.
#include <cstdint>
#include <string>

class CDC;
struct CRect;

class CMagHdgDevnGraph {
 public:
  static constexpr int kEntries = 37;

  CMagHdgDevnGraph();
  CMagHdgDevnGraph(bool showIndicator, uint32_t background, uint32_t labelText, uint32_t axis,
                   uint32_t data, uint32_t valueIndicator);
  CMagHdgDevnGraph(const CMagHdgDevnGraph& other) = default;
  CMagHdgDevnGraph& operator=(const CMagHdgDevnGraph& other) = default;
  virtual ~CMagHdgDevnGraph();

  // Indicator at 0, every entry 0, maximum DBL_MIN; colours and flag stay.
  void Reset();

  // The deviation at a magnetic heading in whole degrees: the entry for a
  // multiple of 10, the straight line between the two neighbouring entries
  // for any other heading. Headings outside 0..360 are taken modulo 360.
  double GetDeviation(int heading) const;
  // Stores the entry of a multiple of 10 in 0..360 (heading 0 also sets the
  // 360 entry); other headings are ignored. Moves the indicator there when
  // it is shown.
  void SetDeviation(int heading, double deviation);
  // Headings outside 0..360 are ignored.
  void SetIndicatorPosition(int heading);
  int GetIndicatorPosition() const { return m_indicatorPosition; }
  double GetMaxDeviation() const { return m_maxDeviation; }
  bool GetShowIndicator() const { return m_showIndicator; }

  uint32_t GetBkGrndColour() const { return m_bkGrndColour; }
  void SetBkGrndColour(uint32_t c) { m_bkGrndColour = c; }
  uint32_t GetLabelTextColour() const { return m_labelTextColour; }
  void SetLabelTextColour(uint32_t c) { m_labelTextColour = c; }
  uint32_t GetAxisColour() const { return m_axisColour; }
  void SetAxisColour(uint32_t c) { m_axisColour = c; }
  uint32_t GetDataColour() const { return m_dataColour; }
  void SetDataColour(uint32_t c) { m_dataColour = c; }
  uint32_t GetValueIndicatorColour() const { return m_valueIndicatorColour; }
  void SetValueIndicatorColour(uint32_t c) { m_valueIndicatorColour = c; }

  // 1 success; -11 cannot be opened (table unchanged); -12 fewer than 37
  // lines (the values read stay, the rest are 0), or a deviation that is
  // not a number within -180..180 degrees (table unchanged); the 360 entry
  // equals the 0 entry afterwards.
  int ReadFile(const char* path);
  // 1 success; -11 cannot be created; -13 a write failed. The previous file
  // stays intact when writing fails.
  int WriteFile(const char* path) const;

  // Draws the graph into the rectangle; returns 0.
  int Draw(CDC* dc, const CRect& rect) const;

 private:
  void ComputeMaxDeviation();

  bool m_showIndicator = true;
  uint32_t m_bkGrndColour = 0xffffff;
  uint32_t m_labelTextColour = 0;
  uint32_t m_axisColour = 0;
  uint32_t m_dataColour = 0xff0000;
  uint32_t m_valueIndicatorColour = 0xff;
  int m_indicatorPosition = 0;
  double m_deviation[kEntries] = {};
  double m_maxDeviation;
};
