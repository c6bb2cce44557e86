#pragma once
// What the frame's command files share (FrameCommands.cpp,
// FrameDatabaseCommands.cpp, FrameLogCommands.cpp): one database kind as the
// commands see it, the wait cursor while a file is read or written, and
// whether a file is there.
//
// Threads: window thread only.
#include <QApplication>
#include <filesystem>
#include <functional>
#include <string>

#include "app/ui/DatabaseOperations.h"
#include "app/ui/FrameCommands.h"

// One kind of database as the commands see it: its list's operations (the
// name, count and modified flag, saving), loading into a fresh list that
// replaces the open one only on success, emptying, and the frame's
// mirrored name.
struct CFrameCommands::Kind : tagDatabaseOperations {
  // Reads the native file of name (path empty) or the text file at path
  // into a fresh list; on success the open list takes its contents and the
  // name. The result code.
  std::function<int(const std::string& name, const std::string& path)> loadReplacing;
  std::function<void()> clear;
  std::string* frameName = nullptr;
  int* sortMode = nullptr;
};

namespace framecommands {

// The wait cursor while a file is read or written.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

inline bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace framecommands
