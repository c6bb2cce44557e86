/*
 * Receives instrument sentences line by line, counts eight kinds of them and lists the lines while
 * somebody can see them. AddString raises the kind's entry in m_counts; only when the window is
 * visible does it also pass the line to the list and have ShowCount write the labels. Counts
 * gathered while hidden reach the labels through showEvent. Create has to run before the window is
 * closed, because it sets the caption under which the placement is stored.
 */
#include "instruments/ui/OrukMonitor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "controls/AsciiListBox.h"
#include "controls/MyButton.h"
#include "controls/WindowPlacement.h"
#include "platform/core/ShowCodes.h"
#include "platform/core/Text.h"

namespace {

// The counter controls: sentence, counter id, label id, label, count index.
struct Counter {
  const char* sentence;
  int counterId;
  int labelId;
  // Index into both kSentences and m_counts. The two RMC rows hold 1, so one RMC sentence updates
  // two labels.
  int count;
};
constexpr Counter kCounters[9] = {
    {"GGA", 1101, 1100, 0}, {"RMC", 1204, 1201, 1}, {"GLL", 1103, 1102, 2},
    {"GSA", 1108, 1107, 3}, {"GSV", 1110, 1109, 4}, {"VTG", 1287, 1286, 5},
    {"RMC", 1203, 1202, 1}, {"HDG", 1206, 1205, 6}, {"HDT", 1105, 1104, 7},
};
// The position here is the index into m_counts, so this order and the last column of kCounters
// must change together.
constexpr const char* kSentences[8] = {"GGA", "RMC", "GLL", "GSA", "GSV", "VTG", "HDG", "HDT"};

}  // namespace

COrukMonitor::COrukMonitor(CWnd* parent)
    : CDialog(parent ? parent->GetWidget() : nullptr), m_parent(parent) {
  setModal(false);
  SetControlId(this, IDD);
  setWindowTitle("Oruk Monitor");
  setMinimumSize(m_minTrackWidth, 250);

  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  top->addLayout(groups);
  // The rows are indices into kCounters and also into m_counter. Each index from 0 to 8 must
  // appear in one group: a row left out would keep a null label, which Create dereferences.
  auto group = [&](int id, const char* title, std::initializer_list<int> rows) {
    auto* box = new QGroupBox(title, this);
    SetControlId(box, id);
    auto* grid = new QGridLayout(box);
    int r = 0;
    for (int i : rows) {
      auto* label = new QLabel(kCounters[i].sentence, box);
      SetControlId(label, kCounters[i].labelId);
      m_counter[i] = new QLabel("0", box);
      SetControlId(m_counter[i], kCounters[i].counterId);
      grid->addWidget(label, r, 0);
      grid->addWidget(m_counter[i], r, 1);
      ++r;
    }
    groups->addWidget(box);
  };
  group(1174, "Position", {0, 1, 2});
  group(1209, "Satellite Quality", {3, 4});
  group(1236, "COG / SOG", {5, 6});
  group(18003, "Heading", {7, 8});

  m_list = new CAsciiListBox(this, 32135);
  top->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  m_reset = new QPushButton("Reset", this);
  SetControlId(m_reset, 32208);
  m_close = new CMyButton(this, 1);
  m_close->SetResources(25437, 25849);
  m_close->setText("OK");
  buttons->addWidget(m_reset);
  buttons->addStretch(1);
  buttons->addWidget(m_close);
  connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
  connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
  hide();
}

int COrukMonitor::Create(const char* title, int iconId) {
  m_iconId = iconId ? iconId : 21204;
  m_close->SetIcon();
  if (title) setWindowTitle(title);
  // Read back from the window, so it holds the caption even when title is null. OnClose saves
  // under the same key that is restored here.
  m_title = FromQString(windowTitle());
  RestoreWindowPlacement(this, m_title.c_str(), SW_HIDE);
  m_list->SetAutoScroll(true);
  for (QLabel* c : m_counter) c->setText("0");
  return 1;
}

int COrukMonitor::AddString(const char* line) {
  if (!line) return 0;
  int sentence = -1;
  // "$", two talker characters, then the three-letter sentence.
  if (const char* dollar = std::strchr(line, '$'); dollar && std::strlen(dollar) >= 6) {
    // In "$GPGGA,..." the offset 3 skips "$GP" and leaves "GGA"; the length test of 6 guarantees
    // that these characters exist. A line without "$" keeps sentence at -1 and is listed but not
    // counted.
    const std::string_view id(dollar + 3, 3);
    for (int k = 0; k < 8 && sentence < 0; ++k)
      if (id == kSentences[k]) sentence = k;
  }
  if (sentence >= 0) ++m_counts[sentence];
  // Nobody looks at a hidden monitor: nothing is listed or shown.
  if (!isVisible()) return 1;
  m_list->AddASCII(line, static_cast<int>(std::strlen(line)));
  if (sentence >= 0) ShowCount(sentence);
  return 1;
}

void COrukMonitor::ShowCount(int sentence) {
  // The label shows the count modulo 1000, so 1234 reads "234" and 1000 reads "0"; m_counts keeps
  // the full number.
  const QString text = ToQString(Format("%d", m_counts[sentence] % 1000));
  for (int i = 0; i < 9; ++i)
    if (kCounters[i].count == sentence) m_counter[i]->setText(text);
}

void COrukMonitor::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  for (int k = 0; k < 8; ++k)
    if (m_counts[k] > 0) ShowCount(k);
}

void COrukMonitor::ResetContent() { m_list->ResetContent(); }

void COrukMonitor::OnReset() {
  m_list->ResetContent();
  for (int& c : m_counts) c = 0;
}

void COrukMonitor::Hide() {
  if (isVisible()) hide();
}

void COrukMonitor::Toggle() {
  if (isVisible())
    hide();
  else
    show();
}

void COrukMonitor::OnClose() {
  // Only this way of closing stores the placement; Hide and Toggle just change the visibility.
  SaveWindowPlacement(this, m_title.c_str());
  hide();
}
