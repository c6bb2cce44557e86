#pragma once
// The main frame's tool bar with a 256-colour picture that follows the colour
// palette. Its buttons come from the tool bar's button table (CToolBar::
// Create); its picture, a strip of one cell per button, is the bitmap of the
// same resource number in the branding library's resources (the program's
// own when no branding module is known), recoloured on each palette change.
#include <functional>
#include <string>

#include <QImage>

#include "foundation/ColourPalette.h"
#include "platform/qt/ToolBar.h"

class CExtToolBar : public CToolBar {
  Q_OBJECT
 public:
  explicit CExtToolBar(QWidget* parent = nullptr);
  ~CExtToolBar() override;

  // 0 when the bar has no buttons (not created); otherwise remembers the
  // number, loads the picture and sets it: 1, or the failing step's result
  // (the buttons then keep the pictures they had).
  int LoadTrueColourToolBar(int resource);
  // Reloads the remembered picture, applies the current palette and sets it:
  // 1, or the first failure's result.
  int ApplyPaletteMode();
  // Cuts a picture into cells of the bar's icon size, one per button in
  // button order (separators take none); pixels of the button face colour
  // (light grey in the loaded table) show the bar. 1, or 0 for a picture
  // narrower than one cell.
  int SetBitmap(const tagPaletteBitmap256& picture);

  int GetResourceId() const { return m_nResourceID; }
  const tagPaletteBitmap256& GetPicture() const { return m_Bitmap; }
  // The picture of the button of a command as last set (null when none).
  QImage GetButtonImage(uint32_t id) const;

  // The module whose resources hold the pictures: the branding library's
  // (installed by the program when its branding object exists); empty or
  // none means the program's own.
  static void SetPictureModule(std::function<std::string()> module);

 private:
  int LoadPicture();
  int m_nResourceID = 0;
  tagPaletteBitmap256 m_Bitmap{};
};
