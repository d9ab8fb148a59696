// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trainingcommon/trainingchart.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QChart;
class QValueAxis;
class QChartView;
class QGridLayout;
class QLabel;

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::ui {

class TrainingContext;

// 我的进度: one chart per question a learner asks, drawn from the progress
// file, the exercise history of every kind as CSV, and the progress file's
// backup and restore. Other pages add charts of their own
// with addChart(); every chart is built again from the file whenever the page
// is shown or an exercise has been stored.
class ProgressPage : public QWidget {
    Q_OBJECT
public:
    using ChartBuilder = std::function<QChart *(training::ProgressDatabase &)>;

    explicit ProgressPage(TrainingContext &context, QWidget *parent = nullptr);

    // Adds a chart after the others; a wide one takes a whole row.
    void addChart(const QString &name, ChartBuilder build, bool wide = false);
    QChartView *chartView(int index) const;
    QChartView *chartView(const QString &name) const;

    // Builds every chart again from the file.
    void refresh();
    // Writes the history to a file; false after telling the user why.
    bool exportCsv(const QString &path);
    // Backs the progress file up into `path`, or replaces it with the backup
    // in `path`, telling the user how it went; the charts follow a restore.
    bool backUp(const QString &path);
    bool restore(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Chart {
        QString name;
        ChartBuilder build;
        QChartView *view;
    };

    void chooseExportFile();
    void chooseBackupFile();
    void chooseRestoreFile();

    TrainingContext &m_context;
    QLabel *m_summary;
    QGridLayout *m_grid;
    int m_nextCell = 0;
    QList<Chart> m_charts;
    bool m_stale = true;
};

// The charts of copy practice, for the page and for tests.
QChart *copyAccuracyChart(training::ProgressDatabase &db);
QChart *copySpeedChart(training::ProgressDatabase &db);
QChart *signAccuracyChart(training::ProgressDatabase &db);
QChart *minutesPerDayChart(training::ProgressDatabase &db);

} // namespace vantrel::ui
