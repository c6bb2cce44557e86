#pragma once
// The application object: start-up and exit hooks, the document templates,
// the main window, the command line and the profile functions (settings
// under the user's key, company, application).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"

class CMDIFrameWnd;
class CMultiDocTemplate;
class CDocument;

struct CCommandLineInfo {
  enum Shell { FileNew, FileOpen, FileNothing };
  Shell m_nShellCommand = FileNew;
  std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
 public:
  // Installs the message pump that waits on the window thread use
  // (platform/core/Messages.h): it handles pending events and reports false
  // once the application has been asked to quit. The destructor removes it.
  explicit CWinApp(const std::string& appName);
  ~CWinApp() override;

  // Hooks: true from InitInstance runs the event loop.
  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return 0; }
  // Creates the Qt application when there is none (LC_NUMERIC stays "C"),
  // runs InitInstance, the event loop and ExitInstance. Returns the exit code.
  int Run(int argc, char** argv);

  const std::string& GetAppName() const { return m_appName; }

  // Templates (owned by the application).
  CMultiDocTemplate* AddDocTemplate(std::unique_ptr<CMultiDocTemplate> tmpl);
  const std::vector<std::unique_ptr<CMultiDocTemplate>>& GetDocTemplates() const {
    return m_templates;
  }
  // Opens a file in the first template's new window.
  CDocument* OpenDocumentFile(const char* path);

  // Command line: the first argument not starting with '-' is a file to
  // open; none is the request for a new document.
  void ParseCommandLine(int argc, char** argv, CCommandLineInfo& info) const;
  bool ProcessShellCommand(const CCommandLineInfo& info);

  // Profile under "Software\<company>\<program title>\<section>": the
  // application's own registry settings, kept by the profile functions of
  // platform/core/Profile.h, which the settings store reads as well.
  void SetRegistryKey(const std::string& company);
  std::string GetRegistryKey() const;
  void LoadStdProfileSettings(int /*mruCount*/ = 4) {}
  std::string ProfileKey(const std::string& section) const;
  int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultValue = "") const;
  bool WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& value);

  CMDIFrameWnd* m_pMainWnd = nullptr;

 private:
  std::string m_appName;
  std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
};

// The application object of the process (null when none exists).
CWinApp* AfxGetApp();
CMDIFrameWnd* AfxGetMainWnd();
