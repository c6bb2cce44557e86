#pragma once
// The document of the document/view framework: title, path, modified flag
// and the views that show it. A document deletes itself when its last view
// goes away (or when OnCloseDocument is called).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"

class CView;
class CMDIChildWnd;
class CMultiDocTemplate;

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;

  // Life cycle, called by the template.
  virtual bool OnNewDocument();
  // Checks that the file can be read and empties the document.
  virtual bool OnOpenDocument(const std::string& path);
  // Closes every frame showing the document and deletes it.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}

  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title);
  const std::string& GetPathName() const { return m_strPathName; }
  // Sets the path; the title becomes the file name.
  virtual void SetPathName(const std::string& path);
  virtual bool IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  // Views in the order they were added.
  const std::vector<CView*>& GetViews() const { return m_views; }
  CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
  void AddView(CView* view);
  void RemoveView(CView* view);
  // OnUpdate(sender, hint, hintObject) for every view except the sender.
  void UpdateAllViews(CView* sender, intptr_t hint = 0, void* hintObject = nullptr);

  CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // Delete when the last view is removed (default true).
  bool m_bAutoDelete = true;

 protected:
  virtual void OnChangedViewList();

 private:
  friend class CMultiDocTemplate;
  std::string m_strTitle;
  std::string m_strPathName;
  bool m_bModified = false;
  bool m_closing = false;
  std::vector<CView*> m_views;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
};
