// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"

namespace vantrel::ui {

// A window with one picture, a caption and a close button, set up entirely by its constructor.
class Form4 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);
};

} // namespace vantrel::ui
