#pragma once
// The run of the serial port test program: the ports present, a reader
// thread on each, and the port setup on them (the one-port dialog, or the
// sheet of every port) until the user closes it.
#include <mutex>

class CComArray;

// Creates the ports of every COM port present when create is set; without a
// port says "No COM Ports Detected" and returns 0. Otherwise starts the
// reader threads with lock as their shared lock, runs the setup (enable mask
// 31, Status choosers) and stops the threads; returns 1.
int RunQuaddle(CComArray& ports, std::mutex& lock, bool create = true);
