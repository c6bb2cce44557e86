#pragma once
// The plain text that unrtf (an independent RTF reader) makes of a
// document, as UTF-8, without its banner.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"

// The plain text unrtf reads from the document (UTF-8), without its banner.
inline std::string Unrtf(const std::string& doc) {
  const std::string path = testenv::MakeDir("unrtf") + "doc.rtf";
  std::ofstream(path, std::ios::binary) << doc;
  std::string out;
  FILE* p = popen(("unrtf --text " + path + " 2>/dev/null").c_str(), "r");
  if (!p) return "<no unrtf>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  // Without the banner lines ("### ...") and the rule under them.
  const size_t rule = out.find("-----------------\n");
  if (rule != std::string::npos) return text::Cp1252ToUtf8(out.substr(rule + 18));
  std::string plain;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    end = end == std::string::npos ? out.size() : end + 1;
    const std::string line = out.substr(pos, end - pos);
    if (line.rfind("###", 0) != 0 && line.rfind("-----------------", 0) != 0) plain += line;
    pos = end;
  }
  return text::Cp1252ToUtf8(plain);
}
