// The received-data list: display modes, the byte renderer checked against
// od(1) from coreutils on the same bytes, wrapping, the line limit and Copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "controls/AsciiListBox.h"
#include "testsupport/TestEnv.h"

namespace {

// The numbers od prints for the bytes ("-tu1" decimal, "-tx1" hex).
std::vector<std::string> OdNumbers(const std::string& bytes, const char* type) {
  const std::string path = testenv::Root() + "od-input.bin";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before od
  // opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
  std::vector<std::string> out;
  // -An drops the offset column and -v stops od from folding repeated lines into an asterisk, so
  // each word is the number of one byte.
  FILE* pipe = popen(("od -An -v -t" + std::string(type) + " " + path).c_str(), "r");
  // An empty list makes the caller's size comparison fail instead of passing unnoticed.
  if (!pipe) return out;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// The groups between « and » of rendered lines.
std::vector<std::string> Groups(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  const std::string open = "\u00AB", close = "\u00BB";
  for (const std::string& line : lines) {
    size_t at = 0;
    while ((at = line.find(open, at)) != std::string::npos) {
      const size_t end = line.find(close, at);
      out.push_back(line.substr(at + open.size(), end - at - open.size()));
      // The search goes on from the closing mark, so text between groups is skipped. Each opening
      // mark is expected to have its closing mark on the same line.
      at = end;
    }
  }
  return out;
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and never end the
  // loop.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

}  // namespace

TEST(ReceivedBytes, DecimalAndHexAgreeWithOd) {
  // The 256 byte values and a 29-byte sentence make 285 bytes, which give 12 lines: 11 full ones
  // of 25 groups and a last one of 10.
  const std::string bytes = AllBytes() + "$GPGGA,123519,4807.038,N*47\r\n";
  for (int mode : {RDM_DECIMAL, RDM_HEX}) {
    std::vector<std::string> lines;
    RenderReceivedBytes(bytes.data(), static_cast<unsigned>(bytes.size()), mode, 128, &lines);
    const std::vector<std::string> groups = Groups(lines);
    const std::vector<std::string> od = OdNumbers(bytes, mode == RDM_DECIMAL ? "u1" : "x1");
    ASSERT_EQ(groups.size(), od.size());
    for (size_t i = 0; i < od.size(); ++i) {
      // Decimal groups are compared as numbers because od does not pad with zeros. Hex groups are
      // compared as text, with od's lower-case digits raised and the $ prefix added.
      if (mode == RDM_DECIMAL)
        EXPECT_EQ(std::stoi(groups[i]), std::stoi(od[i])) << i;
      else
        EXPECT_EQ(groups[i], "$" + QString::fromStdString(od[i]).toUpper().toStdString()) << i;
    }
    // 25 groups (125 characters) a line, the rest on the last line.
    ASSERT_EQ(lines.size(), (bytes.size() + 24) / 25);
    // The last line is left out, as it may be shorter. A group is three characters and two marks,
    // so 25 groups take 125 of the 128 columns and a further one would not fit.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(QString::fromStdString(lines[i]).size(), 125) << i;
  }
}

TEST(ReceivedBytes, AsciiModeNamesControlBytes) {
  // Covers both sides of the naming rule: control bytes get names, 0xFF gets its number, while
  // 0x80 and 0xA0 appear as the euro sign and the no-break space. The NUL case is built with a
  // count because a plain literal would end at the zero.
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"\t", "\u00ABTAB\u00BB"},
      {std::string(1, '\0') + "A", "\u00ABNUL\u00BBA"},
      {"\x7F", "\u00ABDEL\u00BB"},
      {"\xFF", "\u00AB255\u00BB"},
      {"\xA0", "\u00A0"},
      {"\x80\x1F", "\u20AC\u00ABUS\u00BB"},
      {"$GP\r\n", "$GP\u00ABCR\u00BB\u00ABLF\u00BB"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    ASSERT_EQ(RenderReceivedBytes(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), RDM_ASCII,
                                  128, &lines),
              1);
    EXPECT_EQ(lines[0], c.shown);
  }
  // Length 0 is a zero-terminated text; an empty text adds nothing.
  std::vector<std::string> lines;
  EXPECT_EQ(RenderReceivedBytes("abc", 0, RDM_ASCII, 0, &lines), 1);
  EXPECT_EQ(lines[0], "abc");
  // The list still holds "abc" here, so the 0 shows that the result counts the lines added and not
  // the lines present.
  EXPECT_EQ(RenderReceivedBytes("", 0, RDM_HEX, 128, &lines), 0);
  // A long ASCII text is cut by characters, not bytes.
  lines.clear();
  // Each mark takes two bytes in UTF-8, so the text is 210 bytes long but 150 characters. The cut
  // at 128 falls inside the 26th group, which shows that ASCII text, unlike the number modes, may
  // be split within a group.
  const std::string tabs(30, '\t');  // 30 x "«TAB»" = 150 characters
  RenderReceivedBytes(tabs.data(), 30, RDM_ASCII, 128, &lines);
  ASSERT_EQ(lines.size(), 2u);
  // Measured through QString because std::string::size would count bytes.
  EXPECT_EQ(QString::fromStdString(lines[0]).size(), 128);
  EXPECT_EQ(QString::fromStdString(lines[1]).size(), 22);
}

TEST(AsciiListBox, ModeChangeKeepsEarlierLinesAndCopyJoinsWithCrLf) {
  CAsciiListBox box;
  box.SetWidth(128);
  box.AddString("$GPRMC,1*00\r\n");
  box.OnCommand(CAsciiListBox::kHexCmd);
  EXPECT_EQ(box.GetMode(), RDM_HEX);
  box.AddString("AB", 2);
  box.OnCommand(CAsciiListBox::kAsciiCmd);
  box.AddString("\t", 1);
  box.AddString("", 0);  // nothing
  ASSERT_EQ(box.GetCount(), 3);
  EXPECT_EQ(box.GetText(0), "$GPRMC,1*00");
  EXPECT_EQ(box.GetText(1), "\u00AB$41\u00BB\u00AB$42\u00BB");
  EXPECT_EQ(box.GetText(2), "\u00ABTAB\u00BB");

  // A marker text, so that a Copy with nothing selected is shown to return false and also to leave
  // the clipboard alone.
  QApplication::clipboard()->setText("untouched");
  EXPECT_FALSE(box.Copy());
  EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
  box.OnCommand(CAsciiListBox::kSelectAllCmd);
  EXPECT_TRUE(box.Copy());
  // Each line ends with CR LF, the last one included, and the lines keep the form they had in the
  // mode they were added in.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "$GPRMC,1*00\r\n\u00AB$41\u00BB\u00AB$42\u00BB\r\n\u00ABTAB\u00BB\r\n");
}

TEST(AsciiListBox, LineLimitFollowsTheHeight) {
  CAsciiListBox box;
  box.resize(200, 100);
  // The box is shown before the lines are added so that its viewport has its real height, from
  // which the limit is worked out.
  box.show();
  box.SetNumberLines(0);
  for (int i = 0; i < 200; ++i) box.AddString("line");
  const int rows = box.viewport()->height() / box.sizeHintForRow(0);
  // With a limit of 0 the box keeps one line more than the whole rows that fit: a viewport of 96
  // pixels with rows of 17 has 5 whole rows and would keep 6 lines.
  EXPECT_EQ(box.GetCount(), rows + 1);
  box.SetNumberLines(5);
  // Lowering the limit trims the lines already present at once, without waiting for the next
  // AddString.
  EXPECT_EQ(box.GetCount(), 5);
}
