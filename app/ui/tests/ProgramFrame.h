#pragma once
// The program's globals and branding, and a main frame joined to the chart
// window template, as the application object makes them: the set-up the
// frame tests share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramHooks.h"
#include "app/ui/ZARNApp.h"
#include "app/ui/tests/SplashBoxes.h"
#include "foundation/SettingsStore.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"

namespace frametest {

// Fills tmpl and frame (created, not shown); a fatal failure when the
// globals or the window cannot be made.
inline void MakeProgramFrame(std::unique_ptr<CMultiDocTemplate>& tmpl, CMainFrame*& frame) {
  tagStartupFactories f;
  f.makeClient = [] { return new Quorvane::Calvoro::CCalvoroClient(); };
  ASSERT_EQ(CreateStartupGlobals(f), 1);
  InstallBrandingResources(g_pClient);
  // Every paint of a chart window proves that its kept pictures still show
  // what they stand for (the program does so once a second).
  CZARNView::SetProveEveryPaint(true);
  frame = new CMainFrame();
  // The databases live for the whole process: a new frame starts with none
  // open and nothing unsaved, whatever the test before it left. (After the
  // frame is made: the lists must not be the first of the program's statics.)
  ProgramLists().waypoints.DeleteAllListItems();
  ProgramLists().routes.DeleteAllListItems();
  ProgramLists().boundaries.RemoveAll();
  ProgramLists().waypoints.SetName("");
  ProgramLists().routes.SetName("");
  ProgramLists().boundaries.SetName("");
  ProgramLists().waypoints.SetModified(false);
  ProgramLists().routes.SetModified(false);
  ProgramLists().boundaries.SetModified(false);
  // The voyage log lives as long as the process too: close it when the test
  // ends, inside the test's folders, so nothing writes there after they go.
  static const bool closesLog = [] {
    testenv::AddReset([] {
      CVesselTrack* track = &ProgramLists().track;
      track->Reset();
      track->Open("");
    });
    return true;
  }();
  (void)closesLog;
  ASSERT_EQ(frame->OnCreate(), 0);
  // The wreck data's notice at start-up is accepted as it shows; a test that
  // looks at the notice itself stops this timer (named "acceptWreckSplash").
  auto* accept = new QTimer(frame);
  accept->setObjectName("acceptWreckSplash");
  QObject::connect(accept, &QTimer::timeout, accept, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->objectName() != "156") return;
    if (auto* button = modal->findChild<QPushButton*>("1")) button->click();
  });
  accept->start(20);
  // The chart windows are the frame's to host.
  tmpl = MakeChartTemplate(*frame);
  tmpl->SetMainFrame(frame);
  frame->SetChartTemplate(tmpl.get());
}

// The program's frame made and started as the program starts it, never
// asking to connect; every box up to the splash is kept (and shot when shots
// names a stem) and closed, the terms accepted. StartUp's result.
inline int StartProgramFrame(std::unique_ptr<CMultiDocTemplate>& tmpl, CMainFrame*& frame,
                             std::vector<std::string>* boxes, const std::string& shots) {
  CSettingsStore store;
  WriteProfileInt("Program Options", "GPS Startup Mode", 1);
  MakeProgramFrame(tmpl, frame);
  if (!frame) return -100;
  MakeFrameCommands(frame);
  frame->resize(1200, 800);
  InstallProgramHooks(frame);
  frame->InstallFrameHooks();
  qttest::OnNextModal([=](QWidget* w) { splashboxes::KeepBoxesUpToTheSplash(w, boxes, shots); });
  const int result = frame->StartUp();
  // Nothing of the start-up's box keeping acts on a window opened later.
  qttest::CancelPendingModalActions();
  return result;
}

}  // namespace frametest
