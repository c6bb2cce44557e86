// Quaddle: tries the serial ports of the machine. Every port present gets a
// reader thread; the port setup shows what each one receives, and the
// program ends when the user closes it.
#include <QApplication>
#include <clocale>
#include <mutex>

#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "platform/core/Profile.h"
#include "serial/ui/quaddle/QuaddleApp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quaddle"));
  std::setlocale(LC_NUMERIC, "C");
  SetRegistryKey("Halvek Technology Limited");
  CSettingsStore store;
  std::mutex lock;  // shared by every reader thread
  CComArray ports;  // its destructor stops the threads and deletes the ports
  RunQuaddle(ports, lock);
  return 0;
}
