// Waypoint and route uploads over a serial line to a receiver on the far
// side of a pseudo-terminal, through the port the exports use: the
// handshake, the acknowledgement of each sentence among the receiver's own
// output, and what the uploads report when the receiver answers wrongly,
// does not answer, or is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ui/GpsExportPort.h"
#include "dialogs/ui/tests/FakeGpsReceiver.h"
#include "navigation/comms/ComPort.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/Route.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

// A receiver on its own pseudo-terminal, port n mapped to it, and the GPS
// in the handshake dialect.
struct Line {
  explicit Line(unsigned n) : receiver(testenv::Root() + Format("gps-line-%u", n)) {
    ptytest::MapPort(n, testenv::Root() + Format("gps-line-%u", n));
    port.LoadPortSettings(n);
    gps.SetOutputMode(GPS_OUTPUT_MAGELLAN);
  }
  FakeGpsReceiver receiver;
  CComPort port;
  CGPS gps;
};

CWaypoint Mark(int i) {
  CWaypoint w;
  w.m_sName = Format("Buoy %d", i);
  w.m_sDescription = "Narragansett";
  w.m_Position = {(-71.35 + i / 600.0) * kRad, (41.5 + i / 600.0) * kRad};
  return w;
}

CRoute ThreeMarks() {
  CRoute route;
  route.m_sDescription = "East Passage";
  for (int i = 1; i <= 3; ++i) route.AppendWaypoint(Mark(i));
  return route;
}

// Generous waits where an answer is expected: a loaded machine must not turn
// a slow answer into a failure. Where none can come right, short ones.
void Generous(CGPS& gps) { gps.SetHandshakeTimes(2.0, 10.0, 5.0); }
void Short(CGPS& gps) { gps.SetHandshakeTimes(0.2, 0.5, 0.2); }

int Count(const std::vector<std::string>& lines, const char* prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace

// A receiver that was streaming its own sentences when the transfer began
// (more than one read of the line's worth in front of its first answer): the
// handshake finds its answer behind them and the transfer goes through, each
// sentence acknowledged.
TEST(GpsUploadLine, TransferAmongTheReceiversOwnOutput) {
  Line line(21);
  std::string chatter;
  while (chatter.size() < 6000)
    chatter += "$GPRMC,140400.00,A,4129.17200,N,07119.23000,W,0.000,,140626,,,A*7F\r\n";
  line.receiver.SendBeforeNextAnswer(chatter);
  Generous(line.gps);
  CRoute route = ThreeMarks();
  {
    CGpsExportPort out(&line.port);
    ASSERT_TRUE(out.IsOpen());
    ASSERT_EQ(line.gps.MagellanHandshake(&out, 1), 1);
    for (int i = 1; i <= 3; ++i) {
      CRouteWaypoint point;
      ASSERT_EQ(route.GetRouteWaypointCopy(point, i), 1);
      EXPECT_EQ(line.gps.UploadWaypoint(&out, &point.m_Waypoint, i, 1), 1) << i;
    }
    EXPECT_EQ(line.gps.UploadRoute(&out, &route, 1), 1);
    EXPECT_EQ(line.gps.MagellanHandshake(&out, 4), 1);
  }
  // The export opened the port, so it closed it again.
  EXPECT_EQ(line.port.IsOpen(), 0);
  ASSERT_TRUE(qttest::WaitFor([&] { return Count(line.receiver.Lines(), "$$") == 1; }, 10000));
  const auto lines = line.receiver.Lines();
  EXPECT_EQ(Count(lines, "$PMGNWPL,"), 3);
  EXPECT_EQ(Count(lines, "$PMGNRTE,2,"), 2);
  EXPECT_EQ(Count(lines, "$PMGNCMD,HANDOFF"), 2);
}

// What each kind of failure reports: -9 for a wrong or missing
// acknowledgement, -6 when the sentence could not be written.
TEST(GpsUploadLine, FailuresReportWhatWentWrong) {
  CWaypoint mark = Mark(1);
  CRoute route = ThreeMarks();
  struct Case {
    const char* what;
    unsigned port;
    std::function<void(Line&)> arrange;
    std::function<void(Line&, CGpsUploadPort*)> run;
  } cases[] = {
      {"every handshake answered wrongly", 22,
       [](Line& l) {
         l.receiver.FailAt("$PMGNCMD,HANDON", 0);
         Short(l.gps);
       },
       [&](Line& l, CGpsUploadPort* out) {
         EXPECT_EQ(l.gps.MagellanHandshake(out, 1), GPS_UPLOAD_NO_ACK);
         // It asked again until its time was up: twice each try.
         EXPECT_GE(Count(l.receiver.Lines(), "$PMGNCMD,HANDON"), 2);
       }},
      {"the second waypoint answered wrongly", 23,
       [](Line& l) { l.receiver.FailAt("$PMGNWPL", 2); },
       [&](Line& l, CGpsUploadPort* out) {
         Generous(l.gps);
         ASSERT_EQ(l.gps.MagellanHandshake(out, 1), 1);
         CWaypoint second = Mark(2);
         EXPECT_EQ(l.gps.UploadWaypoint(out, &mark, 1, 0), 1);
         Short(l.gps);
         EXPECT_EQ(l.gps.UploadWaypoint(out, &second, 2, 0), GPS_UPLOAD_NO_ACK);
       }},
      {"the route's closing sentence answered wrongly", 24,
       [](Line& l) { l.receiver.FailAt("$PMGNRTE,2,2", 1); },
       [&](Line& l, CGpsUploadPort* out) {
         Generous(l.gps);
         ASSERT_EQ(l.gps.MagellanHandshake(out, 1), 1);
         Short(l.gps);
         EXPECT_EQ(l.gps.UploadRoute(out, &route, 1), GPS_UPLOAD_NO_ACK);
       }},
      {"a receiver that answers nothing", 25,
       [](Line& l) {
         l.receiver.Silence(true);
         Short(l.gps);
       },
       [&](Line& l, CGpsUploadPort* out) {
         EXPECT_EQ(l.gps.MagellanHandshake(out, 1), GPS_UPLOAD_NO_ACK);
         EXPECT_EQ(l.gps.UploadWaypoint(out, &mark, 1, 0), GPS_UPLOAD_NO_ACK);
       }},
      {"the receiver gone after the handshake", 26, [](Line&) {},
       [&](Line& l, CGpsUploadPort* out) {
         Generous(l.gps);
         ASSERT_EQ(l.gps.MagellanHandshake(out, 1), 1);
         ASSERT_TRUE(l.receiver.HangUp());
         EXPECT_EQ(l.gps.UploadWaypoint(out, &mark, 1, 0), GPS_UPLOAD_WRITE_FAILED);
         EXPECT_EQ(l.gps.UploadRoute(out, &route, 1), GPS_UPLOAD_WRITE_FAILED);
         EXPECT_EQ(l.gps.MagellanHandshake(out, 4), GPS_UPLOAD_WRITE_FAILED);
         // Standard sentences, which wait for no answer, fail the same way.
         l.gps.SetOutputMode(GPS_OUTPUT_ORUK_0183);
         EXPECT_EQ(l.gps.UploadWaypoint(out, &mark, 1, 0), GPS_UPLOAD_WRITE_FAILED);
         EXPECT_EQ(l.gps.UploadRoute(out, &route, 1), GPS_UPLOAD_WRITE_FAILED);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line line(c.port);
    c.arrange(line);
    CGpsExportPort out(&line.port);
    ASSERT_TRUE(out.IsOpen());
    c.run(line, &out);
  }
}
