#pragma once
// Opens a dialog as its modal run does (OnInitDialog, then shown) without
// entering the modal loop, so a test can drive it.
#include "testsupport/qt/QtTestSupport.h"

template <class D>
class Opened : public D {
 public:
  bool Open() {
    if (!this->OnInitDialog()) return false;
    this->show();
    qttest::ProcessEvents();
    return true;
  }
};
