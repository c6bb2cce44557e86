#pragma once
// A document template: makes a document, its child frame and its view
// together and keeps the list of its open documents.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"

class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;

class CMultiDocTemplate : public CCmdTarget {
 public:
  using DocumentFactory = std::function<CDocument*()>;
  using FrameFactory = std::function<CMDIChildWnd*()>;
  using ViewFactory = std::function<CView*()>;

  CMultiDocTemplate(uint32_t resourceId, DocumentFactory document, FrameFactory frame,
                    ViewFactory view);
  ~CMultiDocTemplate() override;

  // The template of document class D, frame class F and view class V.
  template <class D, class F, class V>
  static std::unique_ptr<CMultiDocTemplate> Create(uint32_t resourceId) {
    return std::make_unique<CMultiDocTemplate>(
        resourceId, [] { return new D; }, [] { return new F; }, [] { return new V; });
  }

  uint32_t GetResourceId() const { return m_resourceId; }
  // Title of new documents ("%s%d" of this base and a running number).
  void SetNewTitleBase(const std::string& base) { m_titleBase = base; }

  // A new document in a new frame and view; with a path the document opens
  // the file (null and the frame destroyed when that fails), else it starts
  // empty. The frame is shown when visible is set.
  CDocument* OpenDocumentFile(const char* path, bool visible = true);
  // A further frame and view on an existing document ("New Window").
  CMDIChildWnd* CreateNewFrame(CDocument* document);
  void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool visible = true);

  const std::vector<CDocument*>& GetDocuments() const { return m_documents; }
  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  // Closes every document of the template.
  void CloseAllDocuments();

  // The main frame the template's child frames go into (default: the
  // process's main frame).
  void SetMainFrame(CMDIFrameWnd* frame) { m_mainFrame = frame; }

 private:
  CMDIFrameWnd* MainFrame() const;

  uint32_t m_resourceId;
  DocumentFactory m_makeDocument;
  FrameFactory m_makeFrame;
  ViewFactory m_makeView;
  std::vector<CDocument*> m_documents;
  CMDIFrameWnd* m_mainFrame = nullptr;
  std::string m_titleBase = "Chart";
  int m_untitled = 0;
};
