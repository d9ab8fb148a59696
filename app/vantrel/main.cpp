// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form1.h"
#include "kit/messageboxnotifier.h"
#include "kit/twips.h"
#include "language.h"
#include "trainingsettings.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <memory>

#include <cstdio>
#include <cstring>

namespace {

// Starts the desktop program, or prints its help and exits. The steps of main depend on their
// order: help comes before QApplication, the application's name before the settings are opened,
// and the translation before the main menu is built. A language that cannot be settled ends the
// run with status 2 before any window shows; otherwise the status is that of the event loop.
const char kUsage[] = "Usage: vantrel [Qt options]\n"
                      "  Starts Vantrel, the desktop program for learning and using Morse code\n"
                      "  (Simplified Chinese interface): the main menu opens the Morse and\n"
                      "  telegraph code translators, the ciphers, receiving practice and the\n"
                      "  training center. Its data files (千字码.txt, 发报.txt, 字频.txt) are read\n"
                      "  from beside the program; the training progress is kept in\n"
                      "  progress.sqlite in the user's data folder.\n"
                      "  Qt's own options (-platform NAME, -style NAME, ...) are accepted.\n"
                      "  --lang=zh|en  the windows' language for this run (Chinese unless\n"
                      "                English was chosen in 训练中心 > 设置)\n"
                      "  -h, --help    this help\n"
                      "  For scripts, the same operations without windows: vantrel-cli --help\n";

// Answered before any window system is opened, so that it works without one.
bool asksForHelp(int argc, char *argv[])
{
    // Starts at 1 to pass over the program's name. Only whole words match, at any position.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Output to stdout is buffered, so a full disk may show only at the flush; checking both calls
    // turns that into status 1.
    if (asksForHelp(argc, argv))
        return std::fputs(kUsage, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    QApplication app(argc, argv);
    // Qt builds the standard per-user paths from the application name, so it is set before
    // anything asks for them.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    // Lets the desktop match the windows to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Vantrel"));
    // Only the main menu's exit button ends the program; hiding every window
    // must not.
    QApplication::setQuitOnLastWindowClosed(false);

    vantrel::ui::installFontSubstitutes();
    const std::unique_ptr<QSettings> settings(vantrel::training::openTrainingSettings());
    const vantrel::Result<vantrel::Language> language =
        vantrel::chosenLanguage(QCoreApplication::arguments(), *settings);
    if (!language) {
        std::fprintf(stderr, "vantrel: %s\n", qPrintable(language.message()));
        return 2;
    }
    // The windows' own texts are Chinese already, so that choice needs only Qt's translation. For
    // another language a missing translation is reported, but the program still starts.
    if (*language == vantrel::Language::Chinese)
        vantrel::ui::installQtChineseTranslation();
    else if (!vantrel::installTranslation(*language))
        std::fprintf(stderr, "vantrel: the %s translation is missing; the windows stay in Chinese\n",
                     qPrintable(vantrel::languageCode(*language)));

    const QString icon = QStringLiteral(":/icons/vantrel.svg");
    // The path names a resource built into the program; without it the default icon stays.
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));

    // Declared before the menu that is given it, so it is destroyed after the menu.
    vantrel::ui::MessageBoxNotifier notifier;
    vantrel::ui::Form1 menu(notifier);
    menu.centreOnScreen();
    menu.show();
    return app.exec();
}
