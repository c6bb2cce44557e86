#pragma once
// Sheets and bars of the controls library: CMyPropertySheet, a modal property
// sheet whose flags choose its buttons (1 OK, 2 Cancel, 4 Apply; 0 means OK
// and Cancel); CTabDialogBar, a docking bar holding dialogs as tabs.
#include <QDockWidget>
#include <string>

#include "platform/qt/PropertySheet.h"
#include "platform/qt/Wnd.h"

class QTabWidget;

constexpr unsigned MPS_OK = 1;
constexpr unsigned MPS_CANCEL = 2;
constexpr unsigned MPS_APPLY = 4;

class CMyPropertySheet : public CPropertySheet {
  Q_OBJECT
 public:
  CMyPropertySheet(const std::string& caption, unsigned flags = 0, QWidget* parent = nullptr,
                   int firstPage = 0);
  unsigned GetFlags() const { return m_flags; }

 protected:
  bool OnInitDialog() override;

 private:
  unsigned m_flags;
};

class CTabDialogBar : public QDockWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CTabDialogBar(const std::string& title, QWidget* parent = nullptr);
  QWidget* GetWidget() const override { return const_cast<CTabDialogBar*>(this); }
  // Adds a dialog (any widget) as a tab with the id as its object name;
  // returns the tab index.
  int AddDialog(const std::string& caption, QWidget* dialog, int id);
  QTabWidget* GetTabs() const { return m_tabs; }

 private:
  QTabWidget* m_tabs;
};
