#include "properties/RichTextDocument.h"

#include "foundation/TextHelpers.h"
#include "platform/core/Text.h"

const char* const kChartTextFace = "DejaVu Serif";

std::string RichTextHeader() {
  return std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057") +
         "{\\fonttbl{\\f0\\fnil\\fcharset0 " + kChartTextFace + ";}}" +
         "{\\colortbl ;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red0\\green1\\blue0;"
         "\\red0\\green0\\blue255;}";
}

std::string WrapRichTextDocument(const std::string& body) {
  return Format("%s%s%s", RichTextHeader().c_str(), body.c_str(), "}");
}

std::string CrLfToParagraphs(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\par ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string EscapeRichText(const std::string& text) {
  const std::string escaped = RtfEscapeBackslashes(RtfEscapeBraces(text));
  // The document declares code page 1252: characters beyond ASCII go as
  // their code page byte.
  const std::string bytes = text::Utf8ToCp1252(escaped);
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c >= 0x80)
      out += Format("\\'%02x", c);
    else
      out += char(c);
  }
  return out;
}

std::string BuildRichTextWindowDocument(const std::string& text) {
  // The closing paragraph mark is added after the escapes, so that a brace
  // ending the text is escaped as one ending the text.
  std::string body = EscapeRichText(CrLfToParagraphs(text));
  if (!text.empty()) body += "\\par ";
  return WrapRichTextDocument(body);
}

std::string BuildChartTextsDocument(const std::vector<tagChartText>& items) {
  std::string body;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) body += "\\par ";
    body += items[i].title;
    body += "\\par ";
    body += CrLfToParagraphs(items[i].body);
    body += "\\par ";
  }
  return WrapRichTextDocument(EscapeRichText(body));
}
