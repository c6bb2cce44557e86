// The rich text documents of the chart texts: header, paragraphs, escapes,
// and an independent RTF reader (unrtf) getting the plain text back.
#include <gtest/gtest.h>

#include "foundation/ChartCatalogue.h"
#include "platform/core/Text.h"
#include "properties/ChartValueTexts.h"
#include "properties/RichTextDocument.h"
#include "properties/tests/UnrtfText.h"

namespace {

const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu "
    "Serif;}}{\\colortbl ;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red0\\green1\\blue0;"
    "\\red0\\green0\\blue255;}";

std::string Body(const std::string& doc) {
  EXPECT_EQ(doc.compare(0, kHeader.size(), kHeader), 0) << doc;
  EXPECT_EQ(doc.back(), '}');
  return doc.substr(kHeader.size(), doc.size() - kHeader.size() - 1);
}

}  // namespace

TEST(RichTextDocument, WindowBuilderCases) {
  struct Case {
    const char* text;
    const char* body;
    const char* plain;
  } cases[] = {
      {"", "", ""},
      {"One", "One\\par ", "One\n"},
      {"One\r\nTwo", "One\\par Two\\par ", "One\nTwo\n"},
      // A closing brace at the end or before a digit is escaped; others stay.
      {"a}", "a\\}\\par ", "a}\n"},
      {"{a}", "{a\\}\\par ", "a}\n"},
      {"x}5", "x\\}5\\par ", "x}5\n"},
      // A backslash before a blank or digit is doubled.
      {"c:\\ 1\\2", "c:\\\\ 1\\\\2\\par ", "c:\\ 1\\2\n"},
      {"12\xC2\xB0 30'", "12\\'b0 30'\\par ", "12\xC2\xB0 30'\n"},
  };
  for (const Case& c : cases) {
    const std::string doc = BuildRichTextWindowDocument(c.text);
    EXPECT_EQ(Body(doc), c.body) << c.text;
    EXPECT_EQ(Unrtf(doc), c.plain) << c.text;
  }
}

TEST(RichTextDocument, ChartTextsItemsSeparatedByEmptyParagraph) {
  std::vector<tagChartText> items = {{"NM 12/04", "Light altered\r\nto Fl(2) 10s"},
                                     {"Depth 5[", "Shoal {reported}"}};
  const std::string doc = BuildChartTextsDocument(items);
  EXPECT_EQ(Body(doc),
            "NM 12/04\\par Light altered\\par to Fl(2) 10s\\par \\par Depth 5[\\par Shoal "
            "{reported}\\par ");
  EXPECT_EQ(Unrtf(BuildChartTextsDocument({{"A", "one\r\ntwo"}, {"B", "50\xC2\xB0 N"}})),
            "A\none\ntwo\n\nB\n50\xC2\xB0 N\n");
  EXPECT_EQ(Body(BuildChartTextsDocument({})), "");
}

TEST(ChartValueTexts, ScaleDatumDepthAndDates) {
  EXPECT_EQ(FormatChartScale(3500), "1:3500");
  EXPECT_EQ(FormatChartDatum(1), "WGS84");
  EXPECT_EQ(FormatChartDatum(0), "Unknown");
  EXPECT_EQ(FormatChartDepthUnits(0), "Feet");
  EXPECT_EQ(FormatChartDepthUnits(1), "Metres");
  EXPECT_EQ(FormatChartDepthUnits(2), "Fathoms");
  EXPECT_EQ(FormatChartDepthUnits(7), "Unknown");
  // A value the chart and its catalogue entry leave out is not given, never a default.
  EXPECT_EQ(FormatChartDepthUnits(kChartCodeNotGiven), "not given");
  EXPECT_EQ(FormatChartDatum(kChartCodeNotGiven), "not given");
  // The datum the chart was placed by stands over the catalogue's code.
  EXPECT_EQ(FormatChartDatum(1, "NTF (Paris), moved to WGS 84"), "NTF (Paris), moved to WGS 84");
  EXPECT_EQ(FormatChartScale(0), "not given");
  EXPECT_EQ(FormatChartPrintDate("05/03/2004", "---"), "March 2004");
  EXPECT_EQ(FormatChartPrintDate("05/12/2004", "---"), "December 2004");
  EXPECT_EQ(FormatChartPrintDate("05/13/2004", "---"), "13 2004");
  EXPECT_EQ(FormatChartPrintDate("", "---"), "---");
  EXPECT_EQ(FormatChartEditionDate("17/11/1998", "---"), "1998");
  EXPECT_EQ(FormatChartEditionDate("1998", "---"), "---");
}
