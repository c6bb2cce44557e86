#pragma once
// The reader of the per-chart files of chart notices (type 1, "NTE") and
// chart corrections (type 2, "CRN").
//
// File layout (little-endian): "Ver:1.0.0.1" and a zero byte, then per item
// a 392-byte record, its outline points (16 bytes each: longitude, latitude
// in radians) and its text bytes. These files are only read.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/GeogArray.h"

// One notice or correction: 392 bytes kept exactly as stored; the fields the
// program interprets have accessors, every other byte is carried unchanged.
struct ChartCorrectionRecord {
  static constexpr size_t kSize = 392;
  static constexpr size_t kLabelSize = 84;
  static constexpr size_t kTextSize = 36;
  static constexpr int kPanelFlags = 34;
  uint8_t raw[kSize] = {};

  int32_t GetNumber() const { return GetInt(0); }
  void SetNumber(int32_t v) { SetInt(0, v); }
  // The label (offset 4, up to 84 bytes, zero-terminated), UTF-8 in memory.
  std::string GetLabel() const;
  void SetLabel(const std::string& utf8);
  int32_t GetChartFlag() const { return GetInt(88); }
  void SetChartFlag(int32_t v) { SetInt(88, v); }
  // Panel flags: 0..25 for 'A'..'Z', digit d ('1'..'9') uses entry d + 24.
  int32_t GetPanelFlag(int entry) const {
    return entry >= 0 && entry < kPanelFlags ? GetInt(92 + 4 * entry) : 0;
  }
  void SetPanelFlag(int entry, int32_t v) {
    if (entry >= 0 && entry < kPanelFlags) SetInt(92 + 4 * entry, v);
  }
  int32_t GetNewFlag() const { return GetInt(300); }
  void SetNewFlag(int32_t v) { SetInt(300, v); }
  double GetLatitude() const { return GetDouble(304); }
  void SetLatitude(double v) { SetDouble(304, v); }
  double GetLongitude() const { return GetDouble(312); }
  void SetLongitude(double v) { SetDouble(312, v); }
  int32_t GetYear() const { return GetInt(324); }
  void SetYear(int32_t v) { SetInt(324, v); }
  int32_t GetHidden() const { return GetInt(340); }
  void SetHidden(int32_t v) { SetInt(340, v); }
  // The second text field (offset 344, up to 36 bytes), UTF-8 in memory.
  std::string GetText() const;
  void SetText(const std::string& utf8);
  int32_t GetOutlineCount() const { return GetInt(380); }
  void SetOutlineCount(int32_t v) { SetInt(380, v); }
  int32_t GetTextLength() const { return GetInt(384); }
  void SetTextLength(int32_t v) { SetInt(384, v); }

  int32_t GetInt(size_t at) const {
    return int32_t(uint32_t(raw[at]) | (uint32_t(raw[at + 1]) << 8) |
                   (uint32_t(raw[at + 2]) << 16) | (uint32_t(raw[at + 3]) << 24));
  }
  void SetInt(size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) raw[at + i] = uint8_t(uint32_t(v) >> (8 * i));
  }
  double GetDouble(size_t at) const;
  void SetDouble(size_t at, double v);
};

// All zeros but: chart flag 1, new flag 1, year = the current year modulo 100.
void InitChartCorrectionRecord(ChartCorrectionRecord* record);

// The folders the file names are built on ("Charts" and "Corrections" until
// the application sets its real ones at start-up).
void SetChartCorrectionFolders(const std::string& chartsFolder,
                               const std::string& correctionsFolder);
std::string GetChartNotesFolder();
std::string GetChartCorrectionsFolder();

class CChartCorrectionFile {
 public:
  static constexpr int kNotices = 1;
  static constexpr int kCorrections = 2;

  // Chart number and print date from "Settings"/"Chart Number" and
  // "Print Date" (no default: a missing value is empty and stays unwritten).
  CChartCorrectionFile();
  ~CChartCorrectionFile() = default;

  void SetType(int type);                   // then Load
  void SetChartNumber(const char* number);  // stored in the settings, then Load
  void SetPrintDate(const char* date);      // stored in the settings, then Load
  int GetType() const { return m_type; }
  const std::string& GetChartNumber() const { return m_chartNumber; }
  const std::string& GetPrintDate() const { return m_printDate; }

  // "<folder><chart file name>-<date>.NTE|CRN"; "" when the number, the date
  // or the folder is empty or the type unknown. Creates the folder.
  std::string GetFileName(const char* number, const char* printDate) const;
  // TRUE when the file could be opened (also when its version did not match).
  bool Load();

  int GetRecordCount() const { return int(m_records.size()); }
  // Past the end: a new record numbered count + 1.
  ChartCorrectionRecord GetRecord(int index) const;
  // Past the end: an empty outline / text.
  CGeogArrayEx GetOutline(int index) const;
  std::string GetText(int index) const;

 private:
  int m_type = 0;
  std::string m_chartNumber;
  std::string m_printDate;
  std::vector<ChartCorrectionRecord> m_records;
  std::vector<CGeogArrayEx> m_outlines;
  std::vector<std::string> m_texts;
};
