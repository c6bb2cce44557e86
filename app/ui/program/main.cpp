// The program ZARN.
#include "app/ui/ZARNApp.h"

int main(int argc, char** argv) {
  CZARNApp app;
  const int rc = app.Run(argc, argv);
  // A second start that handed over to the running copy ends normally.
  return app.IsSecondInstance() ? 0 : rc;
}
