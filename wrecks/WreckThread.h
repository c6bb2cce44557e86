#pragma once
// The wreck database loader: picks the newest usable monthly database file
// of the wrecks data folder, reads it into the full list, applies every later
// monthly update file in month order and fills the found list with the
// records within the search radius. The loading dialog runs it on a thread
// of its own and polls its progress.
//
// Damaged lines are skipped and the good ones loaded; lines may end with CR
// LF, LF or CR. What could not be used (damaged lines, files that cannot be
// opened or carry no date) is counted and reported once at the end of a run:
// to the event log here, and as GetLoadReport for the dialog's message.
//
// Threads: Run() is called on the worker thread. While it runs, the worker
// alone touches the two lists and the load counts; the dialog reads the
// progress counters and the done flag (atomics) and the status text (under
// the progress lock), and may set the cancel flag at any time. The lists and
// the load counts go back to the dialog's thread once the done flag is set
// and the thread has been joined.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CWreckList;

// What the worker reports while it runs. Owned by the dialog.
struct WreckLoadProgress {
  std::atomic<int> records{0};    // records in the full list
  std::atomic<int> maximum{0};    // range of both bars
  std::atomic<int> position{0};   // characters read, or records filtered
  std::atomic<int> position2{0};  // characters read, or records found

  void SetStatus(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_status = text;
  }
  std::string GetStatus() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_status;
  }

 private:
  mutable std::mutex m_lock;
  std::string m_status;
};

class CWreckThread {
 public:
  // The current month and year are today's.
  CWreckThread();

  void SetLists(CWreckList* full, CWreckList* found) {
    m_pFull = full;
    m_pFound = found;
  }
  void SetProgress(WreckLoadProgress* progress) { m_pProgress = progress; }
  void SetSearchAreaOnly(bool flag) { m_bSearchAreaOnly = flag; }
  // The month (1..12) and year the loader takes as today.
  void SetToday(int month, int year) {
    m_nMonth = month;
    m_nYear = year;
  }
  int GetMonth() const { return m_nMonth; }
  int GetYear() const { return m_nYear; }

  // Loads (when the full list is empty) and filters; sets the done flag at
  // the end.
  void Run();

  bool IsDone() const { return m_bDone.load(); }
  // What the last run could not use (after it is done and joined): lines
  // skipped as damaged, and the names of the files that could not be used.
  int GetSkippedLines() const { return m_nSkippedLines; }
  const std::vector<std::string>& GetUnusableFiles() const { return m_UnusableFiles; }
  // The report of both, empty when everything was used.
  std::string GetLoadReport() const;
  void Cancel() { m_bCancel.store(true); }
  bool IsCancelled() const { return m_bCancel.load(); }
  // For tests: run on a reading thread each time a part of a database file
  // reports its progress (every 64 KiB read), so that a test can cancel in
  // the middle of a file however fast it reads.
  void SetProgressHook(std::function<void()> hook) { m_progressHook = std::move(hook); }

  // The database file Run() would choose: the highest month index in
  // (January 2000, now + 13 months]; of two files of one month the first in
  // name order. Empty when none; *index receives its month index, and
  // unusable (when given) the files without a readable date.
  std::string ChooseDatabase(int* index, std::vector<std::string>* unusable = nullptr) const;

 private:
  // Read a file's lines into the full list, counting the damaged lines; false
  // when the file could not be opened. A database file goes through Decode,
  // its parts (whole lines each) decoded side by side and appended in order;
  // an update file goes through Insert, line by line.
  bool ReadDatabase(const std::string& path);
  bool ReadUpdate(const std::string& path);
  void SetStatus(const std::string& text);

  CWreckList* m_pFull = nullptr;
  CWreckList* m_pFound = nullptr;
  WreckLoadProgress* m_pProgress = nullptr;
  WreckLoadProgress m_ownProgress;  // used when no one else watches
  int m_nMonth = 1;
  int m_nYear = 2000;
  bool m_bSearchAreaOnly = false;  // carried for the caller; the loading does not use it
  std::atomic<bool> m_bDone{false};
  std::atomic<bool> m_bCancel{false};
  std::function<void()> m_progressHook;
  int m_nSkippedLines = 0;
  std::vector<std::string> m_UnusableFiles;
};
