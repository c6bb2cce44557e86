// The program ZARN.
#include "app/ui/ZARNApp.h"
#include "platform/qt/SessionEnd.h"

int main(int argc, char** argv) {
  CZARNApp app;
  const int rc = app.Run(argc, argv);
  // A second start that handed over to the running copy ends normally, and
  // so does a program asked to end by the session (even before its start-up
  // was through).
  return app.IsSecondInstance() || CSessionEndNotifier::IsEnding() ? 0 : rc;
}
