// Lines as receivers and AIS network feeds send them, over a pseudo-terminal
// into the main frame: tag blocks and receiver text after the checksum are
// set aside for every decoder, and AIS from any talker makes targets. (That a
// simulated position never moves the vessel is the model's to show, without
// a window: app/model/tests.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/NavFrameFixture.h"
#include "controls/AsciiListBox.h"
#include "instruments/Ais.h"
#include "instruments/FieldTokenizer.h"
#include "instruments/ui/AisMonitor.h"
#include "navigation/comms/tests/PtyPort.h"
#include "navigation/objects/VesselTrack.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

using namespace navframe;

TEST_F(NavFixture, TaggedAndAnnotatedAisLinesMakeTargets) {
  PtyDevice* dev = AddPort(36);
  frame->Devices().CreateMonitors();
  CVesselTrack* track = &ProgramLists().track;
  ASSERT_EQ(track->Open("voyage"), 1);
  track->SetRawLogging(true);
  std::remove(track->GetFilePath(2).c_str());

  // The feeds' log, and what the decoder makes of it line by line.
  std::ifstream in(SourceFile("instruments/tests/data/ais-feeds.log"));
  std::string stream, line;
  CAis check;
  int messages = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    stream += line + "\r\n";
    std::string sentence;
    if (TakeSentence(line, &sentence) && !sentence.empty() && sentence[0] == '!' &&
        check.Decode(sentence.c_str(), 1) > 0)
      ++messages;
  }
  ASSERT_GT(check.GetNoTargets(), 30);

  frame->Devices().GetAisMonitor()->show();  // a hidden monitor lists nothing
  frame->Devices().StartPorts();
  ASSERT_TRUE(dev->Send(stream));
  CAis* ais = &frame->Model().Ais();
  ASSERT_TRUE(qttest::WaitFor(
      [&] { return frame->Devices().GetAisMonitor()->GetList()->GetCount() >= messages; }, 15000))
      << frame->Devices().GetAisMonitor()->GetList()->GetCount() << " of " << messages;
  // The monitor hears the reader at once; the targets follow when the
  // window has taken the lines.
  qttest::WaitFor([&] { return ais->GetNoTargets() >= check.GetNoTargets(); }, 20000);
  EXPECT_EQ(ais->GetNoTargets(), check.GetNoTargets());
  // A base station's report behind a tag block, a US Coast Guard receiver's
  // with its metadata after the checksum, an AISHub feed's (talker SA) in a
  // tag-block group.
  for (unsigned long mmsi : {257802800ul, 367033650ul, 366989380ul}) {
    CAisTarget* t = nullptr;
    EXPECT_EQ(ais->GetTarget(mmsi, &t), 1) << mmsi;
  }
  CAisTarget* sa = nullptr;
  ASSERT_EQ(ais->GetTarget(366989380ul, &sa), 1);
  EXPECT_EQ(sa->GetName(), "MARE ISLAND");
  // The monitor shows the sentences alone.
  EXPECT_EQ(frame->Devices().GetAisMonitor()->GetList()->GetCount(), messages);
  // The raw file keeps what came, tag blocks included.
  EXPECT_EQ(testenv::ReadFileBytes(track->GetFilePath(2)), stream);
  track->SetRawLogging(false);
  track->Open("");
  EXPECT_TRUE(reports.empty());
}
