/*
 * Builds one heap-allocated port with a reader thread of its own for each port number and keeps
 * them in a vector whose positions serve as indexes. A thread gets its lock and message target in
 * ResumePortThread, which also decides whether it runs. StartThreads remembers both, so that
 * AddPort can give a later port the same ones.
 */
#include "navigation/comms/ComArray.h"

CComArray::CComArray() = default;

CComArray::~CComArray() {
  for (CComPort* port : m_ports) {
    // The thread works on the port until it is joined, so it has to go before the port is closed
    // and deleted.
    if (CComsThread* thread = port->GetThread()) {
      delete thread;  // stops and joins it, and closes the port
      port->SetThread(nullptr);
    }
    port->Close();
    delete port;
  }
  m_ports.clear();
}

void CComArray::CreatePorts() {
  if (m_nPortsCreated) return;
  // One enumeration serves every port number.
  std::vector<unsigned> present;
  EnumerateComPorts(present);
  for (unsigned number : present) {
    if (number < 1 || number > 99) continue;
    MakePort(number);
  }
  m_nPortsCreated = 1;
}

CComPort* CComArray::MakePort(unsigned number) {
  CComPort* port = new CComPort;
  port->LoadPortSettings(number);
  port->SetIndex(static_cast<int>(m_ports.size()));
  CComsThread* thread = new CComsThread;
  thread->SetPort(port);
  port->SetThread(thread);
  thread->CreateThread();
  m_ports.push_back(port);
  return port;
}

int CComArray::AddPort(unsigned portNumber) {
  if (portNumber < 1 || portNumber > 99) return -1;
  for (int i = 0; i < GetSize(); ++i)
    if (m_ports[static_cast<size_t>(i)]->GetPortNumber() == portNumber) return i;
  MakePort(portNumber);
  // MakePort appends, so the new port is the last one and earlier indexes stay valid.
  const int index = GetSize() - 1;
  if (m_bThreadsStarted) ResumePortThread(index, m_pTarget, m_pLock);
  return index;
}

void CComArray::StartThreads(CMessageTarget* target, std::mutex* lock) {
  CreatePorts();
  m_bThreadsStarted = true;
  m_pTarget = target;
  m_pLock = lock;
  for (int i = 0; i < GetSize(); ++i) ResumePortThread(i, target, lock);
}

void CComArray::ResumePortThread(int index, CMessageTarget* target, std::mutex* lock) {
  CComPort* port = GetAt(index);
  if (!port) return;
  CComsThread* thread = port->GetThread();
  if (!thread) return;
  thread->SetLock(lock);
  thread->SetTarget(target);
  // A port with another status still gets its lock and target, but its thread is not set running
  // here.
  if (port->GetStatus() == 1) thread->ResumeThread();
}

void CComArray::StopThreads() {
  m_bThreadsStarted = false;
  for (CComPort* port : m_ports) {
    if (CComsThread* thread = port->GetThread()) thread->Stop();
  }
}

CComPort* CComArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_ports[static_cast<size_t>(index)];
}
