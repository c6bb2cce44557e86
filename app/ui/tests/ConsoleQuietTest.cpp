// The console while nothing changes: the frame's once-a-second work (the
// clock timer's, the dead-reckoning tick's, the target timer's) and a
// receiver at rest find the vessel as it was, and the console sends the
// window nothing: no text changed, no cell drawn. A change still reaches its
// cell, and a silent receiver's age still counts on.
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/tests/NavFrameFixture.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/ProgramOptions.h"

using namespace navframe;

namespace {

std::string QuietConsoleNmea(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X\r\n", x);
}

// Counts, per widget inside one panel, the paints it receives and the
// times its text is set (a label's text change is an update request, a
// paint a text sent to the window).
class CConsoleUpdateCounter : public QObject {
 public:
  explicit CConsoleUpdateCounter(QWidget* panel) : m_panel(panel) {
    qApp->installEventFilter(this);
  }
  ~CConsoleUpdateCounter() override { qApp->removeEventFilter(this); }
  int Paints() const { return m_paints; }
  // Which widgets were drawn, by class, object name and text.
  std::string Drawn() const {
    std::string out;
    for (const auto& [name, count] : m_drawn) out += " " + name + " x" + std::to_string(count);
    return out;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != m_panel && !m_panel->isAncestorOf(widget)) return false;
    ++m_paints;
    std::string name = widget->metaObject()->className();
    if (auto* label = qobject_cast<QLabel*>(widget))
      name += "'" + label->text().toStdString() + "'";
    ++m_drawn[name];
    return false;
  }

 private:
  QWidget* m_panel;
  int m_paints = 0;
  std::map<std::string, int> m_drawn;
};

struct ConsoleQuiet : NavFixture {
  std::unique_ptr<ptytest::ManualClock> clock;
  CConsoleDlgBar* console = nullptr;
  std::unique_ptr<CSentToPort> sent;

  // The GPS on a pseudo-terminal, connected; the console shown; the clock
  // stepped by hand (and here held).
  void Start(unsigned n) {
    clock = std::make_unique<ptytest::ManualClock>();
    frame->InstallFrameHooks();
    g_ProgramOptions.bDisplayConsoleBar = 1;
    frame->Bars().CreateFrameBars();
    console = frame->Bars().GetConsoleBar();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->IsCreated());
    PtyDevice* dev = AddPort(n);
    frame->Model().Gps().SetPortNo(int(n));
    frame->show();
    frame->Devices().ConnectGps();
    frame->Devices().StartPorts();
    CComPort* port = frame->Model().FindPortByNumber(n);
    ASSERT_NE(port, nullptr);
    sent = std::make_unique<CSentToPort>(dev, port);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  void TearDown() override {
    sent.reset();
    NavFixture::TearDown();
  }
  // What the frame asked drawn, drawn.
  void Settle() {
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  // The frame's once-a-second timers: the clock timer's look at the
  // console, the dead-reckoning tick and the target timer.
  void Tick() {
    ClockTick(frame);
    frame->DeadReckoningTick();
    frame->OnTargetTimer();
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  // A fix of the receiver, read and handled.
  void Fix(const char* utc, const char* latitude) {
    ASSERT_TRUE(
        sent->Send(QuietConsoleNmea(
                       Format("GPRMC,%s,A,%s,N,00117.7660,W,5.2,045.0,131226,,,A", utc, latitude)) +
                   QuietConsoleNmea(Format("GPGGA,%s,%s,N,00117.7660,W,1,08,0.9,12.0,M,47.3,M,,",
                                           utc, latitude))));
    ASSERT_TRUE(sent->Taken());
  }
};

}  // namespace

// A receiver at rest gives the same position once a second; the clock
// timer looks half a second after each fix. Nothing the console shows
// changes, and nothing is drawn again: not the position age either, which
// each fix shows as it comes.
TEST_F(ConsoleQuiet, AReceiverAtRestSendsTheWindowNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(58));
  QWidget* panel = console->GetPanel();
  ASSERT_NE(panel, nullptr);
  int epoch = 0;
  const auto second = [&] {
    ASSERT_NO_FATAL_FAILURE(Fix(Format("1015%02d.00", epoch++ % 60).c_str(), "5045.8040"));
    ASSERT_NO_FATAL_FAILURE(Settle());
    clock->Advance(500);
    ASSERT_NO_FATAL_FAILURE(Tick());
    clock->Advance(500);
  };
  // The first fixes show what there is to show.
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(second());
  EXPECT_EQ(console->GetStatusText(), "2D Position");
  const std::string age = console->GetAgeText();
  EXPECT_EQ(age, "Position Age: 0.0 secs.");
  {
    CConsoleUpdateCounter counted(panel);
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(second());
    EXPECT_EQ(counted.Paints(), 0) << "drawn again:" << counted.Drawn();
    EXPECT_EQ(console->GetAgeText(), age);
  }
  // The receiver falls silent: a second on, the age counts on at each tick.
  {
    CConsoleUpdateCounter counted(panel);
    std::vector<std::string> ages;
    for (int i = 0; i < 3; ++i) {
      clock->Advance(500);
      ASSERT_NO_FATAL_FAILURE(Tick());
      ages.push_back(console->GetAgeText());
      clock->Advance(500);
    }
    EXPECT_EQ(ages, (std::vector<std::string>{"Position Age: 1.5 secs.", "Position Age: 2.5 secs.",
                                              "Position Age: 3.5 secs."}));
    EXPECT_GT(counted.Paints(), 0);
  }
  // A new position reaches its cell.
  const std::string latitude = console->GetValueText(CONSOLE_VESSEL, 0, 0);
  CConsoleUpdateCounter counted(panel);
  ASSERT_NO_FATAL_FAILURE(Fix(Format("1015%02d.00", epoch++ % 60).c_str(), "5045.9040"));
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_NE(console->GetValueText(CONSOLE_VESSEL, 0, 0), latitude);
  EXPECT_GT(counted.Paints(), 0);
}
