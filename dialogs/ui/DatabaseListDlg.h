#pragma once
// What the waypoint, route and boundary database lists share: the list
// control, made from its column table, beside a column of command buttons;
// each command written once, as its button and its entry of the list's
// context menu; the rows filled from the column tables; the caller's sort
// column read at the start and given back when the list closes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DatabaseList.h"
#include "platform/qt/Dialog.h"

class CListCtrl;
class CSortedList;
class QPushButton;

class CDatabaseListDlg : public CDialog {
  Q_OBJECT
 public:
  // The commands' control ids (their buttons' object names); a command has
  // the same id in every list. Each list names its list control's id kListId.
  static constexpr int kRemoveId = 198;
  static constexpr int kAddId = 200;
  static constexpr int kDisplayId = 209;
  static constexpr int kPropertiesId = 352;
  static constexpr int kPrintId = 353;
  static constexpr int kExportToGpsId = 355;
  static constexpr int kActivateId = 1069;

  ~CDatabaseListDlg() override;
  CSortedList* List() const { return m_list.get(); }
  virtual void UpdateButtons() = 0;

 protected:
  // A command: its button (stored in *button) and, when inMenu, its context
  // menu entry run it; a double click on a row runs Properties.
  struct tagListCommand {
    int id;
    const char* text;
    std::function<void()> run;
    QPushButton** button;
    bool inMenu = true;
  };
  // How a context menu entry shows now (text null: the command's own).
  struct tagMenuEntry {
    bool enabled = true;
    const char* text = nullptr;
  };

  explicit CDatabaseListDlg(QWidget* parent);
  // Makes the buttons in order, the list (id listId) and the dialog's size.
  void CreateList(int listId, const std::vector<tagListColumn>& columns,
                  std::vector<tagListCommand> commands, int width, int height);
  // The sort column from the caller and the list's columns.
  void StartList();
  // Fills a row for each of the first n objects: false (after the
  // out-of-memory message) when memory runs out.
  bool FillRows(int n);
  // Widths to the texts, the name column taking the room left, the rows
  // sorted and the first one selected (when there is one).
  void ShowRows();
  // Fills (insert) or rewrites the row of the object at 0-based position
  // index: 1, 0 when there is no such object, -1 when memory runs out.
  int FillListRow(int index, bool insert);
  // The cell texts of the object at 0-based position index (false: none).
  virtual bool RowTexts(int index, std::vector<std::string>* texts) const = 0;
  virtual void ContextMenu() = 0;
  // Shows the context menu of the commands at the pointer, each entry as
  // entries says (an entry not named there is enabled), and runs the one
  // chosen.
  void RunContextMenu(const std::map<int, tagMenuEntry>& entries);
  static void EnableButtons(std::initializer_list<QPushButton*> buttons, bool enable);
  // The 0-based database position of the one selected row (-1: none or
  // several selected).
  int SelectedIndex() const;
  // The out-of-memory message; the dialog ends with IDCANCEL.
  void EndOutOfMemory();
  void hideEvent(QHideEvent* event) override;

  int* m_pSortState = nullptr;
  // True while rows are being removed: selection changes are not looked at.
  bool m_busy = false;
  CListCtrl* m_listCtrl = nullptr;
  std::unique_ptr<CSortedList> m_list;

 private:
  std::vector<tagListCommand> m_commands;
};
