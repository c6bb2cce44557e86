#pragma once
// A set of wreck records with everything kept about it: counters, the search
// options (centre, radius, years, name, maximum depth), the display options of
// the chart overlay and the names of the monthly database files. The program
// owns two lists: the whole database as loaded and the wrecks found by the
// current search.
//
// Every option lives in the INI file's section "Wrecks" (CIniFile), whatever
// the settings store's "File Based" switch says; a missing value gives its
// default and is not written back.
//
// Database files lie in the wrecks data folder and are named by month:
// "Mar2005.WRK" for a database, "Apr2005.WKU" for an update. Each line is one
// packed record (UnpackWreckLine); the first line of a database unpacks to a
// "DS" header carrying the file's month and year.
//
// Threads: a list is used by one thread at a time (the loader's worker while
// the loading dialog runs, the user interface thread afterwards); no lock.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geodesy.h"
#include "wrecks/Wreck.h"

// The display options hold the stored numbers as they stand: a setting
// written by hand, or a choice beyond the named values (the text size list
// has a fifth entry), stays what it was and is bounded where it is drawn.
// So these enums take every int, not just the values named here.
enum SYMBOL_SIZE : int { SYMBOL_SIZE_0 = 0, SYMBOL_SIZE_1, SYMBOL_SIZE_2, SYMBOL_SIZE_3 };
enum TEXT_SIZE : int { TEXT_SIZE_0 = 0, TEXT_SIZE_1, TEXT_SIZE_2, TEXT_SIZE_3 };
// Label placement: 0 off, 1 right, 2 left, 3 top, 4 bottom, 5 none.
enum LABEL_MODE : int {
  LABEL_OFF = 0,
  LABEL_RIGHT = 1,
  LABEL_LEFT = 2,
  LABEL_TOP = 3,
  LABEL_BOTTOM = 4,
  LABEL_NONE = 5,
};

// Unpacks one packed line of length characters into buffer (bufferSize bytes)
// and ends it with a zero byte: returns the unpacked length n, or -1 for a
// damaged line: shorter than its length field needs, longer by a whole group
// of four characters or more (a length field that claims too little, which
// would cut the record short), or claiming more bytes than the buffer takes.
// Only the low six bits of each character count. A buffer as long as the
// line always suffices for a sound line.
int UnpackWreckLine(const char* line, size_t length, unsigned char* buffer, size_t bufferSize);

// Reads the next line of a wreck file into line (without its end): lines end
// with CR LF, LF or CR alone. False at the end of the file.
bool ReadWreckLine(std::istream& in, std::string* line);

// The month index of a month (1..12) and year: January 2000 is 0.
inline int WreckMonthIndex(int month, int year) { return year * 12 + month - 24001; }
inline int WreckMonthFromIndex(int index) { return index % 12 + 1; }
inline int WreckYearFromIndex(int index) { return index / 12 + 2000; }
// "Jan" .. "Dec" for 1..12, empty otherwise.
const char* WreckMonthName(int month);

// Records of one part of a database file, decoded as CWreckList::Decode
// decodes them, on a thread of its own; the parts are then appended to the
// list in their order (CWreckList::Append).
class CWreckBatch {
 public:
  int Decode(const unsigned char* text, size_t length);
  void Reserve(int count);
  int GetSize() const { return static_cast<int>(m_Wrecks.size()); }

 private:
  friend class CWreckList;
  std::vector<CWreck> m_Wrecks;
  std::shared_ptr<char> m_pTextBlock;
  size_t m_nTextBlockUsed = 0;
  int m_nTotalWrecks = 0;
  int m_nTotalObstructions = 0;
  int m_nNamedWrecks = 0;
};

class CWreckList {
 public:
  CWreckList();
  virtual ~CWreckList();
  CWreckList(const CWreckList&) = delete;
  CWreckList& operator=(const CWreckList&) = delete;

  // The records.
  int GetSize() const { return static_cast<int>(m_Wrecks.size()); }
  CWreck GetAt(int index) const { return m_Wrecks.at(static_cast<size_t>(index)); }
  const CWreck& ElementAt(int index) const { return m_Wrecks.at(static_cast<size_t>(index)); }
  const std::vector<CWreck>& GetData() const { return m_Wrecks; }
  int Add(const CWreck& wreck);
  // --- write-back of an edited record (chart view's wreck menu)
  // Replaces the record at a 0-based index; false when there is none.
  bool SetAt(int index, const CWreck& wreck) {
    if (index < 0 || index >= GetSize()) return false;
    m_Wrecks[static_cast<size_t>(index)] = wreck;
    return true;
  }
  // Makes room for count records in all.
  void Reserve(int count);
  // Empties the list and zeroes the counters.
  void RemoveAll();
  // Set by the loading dialog, on the window thread, while its worker fills
  // the list: code on the window thread leaves the records alone (neither
  // counts nor draws them) until it is cleared there again.
  void SetLoading(bool loading) { m_bLoading = loading; }
  bool IsLoading() const { return m_bLoading; }

  int GetTotalWrecks() const { return m_nTotalWrecks; }
  int GetTotalObstructions() const { return m_nTotalObstructions; }
  int GetNamedWrecks() const { return m_nNamedWrecks; }

  // Loading: one record text of a database file (appended) or of an update
  // file (replacing the record with the same object ID and wreck flag, else
  // appended). Texts that are not records change nothing. Both return the
  // size afterwards. Decode keeps a copy of the text in blocks the list
  // shares with its records and defers the rest of the decoding
  // (CWreck::DecodeDeferred).
  int Decode(const unsigned char* text, size_t length);
  int Insert(const unsigned char* text, size_t length);
  // Moves the records of the parts to the end of the list, in order, and
  // counts them; the parts are left empty.
  void Append(std::vector<CWreckBatch>& parts);

  // Filtering: each appends a copy and returns true when the record passes.
  // By position: within the radius (nautical miles, boundary included) of the
  // search centre, measured from the WGS 84 position, else from the charted
  // position; a record with neither is never taken.
  bool AddByPosition(const CWreck& wreck);
  // The test of AddByPosition alone.
  bool IsWithinRadius(const CWreck& wreck);
  // By year of loss, both bounds included.
  bool AddByDate(const CWreck& wreck);
  // By name: the search name (made upper case here, and kept so) occurs in
  // the upper-cased name, letters with accents included (é matches É); an
  // empty search name takes every record.
  bool AddByName(const CWreck& wreck);

  // Search options; the setters change only the member.
  double GetLatitude() const { return m_dLatitude; }
  void SetLatitude(double radians) { m_dLatitude = radians; }
  double GetLongitude() const { return m_dLongitude; }
  void SetLongitude(double radians) { m_dLongitude = radians; }
  void SetGeog(const tagXY& position) {
    m_dLatitude = position.y;
    m_dLongitude = position.x;
  }
  double GetRadius() const { return m_dRadius; }
  void SetRadius(double nauticalMiles) { m_dRadius = nauticalMiles; }
  short GetStartYear() const { return m_nStartYear; }
  void SetStartYear(short year) { m_nStartYear = year; }
  short GetStopYear() const { return m_nStopYear; }
  void SetStopYear(short year) { m_nStopYear = year; }
  std::string GetName() const { return m_Name; }
  void SetName(const char* name) { m_Name = name ? name : ""; }
  int GetMaximumDepth() const { return m_nMaximumDepth; }
  void SetMaximumDepth(int metres) { m_nMaximumDepth = metres; }
  // Writes the search options to the INI file.
  void SaveSearchOptions();

  // Display options; each setter writes its value at once.
  int GetIconMode() const { return m_nIconMode; }
  void SetIconMode(int mode);
  SYMBOL_SIZE GetSymbolSize() const { return m_eSymbolSize; }
  void SetSymbolSize(SYMBOL_SIZE size);
  TEXT_SIZE GetTextSize() const { return m_eTextSize; }
  void SetTextSize(TEXT_SIZE size);
  int GetFontWeight() const { return m_nFontWeight; }
  void SetFontWeight(int weight);
  LABEL_MODE GetLabelMode() const { return m_eLabelMode; }
  void SetLabelMode(LABEL_MODE mode);
  unsigned long GetTextColour() const { return m_TextColour; }
  void SetTextColour(unsigned long colour);
  bool GetDisplay() const { return m_bDisplay; }
  void SetDisplay(bool display);

  // Files.
  std::string GetFileName() const { return m_FileName; }
  void SetFileName(const char* name);
  // Names the database after the month (1..12) and year: "Mar2005".
  void SetDate(int month, int year);
  // <data folder><file name>.WRK
  std::string GetFullPath() const;
  // <data folder><Mmm><yyyy>.<extension>
  std::string GetFullPath(int month, int year, const char* extension) const;
  std::string GetMask() const;        // <data folder>*.WRK
  std::string GetUpdateMask() const;  // <data folder>*.WKU
  // The files of the data folder that match a mask (extension compared
  // without regard to case), in name order.
  static std::vector<std::string> FindFiles(const std::string& mask);
  // The month and year in the header line of a database file.
  static bool FindDate(const std::string& path, int* month, int* year);

  // Setting names.
  static const char* const m_SectionTxt;
  static const char* const m_FileNameTxt;
  static const char* const m_LatitudeTxt;
  static const char* const m_LongitudeTxt;
  static const char* const m_RadiusTxt;
  static const char* const m_StartYearTxt;
  static const char* const m_StopYearTxt;
  static const char* const m_NameTxt;
  static const char* const m_MaximumDepthTxt;
  static const char* const m_IconModeTxt;
  static const char* const m_SymbolSizeTxt;
  static const char* const m_TextSizeTxt;
  static const char* const m_FontWeightTxt;
  static const char* const m_LabelModeTxt;
  static const char* const m_TextColourTxt;
  static const char* const m_DisplayWreckTxt;

 private:
  friend class CWreckBatch;
  void Count(const CWreck& wreck);
  static void CountInto(const CWreck& wreck, int& wrecks, int& obstructions, int& named);
  // Decodes a database record at the end of wrecks, its text kept in the
  // text blocks; the record, or null when the text is not one.
  static const CWreck* DecodeInto(std::vector<CWreck>& wrecks, std::shared_ptr<char>& block,
                                  size_t& used, const unsigned char* text, size_t length);
  static void ReserveRecords(std::vector<CWreck>& wrecks, int count);

  std::vector<CWreck> m_Wrecks;
  bool m_bLoading = false;
  // The text block that Decode copies record texts into, and its used bytes.
  std::shared_ptr<char> m_pTextBlock;
  size_t m_nTextBlockUsed = 0;
  std::string m_FileName;
  int m_nTotalWrecks = 0;
  int m_nTotalObstructions = 0;
  int m_nNamedWrecks = 0;
  CGeodesy m_Geodesy;
  double m_dLatitude;
  double m_dLongitude;
  double m_dRadius;
  short m_nStartYear;
  short m_nStopYear;
  std::string m_Name;
  int m_nMaximumDepth;
  bool m_bDisplay;
  int m_nIconMode;
  SYMBOL_SIZE m_eSymbolSize;
  TEXT_SIZE m_eTextSize;
  int m_nFontWeight;
  LABEL_MODE m_eLabelMode;
  unsigned long m_TextColour;
};
