#include "app/DatabaseCommands.h"

#include <cstdio>
#include <filesystem>

#include "app/RecoveryCopy.h"
#include "platform/core/Text.h"

namespace {

const tagDatabaseKindDef kKinds[] = {
    {"waypoint", "Waypoint", 2, "WPT", 2, 32888, 32889, 32890, 32891, 32892, 32893, 32894, 32898,
     32897, 32877, "Add Waypoint"},
    {"route", "Route", 1, "RTE", 1, 32814, 32815, 32816, 32817, 32818, 32819, 32820, 32885, 32884,
     32885, "Add Route"},
    {"boundary", "Boundary", 3, "BDY", 3, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 32886,
     32887, 32886, "Add Boundary"},
};

std::string NameLines(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += " - " + n + "\n";
  return out;
}

}  // namespace

const tagDatabaseKindDef& DatabaseKindDef(int kind) {
  return kKinds[kind >= 0 && kind <= 2 ? kind : 0];
}

std::string DatabaseFilePath(const std::string& folder, const std::string& name,
                             const char* extension) {
  return Format("%s%s.%s", folder.c_str(), name.c_str(), extension);
}

std::string ImportDatabaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string ViewDatabaseMenuText(const std::string& name) {
  return Format("View \"%s\" Database", name.c_str());
}

std::string SaveQuestionSubject(int kind, const std::string& name) {
  const char* word = DatabaseKindDef(kind).word;
  if (name.empty()) return Format("the %s database", word);
  return Format("the %s database \"%s\"", word, name.c_str());
}

std::string NewDatabaseOverwriteText(int kind, const std::string& name,
                                     const std::string& openName) {
  const char* word = DatabaseKindDef(kind).word;
  if (!openName.empty() && name == openName)
    return Format(
        "\"%s\" - Is the active %s database.\nAre you sure you want to overwrite the active %s "
        "database?",
        name.c_str(), word, word);
  return Format(
      "A database with the name - \"%s\" already exists.\nAre you sure you want to overwrite the "
      "existing database?",
      name.c_str());
}

std::string DeleteDatabasesText(int kind, const std::vector<std::string>& names,
                                const std::string& openName) {
  const char* word = DatabaseKindDef(kind).word;
  bool hasOpen = false;
  for (const std::string& n : names) hasOpen = hasOpen || (!openName.empty() && n == openName);
  if (names.size() == 1) {
    if (hasOpen)
      return Format("%s is the active %s database.\nAre you sure you want to delete this database?",
                    names[0].c_str(), word);
    return Format("Are you sure you want to delete the database %s?", names[0].c_str());
  }
  std::string head =
      hasOpen ? Format(
                    "The list includes the active %s database - %s.\nAre you sure you want to "
                    "delete the following databases?\n\n",
                    word, openName.c_str())
              : std::string("Are you sure you want to delete the following databases?\n\n");
  return head + NameLines(names);
}

std::string DeleteLogsText(const std::vector<std::string>& names, const std::string& openName) {
  bool hasOpen = false;
  for (const std::string& n : names) hasOpen = hasOpen || (!openName.empty() && n == openName);
  if (names.size() == 1) {
    if (hasOpen)
      return Format("%s is the current log. Are you sure you want to delete the current log?",
                    names[0].c_str());
    return Format("Are you sure you want to delete the log - \"%s\"?", names[0].c_str());
  }
  std::string text =
      (hasOpen ? Format("The list includes the current log - \"%s\".\nAre you sure you want to "
                        "delete the following logs?\n\n",
                        openName.c_str())
               : std::string("Are you sure you want to delete the following logs?\n\n")) +
      NameLines(names);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string DeleteLogsErrorText(const std::vector<std::string>& names) {
  if (names.size() == 1)
    return Format("An error occurred whilst deleting the log file - \"%s\".", names[0].c_str());
  std::string lines = ":\n" + NameLines(names);
  if (lines.back() == '\n') lines.pop_back();
  return Format("An error occurred whilst deleting the log files %s", lines.c_str());
}

int DeleteDatabaseFiles(const std::string& folder, const std::vector<std::string>& names,
                        const char* extension, std::vector<std::string>* failed) {
  int failures = 0;
  for (const std::string& name : names) {
    const std::string path = DatabaseFilePath(folder, name, extension);
    // Unsaved changes of a deleted database are not offered again.
    RemoveRecoveryCopy(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    if (std::remove(path.c_str()) != 0) {
      ++failures;
      if (failed) failed->push_back(name);
    }
  }
  return failures;
}

std::string OtherDatabaseKindText(int kind, const std::string& path, int foundKind) {
  const std::string holds = foundKind >= 0 && foundKind <= 2
                                ? Format("a %s database", DatabaseKindDef(foundKind).word)
                                : std::string("a database of another kind");
  return Format("The file %s holds %s, not a %s database: it is not opened.", path.c_str(),
                holds.c_str(), DatabaseKindDef(kind).word);
}

std::string DeleteDatabasesErrorText(const std::vector<std::string>& failed) {
  std::string lines = NameLines(failed);
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return "An error occurred whilst deleting the database files:\n" + lines;
}
