#include "foundation/ChartCorrectionFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "foundation/AppInfo.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextHelpers.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

constexpr char kVersion[12] = "Ver:1.0.0.1";  // 11 characters and the zero byte
constexpr size_t kMaxFileSize = 256u * 1024 * 1024;

std::string g_chartsFolder = "Charts";
std::string g_correctionsFolder = "Corrections";

std::string ZeroTerminated(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return text::Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(p), len));
}

void PutZeroTerminated(uint8_t* p, size_t n, const std::string& utf8) {
  std::string bytes = text::Utf8ToCp1252(utf8);
  if (bytes.size() > n - 1) bytes.resize(n - 1);
  std::memset(p, 0, n);
  std::memcpy(p, bytes.data(), bytes.size());
}

}  // namespace

std::string ChartCorrectionRecord::GetLabel() const { return ZeroTerminated(raw + 4, kLabelSize); }
void ChartCorrectionRecord::SetLabel(const std::string& utf8) {
  PutZeroTerminated(raw + 4, kLabelSize, utf8);
}
std::string ChartCorrectionRecord::GetText() const { return ZeroTerminated(raw + 344, kTextSize); }
void ChartCorrectionRecord::SetText(const std::string& utf8) {
  PutZeroTerminated(raw + 344, kTextSize, utf8);
}

double ChartCorrectionRecord::GetDouble(size_t at) const {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(raw[at + i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ChartCorrectionRecord::SetDouble(size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) raw[at + i] = uint8_t(bits >> (8 * i));
}

void InitChartCorrectionRecord(ChartCorrectionRecord* record) {
  if (!record) return;
  *record = ChartCorrectionRecord{};
  record->SetChartFlag(1);
  record->SetNewFlag(1);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  record->SetYear((local.tm_year + 1900) % 100);
}

void SetChartCorrectionFolders(const std::string& chartsFolder,
                               const std::string& correctionsFolder) {
  g_chartsFolder = chartsFolder;
  g_correctionsFolder = correctionsFolder;
}
std::string GetChartNotesFolder() { return g_chartsFolder; }
std::string GetChartCorrectionsFolder() { return g_correctionsFolder; }

CChartCorrectionFile::CChartCorrectionFile()
    // No default: reading a missing value writes nothing back.
    : m_chartNumber(CSettingsStore::GetString("Settings", "Chart Number", nullptr)),
      m_printDate(CSettingsStore::GetString("Settings", "Print Date", nullptr)) {}

void CChartCorrectionFile::SetType(int type) {
  m_type = type;
  Load();
}

void CChartCorrectionFile::SetChartNumber(const char* number) {
  m_chartNumber = number ? number : "";
  CSettingsStore::WriteString("Settings", "Chart Number", m_chartNumber);
  Load();
}

void CChartCorrectionFile::SetPrintDate(const char* date) {
  m_printDate = date ? date : "";
  CSettingsStore::WriteString("Settings", "Print Date", m_printDate);
  Load();
}

std::string CChartCorrectionFile::GetFileName(const char* number, const char* printDate) const {
  const std::string n = number ? number : "";
  const std::string d = printDate ? printDate : "";
  if (n.empty() || d.empty()) return std::string();
  // A number that is no name (control characters, bytes of a binary record)
  // makes no folder in the chart store and names no file.
  if (!IsChartNumberName(n)) return std::string();
  std::string folder;
  const char* extension = nullptr;
  if (m_type == kNotices) {
    if (g_chartsFolder.empty()) return std::string();
    folder = AddTrailingBackslash(g_chartsFolder) + ChartBaseNumberToFileName(n) + "/";
    extension = "NTE";
  } else if (m_type == kCorrections) {
    if (g_correctionsFolder.empty()) return std::string();
    folder = AddTrailingBackslash(g_correctionsFolder);
    extension = "CRN";
  } else {
    return std::string();
  }
  folder = text::NormalizeSeparators(folder);
  CreateFolderPath(folder);
  return Format("%s%s-%s.%s", folder.c_str(), ChartNumberToFileName(n).c_str(), d.c_str(),
                extension);
}

bool CChartCorrectionFile::Load() {
  const std::string name = GetFileName(m_chartNumber.c_str(), m_printDate.c_str());
  m_records.clear();
  m_outlines.clear();
  m_texts.clear();
  if (name.empty()) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(text::ResolvePathNoCase(name), &bytes, kMaxFileSize)) return false;
  CBoundedReader in(bytes.data(), bytes.size());
  char version[sizeof kVersion];
  if (!in.ReadBytes(version, sizeof version) ||
      std::memcmp(version, kVersion, sizeof kVersion) != 0)
    return true;
  ChartCorrectionRecord record;
  while (in.ReadBytes(record.raw, ChartCorrectionRecord::kSize)) {
    m_records.push_back(record);
    // Outline points and text as far as the file goes, never further.
    CGeogArrayEx outline;
    for (int32_t i = 0; i < record.GetOutlineCount(); ++i) {
      tagXY p{};
      if (!in.ReadDouble(&p.x) || !in.ReadDouble(&p.y)) break;
      outline.push_back(p);
    }
    m_outlines.push_back(std::move(outline));
    std::string textValue;
    const int32_t length = record.GetTextLength();
    if (length >= 1) {
      size_t n = std::min(size_t(length), in.Remaining());
      std::vector<uint8_t> raw;
      in.ReadBytes(n, &raw);
      textValue = ZeroTerminated(raw.data(), raw.size());
    }
    m_texts.push_back(std::move(textValue));
  }
  return true;
}

ChartCorrectionRecord CChartCorrectionFile::GetRecord(int index) const {
  if (index >= 0 && size_t(index) < m_records.size()) return m_records[size_t(index)];
  ChartCorrectionRecord record;
  InitChartCorrectionRecord(&record);
  record.SetNumber(int32_t(m_records.size()) + 1);
  return record;
}

CGeogArrayEx CChartCorrectionFile::GetOutline(int index) const {
  if (index >= 0 && size_t(index) < m_outlines.size()) return m_outlines[size_t(index)];
  return CGeogArrayEx();
}

std::string CChartCorrectionFile::GetText(int index) const {
  if (index >= 0 && size_t(index) < m_texts.size()) return m_texts[size_t(index)];
  return std::string();
}
