#pragma once
// The serial ports of the machine: one CComPort and one reader thread
// (CComsThread) for every port present, in ascending port number order.
// The owner (the main frame, the port test program) creates the ports, then
// starts the threads with the message target and the lock they share; it
// stops the threads (StopThreads, or by destroying the collection) before
// that lock and target go away.
//
// Threads: the collection itself belongs to the window thread; its reader
// threads reach only their own port, under the lock given to StartThreads.
#include <mutex>
#include <vector>

#include "navigation/comms/ComPort.h"
#include "navigation/comms/ComsThread.h"

class CMessageTarget;

class CComArray {
 public:
  CComArray();
  virtual ~CComArray();
  CComArray(const CComArray&) = delete;
  CComArray& operator=(const CComArray&) = delete;

  // Once only: a port (settings from its "COM%02d" section, opened when they
  // say so) and a disabled reader thread for every port 1..99 present.
  void CreatePorts();
  // CreatePorts, then ResumePortThread for every port.
  void StartThreads(CMessageTarget* target, std::mutex* lock);
  // Gives the port's thread the target and the lock, and enables it when the
  // port's status is 1. Nothing for an index out of range.
  void ResumePortThread(int index, CMessageTarget* target, std::mutex* lock);
  // Stops and joins every reader thread; the ports stay.
  void StopThreads();
  // A port added while the program runs (a device the user chose): the port
  // of that number (settings from its section, opened when they say so)
  // with its reader thread, which gets the target and lock of StartThreads
  // when the threads have been started. Returns its index; the index of the
  // port that has the number already; -1 for a number outside 1..99.
  int AddPort(unsigned portNumber);

  int GetSize() const { return static_cast<int>(m_ports.size()); }
  int GetCount() const { return GetSize(); }
  // Null for an index out of range.
  CComPort* GetAt(int index) const;
  CComPort* operator[](int index) const { return GetAt(index); }
  int GetPortsCreated() const { return m_nPortsCreated; }

 private:
  CComPort* MakePort(unsigned portNumber);

  std::vector<CComPort*> m_ports;
  int m_nPortsCreated = 0;
  bool m_bThreadsStarted = false;
  CMessageTarget* m_pTarget = nullptr;
  std::mutex* m_pLock = nullptr;
};
