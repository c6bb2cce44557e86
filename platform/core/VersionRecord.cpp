/*
 * Collects pointers to version records in a mutex-guarded list and picks the one that describes
 * the running program. The records themselves are not copied, so each must live as long as anyone
 * may look it up.
 */
#include "platform/core/VersionRecord.h"

#include <mutex>

#include "platform/core/Text.h"

namespace {
struct Records {
  std::mutex lock;
  std::vector<const VersionRecord*> all;
  std::string program;
};
Records& records() {
  static Records r;
  return r;
}
}  // namespace

bool RegisterVersionRecord(const VersionRecord& record) {
  auto& r = records();
  std::lock_guard<std::mutex> g(r.lock);
  r.all.push_back(&record);
  return true;
}

const VersionRecord* FindVersionRecord(const std::string& module) {
  auto& r = records();
  std::lock_guard<std::mutex> g(r.lock);
  // Of two records for the same module, the one registered first wins.
  for (const VersionRecord* v : r.all)
    if (text::EqualsNoCase(v->module, module)) return v;
  return nullptr;
}

void SetProgramModule(const std::string& module) {
  auto& r = records();
  std::lock_guard<std::mutex> g(r.lock);
  r.program = module;
}

const VersionRecord* ProgramVersionRecord() {
  std::string program;
  {
    // FindVersionRecord takes this same non-recursive mutex, so the name is copied and the lock
    // released before the call.
    auto& r = records();
    std::lock_guard<std::mutex> g(r.lock);
    program = r.program;
  }
  // A name that was set but has no record gives null; the fallbacks below serve only an unset
  // name.
  if (!program.empty()) return FindVersionRecord(program);
  for (const char* name : {"ZARN", "Quaddle"})
    if (const VersionRecord* v = FindVersionRecord(name)) return v;
  auto& r = records();
  std::lock_guard<std::mutex> g(r.lock);
  return r.all.empty() ? nullptr : r.all.front();
}

std::vector<const VersionRecord*> AllVersionRecords() {
  auto& r = records();
  std::lock_guard<std::mutex> g(r.lock);
  return r.all;
}
