#pragma once
// The list selection dialog: the user picks one entry (or, with multiple
// selection, several) of a list of texts.
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

class QListWidget;
class QPushButton;

constexpr int IDC_LIST_SELECT = 1168;

class CListSelectDlg : public CDialog {
  Q_OBJECT
 public:
  CListSelectDlg(const std::string& caption, const std::vector<std::string>* list,
                 std::vector<unsigned>* selected, int singleSelection = 1,
                 QWidget* parent = nullptr);
  QListWidget* GetList() const { return m_list; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_caption;
  const std::vector<std::string>* m_texts;
  std::vector<unsigned>* m_selected;
  int m_single;
  QListWidget* m_list;
  QPushButton* m_ok;
};

// IDOK with the chosen indexes (ascending list order) in selected, or
// IDCANCEL; selected is emptied when the dialog opens.
int ShowListSelectDlg(const std::string& caption, const std::vector<std::string>& list,
                      std::vector<unsigned>& selected, int singleSelection = 1,
                      QWidget* parent = nullptr);
