// SPDX-License-Identifier: GPL-3.0-or-later
#include "progressdatabase.h"

#include "schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>

namespace vantrel::training {

namespace {

const QString kTitle = QStringLiteral("错误");

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vantrel-progress-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// A cell for a spreadsheet: quoted when it holds a separator, quote or line
// break, and a text that a spreadsheet would take for a formula is kept as
// text by a leading apostrophe.
QString csvCell(QString text, bool isText)
{
    if (isText && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0)))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

} // namespace

void ExerciseRecord::setScore(const CopyScore &score)
{
    sentLength = score.sentLength;
    distance = score.distance;
    accuracy = score.accuracy;
    perCharacter = score.perCharacter;
    confusions = score.confusions;
}

ProgressDatabase::ProgressDatabase(vantrel::Notifier &notifier)
    : m_notifier(notifier), m_connection(newConnectionName())
{}

ProgressDatabase::~ProgressDatabase()
{
    close();
}

QString ProgressDatabase::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("progress.sqlite"));
}

void ProgressDatabase::report(const QString &text) const
{
    m_notifier.notify(vantrel::MessageIcon::Warning, kTitle, text);
}

bool ProgressDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void ProgressDatabase::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ProgressDatabase::openFile(const QString &path, QString *problem)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        *problem = db.lastError().text();
        return false;
    }
    return true;
}

// SQLite opens any file lazily; the first reads tell whether it is one.
bool ProgressDatabase::looksDamaged(QString *problem)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *problem = q.lastError().text();
        return true;
    }
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")}) {
        *problem = findings.join(QStringLiteral("; "));
        return true;
    }
    return false;
}

QString ProgressDatabase::setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, target))
        return {};
    // The journal belongs to the damaged file; a fresh file must not pick it up.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString part = path + QLatin1String(suffix);
        if (QFileInfo::exists(part))
            QFile::rename(part, target + QLatin1String(suffix));
    }
    return target;
}

bool ProgressDatabase::open(const QString &path)
{
    m_path = path;
    m_setAside.clear();
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        report(QStringLiteral("无法建立学习记录文件夹 %1。本次练习的成绩不会保存。")
                   .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }

    QString problem;
    bool damaged = false;
    if (!openFile(path, &problem))
        damaged = info.exists();
    else
        damaged = looksDamaged(&problem);
    if (!damaged && problem.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const int version = schemaVersionOf(db);
        if (version > latestSchemaVersion()) {
            close();
            report(
                QStringLiteral("学习记录文件 %1 "
                               "来自更新版本的程序，本程序不能使用它，文件未作改动。本次练习的成绩不会保存。")
                    .arg(QDir::toNativeSeparators(path)));
            return false;
        }
    }
    if (damaged) {
        close();
        m_setAside = setAside(path);
        if (m_setAside.isEmpty()) {
            report(QStringLiteral(
                       "学习记录文件 %1 已损坏或无法读取（%2），也无法把它移到一旁。本次练习的成绩不会保存。")
                       .arg(QDir::toNativeSeparators(path), problem));
            return false;
        }
        report(QStringLiteral(
                   "学习记录文件已损坏或无法读取（%1）。原文件已原样保留为 %2，现已新建一个学习记录文件。")
                   .arg(problem, QDir::toNativeSeparators(m_setAside)));
        problem.clear();
        if (!openFile(path, &problem)) {
            report(QStringLiteral("无法新建学习记录文件 %1：%2。本次练习的成绩不会保存。")
                       .arg(QDir::toNativeSeparators(path), problem));
            close();
            return false;
        }
    } else if (!problem.isEmpty()) {
        report(QStringLiteral("无法打开学习记录文件 %1：%2。本次练习的成绩不会保存。")
                   .arg(QDir::toNativeSeparators(path), problem));
        close();
        return false;
    }

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // WAL keeps what was committed safe if the program dies while writing.
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    const QString migrationProblem = migrateSchema(db);
    if (!migrationProblem.isEmpty()) {
        report(QStringLiteral("无法更新学习记录文件 %1：%2。本次练习的成绩不会保存。")
                   .arg(QDir::toNativeSeparators(path), migrationProblem));
        close();
        return false;
    }
    return true;
}

bool ProgressDatabase::write(const std::function<bool(QSqlQuery &)> &work)
{
    if (!isOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        report(QStringLiteral("无法写入学习记录：%1").arg(db.lastError().text()));
        return false;
    }
    QSqlQuery q(db);
    if (!work(q)) {
        const QString problem = q.lastError().isValid() ? q.lastError().text() : QString();
        db.rollback();
        if (!problem.isEmpty())
            report(QStringLiteral("无法写入学习记录：%1").arg(problem));
        return false;
    }
    if (!db.commit()) {
        const QString problem = db.lastError().text();
        db.rollback();
        report(QStringLiteral("无法写入学习记录：%1").arg(problem));
        return false;
    }
    return true;
}

bool ProgressDatabase::read(const std::function<void(QSqlQuery &)> &work) const
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    work(q);
    return true;
}

std::optional<qint64> ProgressDatabase::addExercise(const ExerciseRecord &e,
                                                    const std::function<bool(QSqlQuery &, qint64)> &more)
{
    qint64 id = 0;
    const bool ok = write([&](QSqlQuery &q) {
        q.prepare(QStringLiteral(
            "INSERT INTO exercise (kind, started_at, duration_ms, material, lesson, character_wpm,"
            " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance, accuracy)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(e.kind);
        q.addBindValue(isoUtc(e.startedAt.isValid() ? e.startedAt : QDateTime::currentDateTimeUtc()));
        q.addBindValue(e.durationMs);
        q.addBindValue(e.material);
        q.addBindValue(e.lesson > 0 ? QVariant(e.lesson) : QVariant(QMetaType::fromType<int>()));
        q.addBindValue(e.characterWpm);
        q.addBindValue(e.effectiveWpm);
        q.addBindValue(e.frequencyHz);
        q.addBindValue(e.sentText);
        q.addBindValue(e.copiedText);
        q.addBindValue(e.sentLength);
        q.addBindValue(e.distance);
        q.addBindValue(e.accuracy);
        if (!q.exec())
            return false;
        id = q.lastInsertId().toLongLong();
        q.prepare(QStringLiteral(
            "INSERT INTO exercise_sign (exercise_id, sign, sent, errors) VALUES (?, ?, ?, ?)"));
        for (auto it = e.perCharacter.cbegin(); it != e.perCharacter.cend(); ++it) {
            q.addBindValue(id);
            q.addBindValue(it.key());
            q.addBindValue(it->sent);
            q.addBindValue(it->errors);
            if (!q.exec())
                return false;
        }
        q.prepare(QStringLiteral("INSERT INTO exercise_confusion (exercise_id, sent, copied, count)"
                                 " VALUES (?, ?, ?, ?)"));
        for (const Confusion &c : e.confusions) {
            q.addBindValue(id);
            q.addBindValue(c.sent);
            q.addBindValue(c.copied);
            q.addBindValue(c.count);
            if (!q.exec())
                return false;
        }
        return !more || more(q, id);
    });
    if (!ok)
        return std::nullopt;
    return id;
}

QList<ExerciseRecord> ProgressDatabase::exercises(const QString &kind) const
{
    QList<ExerciseRecord> out;
    read([&](QSqlQuery &q) {
        q.prepare(QStringLiteral(
            "SELECT id, kind, started_at, duration_ms, material, COALESCE(lesson, 0), character_wpm,"
            " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance, accuracy"
            " FROM exercise WHERE kind = ? ORDER BY started_at, id"));
        q.addBindValue(kind);
        if (!q.exec())
            return;
        while (q.next()) {
            ExerciseRecord e;
            e.id = q.value(0).toLongLong();
            e.kind = q.value(1).toString();
            e.startedAt = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
            e.durationMs = q.value(3).toLongLong();
            e.material = q.value(4).toString();
            e.lesson = q.value(5).toInt();
            e.characterWpm = q.value(6).toDouble();
            e.effectiveWpm = q.value(7).toDouble();
            e.frequencyHz = q.value(8).toInt();
            e.sentText = q.value(9).toString();
            e.copiedText = q.value(10).toString();
            e.sentLength = q.value(11).toInt();
            e.distance = q.value(12).toInt();
            e.accuracy = q.value(13).toDouble();
            out.append(e);
        }
    });
    return out;
}

QMap<QString, CharacterCount> ProgressDatabase::signTotals(const QString &kind, int lastExercises) const
{
    QMap<QString, CharacterCount> out;
    read([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("SELECT s.sign, SUM(s.sent), SUM(s.errors) FROM exercise_sign s"
                                 " WHERE s.exercise_id IN (SELECT id FROM exercise WHERE kind = ?"
                                 "   ORDER BY started_at DESC, id DESC LIMIT ?)"
                                 " GROUP BY s.sign"));
        q.addBindValue(kind);
        q.addBindValue(lastExercises > 0 ? lastExercises : -1);
        if (!q.exec())
            return;
        while (q.next())
            out.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toInt()});
    });
    return out;
}

QMap<QDate, double> ProgressDatabase::minutesPerDay() const
{
    QMap<QDate, double> out;
    read([&](QSqlQuery &q) {
        if (!q.exec(QStringLiteral("SELECT started_at, duration_ms FROM exercise")))
            return;
        while (q.next()) {
            const QDateTime t = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
            out[t.toLocalTime().date()] += q.value(1).toDouble() / 60000.0;
        }
    });
    return out;
}

QString ProgressDatabase::historyCsv() const
{
    QString csv = QStringLiteral(
        "id,kind,started_at,duration_s,material,lesson,character_wpm,effective_wpm,frequency_hz,"
        "sent_signs,distance,accuracy,sent_text,copied_text\r\n");
    read([&](QSqlQuery &q) {
        if (!q.exec(QStringLiteral(
                "SELECT id, kind, started_at, duration_ms, material, lesson, character_wpm,"
                " effective_wpm, frequency_hz, sent_count, distance, accuracy, sent_text, copied_text"
                " FROM exercise ORDER BY started_at, id")))
            return;
        while (q.next()) {
            QStringList cells{
                q.value(0).toString(),
                csvCell(q.value(1).toString(), true),
                q.value(2).toString(),
                QString::number(q.value(3).toDouble() / 1000.0, 'f', 1),
                csvCell(q.value(4).toString(), true),
                q.value(5).isNull() ? QString() : q.value(5).toString(),
                QString::number(q.value(6).toDouble()),
                QString::number(q.value(7).toDouble()),
                q.value(8).toString(),
                q.value(9).toString(),
                q.value(10).toString(),
                QString::number(q.value(11).toDouble(), 'f', 4),
                csvCell(q.value(12).toString(), true),
                csvCell(q.value(13).toString(), true),
            };
            csv += cells.join(u',') + QStringLiteral("\r\n");
        }
    });
    return csv;
}

} // namespace vantrel::training
