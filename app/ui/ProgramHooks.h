#pragma once
// Joins the libraries that cannot see the program to the program's own
// windows: the property sheets the database lists open, the frame's current
// passage plan, the restore-defaults choice of the options sheet, and the
// error box of the chart installation's messages.
class CCommandHost;

// Installs every hook with the main window as owner; null removes them.
void InstallProgramHooks(CCommandHost* host);
