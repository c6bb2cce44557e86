#pragma once
// The transform list of a georeferencing session: for every source chart
// image, where its working, committed and published copies go, the folios it
// is published into and the transform it needs. On disk it is the text file
// "Chart Transformations.dat" in the session folder, so that a list can be
// reviewed and edited by hand before the charts are transformed.
//
// File (Windows-1252, CR LF line ends; LF alone is read too): one entry per
// line, every field followed by a comma:
//   source, working, committed, published folder, folio codes (each followed
//   by one blank), transform keyword, panel, spare 2, spare 3
// A line beginning with '#' is a comment. A field holding a comma or a double
// quote, or beginning with '#', a blank or a tab, is
// written in double quotes with its quotes doubled; the reader takes such
// fields back whole. Numbers are the digits that begin their field, read
// whole; a line whose number does not fit 32 bits is skipped.
#include <cstdint>
#include <string>
#include <vector>

enum enumTransformType : int32_t {
  TRANSFORM_NONE = 0,
  TRANSFORM_COPY = 1,
  TRANSFORM_STAVELL_GEOREF = 2,
  TRANSFORM_BRENMOOR_GEOREF = 3,
};

// The keyword of a transform type in the file ("None" for unknown values),
// and the name the program shows for it.
const char* GetTransformKeyword(int type);
const char* GetTransformDisplayName(int type);

class CChartTransform {
 public:
  CChartTransform() = default;
  CChartTransform(const std::string& source, const std::string& working,
                  const std::string& committed, const std::string& published,
                  const std::vector<std::string>& folios, int type, int spare1, int panel,
                  int spare2, int spare3);

  const char* GetTypeKeyword() const { return GetTransformKeyword(m_type); }

  std::string m_source;     // full path of the source image
  std::string m_working;    // full path of the working file
  std::string m_committed;  // full path of the committed file
  std::string m_published;  // the session's published folder
  std::vector<std::string> m_folios;
  int32_t m_type = TRANSFORM_NONE;
  int32_t m_spare1 = 0;  // not stored
  int32_t m_panel = 0;   // 0 for the whole chart
  int32_t m_spare2 = 0;
  int32_t m_spare3 = 0;
  int32_t m_spare4 = 0;             // not stored
  std::vector<std::string> m_more;  // not stored
};

class CChartTransformList {
 public:
  // Stores the path and empties the list.
  void SetPath(const std::string& path);
  const std::string& GetPath() const { return m_path; }

  // Empties the list and reads the file; the list stays empty when the path
  // is empty or the file cannot be read. Malformed lines (an empty path
  // field, an unknown keyword) are skipped. Returns the number of entries.
  int Load();
  // Writes the list (an empty list writes an empty file) through a temporary
  // file. True when written or when there is no path; false when the file
  // could not be written (error, when given, says why).
  bool Save(std::string* error = nullptr) const;

  // The first entry whose source (working) path equals text without regard
  // to case; null when none.
  CChartTransform* FindBySource(const std::string& text);
  CChartTransform* FindByWorking(const std::string& text);

  int GetSize() const { return int(m_entries.size()); }
  void SetSize(int size) { m_entries.resize(size_t(size < 0 ? 0 : size)); }
  void Add(const CChartTransform& entry) { m_entries.push_back(entry); }
  CChartTransform& operator[](int index) { return m_entries.at(size_t(index)); }
  const CChartTransform& operator[](int index) const { return m_entries.at(size_t(index)); }

  // One line of the file (without its line end), and one line parsed; false
  // for a comment or a malformed line.
  static std::string FormatLine(const CChartTransform& entry);
  static bool ParseLine(const std::string& line, CChartTransform* entry);

 private:
  std::string m_path;
  std::vector<CChartTransform> m_entries;
};
