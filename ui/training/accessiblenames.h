// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace vantrel::ui {

// Gives the controls of the training window's pages that have no visible
// caption of their own (boxes beside a caption label, typing boxes, lists)
// their Chinese names and descriptions for screen readers, found by their
// object names. Kept in one table so a page's layout can change without the
// names going missing; the accessibility test lists any control left out.
void nameTrainingControls(QWidget *window);

} // namespace vantrel::ui
