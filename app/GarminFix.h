#pragma once
// The Garmin receiver's position, velocity and time record as a fix: speed
// and course from the north and east velocities, and the fix types handed
// to the position decoder.
//
// Fix types given to COruk::SetGps: a Garmin record's own fix type passes
// unchanged (0 and 1 no position, 2 and 3 two- and three-dimensional, 4 and
// 5 the differential ones); an AIS own-vessel report gives 1 without a
// position, 2 with low position accuracy and 4 with high accuracy, so a
// position of low accuracy is never read as "no position".

// Speed in knots and course in radians (0 to 2 pi, clockwise from north)
// from the velocities in metres per second; both 0 when the vessel stands.
void GarminSpeedCourse(double east, double north, double* knots, double* course);

// The fix type of an AIS own-vessel report: hasPosition false gives 1,
// otherwise 4 with high accuracy (the target's accuracy index 2), else 2.
int AisOwnVesselFixType(bool hasPosition, int positionAccuracy);
