#pragma once
// Rich text documents of the chart texts (corrections, notes, notices): the
// fixed header with its one-font table and colour table, and the bodies built
// from plain texts, whose line breaks become paragraphs and whose braces,
// backslashes and characters beyond ASCII are escaped so that the text reads
// back as it was written.
#include <string>
#include <vector>

// The face of the chart lettering font named in the font table.
extern const char* const kChartTextFace;

// "{\rtf1\ansi\ansicpg1252\deff0\deflang2057{\fonttbl{\f0\fnil\fcharset0
// <face>;}}{\colortbl ;\red255\green0\blue255;...}" (no line break).
std::string RichTextHeader();
// Header, body, "}".
std::string WrapRichTextDocument(const std::string& body);
// Every CR LF pair as "\par ".
std::string CrLfToParagraphs(const std::string& text);
// Braces, then backslashes escaped (RtfEscapeBraces, RtfEscapeBackslashes);
// then every character beyond ASCII as its Windows-1252 "\'hh" escape.
std::string EscapeRichText(const std::string& text);
// The document of the rich text window: the text with paragraphs, escaped,
// then one more "\par " after a text that is not empty.
std::string BuildRichTextWindowDocument(const std::string& text);

// A chart notice or correction: title and body.
struct tagChartText {
  std::string title;
  std::string body;
};
// The Notices and Corrections pages' document: each item's title, "\par ",
// its body with paragraphs, "\par ", items separated by an empty paragraph.
std::string BuildChartTextsDocument(const std::vector<tagChartText>& items);
