#pragma once
// What the picture combo boxes of the option pages share: their item texts
// (the program's own string table answers first) and the filling of a combo
// box from an image list. Item i shows image i, so the selected index is the
// value; white is transparent in every picture.
#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/ListCtrl.h"
#include "platform/core/Colour.h"

// The transparent colour of the pictures.
constexpr COLORREF kPictureComboTransparent = RGB(255, 255, 255);

// The text of an item string.
std::string PictureComboItemText(uint32_t id);
// Replaces the items: count items with text(i), and with image i when the
// list holds it.
void InsertPictureComboItems(QComboBox* combo, const CImageList& images, int count,
                             const std::function<std::string(int)>& text);
