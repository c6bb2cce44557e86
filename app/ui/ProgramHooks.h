#pragma once
// Joins the libraries that cannot see the program to the program's own
// windows: the property sheets the database lists open, the frame's current
// passage plan, and the restore-defaults choice of the options sheet.
class CMainFrame;

// Installs every hook with the frame as owner; null removes them.
void InstallProgramHooks(CMainFrame* frame);
