#include "navigation/objects/DatabaseKind.h"

#include <new>
#include <string_view>

#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/DatabaseRecords.h"
#include "platform/core/Text.h"

namespace {

constexpr tagDatabaseKindInfo kKinds[] = {
    {kWaypointDatabase, "WPT", "WDB"},
    {kRouteDatabase, "RTE", "RDB"},
    {kBoundaryDatabase, "BDY", "BDB"},
};

// Reads every record of the count as one kind; true when all are whole and
// the file ends with the last.
template <class ReadOne>
bool FitsExactly(const uint8_t* data, size_t size, ReadOne readOne) {
  CBoundedReader in(data, size);
  int32_t count = 0;
  if (!in.Skip(kDatabaseVersionFieldSize) || !in.ReadI32(&count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (in.AtEnd() || readOne(in) != 1) return false;
  return in.AtEnd();
}

}  // namespace

const tagDatabaseKindInfo* DatabaseKindInfo(unsigned kind) {
  for (const tagDatabaseKindInfo& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

const char* DatabaseKindExtension(unsigned kind) {
  const tagDatabaseKindInfo* k = DatabaseKindInfo(kind);
  return k ? k->extension : "";
}

unsigned NativeDatabaseKinds(const uint8_t* data, size_t size) {
  // The records are read as records only: no list object is made, so no
  // list's modified flag is touched.
  unsigned kinds = 0;
  try {
    if (FitsExactly(data, size, [](CBoundedReader& in) {
          CWaypoint w;
          return ReadWaypointRecord(in, &w);
        }))
      kinds |= kWaypointDatabase;
    if (FitsExactly(data, size, [](CBoundedReader& in) {
          RouteRecord r;
          return ReadRouteRecord(in, &r);
        }))
      kinds |= kRouteDatabase;
    if (FitsExactly(data, size, [](CBoundedReader& in) {
          BoundaryRecord b;
          return ReadBoundaryRecord(in, &b);
        }))
      kinds |= kBoundaryDatabase;
  } catch (const std::bad_alloc&) {
    kinds = 0;
  }
  return kinds;
}

unsigned OtherDatabaseKind(const uint8_t* data, size_t size, unsigned kind) {
  const unsigned kinds = NativeDatabaseKinds(data, size);
  if (kinds & kind) return 0;
  return (kinds == kWaypointDatabase || kinds == kRouteDatabase || kinds == kBoundaryDatabase)
             ? kinds
             : 0;
}

unsigned DatabaseKindOfName(const std::string& path) {
  const std::string p = text::NormalizeSeparators(path);
  const size_t dot = p.rfind('.');
  if (dot == std::string::npos || p.find('/', dot) != std::string::npos) return 0;
  const std::string_view extension = std::string_view(p).substr(dot + 1);
  for (const tagDatabaseKindInfo& k : kKinds)
    if (text::EqualsNoCase(extension, k.extension)) return k.kind;
  return 0;
}

bool IsOtherDatabaseKind(const CBoundedReader& in, unsigned kind, unsigned nameKind) {
  // A file named for another kind is that kind's database, whole or
  // damaged: bytes that happen to fit this kind's records too do not make
  // it one of ours.
  if (nameKind != 0 && nameKind != kind) return true;
  const unsigned kinds = NativeDatabaseKinds(in.Data(), in.Size());
  if (kinds == 0) return false;
  if (!(kinds & kind)) return true;
  // Bytes that fit several kinds are of the kind the name gives, when it
  // gives one of them.
  return nameKind != kind && (kinds & nameKind) != 0;
}
