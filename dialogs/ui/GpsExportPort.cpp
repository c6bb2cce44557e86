#include "dialogs/ui/GpsExportPort.h"

#include "navigation/comms/ComPort.h"

const char* const kGpsCommsError =
    "There is a communications problem with the GPS.\nPlease check your interface cable and port "
    "settings, before trying again.";

CGpsExportPort::CGpsExportPort(CComPort* port) : m_port(port) {
  if (!m_port) return;
  m_savedStatus = m_port->GetStatus();
  if (!m_port->IsOpen()) {
    m_opened = true;
    m_port->SetStatus(1);
  }
  m_port->BeginTransfer();
}

CGpsExportPort::~CGpsExportPort() {
  if (m_port) m_port->EndTransfer();
  if (m_port && m_opened) {
    // The port's writer sends the last sentences before the port closes; a
    // device that takes nothing holds this for the writer's wait at most.
    m_port->FlushWrites(CComPort::kWriteStallMs + 500);
    m_port->Close();
    m_port->SetStatus(m_savedStatus);
  }
}

bool CGpsExportPort::IsOpen() const { return m_port && m_port->IsOpen(); }
int CGpsExportPort::Write(const char* data, unsigned length) {
  return m_port ? m_port->Write(data, length) : 0;
}
// What the port received for the export. The port puts a zero after it: it
// is given one byte less than the caller's buffer holds.
int CGpsExportPort::Read(char* buffer, unsigned max) {
  return m_port && max > 0 ? m_port->ReadTransfer(buffer, max - 1) : 0;
}
