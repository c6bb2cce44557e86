#pragma once
// The conventions every database file of the navigation objects follows
// (waypoints "WPT", routes "RTE", boundaries "BDY"): result codes, native
// file names and default database names, the text form (banner, version
// line, guillemet-quoted string fields, the run-time scan pattern of a
// record line) and the native form (version field, count, length-prefixed
// strings). Texts are UTF-8 in memory and Windows-1252 in the files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/objects/ImportRefusal.h"
#include "platform/core/FileIO.h"

// Result codes of the file operations and the list operations built on them.
constexpr int DB_OK = 1;
constexpr int DB_NO_NAME = 0;  // the list has no database name
constexpr int DB_NO_MEMORY = -1;
constexpr int DB_OPEN_FAILED = -11;
constexpr int DB_READ_ERROR = -12;
constexpr int DB_WRITE_ERROR = -13;
constexpr int DB_CLOSE_ERROR = -14;
constexpr int DB_BAD_TEXT_HEADER =
    -17;                       // text waypoint file: banner or version line missing or short
constexpr int DB_SHORT = -18;  // native file short; text route file header or line bad
constexpr int DB_DELETE_FAILED = -19;  // the file of an empty database could not be deleted
constexpr int DB_OTHER_KIND = -20;     // native file: a database of another kind (DatabaseKind.h)
// -21 DB_BAD_POSITION: ImportRefusal.h.

// Size of the native version field and of the native header.
constexpr int kDatabaseVersionFieldSize = 32;
constexpr int kDatabaseHeaderSize = 36;
// Characters of the banner, counted with one line feed per line end.
constexpr int kDatabaseBannerLength = 211;
// The shortest version line a reader accepts.
constexpr int kDatabaseMinVersionLine = 8;

// The three banner lines joined by '\n' (211 characters with the last '\n').
const std::string& DatabaseBanner();
// The version line: the program's version text between double quotes.
std::string DatabaseVersionLine();

// "<folder><name>.<extension>" (the folder ends with a separator).
std::string MakeDatabasePath(const std::string& folder, const std::string& name,
                             const char* extension);
// The default name of a new database in folder: prefix + n, n from the number
// of files with the extension plus one upward until no file title equals it
// (prefix + 1 for a folder without such files).
std::string MakeDefaultDatabaseName(const std::string& folder, const char* extension,
                                    const char* prefix);

// --- text form ----------------------------------------------------------------

// The guillemet bytes of Windows-1252 and the pilcrow that stands for CR LF
// in descriptions.
constexpr char kOpenQuote = '\xAB';
constexpr char kCloseQuote = '\xBB';
constexpr char kPilcrow = '\xB6';

// A string field: «text» in Windows-1252; with description set every CR LF
// pair becomes the pilcrow.
std::string FormatTextStringField(const std::string& utf8, bool description);
// The text of a scanned string field (opening guillemet still in front; an
// empty field stays empty): the guillemet removed, pilcrows turned back into
// CR LF for a description, converted to UTF-8.
std::string ParseTextStringField(const std::string& scanned, bool description);

// The scan pattern of a record line: string fields of the given widths, then
// the tail of the kind (which starts by closing the last string's scan set).
std::string BuildRecordScanPattern(const std::vector<int>& widths, const char* tail);

// The results of ScanRecordLine, in the order of the conversions.
struct ScanResults {
  std::vector<std::string> strings;
  std::vector<int> ints;
  std::vector<double> reals;
};
// Scans input as sscanf does with the conversions the record patterns use:
// %N[^set], %*[^set], %*c, %d, %lf, literal characters and blanks (which skip
// white space). Numbers are read in the C locale whatever the user's locale.
// Returns the number of conversions stored.
int ScanRecordLine(std::string_view input, std::string_view pattern, ScanResults* out);

// The position of a text-form record: true with *position set (radians, x
// the longitude) when the two texts read as a latitude and a longitude;
// otherwise false and *refusal says which does not ("the latitude
// "95 00.000N" is not a latitude ..."). Never a position of 0 for text that
// is none.
bool ReadTextPosition(const std::string& latitude, const std::string& longitude, double* x,
                      double* y, std::string* refusal);

// A text-form file read whole, its CR LF line ends turned into '\n' as a
// text stream does.
class CDatabaseTextReader {
 public:
  // 1, -11 when the file cannot be opened, -12 when it cannot be read.
  int Open(const std::string& path);
  // n characters (false when fewer remain).
  bool ReadChars(size_t n, std::string* out);
  // The next line without its line end; false at the end of the file.
  bool ReadLine(std::string* out);
  // Banner and version line as every reader checks them.
  bool ReadHeader();
  // The number (from 1) of the line ReadLine gave last.
  int LineNumber() const;

 private:
  std::string m_text;
  size_t m_pos = 0;
  size_t m_lineStart = 0;
};

// The start of every text-form file: banner and version line, CR LF ends.
std::string DatabaseTextHeader();

// --- native form ----------------------------------------------------------------

// Version field (32 bytes) and count.
void PutDatabaseHeader(CByteWriter& out, int32_t count);
// A string as its 32-bit byte count and its Windows-1252 bytes.
void PutDatabaseString(CByteWriter& out, const std::string& utf8);
// Reads one; false when the length or the bytes do not fit in the file.
bool GetDatabaseString(CBoundedReader& in, std::string* utf8);

// --- files ----------------------------------------------------------------------

// Saves the bytes atomically: 1, -11 when the folder cannot take the file,
// -13 when writing fails (the previous file then stays as it was).
int SaveDatabaseFile(const std::string& path, const std::vector<uint8_t>& bytes);
int SaveDatabaseFile(const std::string& path, const std::string& bytes);
// Reads a native file whole into the reader: 1, -11 or -12.
int LoadDatabaseFile(const std::string& path, CBoundedReader* reader);
