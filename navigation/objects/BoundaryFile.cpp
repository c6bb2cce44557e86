#include "navigation/objects/BoundaryFile.h"

#include <memory>
#include <new>

#include "foundation/AngleFormat.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseKind.h"
#include "platform/core/Text.h"

namespace {

const std::string& HeaderScanPattern() {
  static const std::string pattern =
      std::string("%d%*[^") + kOpenQuote + "]" +
      BuildRecordScanPattern({256, 4096}, "]%*[^,]%*c%d,%d,%d,%d,%d,%d");
  return pattern;
}

const std::string& MarkScanPattern() {
  static const std::string pattern =
      BuildRecordScanPattern({256, 4096, 16, 17}, "]%*[^,]%*c%d,%d,%d");
  return pattern;
}

void ApplyHeader(CBoundary& b, const BoundaryHeaderRecord& h) {
  b.m_sName = h.name;
  b.m_sDescription = h.description;
  b.SetDisplay(h.display);
  b.m_bFilled = h.filled;
  b.m_nHatchStyle = h.hatchStyle;
  b.SetAlarmOnEntry(h.alarmOnEntry);
  b.SetColour(h.colour);
  b.m_nReserved = h.reserved;
}

}  // namespace

int ParseBoundaryHeaderLine(const std::string& line, BoundaryHeaderRecord* out) {
  ScanResults scan;
  const int n = ScanRecordLine(line, HeaderScanPattern(), &scan);
  if (n != kBoundaryHeaderFields || !out) return n;
  out->markCount = scan.ints[0];
  out->name = ParseTextStringField(scan.strings[0], false);
  out->description = ParseTextStringField(scan.strings[1], true);
  out->display = static_cast<uint8_t>(scan.ints[1]);
  out->filled = static_cast<uint8_t>(scan.ints[2]);
  out->hatchStyle = scan.ints[3];
  out->alarmOnEntry = static_cast<uint8_t>(scan.ints[4]);
  out->colour = static_cast<uint32_t>(scan.ints[5]);
  out->reserved = static_cast<uint32_t>(scan.ints[6]);
  return n;
}

int ParseBoundaryMarkLine(const std::string& line, CBoundaryMark& out, std::string* refusal) {
  ScanResults scan;
  const int n = ScanRecordLine(line, MarkScanPattern(), &scan);
  if (n != kBoundaryMarkFields) return n;
  CBoundaryMark m;
  m.m_sName = ParseTextStringField(scan.strings[0], false);
  m.m_sDescription = ParseTextStringField(scan.strings[1], true);
  const std::string lat = ParseTextStringField(scan.strings[2], false);
  const std::string lon = ParseTextStringField(scan.strings[3], false);
  if (!ReadTextPosition(lat, lon, &m.m_Position.x, &m.m_Position.y, refusal)) {
    out.m_sName = m.m_sName;  // for the refusal's words
    return DB_BAD_POSITION;
  }
  m.m_nLabelMode = scan.ints[0];
  m.m_nSymbol = scan.ints[1];
  m.m_nReserved = static_cast<uint32_t>(scan.ints[2]);
  out = m;
  return n;
}

void FormatBoundaryHeaderLine(const CBoundary& b, std::string& line) {
  line = Format("%d,", b.GetCount()) + FormatTextStringField(b.m_sName, false) + "," +
         FormatTextStringField(b.m_sDescription, true) +
         Format(",%d,%d,%d,%d,%08u,%08u", int(b.GetDisplay()), int(b.m_bFilled), b.m_nHatchStyle,
                int(b.GetAlarmOnEntry()), b.GetColour(), b.m_nReserved);
}

void FormatBoundaryMarkLine(const CBoundaryMark& m, std::string& line) {
  line = FormatTextStringField(m.m_sName, false) + "," +
         FormatTextStringField(m.m_sDescription, true) + "," +
         FormatTextStringField(FormatAngle(m.m_Position.y, ANGLE_LATITUDE_DM), false) + "," +
         FormatTextStringField(FormatAngle(m.m_Position.x, ANGLE_LONGITUDE_DM), false) +
         Format(",%d,%d,%08u", m.m_nLabelMode, m.m_nSymbol, m.m_nReserved);
}

int CBoundaryFile::ImportText(const std::string& path, CBoundaryList* list) {
  SetImportRefusal("");
  if (!list) return DB_NO_MEMORY;
  CDatabaseTextReader reader;
  const int opened = reader.Open(path);
  if (opened != DB_OK) return opened;
  // A file without banner and version line is not a boundary file: the open
  // database is kept.
  if (!reader.ReadHeader()) return DB_BAD_TEXT_HEADER;
  try {
    // Read into a list of our own, so that a failure leaves the open
    // database as it was.
    CBoundaryList imported;
    CBoundary scratch;
    BoundaryHeaderRecord header;
    std::string line;
    while (reader.ReadLine(&line)) {
      if (ParseBoundaryHeaderLine(line, &header) != kBoundaryHeaderFields) continue;
      scratch.RemoveAllMarks();
      ApplyHeader(scratch, header);
      for (int k = 0; k < header.markCount && reader.ReadLine(&line); ++k) {
        CBoundaryMark mark;
        std::string refusal;
        const int parsed = ParseBoundaryMarkLine(line, mark, &refusal);
        if (parsed == DB_BAD_POSITION) {
          SetImportRefusal(Format("Boundary \"%s\", mark \"%s\" (line %d): %s.",
                                  header.name.c_str(), mark.m_sName.c_str(), reader.LineNumber(),
                                  refusal.c_str()));
          return DB_BAD_POSITION;
        }
        if (parsed != kBoundaryMarkFields) continue;
        if (scratch.AddMark(mark) != 1) return DB_NO_MEMORY;
      }
      if (imported.AddBoundary(scratch) != 1) return DB_NO_MEMORY;
    }
    list->RemoveAll();
    list->SwapBoundaries(imported);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  return DB_OK;
}

int CBoundaryFile::ExportText(const std::string& path, const CBoundaryList* list) {
  if (!list) return DB_NO_MEMORY;
  // An export of nothing writes nothing and keeps whatever file is there.
  if (list->GetCount() == 0) return DB_OK;
  try {
    std::string out = DatabaseTextHeader();
    std::string line;
    for (int i = 1; i <= list->GetCount(); ++i) {
      const CBoundary* b = list->GetBoundary(i);
      FormatBoundaryHeaderLine(*b, line);
      out += line;
      out += "\r\n";
      for (int k = 1; k <= b->GetCount(); ++k) {
        FormatBoundaryMarkLine(*b->GetMark(k), line);
        out += line;
        out += "\r\n";
      }
    }
    return SaveDatabaseFile(path, out);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}

int CBoundaryFile::ReadBoundary(CBoundedReader& in, CBoundary& out) {
  out.RemoveAllMarks();
  BoundaryRecord record;
  const int read = ReadBoundaryRecord(in, &record);
  if (read != 1) return read;
  try {
    for (const CBoundaryMark& m : record.marks)
      if (out.AddMark(m) != 1) return DB_NO_MEMORY;
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  ApplyHeader(out, record.header);
  return 1;
}

int CBoundaryFile::WriteBoundary(CByteWriter& out, const CBoundary& b) {
  try {
    BoundaryRecord record;
    BoundaryHeaderRecord& h = record.header;
    h.name = b.m_sName;
    h.description = b.m_sDescription;
    h.display = b.GetDisplay();
    h.filled = b.m_bFilled;
    h.hatchStyle = b.m_nHatchStyle;
    h.alarmOnEntry = b.GetAlarmOnEntry();
    h.colour = b.GetColour();
    h.reserved = b.m_nReserved;
    record.marks.reserve(size_t(b.GetCount()));
    for (int k = 1; k <= b.GetCount(); ++k) record.marks.push_back(*b.GetMark(k));
    h.markCount = int(record.marks.size());
    return WriteBoundaryRecord(out, record);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}

int CBoundaryFile::Read(const std::string& path, CBoundaryList* list) {
  if (!list) return DB_NO_MEMORY;
  CBoundedReader in;
  const int loaded = LoadDatabaseFile(path, &in);
  if (loaded != DB_OK) return loaded;
  return Read(in, list, DatabaseKindOfName(path));
}

int CBoundaryFile::Read(CBoundedReader& in, CBoundaryList* list, unsigned nameKind) {
  if (!list) return DB_NO_MEMORY;
  if (IsOtherDatabaseKind(in, kBoundaryDatabase, nameKind)) return DB_OTHER_KIND;
  int32_t count = 0;
  if (!in.Skip(kDatabaseVersionFieldSize) || !in.ReadI32(&count)) return DB_SHORT;
  try {
    CBoundaryList read;
    CBoundary scratch;
    for (int32_t i = 0; i < count; ++i) {
      const int r = ReadBoundary(in, scratch);
      if (r != 1) return r;
      if (read.AddBoundary(scratch) != 1) return DB_NO_MEMORY;
    }
    // The last boundary ends the file: bytes after it are a damaged file or
    // one of another kind.
    if (!in.AtEnd()) return DB_SHORT;
    list->RemoveAll();
    list->SwapBoundaries(read);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  CBoundaryList::SetModified(false);
  return DB_OK;
}

int CBoundaryFile::Write(const std::string& path, const CBoundaryList* list) {
  if (!list) return DB_NO_MEMORY;
  // An empty database is a file too (a count of 0 and no records): the
  // database stays where its name says, to be opened again.
  try {
    CByteWriter out;
    PutDatabaseHeader(out, list->GetCount());
    for (int i = 1; i <= list->GetCount(); ++i) {
      const int r = WriteBoundary(out, *list->GetBoundary(i));
      if (r != 1) return r;
    }
    return SaveDatabaseFile(path, out.Bytes());
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
}
