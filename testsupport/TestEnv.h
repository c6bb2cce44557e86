#pragma once
// A private set of folders for one test process: the registry, program folder,
// ProgramData root and XDG folders all point into a temporary directory that
// is removed when the process ends.
#include <string>

namespace testenv {

// Creates the temporary root and sets ZARN_REGISTRY, ZARN_PROGRAM_DIR,
// ZARN_PROGRAMDATA, XDG_CONFIG_HOME, XDG_DATA_HOME. Called by the test mains.
void Setup();
// Removes the temporary root.
void Teardown();
// The temporary root of this process, ending in '/'.
const std::string& Root();
// A fresh empty sub-folder of the root, ending in '/'.
std::string MakeDir(const std::string& name);

// The whole file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Writes the bytes as the whole file, creating missing parent folders.
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testenv
