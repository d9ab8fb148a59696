// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The languages the interface can be shown in. The program is written in
// Chinese; English is a translation loaded over it. The system's locale is
// never asked: a learner on an English desktop still sees the windows as
// they are meant to look until they choose otherwise.
namespace vantrel {

enum class Language { Chinese, English };

// "zh" and "en", as saved and as given on the command line.
QString languageCode(Language language);
std::optional<Language> languageFromCode(QStringView code);

// The learner's choice as saved in the program's settings; Chinese when
// nothing, or nothing known, was saved.
Language savedLanguage(const QSettings &settings);
void saveLanguage(QSettings &settings, Language language);

// The language for this run: the one given as --lang=zh or --lang=en among
// `arguments` (the last one wins), else the saved choice. Any other value is
// refused with a reason, for the program to print.
Result<Language> chosenLanguage(const QStringList &arguments, const QSettings &settings);

// Loads the program's texts in `language` into the application (nothing to
// load for Chinese, the texts' own language). Call before the first window
// is built: texts already shown stay as they are. False when the
// translation could not be loaded.
bool installTranslation(Language language);

} // namespace vantrel
