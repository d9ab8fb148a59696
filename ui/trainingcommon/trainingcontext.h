// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "progressdatabase.h"
#include "trainingsettings.h"

#include <QObject>

class QSettings;

namespace vantrel::ui {

// What every page of the training window shares: the progress file, the
// learner's settings (one tone for the whole window), and the way to tell
// the user things. Pages announce changes here so the others follow.
class TrainingContext : public QObject {
    Q_OBJECT
public:
    // databasePath empty: the file in the user's data folder. settings null:
    // the user's settings store.
    TrainingContext(vantrel::Notifier &notifier, const QString &databasePath, QSettings *settings,
                    QObject *parent = nullptr);
    ~TrainingContext() override;

    vantrel::Notifier &notifier() { return m_notifier; }
    training::ProgressDatabase &database() { return m_database; }
    const training::TrainingSettings &settings() const { return m_settings; }
    // Where the settings are kept, for what the window itself remembers.
    QSettings &store() { return *m_store; }
    // Stores changed settings and tells the pages.
    void setSettings(const training::TrainingSettings &settings);
    // How much larger than made the window's fonts are now (1 until the
    // window scales them): a page that makes controls later scales their
    // fonts by it.
    double appliedTextScale() const { return m_appliedTextScale; }
    void setAppliedTextScale(double scale) { m_appliedTextScale = scale; }

signals:
    void settingsChanged();
    // A page stored an exercise of this kind.
    void exerciseStored(const QString &kind);

private:
    vantrel::Notifier &m_notifier;
    training::ProgressDatabase m_database;
    training::TrainingSettings m_settings;
    QSettings *m_store;
    double m_appliedTextScale = 1.0;
};

} // namespace vantrel::ui
