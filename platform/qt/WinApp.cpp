/*
 * Keeps one current application object for the process and runs its life. Construction makes it
 * current and installs a message pump, Run puts the Qt event loop between the InitInstance and
 * ExitInstance hooks, and destruction takes down the pump, the documents and then the templates.
 * The pump and its event filter share g_quitting, so a wait on the window thread learns of a quit
 * request while still waiting. A shell command reaches a document through the first template, and
 * the profile methods pass their strings to the free functions.
 */
#include "platform/qt/WinApp.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <clocale>

#include "platform/core/Messages.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/MDIFrameWnd.h"

namespace {
CWinApp* g_app = nullptr;

// Set once the application has been asked to quit; the pump then reports it.
bool g_quitting = false;

// Sees the quit request on its way to the application object.
class CQuitWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Quit && target == QCoreApplication::instance()) g_quitting = true;
    // False lets the event go on to the application, which still has to act on it.
    return false;
  }
};

// The pump of waits on the window thread: handles the waiting events (timers,
// posted messages, painting, input) and reports a quit.
bool PumpQtEvents() {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application, or on another thread, there is nothing to handle here, and true lets
  // the wait go on.
  if (!app || QThread::currentThread() != app->thread()) return true;
  // The watcher is a child of the application object and dies with it; the guarded pointer then
  // reads null, so a later application gets a watcher of its own.
  static QPointer<CQuitWatcher> watcher;
  if (!watcher) {
    watcher = new CQuitWatcher(app);
    app->installEventFilter(watcher);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !g_quitting && !QCoreApplication::closingDown();
}
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CMDIFrameWnd* AfxGetMainWnd() {
  if (g_app && g_app->m_pMainWnd) return g_app->m_pMainWnd;
  return CMDIFrameWnd::Instance();
}

CWinApp::CWinApp(const std::string& appName) : m_appName(appName) {
  g_app = this;
  // A quit asked of an earlier application object must not end the waits of this one.
  g_quitting = false;
  SetMessagePump(&PumpQtEvents);
}

CWinApp::~CWinApp() {
  // A pump that someone else has installed since then stays in place.
  if (GetMessagePump() == &PumpQtEvents) SetMessagePump(nullptr);
  // Documents go before their templates.
  for (auto& t : m_templates) t->CloseAllDocuments();
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run(int argc, char** argv) {
  std::unique_ptr<QApplication> own;
  if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
  // Qt takes up the user's locale when the application is created on Unix, so this must come after
  // it; otherwise a decimal comma could get into number parsing and printing.
  setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QString::fromStdString(m_appName));
  int rc;
  if (InitInstance()) {
    QApplication::exec();
    rc = ExitInstance();
  } else {
    rc = ExitInstance();
    // A refused start must not look like success to the caller: 0 becomes 1, while another code
    // such as 3 is kept.
    if (rc == 0) rc = 1;
  }
  return rc;
}

CMultiDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CMultiDocTemplate> tmpl) {
  m_templates.push_back(std::move(tmpl));
  // The pointer stays good when the vector grows, because the vector moves the owning pointers and
  // not the templates.
  return m_templates.back().get();
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  if (m_templates.empty()) return nullptr;
  return m_templates.front()->OpenDocumentFile(path, true);
}

void CWinApp::ParseCommandLine(int argc, char** argv, CCommandLineInfo& info) const {
  info = CCommandLineInfo();
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && argv[i][0] != '-' && argv[i][0] != '\0') {
      info.m_nShellCommand = CCommandLineInfo::FileOpen;
      info.m_strFileName = argv[i];
      break;
    }
  }
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
      return true;
    case CCommandLineInfo::FileNew:
      // A program without templates has no document to make, which counts as success.
      return m_templates.empty() || OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
  }
  return false;
}

void CWinApp::SetRegistryKey(const std::string& company) { ::SetRegistryKey(company.c_str()); }

std::string CWinApp::GetRegistryKey() const { return ::GetRegistryKey(); }

std::string CWinApp::ProfileKey(const std::string& section) const {
  return GetProfileKeyPath(section.c_str());
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry,
                           int defaultValue) const {
  return ::GetProfileInt(section.c_str(), entry.c_str(), defaultValue);
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return ::WriteProfileInt(section.c_str(), entry.c_str(), value);
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) const {
  return ::GetProfileString(section.c_str(), entry.c_str(), defaultValue.c_str());
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value) {
  return ::WriteProfileString(section.c_str(), entry.c_str(), value.c_str());
}
