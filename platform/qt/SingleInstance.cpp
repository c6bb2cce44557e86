#include "platform/qt/SingleInstance.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include "platform/core/Folders.h"

namespace {

constexpr const char* kRaiseRequest = "raise\n";
constexpr const char* kRaiseAnswer = "raised\n";

std::string FileSafe(const std::string& name) {
  std::string out;
  for (char c : name)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out;
}

}  // namespace

CSingleInstance::CSingleInstance(const std::string& name, QObject* parent) : QObject(parent) {
  const std::string folder = folders::ConfigFolder();
  folders::CreateFolderTree(folder);
  m_lockPath = folder + FileSafe(name) + ".lock";
  // The socket lives in the temporary folder (socket paths are short); its
  // name follows the lock, so every config folder has its own.
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(m_lockPath), QCryptographicHash::Sha1);
  m_serverName = "zarn-" + std::to_string(::getuid()) + "-" + hash.toHex().left(16).toStdString();
}

CSingleInstance::~CSingleInstance() { Release(); }

CSingleInstance::Result CSingleInstance::Acquire() {
  if (IsHeld()) return First;
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(m_lockPath));
  // Only a lock whose process is gone is stale, never an old one.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    if (lock->error() == QLockFile::LockFailedError) return Second;
    return Failed;
  }
  m_lock = std::move(lock);
  // A socket left by a killed copy: ours now that we hold the lock.
  QLocalServer::removeServer(QString::fromStdString(m_serverName));
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(QString::fromStdString(m_serverName))) {
    delete m_server;
    m_server = nullptr;
    // Still the only copy: it just cannot be brought to the front.
    return First;
  }
  connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
  return First;
}

void CSingleInstance::Release() {
  if (m_server) {
    m_server->close();
    delete m_server;
    m_server = nullptr;
  }
  if (m_lock) {
    m_lock->unlock();
    m_lock.reset();
  }
}

bool CSingleInstance::IsHeld() const { return m_lock && m_lock->isLocked(); }

void CSingleInstance::OnConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(64);
        if (line == kRaiseRequest) {
          ++m_raises;
          if (m_onRaise) m_onRaise();
          socket->write(kRaiseAnswer);
          socket->flush();
        }
      }
      if (socket->bytesAvailable() > 64) socket->abort();  // not one of ours
    });
  }
}

bool CSingleInstance::AskFirstToRaise(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(m_serverName));
  auto left = [&] { return std::max(1, timeoutMs - int(clock.elapsed())); };
  if (!socket.waitForConnected(left())) return false;
  socket.write(kRaiseRequest);
  if (!socket.waitForBytesWritten(left())) return false;
  while (!socket.canReadLine()) {
    if (clock.elapsed() >= timeoutMs || !socket.waitForReadyRead(left())) return false;
  }
  return socket.readLine(64) == kRaiseAnswer;
}
