/*
 * Keeps one process-wide list of id-to-text tables and answers look-ups from it. Registering
 * merges entries into the named module's table and raises a generation counter, while look-ups
 * search the list under the same mutex, either in chain order or in one module. Texts are copied
 * out, so a result outlives the removal of its table.
 */
#include "platform/core/Resources.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/core/Text.h"

namespace {

struct Table {
  std::string module;
  bool program = false;
  std::map<uint32_t, std::string> texts;
};

struct Chain {
  std::mutex lock;
  std::vector<Table> tables;  // registration order
  // Atomic because StringTableGeneration reads it without taking lock.
  std::atomic<uint64_t> generation{0};
};

// Built on first use, so a table registered during static initialisation finds the list ready
// whichever source file is initialised first.
Chain& chain() {
  static Chain c;
  return c;
}

// Calls fn on each table in search order until it returns true.
template <class Fn>
bool VisitInOrder(Chain& c, Fn fn) {
  // Two passes over one list: tables registered as library A, program P, library B are visited as
  // P, A, B.
  for (bool program : {true, false})
    for (const Table& t : c.tables)
      if (t.program == program && fn(t)) return true;
  return false;
}

}  // namespace

namespace resources {

bool RegisterStringTable(const std::string& module, const StringTableEntry* entries, size_t count,
                         bool program) {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.lock);
  Table* table = nullptr;
  for (Table& t : c.tables)
    if (text::EqualsNoCase(t.module, module)) table = &t;
  if (!table) {
    c.tables.push_back(Table{module, program, {}});
    table = &c.tables.back();
  }
  // Once set, the mark stays; a later call with program false only adds texts.
  table->program = table->program || program;
  // An id registered again takes the newer text. A null text is stored as "", which look-ups still
  // report as found.
  for (size_t i = 0; i < count; ++i)
    table->texts[entries[i].id] = entries[i].text ? entries[i].text : "";
  ++c.generation;
  return true;
}

bool RegisterStringTable(const std::string& module, std::initializer_list<StringTableEntry> entries,
                         bool program) {
  return RegisterStringTable(module, entries.begin(), entries.size(), program);
}

void UnregisterStringTable(const std::string& module) {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.lock);
  for (auto it = c.tables.begin(); it != c.tables.end();) {
    if (text::EqualsNoCase(it->module, module))
      it = c.tables.erase(it);
    else
      ++it;
  }
  ++c.generation;
}

uint64_t StringTableGeneration() { return chain().generation; }

std::vector<std::string> StringTableChain() {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.lock);
  std::vector<std::string> out;
  // Returning false keeps the visit going through every table.
  VisitInOrder(c, [&](const Table& t) {
    out.push_back(t.module);
    return false;
  });
  return out;
}

bool LoadModuleString(const std::string& module, uint32_t id, std::string* out) {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.lock);
  for (const Table& t : c.tables) {
    if (!text::EqualsNoCase(t.module, module)) continue;
    auto it = t.texts.find(id);
    // Registration keeps one table per module, so no later table can match.
    if (it == t.texts.end()) break;
    if (out) *out = it->second;
    return true;
  }
  if (out) out->clear();
  return false;
}

}  // namespace resources

bool LoadResString(uint32_t id, std::string* out) {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.lock);
  const bool found = VisitInOrder(c, [&](const Table& t) {
    auto it = t.texts.find(id);
    if (it == t.texts.end()) return false;
    if (out) *out = it->second;
    return true;
  });
  if (!found && out) out->clear();
  return found;
}

std::string LoadResString(uint32_t id) {
  std::string s;
  LoadResString(id, &s);
  return s;
}
