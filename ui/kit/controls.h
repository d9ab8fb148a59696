// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vantrel::ui {

// The plain controls of the tool windows, each at its layout rectangle and
// under its layout name, the name by which tests and the window find it.
// Without a font a control takes its window's.

QLabel *createLabel(QWidget *parent, const QString &objectName, const QString &caption, const QRect &geometry,
                    const std::optional<QFont> &font = std::nullopt);

// An option button; options grouped by one QButtonGroup exclude each other.
QRadioButton *createOption(QWidget *parent, const QString &objectName, const QString &caption,
                           const QRect &geometry, const std::optional<QFont> &font = std::nullopt);

// A single-line box for a short entry: a symbol, a count.
QLineEdit *createLineEdit(QWidget *parent, const QString &objectName, const QString &text,
                          const QRect &geometry);

} // namespace vantrel::ui
