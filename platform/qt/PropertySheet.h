#pragma once
// Property sheets: a dialog whose pages are tabs. A page is asked before it
// is left (OnKillActive: false keeps it and refuses the change) and told
// when it becomes active (OnSetActive). OK validates the active page, then
// every page that was shown takes its values (OnOK); Apply does the same
// without closing (OnApply) and is enabled by SetModified.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

class QTabWidget;
class QPushButton;
class CPropertySheet;

class CPropertyPage : public QWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CPropertyPage(const std::string& caption = std::string());

  QWidget* GetWidget() const override { return const_cast<CPropertyPage*>(this); }
  const std::string& GetCaption() const { return m_caption; }
  CPropertySheet* GetSheet() const { return m_sheet; }

  // The first time the page is shown (fill the controls).
  virtual bool OnInitDialog() { return true; }
  // The page becomes active; false refuses.
  virtual bool OnSetActive() { return true; }
  // The page is about to be left (or OK/Apply pressed): validate; false
  // keeps the page active.
  virtual bool OnKillActive() { return true; }
  // Take the values (OK); default: true.
  virtual bool OnOK() { return true; }
  virtual bool OnApply() { return OnOK(); }
  virtual void OnCancel() {}
  // Marks the page changed, enabling Apply.
  void SetModified(bool changed = true);
  bool IsModified() const { return m_modified; }
  bool IsInitialised() const { return m_initialised; }

 private:
  friend class CPropertySheet;
  std::string m_caption;
  CPropertySheet* m_sheet = nullptr;
  bool m_modified = false;
  bool m_initialised = false;
};

class CPropertySheet : public CDialog {
  Q_OBJECT
 public:
  explicit CPropertySheet(const std::string& caption, QWidget* parent = nullptr, int startPage = 0);
  ~CPropertySheet() override;

  // Pages stay owned by the caller (they are usually members of the sheet's
  // owner); the sheet only shows them.
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
  // Changes the page like a tab click: refused when the active page's
  // validation fails.
  bool SetActivePage(int index);
  // Apply: checks the fields, validates the active page and applies the
  // modified pages.
  bool Apply();
  void SetWizardButtons(unsigned) {}
  QTabWidget* GetTabControl() const { return m_tabs; }
  QPushButton* GetApplyButton() const { return m_apply; }
  void OnPageModified();

 protected:
  bool OnInitDialog() override;
  // The checked fields of every page that was shown; a refused field's page
  // is brought to the front.
  bool CheckEntries() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnTabChanged(int index);
  bool Activate(int index);

  QTabWidget* m_tabs;
  QPushButton* m_apply;
  std::vector<QPointer<CPropertyPage>> m_pages;
  int m_startPage;
  int m_current = -1;
  bool m_switching = false;
};
