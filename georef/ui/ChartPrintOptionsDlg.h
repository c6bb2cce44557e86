#pragma once
// "Chart Print Options": the overlays and label mode of a chart print, and
// the printing notice the user accepts or declines.
#include <QFont>

#include "georef/ChartPrintOptions.h"
#include "platform/qt/Dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

class CChartPrintOptionsDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CChartPrintOptionsDlg(QWidget* parent = nullptr);
  void SetOptions(tagChartPrintOptions* options) { m_options = options; }
  bool OnInitDialog() override;

 protected:
  // Accept: the label mode and the boxes into the record.
  void OnOK() override;

 private:
  tagChartPrintOptions* m_options = nullptr;
  QComboBox* m_labels = nullptr;
  QCheckBox* m_boxes[12] = {};
  QLabel* m_heading = nullptr;
  QLabel* m_notice = nullptr;
};

// Runs the dialog on the record: 1 when the user accepted (the record holds
// the new choices), 0 otherwise (the record is unchanged).
int ShowChartPrintOptionsDlg(tagChartPrintOptions* options, QWidget* parent = nullptr);
