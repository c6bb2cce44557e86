#include "dialogs/ListPrint.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

#include "platform/core/DC.h"

namespace {

constexpr double kInchPerMm = 0.03937007874015748;
// The printed lists' face (a Swiss face that every Linux desktop has).
constexpr const char* kFace = "DejaVu Sans";
// The smallest type a list is printed in: below it a table is printed in
// bands of columns instead of shrinking further.
constexpr int kMinimumPoints = kListMinimumPoints;

CFont ListFont(CDC* dc, int points, int weight) {
  return CFont(kFace, points * dc->GetDeviceCaps(LOGPIXELSY) / 72, weight);
}

CSize Measure(CDC* dc, const std::string& text) {
  CRect r(0, 0, 0, 0);
  dc->DrawText(ExpandTabs(text), r, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
  return r.Size();
}

void Out(CDC* dc, int x, int y, const std::string& text) {
  CRect r(x, y, x, y);
  dc->DrawText(ExpandTabs(text), r, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
}

void Line(CDC* dc, const CPen& pen, int x1, int y1, int x2, int y2) {
  dc->SelectPen(pen);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The widest title line, the widest text of each column (its index: a
// heading below the column count, else the cell index plus the column count)
// measured at 12 points, and the largest size from 12 down to 3 points at
// which the title and the columns side by side fit the width (3 when none).
int FitFontSize(CDC* dc, int W, const std::vector<std::string>& titleLines,
                const std::vector<std::string>& headings, const std::vector<std::string>& cells,
                size_t rows, std::vector<int>* widest, std::string* titleLineOut,
                std::string* columnTestOut) {
  const size_t columns = headings.size();
  auto textAt = [&](size_t index) -> const std::string& {
    return index < columns ? headings[index] : cells[index - columns];
  };
  size_t titleWidest = 0;
  dc->SelectFont(ListFont(dc, 12, 700));
  int best = -1;
  for (size_t i = 0; i < titleLines.size(); ++i) {
    const int w = Measure(dc, titleLines[i]).cx;
    if (w > best) {
      best = w;
      titleWidest = i;
    }
  }
  const std::string titleLine = titleLines.empty() ? std::string() : titleLines[titleWidest];
  const std::string titleTest = "  " + titleLine + "  ";
  dc->SelectFont(ListFont(dc, 12, 500));
  std::string columnTest;
  for (size_t c = 0; c < columns; ++c) {
    int most = Measure(dc, headings[c]).cx;
    (*widest)[c] = int(c);
    for (size_t r = 0; r < rows; ++r) {
      const int w = Measure(dc, cells[r * columns + c]).cx;
      if (w > most) {
        most = w;
        (*widest)[c] = int(r * columns + c + columns);
      }
    }
    columnTest += "  " + textAt(size_t((*widest)[c])) + "  ";
  }
  int size = 3;
  for (int s = 12; s >= 3; --s) {
    dc->SelectFont(ListFont(dc, s, 600));
    const int tw = titleLines.empty() ? 0 : Measure(dc, titleTest).cx;
    dc->SelectFont(ListFont(dc, s, 500));
    const int cw = Measure(dc, columnTest).cx;
    if (tw <= W && cw <= W) {
      size = s;
      break;
    }
  }
  if (titleLineOut) *titleLineOut = titleLine;
  if (columnTestOut) *columnTestOut = columnTest;
  return size;
}

int UsableWidth(CDC* dc) {
  const int mx = int(dc->GetDeviceCaps(LOGPIXELSX) * 0.3 * kInchPerMm);
  return dc->GetDeviceCaps(HORZRES) - 2 * mx;
}

}  // namespace

int ListTableFontSize(CDC* dc, const std::vector<std::string>& titleLines,
                      const std::vector<std::string>& headings,
                      const std::vector<std::string>& cells) {
  if (!dc || headings.empty()) return 12;
  std::vector<int> widest(headings.size(), 0);
  return FitFontSize(dc, UsableWidth(dc), titleLines, headings, cells,
                     cells.size() / headings.size(), &widest, nullptr, nullptr);
}

std::string ExpandTabs(const std::string& text) {
  if (text.find('\t') == std::string::npos) return text;
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      do {
        out += ' ';
        ++column;
      } while (column % 8 != 0);
      continue;
    }
    out += char(c);
    if ((c & 0xC0) != 0x80) ++column;  // one column per UTF-8 character
  }
  return out;
}

int PrintListTable(CListPrintDevice* device, int firstPage, int lastPage, int copies, bool collate,
                   const std::string& documentName, const std::vector<std::string>& titleLines,
                   const std::vector<std::string>& headings,
                   const std::vector<std::string>& cells) {
  const size_t columns = headings.size();
  if (!device || columns == 0) return 1;
  const size_t rows = cells.size() / columns;
  if (titleLines.empty() && rows == 0) return 1;
  if (copies < 1) copies = 1;
  if (firstPage < 1) firstPage = 1;

  std::vector<int> width, widest;
  try {
    width.assign(columns, 0);
    widest.assign(columns, 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!device->StartDoc(documentName)) return 0;
  CDC* dc = device->GetDC();
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  const int mx = int(dpiX * 0.3 * kInchPerMm);
  const int my = int(dpiY * 0.3 * kInchPerMm);
  const int W = dc->GetDeviceCaps(HORZRES) - 2 * mx;
  const int H = dc->GetDeviceCaps(VERTRES) - 2 * my;
  const int separator = int(dpiX * 0.1 * kInchPerMm);

  // The largest size that fits, never below the smallest readable size: a
  // table wider than that is printed in bands of columns.
  std::string titleLine, columnTest;
  const int size = std::max(kMinimumPoints, FitFontSize(dc, W, titleLines, headings, cells, rows,
                                                        &widest, &titleLine, &columnTest));
  const std::string titleTest = "  " + titleLine + "  ";
  auto textAt = [&](size_t index) -> const std::string& {
    return index < columns ? headings[index] : cells[index - columns];
  };
  const CFont titleFont = ListFont(dc, size, 600);
  const CFont headingFont = ListFont(dc, size, 500);
  // The cells in the regular weight: a light face prints faint.
  const CFont cellFont = ListFont(dc, size, FW_NORMAL);
  dc->SelectFont(titleFont);
  const int r = Measure(dc, titleTest).cy;
  const int wT = Measure(dc, titleLine).cx;
  const int spT = Measure(dc, "  ").cx;
  dc->SelectFont(headingFont);
  const int h = Measure(dc, columnTest).cy;
  const int sp = Measure(dc, "  ").cx;
  for (size_t c = 0; c < columns; ++c) width[c] = Measure(dc, textAt(size_t(widest[c]))).cx;
  // Bands of columns that fit the width side by side (one band when the
  // table fits); a band after the first repeats the first column, so that
  // each row can be found again.
  std::vector<std::vector<size_t>> bands;
  {
    std::vector<size_t> band;
    int used = 0;
    for (size_t c = 0; c < columns; ++c) {
      const int w = width[c] + 2 * sp;
      if (!band.empty() && used + w > W) {
        bands.push_back(band);
        band.clear();
        used = 0;
        if (width[0] + 2 * sp + w <= W) {
          band.push_back(0);
          used = width[0] + 2 * sp;
        }
      }
      band.push_back(c);
      used += w;
    }
    bands.push_back(band);
  }

  const CPen vertical(PS_SOLID, mx, RGB(0, 0, 0));
  const CPen horizontal(PS_SOLID, my, RGB(0, 0, 0));
  const CPen separatorPen(PS_SOLID, separator, RGB(0, 0, 0));

  // The title block at the top of the first page; y moves below it.
  auto layoutTitle = [&](CDC* pdc, int& y, bool draw) {
    if (titleLines.empty()) return;
    const int top = y;
    y += r / 2;
    if (draw) pdc->SelectFont(titleFont);
    for (const std::string& line : titleLines) {
      if (draw) Out(pdc, mx + spT, y, line);
      y += r;
    }
    y += r / 2;
    if (draw) {
      const int right = mx + 2 * spT + wT;
      Line(pdc, vertical, mx, top, mx, y);
      Line(pdc, vertical, right, top, right, y);
      Line(pdc, horizontal, mx, top, right, top);
      Line(pdc, horizontal, mx, y, right, y);
    }
    y += r;
  };

  // Lays one block of a band out at y, from row `first` to at most `last`
  // (or the foot of the page); draws it when `draw`. Returns the row after
  // the block's last; y moves below the block.
  auto layoutBlock = [&](CDC* pdc, const std::vector<size_t>& band, size_t first, size_t last,
                         int& y, bool draw) -> size_t {
    int X = mx;
    for (size_t c : band) X += width[c] + 2 * sp;
    const int top = y;
    y += h / 2;
    if (draw) {
      pdc->SelectFont(headingFont);
      int x = mx + sp;
      for (size_t c : band) {
        Out(pdc, x, y, headings[c]);
        x += width[c] + 2 * sp;
      }
    }
    y += h;
    if (draw) Line(pdc, horizontal, mx, y + h / 2, X, y + h / 2);
    y += h;
    size_t row = first;
    if (draw) pdc->SelectFont(cellFont);
    auto drawRow = [&]() {
      if (draw) {
        int x = mx + sp;
        for (size_t c : band) {
          Out(pdc, x, y, cells[row * columns + c]);
          x += width[c] + 2 * sp;
        }
      }
      y += h;
      ++row;
    };
    if (row < last) drawRow();
    while (row < last && y < H - h / 2 - h) drawRow();
    const int bottom = y + h / 2;
    if (draw) {
      Line(pdc, vertical, mx, top, mx, bottom);
      Line(pdc, vertical, X, top, X, bottom);
      Line(pdc, horizontal, mx, top, X, top);
      Line(pdc, horizontal, mx, bottom, X, bottom);
      int x = mx;
      for (size_t i = 0; i + 1 < band.size(); ++i) {
        x += width[band[i]] + 2 * sp;
        Line(pdc, separatorPen, x, top, x, bottom);
      }
    }
    y = bottom;
    return row;
  };

  auto prepare = [&](CDC* pdc, bool draw) {
    if (!draw) return;
    pdc->SetTextColor(RGB(0, 0, 0));
    pdc->SetTextAlign(TA_LEFT | TA_TOP);
    pdc->SetBkMode(TRANSPARENT);
    pdc->SelectBrush(CBrush::Null());
  };

  // Rows of every band that one page holds with the bands one below the
  // other (a block takes three lines besides its rows, and a line between
  // blocks); 0 when not even one row of each fits.
  auto stackedRows = [&](bool titleBlock) -> size_t {
    int y = my;
    if (titleBlock) layoutTitle(nullptr, y, false);
    const int B = int(bands.size());
    const int room = H - h / 2 - y - B * 3 * h - (B - 1) * h;
    return room > 0 ? size_t(room / (B * h)) : 0;
  };
  // A table in several bands keeps a row's bands together on its page when
  // they fit below one another; else each band runs over pages of its own.
  const bool stacked =
      bands.size() > 1 && rows > 0 && stackedRows(true) >= 1 && stackedRows(false) >= 1;

  int result = 1;
  bool stop = false;
  const int runs = collate ? copies : 1;
  const int repeats = collate ? 1 : copies;
  auto printPage = [&](int page, const std::function<size_t(CDC*, bool)>& layout) -> size_t {
    size_t next = 0;
    for (int k = 0; k < repeats && !stop; ++k) {
      const bool print = page >= firstPage;
      if (print && !device->StartPage()) return SIZE_MAX;
      CDC* pdc = device->GetDC();
      prepare(pdc, print);
      next = layout(pdc, print);
      if (print && !device->EndPage()) {
        result = 0;
        stop = true;
      }
    }
    return next;
  };
  for (int run = 0; run < runs && !stop; ++run) {
    int page = 1;
    if (stacked) {
      size_t row = 0;
      do {
        const size_t count = stackedRows(page == 1);
        const size_t next = printPage(page, [&](CDC* pdc, bool draw) {
          int y = my;
          if (page == 1) layoutTitle(pdc, y, draw);
          size_t after = row;
          for (size_t b = 0; b < bands.size(); ++b) {
            if (b > 0) y += h;
            after = layoutBlock(pdc, bands[b], row, std::min(rows, row + count), y, draw);
          }
          return after;
        });
        if (next == SIZE_MAX) {
          device->EndDoc();
          return 0;
        }
        row = next;
        ++page;
      } while (!stop && row < rows && (lastPage == -1 || page <= lastPage));
      continue;
    }
    for (const std::vector<size_t>& band : bands) {
      size_t row = 0;
      do {
        const size_t next = printPage(page, [&](CDC* pdc, bool draw) {
          int y = my;
          if (page == 1) layoutTitle(pdc, y, draw);
          return layoutBlock(pdc, band, row, rows, y, draw);
        });
        if (next == SIZE_MAX) {
          device->EndDoc();
          return 0;
        }
        row = next;
        ++page;
      } while (!stop && row < rows && (lastPage == -1 || page <= lastPage));
      if (stop || (lastPage != -1 && page > lastPage)) break;
    }
  }
  if (!device->EndDoc()) result = 0;
  return result;
}

std::string GetChartObjectTypeName(int type) {
  switch (type) {
    case 2:
      return "Point";
    case 3:
      return "Divider";
    case 4:
    case 5:
      return "Waypoint";
    case 6:
      return "Route";
    case 7:
      return "EBL";
    case 8:
      return "ARPA Target";
    case 9:
      return "AIS Target";
    case 10:
      return "Vessel";
    case 11:
      return "Mark";
    case 12:
    case 13:
      return "Boundary";
    case 14:
      return "Tidal Port";
    case 15:
      return "Tidal Diamond";
    case 16:
      return "Correction";
    case 17:
      return "Note";
    case 18:
      return "Wreck";
    default:
      return std::string();
  }
}
