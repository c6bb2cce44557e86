#pragma once
// Column widths of the program's lists that hold when the list is first
// shown and whenever it is resized: every column keeps the width measured
// for its texts, one column (the name, as a rule) takes the room left over,
// and the list never gets narrower than its columns, so no column lies
// beyond the right edge at the window's default size.
#include <vector>

class CListCtrl;

// Applies widths (one per column; missing ones keep the column's width) and
// keeps fillColumn (-1 none) widened to the viewport; calling it again
// replaces the widths (after rows were added or changed).
void FitListColumns(CListCtrl* list, const std::vector<int>& widths, int fillColumn);

// The widths the columns were given: those FitListColumns holds (without the
// fill column's extra room), else the widths the columns have now.
std::vector<int> GivenColumnWidths(const CListCtrl* list);
