// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messageboxnotifier.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace vantrel::ui {

bool installQtChineseTranslation()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void MessageBoxNotifier::notify(MessageIcon icon, const QString &title, const QString &text)
{
    // A box with a parent is that window's dialog: it opens centred over that
    // window and stays in front of it, not lost in the middle of the screen.
    QWidget *owner = m_parent ? m_parent.data() : QApplication::activeWindow();
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, title,
                    text, QMessageBox::Ok, owner);
    // The text is the user's or the module's words, never markup: a "<" in a
    // rejected character must show as itself.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace vantrel::ui
