#pragma once
// Which kind of database a native file holds. The native files of the three
// kinds share their header (version field and count) and carry no kind, but
// their records differ: a file is of a kind when its records, read as that
// kind's, end exactly where the file ends. A boundary database read as
// waypoints or routes would otherwise give nameless objects at 0 N 0 E, or
// a file damaged beyond its header nothing at all. A file whose name's
// extension gives a kind is of that kind: a few files fit two kinds (an
// empty database fits all three; some short routes and boundaries the
// program writes fit the records of a second kind as well), and a damaged
// file can come to fit another kind's records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/FileIO.h"

// The kinds, as bits.
constexpr unsigned kWaypointDatabase = 1u;
constexpr unsigned kRouteDatabase = 2u;
constexpr unsigned kBoundaryDatabase = 4u;

// The table of kinds: each kind's bit, the extension of its native files
// (in its own data folder) and the prefix of a new database's default name.
struct tagDatabaseKindInfo {
  unsigned kind;
  const char* extension;
  const char* namePrefix;
};
// The row of a kind bit (null for anything else).
const tagDatabaseKindInfo* DatabaseKindInfo(unsigned kind);
// "WPT", "RTE", "BDY"; empty for no kind.
const char* DatabaseKindExtension(unsigned kind);

// The kinds whose records the bytes of a native file fit exactly (0 when
// none: a damaged or short file; several for the header of an empty
// database). Touches no list and no modified flag.
unsigned NativeDatabaseKinds(const uint8_t* data, size_t size);
// The kind a native file's name gives by its extension ("WPT", "RTE" or
// "BDY", in any case), 0 for any other name.
unsigned DatabaseKindOfName(const std::string& path);
// True when the file is a database of another kind: its name gives another
// kind (nameKind, from DatabaseKindOfName), whatever its bytes fit, or its
// bytes do not fit the kind but fit another. A file named for the kind, or
// for none, whose bytes fit no kind is no other kind's: its reader refuses
// it as damaged.
bool IsOtherDatabaseKind(const CBoundedReader& in, unsigned kind, unsigned nameKind = 0);
// The one kind other than kind that the bytes fit (a kind bit), 0 when none
// or more than one.
unsigned OtherDatabaseKind(const uint8_t* data, size_t size, unsigned kind);
