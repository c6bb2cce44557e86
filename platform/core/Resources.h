#pragma once
// String tables: each deliverable registers its table of texts (id -> text,
// UTF-8) during static initialisation. A look-up searches the chain: the
// program's tables first, then the libraries' tables, each group in
// registration order; the first table holding the id answers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct StringTableEntry {
  uint32_t id;
  const char* text;
};

namespace resources {

// Registers (or, for a module already registered, extends) the string table
// of a deliverable. program marks the running program's own table, which is
// searched before every library's. Returns true, so it can initialise a
// static.
bool RegisterStringTable(const std::string& module, const StringTableEntry* entries, size_t count,
                         bool program = false);
bool RegisterStringTable(const std::string& module, std::initializer_list<StringTableEntry> entries,
                         bool program = false);
// Removes a module's table (tests).
void UnregisterStringTable(const std::string& module);
// The modules of the chain in search order.
std::vector<std::string> StringTableChain();
// Changes whenever a table is registered or removed (texts made from the
// tables are made again when it differs).
uint64_t StringTableGeneration();
// The text of id from one module's table only (module compared without regard
// to case); false / "" when it is missing.
bool LoadModuleString(const std::string& module, uint32_t id, std::string* out);

}  // namespace resources

// The text of id from the first table of the chain that holds it; "" when no
// table does.
std::string LoadResString(uint32_t id);
// The same, telling whether the id was found.
bool LoadResString(uint32_t id, std::string* out);
