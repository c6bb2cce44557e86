#pragma once
// CSaveRevision: whether a database holds changes not yet in its file,
// derived rather than kept by hand. Every change of what the file holds
// bumps the revision; reading or writing the file remembers the revision it
// matched. The database is unsaved while the two differ, so a mutator that
// bumps cannot leave a change unasked about at the end.
#include <cstdint>

class CSaveRevision {
 public:
  void Bump() { ++m_current; }
  // The database now matches its file.
  void MarkSaved() { m_saved = m_current; }
  bool IsUnsaved() const { return m_current != m_saved; }
  uint64_t Current() const { return m_current; }

 private:
  uint64_t m_current = 0;
  uint64_t m_saved = 0;
};
