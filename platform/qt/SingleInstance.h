#pragma once
// One running copy per user: a lock file in the user's config folder (a lock
// left by a process that no longer runs is taken over) and a local socket on
// which the running copy listens. A second start finds the lock held, asks
// the running copy to come to the front and ends.
//
// Threads: user-interface thread only (the server's requests arrive through
// the event loop).
#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

class CSingleInstance : public QObject {
  Q_OBJECT
 public:
  enum Result { First, Second, Failed };

  // name: the program's instance name ("ZARN - Digital Charts"); the lock
  // file and the socket are named after it and the config folder.
  explicit CSingleInstance(const std::string& name, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // First: this process holds the lock and answers raise requests. Second:
  // another running process holds it. Failed: the lock file cannot be made.
  Result Acquire();
  // Drops the lock and stops listening.
  void Release();
  bool IsHeld() const;

  // As the second copy: asks the running copy to come to the front and waits
  // at most timeoutMs for its answer; true when it answered.
  bool AskFirstToRaise(int timeoutMs = 200);

  // Called on the running copy for each raise request, before it answers.
  void SetRaiseHandler(std::function<void()> handler) { m_onRaise = std::move(handler); }
  int RaiseRequests() const { return m_raises; }

  std::string LockPath() const { return m_lockPath; }
  std::string ServerName() const { return m_serverName; }

 private:
  void OnConnection();

  std::string m_lockPath;
  std::string m_serverName;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
  std::function<void()> m_onRaise;
  int m_raises = 0;
};
