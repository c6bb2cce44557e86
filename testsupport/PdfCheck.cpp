#include "testsupport/PdfCheck.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace pdfcheck {

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

std::string LayoutText(const std::string& pdf, int page) {
  std::string range;
  if (page > 0) range = " -f " + std::to_string(page) + " -l " + std::to_string(page);
  return Run("pdftotext -layout" + range + " '" + pdf + "' -");
}

std::vector<double> TextSizes(const std::string& pdf) {
  // pdftohtml rounds the size at its zoom to a whole number: at zoom 3 the
  // size is known to a third of a point.
  const std::string xml = Run("pdftohtml -xml -i -stdout -zoom 3 '" + pdf + "' 2>/dev/null");
  std::vector<double> sizes;
  const std::string key = "<fontspec ";
  for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const size_t s = xml.find("size=\"", at);
    if (s == std::string::npos) break;
    sizes.push_back(std::atof(xml.c_str() + s + 6) / 3.0);
  }
  return sizes;
}

std::vector<std::pair<double, double>> PageSizes(const std::string& pdf) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(Run("pdfinfo -f 1 -l 9999 '" + pdf + "'"));
  std::string line;
  while (std::getline(in, line)) {
    // "Page    1 size: 841.89 x 595.28 pts (A4)"
    if (line.rfind("Page ", 0) != 0) continue;
    const size_t s = line.find("size:");
    if (s == std::string::npos) continue;
    double w = 0, h = 0;
    if (std::sscanf(line.c_str() + s + 5, "%lf x %lf", &w, &h) == 2) out.emplace_back(w, h);
  }
  return out;
}

std::string Fonts(const std::string& pdf) { return Run("pdffonts '" + pdf + "'"); }

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace pdfcheck
