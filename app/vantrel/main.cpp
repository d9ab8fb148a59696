// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form1.h"
#include "kit/messageboxnotifier.h"
#include "kit/twips.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    // Lets the desktop match the windows to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Vantrel"));
    // Only the main menu's exit button ends the program; hiding every window
    // must not.
    QApplication::setQuitOnLastWindowClosed(false);

    vantrel::ui::installFontSubstitutes();
    vantrel::ui::installQtChineseTranslation();

    const QString icon = QStringLiteral(":/icons/vantrel.svg");
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));

    vantrel::ui::MessageBoxNotifier notifier;
    vantrel::ui::Form1 menu(notifier);
    menu.centreOnScreen();
    menu.show();
    return app.exec();
}
