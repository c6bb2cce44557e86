// The main frame's settings: gathered from the frame's objects into one
// record, read or written through the profile, and handed back.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <cstring>

#include "app/FrameSettings.h"
#include "app/StartupGlobals.h"
#include "app/WindowLayout.h"
#include "app/ui/MainFrame.h"
#include "foundation/ClientBase.h"
#include "foundation/ColourPalette.h"
#include "foundation/Geometry.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/Registry.h"

namespace {

void Gather(const CDevice& d, tagDeviceSettings* s) {
  s->port = d.GetPortNo();
  s->checksums = d.GetComputeChecksums() ? 1 : 0;
  s->enable = d.GetEnable() ? 1 : 0;
}

void GatherGps(const COruk& gps, tagDeviceSettings* s) {
  Gather(gps, s);
  s->outputMode = int(gps.GetOutputMode());
  s->inputMode = int(gps.GetGpsInputMode());
}

void ApplyGps(COruk* gps, const tagDeviceSettings& s) {
  gps->SetPortNo(s.port);
  gps->SetComputeChecksums(s.checksums != 0);
  gps->SetOutputMode(enumGpsOutputFormat(s.outputMode));
  gps->SetGpsInputMode(enumGpsInputMode(s.inputMode));
}

}  // namespace

// The record of the frame's present state: what is saved, and the defaults
// of the values whose missing default is "the current value".
static tagFrameSettings GatherFrameSettings(CMainFrame* f, int vesselNavMode) {
  tagFrameSettings s;
  s.restoreOptions = f->m_nRestoreOptions;
  s.installPath = g_strInstallPathPrefix;
  s.waypointDB = f->m_strWaypointDB;
  s.routeDB = f->m_strRouteDB;
  s.boundaryDB = f->m_strBoundaryDB;
  s.logDB = f->m_strLogDB;
  s.chartSortMode = f->m_nChartSortMode;
  s.waypointSortMode = f->m_nWaypointSortMode;
  s.routeSortMode = f->m_nRouteSortMode;
  s.boundarySortMode = f->m_nBoundarySortMode;
  const double* factors = GetPaletteBrightnessFactors();
  s.twilightBrightness = factors[1];
  s.nightBrightness = factors[2];
  s.tidalDiamondDisplayMode = f->GetTidalDiamonds()->GetDisplayMode();
  const QRect g = f->normalGeometry().isValid() ? f->normalGeometry() : f->geometry();
  s.show = f->isMaximized() ? 3 : f->isMinimized() ? 2 : 1;
  s.x = g.x();
  s.y = g.y();
  s.cx = g.width();
  s.cy = g.height();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    s.screenWidth = screen->availableGeometry().width();
    s.screenHeight = screen->availableGeometry().height();
  }
  s.options = g_ProgramOptions;
  s.dualGps = f->IsDualGps() ? 1 : 0;
  GatherGps(*f->GetGps(), &s.gps);
  GatherGps(*f->GetGps2(), &s.gps2);
  Gather(*f->GetGyro(), &s.gyro);
  Gather(*f->GetAis(), &s.ais);
  s.ais.label = f->GetAis()->GetLabelTargets() ? 1 : 0;
  s.ais.timeout = f->GetAis()->GetTargetTimeout().GetTimeoutInterval();
  Gather(*f->GetArpa(), &s.arpa);
  s.arpa.label = f->GetArpa()->GetLabelTargets() ? 1 : 0;
  s.arpa.timeout = f->GetArpa()->GetTargetTimeout().GetTimeoutInterval();
  CAutoPilot* ap = f->GetAutoPilot();
  Gather(*ap, &s.autopilot);
  s.autopilot.checksums = ap->GetUseChecksums();
  s.autopilot.outputMode = ap->GetOutputMode();
  s.gpsOutputToAutopilot = ap->GetOutputEnabled();
  s.autopilotSentences = uint32_t(ap->GetSentenceOptions());
  s.print = *f->GetPrintOptions();
  CVessel* v = f->GetVessel();
  s.displayVesselName = v->GetDisplayName();
  s.vesselName = v->GetName();
  s.displayProjectedPosition = v->GetDisplayPredictor(0);
  s.displayProjectedHeading = v->GetDisplayPredictor(1);
  s.predictorDuration = v->GetPredictorDuration();
  s.predictorInterval = v->GetPredictorInterval();
  s.vesselNavMode = vesselNavMode;
  s.drModeSize = v->GetModeSize(0);
  s.gpsModeSize = v->GetModeSize(1);
  s.drModeColour = IndexFromColour(v->GetModeColour(0));
  s.gpsModeColour = IndexFromColour(v->GetModeColour(1));
  s.displayRangeRings = v->GetShowRangeRings();
  s.ringLabels = v->GetShowRangeRingsLabels();
  s.ringGradient = v->GetRangeRingsGradient();
  s.ringLightToDark = v->GetRangeRingsLightToDark();
  s.ringLabelOrientation = v->GetRangeRingsLabelOrientation();
  s.ringMaximum = v->GetRangeRingsMaxDistance();
  s.ringInterval = v->GetRangeRingsInterval();
  s.ringPen = *v->GetRangeRingsStyle();
  CVesselTrack* track = CMainFrame::GetVesselTrack();
  s.displayTrack = track->GetDisplayTrack() ? 1 : 0;
  s.recordTrack = track->GetRecordTrack() ? 1 : 0;
  s.trackPen = *track->GetTrackStyle();
  s.logMode = track->GetLogMode();
  s.timeInterval = track->GetTimeInterval();
  s.courseChange = track->GetCourseChange();
  s.distance = track->GetDistanceInterval();
  return s;
}

void CMainFrame::LoadSettings(QRect* windowRect, int* showCommand) {
  tagFrameSettings s = GatherFrameSettings(this, m_nVesselNavMode);
  LoadFrameSettings(&s);
  m_nRestoreOptions = s.restoreOptions;
  g_strInstallPathPrefix = s.installPath;
  m_strWaypointDB = s.waypointDB;
  m_strRouteDB = s.routeDB;
  m_strBoundaryDB = s.boundaryDB;
  m_strLogDB = s.logDB;
  m_nChartSortMode = s.chartSortMode;
  m_nWaypointSortMode = s.waypointSortMode;
  m_nRouteSortMode = s.routeSortMode;
  m_nBoundarySortMode = s.boundarySortMode;
  double* factors = GetPaletteBrightnessFactors();
  factors[1] = s.twilightBrightness;
  factors[2] = s.nightBrightness;
  m_tidalDiamonds.SetShowDiamonds(s.tidalDiamondDisplayMode & DIAMOND_SHOW);
  m_tidalDiamonds.SetActiveDiamondMode(s.tidalDiamondDisplayMode & DIAMOND_ACTIVE_MODE);
  m_tidalDiamonds.SetShowRealTimeStreams(s.tidalDiamondDisplayMode & DIAMOND_REALTIME_STREAMS);
  m_tidalDiamonds.SetShowSetAndDrift(s.tidalDiamondDisplayMode & DIAMOND_SET_AND_DRIFT);
  if (windowRect) *windowRect = QRect(s.x, s.y, s.cx, s.cy);
  if (showCommand) *showCommand = s.show;
  // The record keeps what no value carries (label modes of new markers,
  // layer flags).
  tagProgramOptions& o = g_ProgramOptions;
  const tagProgramOptions loaded = s.options;
  const tagProgramOptions kept = o;
  o = loaded;
  o.nTidalPortLabelMode = kept.nTidalPortLabelMode;
  o.nSpareLabelMode = kept.nSpareLabelMode;
  o.nChartCorrectionLabelMode = kept.nChartCorrectionLabelMode;
  o.nChartNoteLabelMode = kept.nChartNoteLabelMode;
  o.bShowTidalPorts = kept.bShowTidalPorts;
  o.bShowChartCorrections = kept.bShowChartCorrections;
  o.bShowChartNotes = kept.bShowChartNotes;

  m_bDualGps = s.dualGps != 0;
  ApplyGps(&m_gps, s.gps);
  ApplyGps(&m_gps2, s.gps2);
  m_gyro.SetPortNo(s.gyro.port);
  m_gyro.SetComputeChecksums(s.gyro.checksums != 0);
  for (auto [device, d] :
       {std::pair<CTargetDevice*, const tagDeviceSettings*>{&m_ais, &s.ais}, {&m_arpa, &s.arpa}}) {
    device->SetPortNo(d->port);
    device->SetEnable(d->enable != 0);
    device->SetLabelTargets(d->label != 0);
    device->GetTargetTimeout().SetTimeoutInterval(d->timeout);
  }
  m_autoPilot.SetPortNo(s.autopilot.port);
  m_autoPilot.SetOutputMode(s.autopilot.outputMode);
  m_autoPilot.SetUseChecksums(s.autopilot.checksums);
  m_autoPilot.SetOutputEnabled(s.gpsOutputToAutopilot);
  m_autoPilot.SetSentenceOptions(int(s.autopilotSentences));
  *GetPrintOptions() = s.print;

  m_vessel.SetDisplayName(s.displayVesselName);
  m_vessel.SetName(s.vesselName);
  m_vessel.SetDisplayPredictor(s.displayProjectedPosition, 0);
  m_vessel.SetDisplayPredictor(s.displayProjectedHeading, 1);
  m_vessel.SetPredictorDuration(s.predictorDuration);
  m_vessel.SetPredictorInterval(s.predictorInterval);
  m_vessel.CalcPredictorIntervals();
  m_nVesselNavMode = s.vesselNavMode;
  m_vessel.SetModeSize(s.drModeSize, 0);
  m_vessel.SetModeSize(s.gpsModeSize, 1);
  m_vessel.SetModeColour(ColourFromIndex(s.drModeColour), 0);
  m_vessel.SetModeColour(ColourFromIndex(s.gpsModeColour), 1);
  m_vessel.SetShowRangeRings(s.displayRangeRings);
  m_vessel.SetShowRangeRingsLabels(s.ringLabels);
  m_vessel.SetRangeRingsGradient(s.ringGradient);
  m_vessel.SetRangeRingsLightToDark(s.ringLightToDark);
  m_vessel.SetRangeRingsLabelOrientation(s.ringLabelOrientation);
  m_vessel.SetRangeRingsMaxDistance(s.ringMaximum);
  m_vessel.SetRangeRingsInterval(s.ringInterval);
  m_vessel.SetRangeRingsStyle(&s.ringPen);
  CVesselTrack* track = GetVesselTrack();
  track->SetDisplayTrack(s.displayTrack != 0);
  track->SetRecordTrack(s.recordTrack != 0);
  track->SetTrackStyle(&s.trackPen);
  track->SetLogMode(s.logMode);
  track->SetTimeInterval(s.timeInterval);
  track->SetCourseChange(s.courseChange);
  track->SetDistanceInterval(s.distance);
}

void CMainFrame::SaveSettings() {
  // Every value in one commit.
  registry::CWriteBatch batch;
  SaveFrameSettings(GatherFrameSettings(this, m_nVesselNavMode));
}

void CMainFrame::WriteDefaultSettings() {
  tagFrameSettings d = GatherFrameSettings(this, m_nVesselNavMode);
  // The built-in program options are the start-up values.
  SetInitialProgramOptions(&d.options);
  const bool second = g_pClient && g_pClient->Include2ndGps();
  // The tidal diamonds start hidden (their display mode is read with the
  // settings after this).
  d.tidalDiamondDisplayMode = 0;
  WriteDefaultFrameSettings(d, m_nRestoreOptions, second, GetWindowLayoutPath());
  if (m_nRestoreOptions & RESTORE_TIDES) {
    // The engine read its settings when the frame was made.
    m_tideEngine.RestoreDefaultSettings();
    g_ProgramOptions.bShowTidalPorts = 0;
  }
  m_nRestoreOptions = 0;
}
