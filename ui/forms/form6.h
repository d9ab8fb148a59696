// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/framelesswindow.h"

namespace vantrel::ui {

// A read-only article window, filled once, when it is constructed, from a built-in resource.
class Form6 : public FramelessWindow {
    Q_OBJECT
public:
    explicit Form6(QWidget *parent = nullptr);
};

} // namespace vantrel::ui
