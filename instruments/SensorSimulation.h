#pragma once
// What the sensor devices share: the random numbers of their simulations
// and the making of their read-outs through the window layer.
#include <cstdlib>

#include "instruments/InstrumentWindow.h"

namespace sensors {

// A uniform number from 0 to 1 (divided by this C library's RAND_MAX, not the
// 32767 of other libraries, which would give numbers far beyond 1 here).
inline double Random() { return static_cast<double>(std::rand()) / RAND_MAX; }

// Steps 2 to 4 and 6 of the simulation, shared by both sensors.
inline void SimulateAttitude(double& heading, double& pitch, double& roll) {
  pitch += Random() * 0.35 - 0.1;
  if (pitch > 5) pitch = Random() - 5;
  roll += Random() * 0.35 - 0.1;
  if (roll > 5) roll = Random() - 5;
  heading += Random() * 0.35 - 0.1;
  if (heading > 359.9) heading = Random() * 4;
}

// Creates a read-out through the window layer into slot; its row total.
inline int MakeReadout(CInstrumentWindow** slot, CInstrumentWindow* (*create)()) {
  if (!create) return 0;
  *slot = create();
  if (!*slot) return 0;
  (*slot)->SetOwnerSlot(slot);
  return (*slot)->GetTotalRows();
}

}  // namespace sensors
