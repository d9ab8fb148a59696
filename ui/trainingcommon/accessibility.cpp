// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/accessibility.h"

#include "trainingcommon/trainingsound.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace vantrel::ui {

namespace {

constexpr std::array<int, 4> kTextScales{100, 125, 150, 200};

// Orca says nothing of a description that changes on a control other than
// the focused one, but speaks a notification each time one appears: every
// window that announces gets an empty, one-pixel child that screen readers
// see as a notification and that appears again with each piece of news.
const QLatin1String kAnnouncerName("accessibleAnnouncer");

class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface *announcerFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (w && w->objectName() == kAnnouncerName)
        return new AnnouncerInterface(w);
    return nullptr;
}

QWidget *announcerOf(QWidget *window)
{
    if (auto *existing = window->findChild<QWidget *>(kAnnouncerName, Qt::FindDirectChildrenOnly))
        return existing;
    static const bool installed = [] {
        QAccessible::installFactory(announcerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto *announcer = new QWidget(window);
    announcer->setObjectName(kAnnouncerName);
    announcer->setGeometry(0, 0, 1, 1);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown empty at once, so that readers know it before its first news.
    announcer->show();
    return announcer;
}

bool isControl(QWidget *w)
{
    if (qobject_cast<QScrollBar *>(w))
        return false;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)
            || qobject_cast<QAbstractItemView *>(p))
            return false;
    }
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
        || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w)
        || qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
        || qobject_cast<QAbstractItemView *>(w))
        return true;
    return (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLabel *>(w);
}

void collectInReadingOrder(QLayout *layout, QList<QWidget *> &out)
{
    QList<QLayoutItem *> items;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem *item = grid->itemAtPosition(r, c);
                // An item spanning cells is met again in each of them.
                if (item && !items.contains(item))
                    items << item;
            }
        }
    } else {
        for (int i = 0; i < layout->count(); ++i)
            items << layout->itemAt(i);
    }
    for (QLayoutItem *item : items) {
        if (QWidget *w = item->widget())
            out << w;
        else if (QLayout *inner = item->layout())
            collectInReadingOrder(inner, out);
    }
}

} // namespace

QString describeWidget(QWidget *w)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isControl(w))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describeWidget(w);
    }
    return unnamed;
}

void nameControl(QWidget *control, const QString &name, const QString &description)
{
    control->setAccessibleName(name);
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

void announce(QWidget *where, const QString &text)
{
    if (!where || text.isEmpty())
        return;
    // setAccessibleDescription sends its own change event only when the
    // text differs; the same result twice in a row is still news.
    where->setAccessibleDescription(text);
    QAccessibleEvent changed(where, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(where, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QWidget *window = where->window();
    if (!window->isVisible())
        return;
    // Hidden now and shown on the next turn of the event loop: a reader
    // that gets both changes at once may take them for no change at all.
    QWidget *announcer = announcerOf(window);
    announcer->hide();
    announcer->setAccessibleName(text);
    QTimer::singleShot(0, announcer, [announcer] { announcer->show(); });
}

QString cueSoundsKey()
{
    return QStringLiteral("access/cueSounds");
}

QString textScaleKey()
{
    return QStringLiteral("access/textScale");
}

int textScalePercent(QSettings &store)
{
    const int stored = store.value(textScaleKey(), 100).toInt();
    // A size from an edited file falls to the nearest one offered.
    int best = kTextScales.front();
    for (int s : kTextScales) {
        if (std::abs(s - stored) < std::abs(best - stored))
            best = s;
    }
    return best;
}

namespace {

void scaleFontsUnder(QWidget *root, double factor, bool rootToo)
{
    if (!root || factor <= 0 || std::abs(factor - 1) < 1e-6)
        return;
    // All the new fonts are worked out before any is set: setting a
    // parent's font changes what its children inherit, and a child whose
    // own font sets only a family or a weight would otherwise be scaled
    // twice.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    QList<std::pair<QWidget *, QFont>> scaled;
    for (QWidget *w : widgets) {
        // A widget with a style sheet of its own (a colour, say) inherits
        // no font from its parent: it keeps the application's, and is
        // scaled by itself like one whose font was set.
        const bool ownFont = w->testAttribute(Qt::WA_SetFont) || !w->styleSheet().isEmpty();
        if (!(w == root && rootToo) && !ownFont)
            continue;
        QFont f = w->font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * factor);
        else if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
        scaled.append({w, f});
    }
    for (const auto &[w, f] : scaled)
        w->setFont(f);
}

} // namespace

void scaleFonts(QWidget *root, double factor)
{
    // The root is scaled whether or not its font was set, so that every
    // control that only inherits a font (a status line, a plain label)
    // grows with the rest.
    scaleFontsUnder(root, factor, true);
}

void scaleNewFonts(QWidget *added, double factor)
{
    scaleFontsUnder(added, factor, false);
}

void tabInLayoutOrder(QLayout *layout)
{
    QList<QWidget *> widgets;
    collectInReadingOrder(layout, widgets);
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool playCue(TrainingSound &sound, QSettings &store, const training::TrainingSettings &settings, bool right)
{
    if (!store.value(cueSoundsKey(), false).toBool())
        return false;
    TrainingTone tone = trainingTone(settings);
    // No band noise on a cue: it is the program speaking, not the band.
    tone.noiseSnrDb.reset();
    tone.fading = false;
    tone.frequencyHz =
        right ? std::min(1500, tone.frequencyHz * 3 / 2) : std::max(300, tone.frequencyHz * 2 / 3);
    morse::KeyingPlan plan;
    plan.sampleRate = sound.sampleRate();
    plan.length = qint64(plan.sampleRate) * (right ? 70 : 260) / 1000;
    plan.tones.push_back(morse::PlannedTone{0, plan.length, 0});
    plan.itemEnds.push_back(plan.length);
    sound.play(plan, tone, 0);
    return true;
}

} // namespace vantrel::ui
