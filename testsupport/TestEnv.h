#pragma once
// Private folders for tests. The process gets one temporary root, removed
// when it ends; below it every test gets a fresh set of folders of its own:
// the registry, program folder, ProgramData root, home and XDG folders all
// point into it while the test runs, and it is removed after the test. So a
// test never sees what another test left behind, whether each test runs in
// a process of its own (ctest) or the whole program runs in one process, in
// any order.
#include <functional>
#include <string>

namespace testenv {

// Creates the process's temporary root (TMPDIR points into it, so Qt's and
// the library's temporary files stay inside) and the folders of a first
// "test" for code that runs before the tests. Called by the test mains.
void Setup();
// Registers the GoogleTest listener that gives every test its own folders
// (NewFolders before it) and, after it, puts back the environment, the
// working folder and the profile's company key as the test found them and
// runs the resets. Called by the test mains after Setup.
void StartPerTestFolders();
// Removes the temporary root.
void Teardown();

// The folder set of the current test (ending in '/'): below it "config/"
// (XDG_CONFIG_HOME, the registry database), "data/" (XDG_DATA_HOME),
// "program/" (ZARN_PROGRAM_DIR), "programdata/" (ZARN_PROGRAMDATA), "home/"
// (HOME), "cache/" (XDG_CACHE_HOME), "state/" (XDG_STATE_HOME) and "run/"
// (XDG_RUNTIME_DIR).
const std::string& Root();
// The process's temporary root, ending in '/' (TMPDIR is its "tmp/").
const std::string& ProcessRoot();
// A fresh empty sub-folder of the current test's folder set, ending in '/'.
std::string MakeDir(const std::string& name);
// A sub-folder of the current test's folder set, made when missing (what is
// in it stays), ending in '/'. For helpers that write several files of one
// test into one folder: never keep its path beyond the test.
std::string Folder(const std::string& name);

// Gives the current test a fresh folder set now (what the listener does
// before every test): new folders, the environment pointed at them, and the
// registered resets run. The old folder set is removed.
void NewFolders();

// Registers an action run before each test gets its folders and after each
// test ends: the place to drop a cache of a folder or a connection to a file
// that lies in the folders of the test before. Actions run in the order they
// were registered.
void AddReset(std::function<void()> action);
// Runs the registered resets (and drops the registry's open database).
void RunResets();

// The whole file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Writes the bytes as the whole file, creating missing parent folders.
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testenv
