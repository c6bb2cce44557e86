#pragma once
// Reading back the PDF files the program prints, with poppler's tools as
// any reader of them would: the text laid out as on the page, the type sizes
// used, the page sizes and the fonts.
#include <string>
#include <vector>

namespace pdfcheck {

// The output of a shell command ("" when it cannot be run).
std::string Run(const std::string& command);
// `pdftotext -layout` of one page (0: every page).
std::string LayoutText(const std::string& pdf, int page = 0);
// Every type size used on the pages, in points, to a third of a point
// (`pdftohtml -xml` at zoom 3); empty when the file has no text.
std::vector<double> TextSizes(const std::string& pdf);
// The pages' sizes in points (width, height), as `pdfinfo` reports them.
std::vector<std::pair<double, double>> PageSizes(const std::string& pdf);
// `pdffonts` of the file.
std::string Fonts(const std::string& pdf);
// The whitespace-separated words of a text.
std::vector<std::string> Words(const std::string& text);

}  // namespace pdfcheck
