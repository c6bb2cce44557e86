#pragma once
// The GPS port for the length of one export: opened when it was closed, and
// then closed again with its saved status restored whatever the outcome; it
// is the receiver's line for the uploads. For its lifetime the export owns
// the port's answers (CComPort::BeginTransfer): Read takes what the port
// received since, whichever thread read it from the device.
#include "navigation/objects/GpsUpload.h"

class CComPort;

class CGpsExportPort : public CGpsUploadPort {
 public:
  explicit CGpsExportPort(CComPort* port);
  ~CGpsExportPort() override;
  CGpsExportPort(const CGpsExportPort&) = delete;
  CGpsExportPort& operator=(const CGpsExportPort&) = delete;
  bool IsOpen() const;
  int Write(const char* data, unsigned length) override;
  int Read(char* buffer, unsigned max) override;

 private:
  CComPort* m_port;
  unsigned m_savedStatus = 0;
  bool m_opened = false;
};

// The text of the communications failure.
extern const char* const kGpsCommsError;
