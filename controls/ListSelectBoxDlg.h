#pragma once
// A modal matrix of check boxes: one row per row name, one column per column
// name; row i's ticks are the bits of its mask (bit j for column j, at most
// 32 columns). The masks are edited in place and written back only on OK.
//   single    non-zero: at most one tick per row (a new tick clears the
//             row's others)
//   noSelf    non-zero: a row cannot tick the column of the same index (a
//             bit already set there is kept as it is)
// The heading names the columns; the row text names the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

class QTableWidget;

class CListSelectBoxDlg : public CDialog {
  Q_OBJECT
 public:
  CListSelectBoxDlg(QWidget* parent, const std::vector<std::string>& rows,
                    const std::vector<std::string>& columns, std::vector<uint32_t>& rowMasks,
                    int single, const std::string& heading, const std::string& rowText, int noSelf);
  // The masks as the boxes show them now.
  std::vector<uint32_t> GetShownMasks() const;
  // Ticks or clears a box as a click does (false when it is disabled or
  // outside the matrix).
  bool SetCheck(int row, int column, bool on);
  bool GetCheck(int row, int column) const;
  QTableWidget* GetTable() const { return m_table; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnItemChanged(int row, int column);
  std::vector<uint32_t>& m_masks;
  int m_rows;
  int m_columns;
  bool m_single;
  bool m_noSelf;
  bool m_filling = false;
  QTableWidget* m_table;
};
