#include "navigation/objects/BoundaryFile.h"

#include <memory>
#include <new>

#include "foundation/AngleFormat.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseKind.h"
#include "platform/core/Text.h"

namespace {

const std::vector<TextFieldDef>& HeaderLayout() {
  static const std::vector<TextFieldDef> layout = {
      {kIntegerField, "number of marks"},     {kTextField, "name"},
      {kDescriptionField, "description"},     {kIntegerField, "display flag"},
      {kIntegerField, "filled flag"},         {kIntegerField, "hatch style"},
      {kIntegerField, "alarm on entry flag"}, {kUnsignedField, "colour"},
      {kUnsignedField, "reserved value"},
  };
  return layout;
}

const std::vector<TextFieldDef>& MarkLayout() {
  static const std::vector<TextFieldDef> layout = {
      {kTextField, "name"},
      {kDescriptionField, "description"},
      {kLatitudeField, "latitude"},
      {kLongitudeField, "longitude"},
      {kIntegerField, "label mode"},
      {kIntegerField, "symbol"},
      {kUnsignedField, "reserved value"},
  };
  return layout;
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

int ParseBoundaryHeaderLine(const std::string& line, BoundaryHeaderRecord* out,
                            std::string* refusal) {
  std::vector<TextFieldValue> f;
  std::string words;
  int read = ReadTextRecord(line, HeaderLayout(), &f, &words);
  if (read == DB_OK && f[0].integer < 0) {
    words = Format("the number of marks \"%lld\" is below 0", (long long)f[0].integer);
    read = DB_SHORT;
  }
  if (read == DB_OK) {
    // The values the native database takes, by the same rules.
    if (const ValueRule* fault =
            BoundaryValueFault(double(f[3].integer), double(f[4].integer), double(f[5].integer),
                               double(f[6].integer), kTextRecord)) {
      words = ValueRefusal(*fault, HeaderLayout(), f);
      read = DB_SHORT;
    }
  }
  if (read != DB_OK) {
    if (f.size() >= 2 && out) out->name = f[1].text;  // for the refusal's words
    if (refusal) *refusal = std::move(words);
    return read;
  }
  if (!out) return DB_OK;
  out->markCount = int(f[0].integer);
  out->name = f[1].text;
  out->description = f[2].text;
  out->display = f[3].integer == 1 ? 1 : 0;
  out->filled = f[4].integer == 1 ? 1 : 0;
  out->hatchStyle = int(f[5].integer);
  out->alarmOnEntry = f[6].integer == 1 ? 1 : 0;
  out->colour = static_cast<uint32_t>(f[7].integer);
  out->reserved = static_cast<uint32_t>(f[8].integer);
  return DB_OK;
}

int ParseBoundaryMarkLine(const std::string& line, CBoundaryMark& out, std::string* refusal) {
  std::vector<TextFieldValue> f;
  std::string words;
  int read = ReadTextRecord(line, MarkLayout(), &f, &words);
  if (read == DB_OK) {
    if (const ValueRule* fault = BoundaryMarkValueFault(double(f[4].integer), kTextRecord)) {
      words = ValueRefusal(*fault, MarkLayout(), f);
      read = DB_SHORT;
    }
  }
  if (read != DB_OK) {
    if (!f.empty()) out.m_sName = f[0].text;  // for the refusal's words
    if (refusal) *refusal = std::move(words);
    return read;
  }
  CBoundaryMark m;
  m.m_sName = f[0].text;
  m.m_sDescription = f[1].text;
  m.m_Position.y = f[2].real;
  m.m_Position.x = f[3].real;
  m.m_nLabelMode = int(f[4].integer);
  m.m_nSymbol = int(f[5].integer);
  m.m_nReserved = static_cast<uint32_t>(f[6].integer);
  out = m;
  return DB_OK;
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
    std::string line;
    while (reader.ReadLine(&line)) {
      // Line ends after the last record are no record.
      if (line.empty() && reader.RestIsBlank()) break;
      BoundaryHeaderRecord header;
      std::string refusal;
      const int parsed = ParseBoundaryHeaderLine(line, &header, &refusal);
      if (parsed != DB_OK) {
        const int count = imported.GetCount();
        CBoundaryMark extra;
        if (count > 0 && ParseBoundaryMarkLine(line, extra) == DB_OK) {
          // A mark line where the next header should be: the boundary
          // before holds more marks than its header line says.
          const CBoundary* last = imported.GetBoundary(count);
          RefuseImportLine(Format("Boundary \"%s\"", last->m_sName.c_str()), reader.LineNumber(),
                           Format("the header line announces %s and a mark line follows %s",
                                  Counted(last->GetCount(), "mark").c_str(),
                                  last->GetCount() == 1 ? "it" : "them"));
        } else {
          RefuseImportLine(header.name.empty() ? Format("Boundary %d", count + 1)
                                               : Format("Boundary \"%s\"", header.name.c_str()),
                           reader.LineNumber(), refusal);
        }
        return DB_SHORT;
      }
      const std::string record = Format("Boundary \"%s\"", header.name.c_str());
      scratch.RemoveAllMarks();
      ApplyHeader(scratch, header);
      for (int k = 0; k < header.markCount; ++k) {
        if (!reader.ReadLine(&line)) {
          RefuseImportLine(record, reader.NextLineNumber(),
                           Format("the header line announces %s and the file ends after %d",
                                  Counted(header.markCount, "mark").c_str(), k));
          return DB_SHORT;
        }
        CBoundaryMark mark;
        mark.m_sName.clear();
        const int read = ParseBoundaryMarkLine(line, mark, &refusal);
        if (read != DB_OK) {
          // A line that is no mark where the header announces one: its
          // words, and how many marks were there.
          BoundaryHeaderRecord next;
          if (read == DB_SHORT && ParseBoundaryHeaderLine(line, &next) == DB_OK)
            refusal = Format("the header line announces %s and %d %s there",
                             Counted(header.markCount, "mark").c_str(), k, k == 1 ? "is" : "are");
          RefuseImportLine(
              record + (mark.m_sName.empty() ? Format(", mark %d", k + 1)
                                             : Format(", mark \"%s\"", mark.m_sName.c_str())),
              reader.LineNumber(), refusal);
          return read;
        }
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
  list->SetModified(false);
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
