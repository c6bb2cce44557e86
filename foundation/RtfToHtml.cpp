#include "foundation/RtfToHtml.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/core/Text.h"

namespace {

std::string HtmlEscape(const std::string& s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Bytes of the document's code page as UTF-8: Windows-1252 (the default and
// what the program writes) through the foundation helper, any other code page
// through iconv; bytes that cannot be converted become U+FFFD, so the result
// is always valid UTF-8.
std::string CodePageToUtf8(const std::string& bytes, int codePage) {
  if (codePage != 1252 && codePage > 0) {
    const std::string name = codePage == 65001 ? "UTF-8" : Format("CP%d", codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      std::string out;
      char* in = const_cast<char*>(bytes.data());
      size_t left = bytes.size();
      char buffer[256];
      while (left > 0) {
        char* to = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &in, &left, &to, &room);
        out.append(buffer, size_t(to - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
          out += "\xEF\xBF\xBD";
          ++in;
          --left;
        }
      }
      iconv_close(cd);
      return out;
    }
  }
  return text::Cp1252ToUtf8(bytes);
}

struct RtfState {
  bool bold = false, italic = false, underline = false;
  int fontHalfPoints = 0;
  int colour = 0;
  bool skip = false;
};

}  // namespace

std::string RtfToHtml(const std::string& rtf) {
  std::vector<RtfState> stack{RtfState{}};
  std::vector<std::string> colours;  // "#rrggbb" by index
  std::string html, run;
  RtfState open;  // the formatting of the text in run
  bool inColourTable = false;
  int r = 0, g = 0, b = 0;
  int codePage = 1252;  // \ansicpg; Windows-1252 when the document names none
  std::string bytes;    // code page bytes not yet converted (\'hh and raw bytes)
  auto flush = [&] {
    if (run.empty()) return;
    std::string style;
    if (open.fontHalfPoints > 0) style += Format("font-size:%dpt;", open.fontHalfPoints / 2);
    // Entry 0 of the colour table is the default colour.
    if (open.colour > 0 && open.colour < int(colours.size()))
      style += "color:" + colours[size_t(open.colour)] + ";";
    std::string text = HtmlEscape(run);
    if (open.bold) text = "<b>" + text + "</b>";
    if (open.italic) text = "<i>" + text + "</i>";
    if (open.underline) text = "<u>" + text + "</u>";
    if (!style.empty()) text = "<span style=\"" + style + "\">" + text + "</span>";
    html += text;
    run.clear();
  };
  auto put = [&](const std::string& s) {
    RtfState& st = stack.back();
    if (st.skip) return;
    if (st.bold != open.bold || st.italic != open.italic || st.underline != open.underline ||
        st.fontHalfPoints != open.fontHalfPoints || st.colour != open.colour) {
      flush();
      open = st;
    }
    run += s;
  };
  // Consecutive code page bytes are converted together (a character of a
  // double-byte code page is two of them).
  auto putBytes = [&] {
    if (bytes.empty()) return;
    const std::string converted = CodePageToUtf8(bytes, codePage);
    bytes.clear();
    put(converted);
  };
  auto putByte = [&](char byte) {
    if (!stack.back().skip) bytes += byte;
  };
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char ch = rtf[i];
    const bool codePageByte = static_cast<unsigned char>(ch) >= 0x80 ||
                              (ch == '\\' && i + 1 < rtf.size() && rtf[i + 1] == '\'');
    if (!codePageByte) putBytes();
    if (static_cast<unsigned char>(ch) >= 0x80) {
      // A raw byte of the document's code page (RTF is 7-bit text, but
      // writers put such bytes in).
      if (!inColourTable) putByte(ch);
      continue;
    }
    if (ch == '{') {
      stack.push_back(stack.back());
      continue;
    }
    if (ch == '}') {
      if (inColourTable && stack.back().skip) inColourTable = false;
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (ch == '\r' || ch == '\n') continue;
    if (ch != '\\') {
      if (inColourTable && ch == ';') {
        colours.push_back(Format("#%02x%02x%02x", r, g, b));
        r = g = b = 0;
        continue;
      }
      put(std::string(1, ch));
      continue;
    }
    // A control symbol or word.
    if (i + 1 >= rtf.size()) break;
    const char next = rtf[i + 1];
    if (next == '\\' || next == '{' || next == '}') {
      put(std::string(1, next));
      ++i;
      continue;
    }
    if (next == '\'') {
      if (i + 3 < rtf.size() + 0 && std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(rtf[i + 3]))) {
        putByte(static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16)));
      }
      i += 3;
      continue;
    }
    if (next == '*') {
      stack.back().skip = true;
      ++i;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(next))) {
      if (next == '~') put(" ");
      ++i;
      continue;
    }
    size_t j = i + 1;
    std::string word;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
    bool hasArg = false;
    int arg = 0;
    size_t k = j;
    if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
      size_t start = k++;
      while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
      arg = std::atoi(rtf.substr(start, k - start).c_str());
      hasArg = true;
    }
    if (k < rtf.size() && rtf[k] == ' ') ++k;  // the delimiting blank belongs to the word
    i = k - 1;
    RtfState& st = stack.back();
    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
        word == "header" || word == "footer") {
      st.skip = true;
    } else if (word == "colortbl") {
      st.skip = true;
      inColourTable = true;
      r = g = b = 0;
    } else if (word == "red") {
      r = arg;
    } else if (word == "green") {
      g = arg;
    } else if (word == "blue") {
      b = arg;
    } else if (word == "b") {
      st.bold = !hasArg || arg != 0;
    } else if (word == "i") {
      st.italic = !hasArg || arg != 0;
    } else if (word == "ul") {
      st.underline = !hasArg || arg != 0;
    } else if (word == "ulnone") {
      st.underline = false;
    } else if (word == "plain") {
      st.bold = st.italic = st.underline = false;
      st.fontHalfPoints = 0;
      st.colour = 0;
    } else if (word == "fs") {
      st.fontHalfPoints = arg;
    } else if (word == "cf") {
      st.colour = arg;
    } else if (word == "par" || word == "line") {
      if (!st.skip) {
        flush();
        html += "<br>";
      }
    } else if (word == "tab") {
      put("\t");
    } else if (word == "ansicpg" && hasArg) {
      codePage = arg;
    } else if (word == "u" && hasArg) {
      const char32_t cp = static_cast<char32_t>(arg < 0 ? arg + 65536 : arg);
      put(text::CodePointToUtf8(cp));
      // The fallback character for readers without Unicode: one character,
      // which may be a \'hh byte.
      if (i + 4 < rtf.size() && rtf[i + 1] == '\\' && rtf[i + 2] == '\'')
        i += 4;
      else if (i + 1 < rtf.size() && rtf[i + 1] != '\\' && rtf[i + 1] != '{' && rtf[i + 1] != '}')
        ++i;
    }
    // Any other word (rtf1, ansi, deff0, pard, ...) sets nothing shown here.
  }
  putBytes();
  flush();
  return html;
}
