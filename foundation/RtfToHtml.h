#pragma once
// The rich text subset the program writes, as Qt rich text (HTML): groups,
// \b \i \ul (and their ends), \par \line \tab, \fs, \cf with the colour
// table, \'hh characters (Windows-1252), \uN characters, the escapes \\ \{
// \}; the font table, colour table, stylesheet and info groups and every other
// control word are skipped. Text comes out as UTF-8 with <, > and & escaped.
#include <string>

std::string RtfToHtml(const std::string& rtf);
