// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace vantrel {

// Any value other than English gives "zh", so a language added to the enum needs its own case here
// and in languageFromCode(), or it would be saved as Chinese.
QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> languageFromCode(QStringView code)
{
    // The match is exact: "ZH" or "zh_CN" gives nullopt.
    if (code == u"zh")
        return Language::Chinese;
    if (code == u"en")
        return Language::English;
    return std::nullopt;
}

namespace {

const QString kLanguageKey = QStringLiteral("interface/language");

} // namespace

Language savedLanguage(const QSettings &settings)
{
    // A missing key reads as an empty string, which languageFromCode() rejects, so missing and
    // unknown values share one fallback.
    return languageFromCode(settings.value(kLanguageKey).toString()).value_or(Language::Chinese);
}

void saveLanguage(QSettings &settings, Language language)
{
    settings.setValue(kLanguageKey, languageCode(language));
    settings.sync();
}

Result<Language> chosenLanguage(const QStringList &arguments, const QSettings &settings)
{
    const QString option = QStringLiteral("--lang=");
    std::optional<Language> asked;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(option))
            continue;
        // A bare "--lang=" leaves an empty code and is refused. A bad value returns at once, even
        // when a valid option follows it.
        const QStringView code = QStringView(argument).sliced(option.size());
        asked = languageFromCode(code);
        if (!asked)
            return Failure{QStringLiteral("unknown language '%1' in %2: use zh or en").arg(code, argument)};
    }
    return asked.value_or(savedLanguage(settings));
}

bool installTranslation(Language language)
{
    if (language == Language::Chinese)
        return true;
    // installTranslator() does not take ownership, so the application is made the parent and keeps
    // the translator alive after this function returns.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("vantrel_") + languageCode(language), QStringLiteral(":/i18n"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace vantrel
