// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vantrel::ui {

namespace {

// Works for a control whose constructor takes the text and then the parent. The parent owns the
// result, so callers keep a plain pointer and never delete it.
template <typename Control>
Control *placed(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry,
                const std::optional<QFont> &font = std::nullopt)
{
    auto *control = new Control(text, parent);
    control->setObjectName(objectName);
    control->setGeometry(geometry);
    // Setting a font would stop the control from following later changes to its parent's font, so
    // an absent one is not replaced by a default.
    if (font)
        control->setFont(*font);
    return control;
}

} // namespace

QLabel *createLabel(QWidget *parent, const QString &objectName, const QString &caption, const QRect &geometry,
                    const std::optional<QFont> &font)
{
    return placed<QLabel>(parent, objectName, caption, geometry, font);
}

// Qt makes radio buttons auto-exclusive, so options under one parent exclude each other even
// without a button group.
QRadioButton *createOption(QWidget *parent, const QString &objectName, const QString &caption,
                           const QRect &geometry, const std::optional<QFont> &font)
{
    return placed<QRadioButton>(parent, objectName, caption, geometry, font);
}

QLineEdit *createLineEdit(QWidget *parent, const QString &objectName, const QString &text,
                          const QRect &geometry)
{
    return placed<QLineEdit>(parent, objectName, text, geometry);
}

} // namespace vantrel::ui
