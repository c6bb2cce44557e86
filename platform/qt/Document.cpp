/*
 * Keeps a document's title, path and view list, and by default ends the document when the list
 * runs empty. Removing the last view leads through OnChangedViewList to OnCloseDocument, which
 * deletes the object, so a caller of RemoveView or OnCloseDocument must not touch the document
 * afterwards. m_closing stops that path from being entered twice.
 */
#include "platform/qt/Document.h"

#include <algorithm>
#include <fstream>

#include "platform/qt/DocTemplate.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/View.h"

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views outliving their document no longer point at it.
  for (CView* v : m_views) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file is refused before DeleteContents, so the old contents survive. No data is
  // read from the stream here.
  if (!in) return false;
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  if (m_closing) return;
  m_closing = true;
  // Close the frames; their views leave the list while m_closing is set.
  std::vector<CMDIChildWnd*> frames;
  // Each frame is collected once, since two views may share one and it must not be deleted twice.
  // The separate list is needed because the frame destructors shrink m_views.
  for (CView* v : m_views)
    if (CMDIChildWnd* f = v->GetParentFrame();
        f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  for (CMDIChildWnd* f : frames) delete f;
  for (CView* v : m_views) v->m_pDocument = nullptr;
  m_views.clear();
  DeleteContents();
  delete this;
}

void CDocument::SetTitle(const std::string& title) {
  m_strTitle = title;
  for (CView* v : m_views)
    if (CMDIChildWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle();
}

void CDocument::SetPathName(const std::string& path) {
  m_strPathName = path;
  std::string name = path;
  // Takes both separators: "charts/north.dat" and "charts\north.dat" give the title "north.dat".
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  SetTitle(name);
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  if (!m_closing) OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint, void* hintObject) {
  std::vector<CView*> views = m_views;  // a view may close itself meanwhile
  for (CView* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}
