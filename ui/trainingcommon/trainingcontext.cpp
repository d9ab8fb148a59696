// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/trainingcontext.h"

#include "kit/appexit.h"

#include <QPointer>
#include <QSettings>

namespace vantrel::ui {

TrainingContext::TrainingContext(vantrel::Notifier &notifier, const QString &databasePath,
                                 QSettings *settings, QObject *parent)
    : QObject(parent), m_notifier(notifier), m_database(notifier),
      m_store(settings ? settings : training::openTrainingSettings(this))
{
    m_settings.load(*m_store);
    m_database.open(databasePath.isEmpty() ? training::ProgressDatabase::defaultPath() : databasePath);
    // The exit button ends the process at once, without destructors: the
    // file is closed properly (everything in the main file) first.
    addExitHook([self = QPointer<TrainingContext>(this)] {
        if (self)
            self->m_database.close();
    });
}

TrainingContext::~TrainingContext() = default;

void TrainingContext::setSettings(const training::TrainingSettings &settings)
{
    m_settings = settings;
    m_settings.clamp();
    m_settings.save(*m_store);
    emit settingsChanged();
}

} // namespace vantrel::ui
