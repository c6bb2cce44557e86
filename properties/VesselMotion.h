#pragma once
// The vessel's motion through the water and over the ground, with the tidal
// stream between them, as the DR Mode and GPS Mode pages compute it; the pen
// records behind the style combo entries; which motion page a confirmed
// vessel sheet writes back.
#include <cstdint>

#include "instruments/TrackStyle.h"

// Dead reckoning: COG and SOG are the sum of (course, speed) and (set,
// drift). Angles in radians, speeds in knots; an unknown drift (DBL_MAX)
// counts as 0.
void ComputeGroundVector(double course, double speed, double set, double drift, double* cog,
                         double* sog);
// GPS mode: course and speed through the water are the sum of (COG, SOG) and
// the reversed stream (set + 180 degrees, drift).
void ComputeWaterVector(double cog, double sog, double set, double drift, double* course,
                        double* speed);

// The style combo entries: 0 solid 1, 1 dash, 2 dot, 3 dash-dot, 4 solid 2,
// 5 solid 3 wide. The index of a pen: solid width 1 -> 0, width 2 -> 4, any
// other width -> 5; dash 1; dot 2; dash-dot 3; any other style leaves
// startIndex.
int PenStyleIndex(const tagTrackStyle& pen, int startIndex);
// Sets pen style and width of the entry (other fields kept); false outside 0..5.
bool ApplyPenStyleIndex(int index, tagTrackStyle* pen);

// Whole degrees, halves away from zero.
int RoundDegrees(double degrees);

// Which motion page a confirmed vessel sheet writes back: the DR Mode page
// when it changed and dead reckoning is on; the GPS Mode page when it changed
// and the DR Mode page is not written (unchanged, or changed but dead
// reckoning ended switched off, so the GPS page's edits are not lost).
enum enumMotionWriteBack { MOTION_WRITE_NONE = 0, MOTION_WRITE_DR = 1, MOTION_WRITE_GPS = 2 };
enumMotionWriteBack ChooseMotionWriteBack(uint8_t drPageChanged, uint8_t drByte,
                                          uint8_t gpsPageChanged);
