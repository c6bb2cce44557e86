#pragma once
// A picture control that paints a bitmap file or a bitmap resource, and the
// drawing function it uses.
#include <QPainter>
#include <QWidget>
#include <string>

// Draws a bitmap file (or, failing that, a resource picture) into the
// window's client area inset by the dialog frame; stretched or at 1:1.
// False when neither yields a picture.
bool DrawPicture(QWidget* window, const char* path, int resource, bool stretch,
                 QPainter* painter = nullptr);

class CPictureCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CPictureCtrl(QWidget* parent = nullptr, int id = 0);
  void SetPicture(const std::string& path, int resource) {
    m_path = path;
    m_resource = resource;
    update();
  }
  bool LastDrawn() const { return m_drawn; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string m_path;
  int m_resource = 0;
  bool m_drawn = false;
};
