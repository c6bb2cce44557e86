#include "serial/ui/quaddle/QuaddleApp.h"

#include "navigation/comms/ComArray.h"
#include "serial/ui/Rs232Setup.h"
#include "widgets/MessageBox.h"

int RunQuaddle(CComArray& ports, std::mutex& lock, bool create) {
  if (create) ports.CreatePorts();
  if (ports.GetSize() == 0) {
    AppMessageBox("No COM Ports Detected", nullptr, 0x30);
    return 0;
  }
  // The setup shows what arrives through each port's listeners; the threads
  // post to no window.
  ports.StartThreads(nullptr, &lock);
  RS232Setup(&ports, 0x1F, 0);
  ports.StopThreads();
  return 1;
}
