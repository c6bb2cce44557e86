// The main frame's settings: gathered from the frame's objects into one
// record, read or written through the profile, and handed back.
#include "app/ui/MainFrame.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <cstring>

#include "app/FrameSettings.h"
#include "app/StartupGlobals.h"
#include "app/WindowLayout.h"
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
  s.restoreOptions = f->Model().m_nRestoreOptions;
  s.installPath = g_strInstallPathPrefix;
  s.waypointDB = f->Model().m_strWaypointDB;
  s.routeDB = f->Model().m_strRouteDB;
  s.boundaryDB = f->Model().m_strBoundaryDB;
  s.logDB = f->Model().m_strLogDB;
  s.chartSortMode = f->Model().m_nChartSortMode;
  s.waypointSortMode = f->Model().m_nWaypointSortMode;
  s.routeSortMode = f->Model().m_nRouteSortMode;
  s.boundarySortMode = f->Model().m_nBoundarySortMode;
  const double* factors = GetPaletteBrightnessFactors();
  s.twilightBrightness = factors[1];
  s.nightBrightness = factors[2];
  s.tidalDiamondDisplayMode = f->Model().TidalDiamonds().GetDisplayMode();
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
  s.dualGps = f->Model().IsDualGps() ? 1 : 0;
  GatherGps(f->Model().Gps(), &s.gps);
  GatherGps(f->Model().Gps2(), &s.gps2);
  Gather(f->Model().Gyro(), &s.gyro);
  Gather(f->Model().Ais(), &s.ais);
  s.ais.label = f->Model().Ais().GetLabelTargets() ? 1 : 0;
  s.ais.timeout = f->Model().Ais().GetTargetTimeout().GetTimeoutInterval();
  Gather(f->Model().Arpa(), &s.arpa);
  s.arpa.label = f->Model().Arpa().GetLabelTargets() ? 1 : 0;
  s.arpa.timeout = f->Model().Arpa().GetTargetTimeout().GetTimeoutInterval();
  CAutoPilot* ap = &f->Model().AutoPilot();
  Gather(*ap, &s.autopilot);
  s.autopilot.checksums = ap->GetUseChecksums();
  s.autopilot.outputMode = ap->GetOutputMode();
  s.gpsOutputToAutopilot = ap->GetOutputEnabled();
  s.autopilotSentences = uint32_t(ap->GetSentenceOptions());
  s.print = *f->GetPrintOptions();
  CVessel* v = &f->Model().Vessel();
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
  CVesselTrack* track = f->Model().GetVesselTrack();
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
  tagFrameSettings s = GatherFrameSettings(this, m_model.m_nVesselNavMode);
  LoadFrameSettings(&s);
  m_model.m_nRestoreOptions = s.restoreOptions;
  g_strInstallPathPrefix = s.installPath;
  m_model.m_strWaypointDB = s.waypointDB;
  m_model.m_strRouteDB = s.routeDB;
  m_model.m_strBoundaryDB = s.boundaryDB;
  m_model.m_strLogDB = s.logDB;
  m_model.m_nChartSortMode = s.chartSortMode;
  m_model.m_nWaypointSortMode = s.waypointSortMode;
  m_model.m_nRouteSortMode = s.routeSortMode;
  m_model.m_nBoundarySortMode = s.boundarySortMode;
  double* factors = GetPaletteBrightnessFactors();
  factors[1] = s.twilightBrightness;
  factors[2] = s.nightBrightness;
  m_model.TidalDiamonds().SetShowDiamonds(s.tidalDiamondDisplayMode & DIAMOND_SHOW);
  m_model.TidalDiamonds().SetActiveDiamondMode(s.tidalDiamondDisplayMode & DIAMOND_ACTIVE_MODE);
  m_model.TidalDiamonds().SetShowRealTimeStreams(s.tidalDiamondDisplayMode &
                                                 DIAMOND_REALTIME_STREAMS);
  m_model.TidalDiamonds().SetShowSetAndDrift(s.tidalDiamondDisplayMode & DIAMOND_SET_AND_DRIFT);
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

  m_model.SetDualGps(s.dualGps != 0);
  ApplyGps(&m_model.Gps(), s.gps);
  ApplyGps(&m_model.Gps2(), s.gps2);
  m_model.Gyro().SetPortNo(s.gyro.port);
  m_model.Gyro().SetComputeChecksums(s.gyro.checksums != 0);
  for (auto [device, d] :
       {std::pair<CTargetDevice*, const tagDeviceSettings*>{&m_model.Ais(), &s.ais},
        {&m_model.Arpa(), &s.arpa}}) {
    device->SetPortNo(d->port);
    device->SetEnable(d->enable != 0);
    device->SetLabelTargets(d->label != 0);
    device->GetTargetTimeout().SetTimeoutInterval(d->timeout);
  }
  m_model.AutoPilot().SetPortNo(s.autopilot.port);
  m_model.AutoPilot().SetOutputMode(s.autopilot.outputMode);
  m_model.AutoPilot().SetUseChecksums(s.autopilot.checksums);
  m_model.AutoPilot().SetOutputEnabled(s.gpsOutputToAutopilot);
  m_model.AutoPilot().SetSentenceOptions(int(s.autopilotSentences));
  *GetPrintOptions() = s.print;

  m_model.Vessel().SetDisplayName(s.displayVesselName);
  m_model.Vessel().SetName(s.vesselName);
  m_model.Vessel().SetDisplayPredictor(s.displayProjectedPosition, 0);
  m_model.Vessel().SetDisplayPredictor(s.displayProjectedHeading, 1);
  m_model.Vessel().SetPredictorDuration(s.predictorDuration);
  m_model.Vessel().SetPredictorInterval(s.predictorInterval);
  m_model.Vessel().CalcPredictorIntervals();
  m_model.m_nVesselNavMode = s.vesselNavMode;
  m_model.Vessel().SetModeSize(s.drModeSize, 0);
  m_model.Vessel().SetModeSize(s.gpsModeSize, 1);
  m_model.Vessel().SetModeColour(ColourFromIndex(s.drModeColour), 0);
  m_model.Vessel().SetModeColour(ColourFromIndex(s.gpsModeColour), 1);
  m_model.Vessel().SetShowRangeRings(s.displayRangeRings);
  m_model.Vessel().SetShowRangeRingsLabels(s.ringLabels);
  m_model.Vessel().SetRangeRingsGradient(s.ringGradient);
  m_model.Vessel().SetRangeRingsLightToDark(s.ringLightToDark);
  m_model.Vessel().SetRangeRingsLabelOrientation(s.ringLabelOrientation);
  m_model.Vessel().SetRangeRingsMaxDistance(s.ringMaximum);
  m_model.Vessel().SetRangeRingsInterval(s.ringInterval);
  m_model.Vessel().SetRangeRingsStyle(&s.ringPen);
  CVesselTrack* track = m_model.GetVesselTrack();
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
  SaveFrameSettings(GatherFrameSettings(this, m_model.m_nVesselNavMode));
}

void CMainFrame::WriteDefaultSettings() {
  tagFrameSettings d = GatherFrameSettings(this, m_model.m_nVesselNavMode);
  // The built-in program options are the start-up values.
  SetInitialProgramOptions(&d.options);
  const bool second = g_pClient && g_pClient->Include2ndGps();
  // The tidal diamonds start hidden (their display mode is read with the
  // settings after this).
  d.tidalDiamondDisplayMode = 0;
  WriteDefaultFrameSettings(d, m_model.m_nRestoreOptions, second, GetWindowLayoutPath());
  if (m_model.m_nRestoreOptions & RESTORE_TIDES) {
    // The engine read its settings when the frame was made.
    m_model.TideEngine().RestoreDefaultSettings();
    g_ProgramOptions.bShowTidalPorts = 0;
  }
  m_model.m_nRestoreOptions = 0;
}
