// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/progresspage.h"

#include "progressdatabase.h"
#include "scoring.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace vantrel::ui {

namespace {

// Exercises numbered from 1, with half a step of room at either end so
// that the first and last points are not drawn on the frame.
QValueAxis *exerciseAxis(qsizetype exercises)
{
    // With no exercises the axis still runs from 0.5 to 1.5 instead of having no width.
    const double last = std::max<double>(1, double(exercises));
    auto *x = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::ProgressPage", "练习次序"), 0.5,
                                   last + 0.5);
    // Ticks start at 1 and step by whole numbers, so labels fall on exercises. For 20 exercises
    // the step is ceil(2.5) = 3, giving ticks at 1, 4, 7 and on to 19; up to 8 exercises the step
    // is 1.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    x->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    return x;
}

// Puts a series and its axes into the chart, which then owns them. The series has to be in the
// chart before attachAxis() can work. Axes already there are not added again, so two series can
// share one pair by passing the same pointers in two calls.
void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    if (!chart->axes(Qt::Horizontal).contains(x))
        chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes(Qt::Vertical).contains(y))
        chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

// Reads the stored exercises afresh and returns a new chart that the caller must take over;
// refresh() hands it to a chart view. The other chart builders below work the same way.
QChart *copyAccuracyChart(training::ProgressDatabase &db)
{
    QChart *chart =
        newTrainingChart(QCoreApplication::translate("vantrel::ui::ProgressPage", "准确率（每次练习）"));
    const QList<training::ExerciseRecord> list = db.exercises();
    auto *line = new QLineSeries;
    line->setName(QCoreApplication::translate("vantrel::ui::ProgressPage", "准确率"));
    line->setPen(QPen(trainingColor(TrainingColor::Sky).darker(130), 2));
    // Points are marked only below 60 exercises, where they do not yet crowd the line. With a
    // single exercise there is no line segment to see, only its point.
    line->setPointsVisible(list.size() < 60);
    // An exercise's place in the list, counted from 1, is its position on the axis. Accuracy is
    // stored as a fraction: 0.925 is drawn at 92.5.
    for (qsizetype i = 0; i < list.size(); ++i)
        line->append(double(i + 1), list.at(i).accuracy * 100);
    // The passing mark of a Koch lesson.
    auto *mark = new QLineSeries;
    mark->setName(QCoreApplication::translate("vantrel::ui::ProgressPage", "及格线 90%"));
    QPen markPen(trainingColor(TrainingColor::MeadowDark), 1.5, Qt::DashLine);
    mark->setPen(markPen);
    // Made before the passing mark gets its points, because that line runs from one end of the
    // axis to the other.
    auto *x = exerciseAxis(list.size());
    mark->append(x->min(), 90);
    mark->append(x->max(), 90);
    auto *y =
        newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::ProgressPage", "准确率（%）"), 0, 100);
    attach(chart, line, x, y);
    attach(chart, mark, x, y);
    return chart;
}

QChart *copySpeedChart(training::ProgressDatabase &db)
{
    QChart *chart = newTrainingChart(QCoreApplication::translate("vantrel::ui::ProgressPage", "速度（WPM）"));
    const QList<training::ExerciseRecord> list = db.exercises();
    auto *character = new QLineSeries;
    character->setName(QCoreApplication::translate("vantrel::ui::ProgressPage", "字符速度"));
    character->setPen(QPen(trainingColor(TrainingColor::Sky).darker(130), 2));
    auto *effective = new QLineSeries;
    effective->setName(QCoreApplication::translate("vantrel::ui::ProgressPage", "有效速度"));
    effective->setPen(QPen(trainingColor(TrainingColor::MeadowDark), 2));
    // A floor for the scale, so that an empty history still gives an axis from 0 to 15.
    double top = 10;
    for (qsizetype i = 0; i < list.size(); ++i) {
        character->append(double(i + 1), list.at(i).characterWpm);
        effective->append(double(i + 1), list.at(i).effectiveWpm);
        top = std::max(top, list.at(i).characterWpm);
    }
    character->setPointsVisible(list.size() < 60);
    effective->setPointsVisible(list.size() < 60);
    auto *x = exerciseAxis(list.size());
    // Leaves at least 5 WPM above the fastest character speed and rounds up to a multiple of 5:
    // for 22 WPM, ceil(27 / 5) * 5 = 30.
    const double ceiling = std::ceil((top + 5) / 5) * 5;
    auto *y = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::ProgressPage", "速度（WPM）"), 0,
                                   ceiling);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    // Above 40 WPM the ticks are 10 apart to keep the labels few; a ceiling of 30 has them at 0,
    // 5, 10 up to 30.
    y->setTickInterval(ceiling > 40 ? 10 : 5);
    attach(chart, character, x, y);
    attach(chart, effective, x, y);
    // Two lines need telling apart.
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(chineseFont(8));
    return chart;
}

QChart *signAccuracyChart(training::ProgressDatabase &db)
{
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::ProgressPage", "各字符准确率（最弱的在前）"));
    const QMap<QString, training::CharacterCount> totals = db.signTotals();
    struct Row {
        QString sign;
        double accuracy;
        int sent;
    };
    QList<Row> rows;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        // Signs never sent are left out, as their share would divide by zero. The 100.0 keeps the
        // arithmetic in floating point: 20 sent with 3 errors gives 85.
        if (it->sent > 0)
            rows.append({it.key(), 100.0 * (it->sent - it->errors) / it->sent, it->sent});
    }
    // Weakest first; at equal accuracy the sign sent more often leads. Rows equal in both keep the
    // order of the map's keys, so the chart does not shuffle between refreshes.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.accuracy != b.accuracy ? a.accuracy < b.accuracy : a.sent > b.sent;
    });
    auto *set = new QBarSet(QCoreApplication::translate("vantrel::ui::ProgressPage", "准确率"));
    set->setColor(trainingColor(TrainingColor::Meadow));
    set->setBorderColor(trainingColor(TrainingColor::MeadowDark));
    QStringList categories;
    // Bars and categories are matched by position only, so both must be filled in the same order,
    // here in one loop.
    for (const Row &r : rows) {
        *set << r.accuracy;
        categories << training::displaySign(r.sign);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    auto *x = new QBarCategoryAxis;
    // With no signs to show, the axis gets a single dash as its category rather than an empty
    // list.
    x->append(categories.isEmpty() ? QStringList{QStringLiteral("—")} : categories);
    x->setTitleText(QCoreApplication::translate("vantrel::ui::ProgressPage", "字符"));
    x->setTitleFont(chineseFont(9));
    x->setLabelsFont(copyFont(11));
    auto *y =
        newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::ProgressPage", "准确率（%）"), 0, 100);
    attach(chart, series, x, y);
    return chart;
}

QChart *minutesPerDayChart(training::ProgressDatabase &db)
{
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::ProgressPage", "每天练习时间（最近 30 天）"));
    const QMap<QDate, double> minutes = db.minutesPerDay();
    // Read once, so that the bars and the dates in the axis title agree even if midnight passes
    // meanwhile.
    const QDate today = QDate::currentDate();
    auto *set = new QBarSet(QCoreApplication::translate("vantrel::ui::ProgressPage", "分钟"));
    set->setColor(trainingColor(TrainingColor::Sky));
    set->setBorderColor(trainingColor(TrainingColor::Ink));
    QStringList categories;
    // The scale reaches at least 5 minutes, so a month without practice does not give an axis of
    // zero height.
    double top = 5;
    // Runs from the oldest day to today, so today is the bar on the right. The labelled days are
    // those with back at 25, 20, 15, 10, 5 and 0, which means today has a label.
    for (int back = 29; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        // A day without practice is missing from the map and value() gives 0 for it, so it keeps
        // its place as an empty bar.
        const double m = minutes.value(day);
        *set << m;
        top = std::max(top, m);
        // Every fifth day is labelled with its day of the month (the axis
        // title gives the months); thirty dates would not fit. Categories
        // must differ, so the unlabelled ones are runs of zero-width spaces.
        categories << (back % 5 == 0 ? QString::number(day.day()) : QString(back + 1, QChar(0x200b)));
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.8);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(
        QCoreApplication::translate("vantrel::ui::ProgressPage", "日期（%1 – %2）")
            .arg(today.addDays(-29).toString(QStringLiteral("M/d")), today.toString(QStringLiteral("M/d"))));
    x->setTitleFont(chineseFont(9));
    x->setLabelsFont(chineseFont(8));
    // Rounded up to a multiple of 5: a best day of 12 minutes gives a ceiling of 15.
    const double ceiling = std::ceil(top / 5) * 5;
    auto *y =
        newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::ProgressPage", "分钟"), 0, ceiling);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    // Ticks lie 1 minute apart up to a ceiling of 10, 5 apart up to 50, and 10 apart beyond. A
    // ceiling of 15 is labelled 0, 5, 10, 15.
    y->setTickInterval(ceiling <= 10 ? 1 : ceiling <= 50 ? 5 : 10);
    attach(chart, series, x, y);
    return chart;
}

ProgressPage::ProgressPage(TrainingContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("progressPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);

    auto *header = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setFont(chineseFont(11));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::RichText);
    header->addWidget(m_summary, 1);
    auto *exportButton = new QPushButton(tr("导出 CSV…"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setFont(chineseFont(10));
    connect(exportButton, &QPushButton::clicked, this, &ProgressPage::chooseExportFile);
    header->addWidget(exportButton);
    auto *backupButton = new QPushButton(tr("备份进度…"), this);
    backupButton->setObjectName(QStringLiteral("backupButton"));
    backupButton->setFont(chineseFont(10));
    backupButton->setToolTip(tr("把全部学习记录存成一个备份文件，练习时也可以备份"));
    connect(backupButton, &QPushButton::clicked, this, &ProgressPage::chooseBackupFile);
    header->addWidget(backupButton);
    auto *restoreButton = new QPushButton(tr("恢复进度…"), this);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    restoreButton->setFont(chineseFont(10));
    restoreButton->setToolTip(tr("用备份文件替换现在的学习记录，现在的记录另存一旁"));
    connect(restoreButton, &QPushButton::clicked, this, &ProgressPage::chooseRestoreFile);
    header->addWidget(restoreButton);
    outer->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("progressCharts"));
    // The inner widget follows the width of the page, while the charts' minimum heights make it
    // scroll when the page is too low for them.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    m_grid = new QGridLayout(inner);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(8);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);

    // The page is not visible yet, so these calls only create the views and mark the page stale;
    // the charts are built on the first showEvent(). The order here is the order on the page and
    // the index that chartView(int) takes.
    addChart(QStringLiteral("accuracy"), copyAccuracyChart);
    addChart(QStringLiteral("speed"), copySpeedChart);
    addChart(QStringLiteral("signs"), signAccuracyChart, true);
    addChart(QStringLiteral("minutes"), minutesPerDayChart, true);

    // A hidden page only notes that its data is old and leaves the queries and drawing to
    // showEvent(); a visible one is rebuilt at once. restore() uses the same signal to bring the
    // page up to date.
    connect(&m_context, &TrainingContext::exerciseStored, this, [this] {
        m_stale = true;
        if (isVisible())
            refresh();
    });
}

// Places a view in a grid two columns wide and keeps its builder, which refresh() runs again each
// time. m_nextCell counts cells row by row, so its half is the row and its remainder the column.
void ProgressPage::addChart(const QString &name, ChartBuilder build, bool wide)
{
    auto *view = new QChartView(this);
    view->setObjectName(name + QStringLiteral("Chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(wide ? 240 : 250);
    // A wide chart has to start in the left column. At cell 3 it skips to 4, takes both columns of
    // row 2 and leaves 6 as the next cell; the right half of row 1 stays empty.
    if (wide && m_nextCell % 2)
        ++m_nextCell;
    // The layout moves the view from the page to the scrolled inner widget, which becomes its
    // parent.
    m_grid->addWidget(view, m_nextCell / 2, m_nextCell % 2, 1, wide ? 2 : 1);
    m_nextCell += wide ? 2 : 1;
    m_charts.append({name, std::move(build), view});
    // The new view has no data yet. On a page already on show this rebuilds all the charts, not
    // just the new one.
    m_stale = true;
    if (isVisible())
        refresh();
}

// Null for an index out of range, so callers have to check.
QChartView *ProgressPage::chartView(int index) const
{
    return index >= 0 && index < m_charts.size() ? m_charts.at(index).view : nullptr;
}

// Looks for the name as given to addChart(), without the "Chart" ending that the view's object
// name has. Null when no chart has it.
QChartView *ProgressPage::chartView(const QString &name) const
{
    for (const Chart &c : m_charts) {
        if (c.name == name)
            return c.view;
    }
    return nullptr;
}

// Rebuilds the summary and all charts from the database; nothing is updated in place. Copying
// exercises come as a list, the other kinds only as counts.
void ProgressPage::refresh()
{
    m_stale = false;
    training::ProgressDatabase &db = m_context.database();
    const QList<training::ExerciseRecord> list = db.exercises();
    const QMap<QString, int> counts = db.exerciseCounts();
    // The other kinds, as a learner names them.
    QStringList others;
    // The first string is the key looked up in the counts, the second a text marked for
    // translation here and translated by tr() in the loop. A new kind needs an entry here to be
    // mentioned, and the order here is the order in the sentence.
    const std::pair<const char *, const char *> names[] = {
        {"sending", QT_TRANSLATE_NOOP("vantrel::ui::ProgressPage", "发报 %1 次")},
        {"telegram", QT_TRANSLATE_NOOP("vantrel::ui::ProgressPage", "电码报 %1 份")},
        {"telegraph-card", QT_TRANSLATE_NOOP("vantrel::ui::ProgressPage", "电码卡片复习 %1 张次")}};
    for (const auto &[kind, text] : names) {
        // A kind never practised gives 0 and is left out.
        if (const int n = counts.value(QString::fromLatin1(kind)); n > 0)
            others << tr(text).arg(n);
    }
    const QString more = others.isEmpty() ? QString() : tr("另有%1。").arg(others.join(tr("、")));
    // Each sentence on a line of its own, the lines clear of each other
    // however the label wraps them.
    const auto setSummary = [this](const QStringList &lines) {
        // The label shows rich text, so the lines are escaped before they are joined with markup.
        // Empty lines are dropped, so an empty "more" leaves no blank line at the end.
        QStringList escaped;
        for (const QString &line : lines) {
            if (!line.isEmpty())
                escaped << line.toHtmlEscaped();
        }
        m_summary->setText(QStringLiteral("<div style=\"line-height: 140%;\">%1</div>")
                               .arg(escaped.join(QStringLiteral("<br>"))));
    };
    // Tested before the empty list, so that a file that is not open is reported as such and not as
    // a learner without exercises.
    if (!db.isOpen()) {
        setSummary({tr("学习记录文件没有打开，无法显示进度。")});
    } else if (list.isEmpty()) {
        setSummary(others.isEmpty() ? QStringList{tr("还没有练习记录。做完一次练习，这里就会出现你的进度。")}
                                    : QStringList{tr("还没有抄收练习记录。"), more});
    } else {
        // Added up in milliseconds and rounded once at the end, so short exercises are not lost:
        // three of 20 seconds each make 1 minute, where rounding each would give 0.
        qint64 ms = 0;
        for (const training::ExerciseRecord &e : list)
            ms += e.durationMs;
        setSummary({tr("共 %1 次抄收练习，累计 %2 分钟；最近一次准确率 %3。")
                        .arg(list.size())
                        .arg(qRound(ms / 60000.0))
                        .arg(percentText(list.last().accuracy)),
                    more});
    }
    for (Chart &c : m_charts) {
        // setChart() gives the new chart to the view and the old one back to the caller, so the
        // old one has to be deleted here. It is deleted only after the swap, when the view no
        // longer uses it. On the first refresh it is the empty chart the view was made with.
        QChart *old = c.view->chart();
        c.view->setChart(c.build(db));
        // A screen reader reads the chart by its question.
        nameControl(c.view, c.view->chart()->title(), tr("图表"));
        delete old;
    }
}

void ProgressPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back to a page whose data has not changed costs no queries.
    if (m_stale)
        refresh();
}

bool ProgressPage::exportCsv(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_context.notifier().notify(
            vantrel::MessageIcon::Warning, tr("错误"),
            tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // A byte order mark lets spreadsheet programs read the Chinese as UTF-8.
    file.write("\xEF\xBB\xBF");
    file.write(m_context.database().historyCsv().toUtf8());
    // The results of the writes above need no check of their own: QSaveFile remembers a write
    // error, and commit() then fails.
    if (!file.commit()) {
        m_context.notifier().notify(
            vantrel::MessageIcon::Warning, tr("错误"),
            tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

void ProgressPage::chooseExportFile()
{
    const QString folder = QDir::homePath();
    const QString path = QFileDialog::getSaveFileName(
        this, tr("导出练习记录"), QDir(folder).filePath(tr("vantrel-练习记录.csv")), tr("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // exportCsv() reports its own failures, so only success is announced here.
    if (exportCsv(path))
        m_context.notifier().notify(vantrel::MessageIcon::Information, tr("提示"),
                                    tr("练习记录已导出到 %1。").arg(QDir::toNativeSeparators(path)));
}

// Success is announced here; a failure is only returned as false.
bool ProgressPage::backUp(const QString &path)
{
    if (!m_context.database().backupTo(path))
        return false;
    m_context.notifier().notify(vantrel::MessageIcon::Information, tr("提示"),
                                tr("学习记录已备份到 %1。").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool ProgressPage::restore(const QString &path)
{
    // Filled by restoreFrom() with the place where the replaced records were kept. If it stays
    // empty, the message below does not mention them.
    QString keptAs;
    const bool restored = m_context.database().restoreFrom(path, &keptAs);
    // Whatever happened, the pages show the file as it is now.
    emit m_context.exerciseStored(QString());
    if (!restored)
        return false;
    m_context.notifier().notify(
        vantrel::MessageIcon::Information, tr("提示"),
        keptAs.isEmpty() ? tr("学习记录已从 %1 恢复。").arg(QDir::toNativeSeparators(path))
                         : tr("学习记录已从 %1 恢复。原来的记录保留为 %2。")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptAs)));
    return true;
}

void ProgressPage::chooseBackupFile()
{
    // Year, month and day in this order make backups sort by date in a folder.
    const QString name =
        tr("vantrel-学习记录-%1.sqlite").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString path = QFileDialog::getSaveFileName(
        this, tr("备份学习记录"), QDir(QDir::homePath()).filePath(name), tr("学习记录备份 (*.sqlite)"));
    if (!path.isEmpty())
        backUp(path);
}

void ProgressPage::chooseRestoreFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("从备份恢复学习记录"), QDir::homePath(),
                                                      tr("学习记录备份 (*.sqlite);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    // Only an explicit Yes goes on; No or closing the box leaves the records untouched. The
    // question is asked here and not in restore(), which replaces the records without asking.
    const auto answer = QMessageBox::question(
        this, tr("恢复进度"),
        tr("用备份 %1 替换现在的学习记录吗？\n现在的学习记录不会删除，会另存在原来的文件夹里。")
            .arg(QDir::toNativeSeparators(path)));
    if (answer == QMessageBox::Yes)
        restore(path);
}

} // namespace vantrel::ui
