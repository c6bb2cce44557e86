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

// An edit of one object a database holds, through the handle: when the
// handle goes (or at Commit) the database counts the change, once. A
// handle that reached nothing (no such object) edits and counts nothing.
// An edit that found nothing to change after all says Unchanged.
template <class T>
class CObjectEdit {
 public:
  CObjectEdit() = default;
  CObjectEdit(T* object, CSaveRevision* database) : m_object(object), m_database(database) {
    if (!m_object) m_database = nullptr;
  }
  CObjectEdit(CObjectEdit&& other) noexcept
      : m_object(other.m_object), m_database(other.m_database) {
    other.m_database = nullptr;
  }
  CObjectEdit(const CObjectEdit&) = delete;
  CObjectEdit& operator=(const CObjectEdit&) = delete;
  CObjectEdit& operator=(CObjectEdit&&) = delete;
  ~CObjectEdit() { Commit(); }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  // The edit is done: the database counts it now (not again when the
  // handle goes).
  void Commit() {
    if (m_database) m_database->Bump();
    m_database = nullptr;
  }
  // Nothing was changed: the database does not count this edit.
  void Unchanged() { m_database = nullptr; }

 private:
  T* m_object = nullptr;
  CSaveRevision* m_database = nullptr;
};
