/*
 * Builds the document, frame and view of a window from three factories and records the documents
 * made. OpenDocumentFile registers the document, has CreateNewFrame join the three, then loads or
 * empties the document and shows the frame. Template and document point at each other, and
 * AddDocument and RemoveDocument keep both sides in step. A document by default lives as long as
 * it has a view, so after a failed load deleting the frame is enough to end it.
 */
#include "platform/qt/DocTemplate.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "platform/qt/Document.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/View.h"

CMultiDocTemplate::CMultiDocTemplate(uint32_t resourceId, DocumentFactory document,
                                     FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents left over no longer refer to the template.
  for (CDocument* d : m_documents) d->m_pDocTemplate = nullptr;
}

CMDIFrameWnd* CMultiDocTemplate::MainFrame() const {
  return m_mainFrame ? m_mainFrame : CMDIFrameWnd::Instance();
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
  if (std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end()) return;
  m_documents.push_back(document);
  document->m_pDocTemplate = this;
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  auto it = std::find(m_documents.begin(), m_documents.end(), document);
  if (it != m_documents.end()) m_documents.erase(it);
  if (document->m_pDocTemplate == this) document->m_pDocTemplate = nullptr;
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document) {
  CMDIFrameWnd* main = MainFrame();
  if (!main || !document) return nullptr;
  CMDIChildWnd* frame = m_makeFrame();
  CView* view = m_makeView();
  if (!frame || !view) {
    // One of the two may be null, which delete ignores.
    delete view;
    delete frame;
    return nullptr;
  }
  // Attached first, so that OnCreate, called from AddChildFrame, already finds the view and
  // document.
  frame->Attach(document, view);
  main->AddChildFrame(frame);
  return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool visible) {
  if (!frame) return;
  frame->OnUpdateFrameTitle();
  if (CView* v = frame->GetActiveView()) v->OnInitialUpdate();
  if (visible) {
    frame->show();
    if (CMDIFrameWnd* main = MainFrame()) main->MDIActivate(frame);
  }
  (void)document;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, bool visible) {
  CDocument* document = m_makeDocument();
  if (!document) return nullptr;
  AddDocument(document);
  CMDIChildWnd* frame = CreateNewFrame(document);
  if (!frame) {
    // No view was attached, so nothing else would end this document; its destructor takes it off
    // the list.
    delete document;
    return nullptr;
  }
  if (path && *path) {
    if (!document->OnOpenDocument(path)) {
      // Destroying the frame removes the last view, which deletes the document.
      delete frame;
      return nullptr;
    }
    document->SetPathName(path);
  } else {
    if (!document->OnNewDocument()) {
      delete frame;
      return nullptr;
    }
    // Counts up only after success: with the base "Chart" the first titles are Chart1 and Chart2.
    document->SetTitle(Format("%s%d", m_titleBase.c_str(), ++m_untitled));
  }
  InitialUpdateFrame(frame, document, visible);
  return document;
}

void CMultiDocTemplate::CloseAllDocuments() {
  // Works on a copy, because closing a document deletes it and its destructor erases it from
  // m_documents.
  std::vector<CDocument*> docs = m_documents;
  for (CDocument* d : docs) d->OnCloseDocument();
}
