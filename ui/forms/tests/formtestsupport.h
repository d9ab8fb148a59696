// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/jcbutton.h"
#include "kit/textbox.h"
#include "kit/twips.h"
#include "recordingnotifier.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <functional>

// Records each message together with what the boxes held while it was up.
class SnoopNotifier : public vantrel::RecordingNotifier {
public:
    std::function<QString()> snapshot;
    QStringList seen;
    void notify(vantrel::MessageIcon icon, const QString &title, const QString &text) override
    {
        RecordingNotifier::notify(icon, title, text);
        if (snapshot)
            seen << snapshot();
    }
};

// The window under test and its notifier, made and deleted by the test's own
// init() and cleanup(), and the controls reached by their object names.
template <typename Form, typename Notifier = vantrel::RecordingNotifier> class FormFixture {
protected:
    Notifier *m_notifier = nullptr;
    Form *m_form = nullptr;

    // A missing control ends the test program: every later step would fail.
    template <typename T> T *child(const char *name) const
    {
        auto *w = m_form->template findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    vantrel::ui::TextBox *box(const char *name) const { return child<vantrel::ui::TextBox>(name); }
    void click(const char *name) { QTest::mouseClick(child<vantrel::ui::JcButton>(name), Qt::LeftButton); }
    void clickBox(const char *name) { QTest::mouseClick(box(name)->viewport(), Qt::LeftButton); }
    // Where a press on the named control lands (a text box takes it in its
    // viewport); the window itself for an empty name.
    QWidget *pressTarget(const QByteArray &name) const
    {
        QWidget *w = name.isEmpty() ? static_cast<QWidget *>(m_form) : child<QWidget>(name.constData());
        if (auto *text = qobject_cast<vantrel::ui::TextBox *>(w))
            return text->viewport();
        return w;
    }
    // Presses the named surface and reports whether that started a drag of
    // the window; the button is released again before returning.
    bool pressStartsDrag(const QByteArray &surface, QPoint at = QPoint(5, 5))
    {
        QWidget *w = pressTarget(surface);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        const bool dragging = m_form->isDragging();
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        return dragging;
    }
    // What a control shows as its caption: a button's or label's text, a
    // group's title, a single-line box's or a combo box's current text.
    static QString controlText(const QWidget *w)
    {
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->text();
        if (auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            return e->text();
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            return g->title();
        if (auto *c = qobject_cast<const QComboBox *>(w))
            return c->currentText();
        return {};
    }
    // The columns of a layout table: a control, its box in twips, its
    // caption (a single-line box's text), its font (an empty family: the
    // window's own) and, for a JcButton, its ButtonStyle.
    static void layoutColumns()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QRect>("twipsBox");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<int>("style");
    }
    // Checks the current row of the table against the window.
    void verifyLayoutRow() const
    {
        QFETCH(QByteArray, name);
        QFETCH(QRect, twipsBox);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(int, style);
        auto *w = child<QWidget>(name.constData());
        QCOMPARE(w->geometry(),
                 vantrel::ui::twipsRect(twipsBox.x(), twipsBox.y(), twipsBox.width(), twipsBox.height()));
        QCOMPARE(controlText(w), caption);
        const QFont expected = family.isEmpty() ? m_form->font() : vantrel::ui::layoutFont(family, points);
        QCOMPARE(w->font().family(), expected.family());
        QCOMPARE(w->font().pointSizeF(), expected.pointSizeF());
        if (auto *b = qobject_cast<vantrel::ui::JcButton *>(w))
            QCOMPARE(b->buttonStyle(), style);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : m_notifier->messages)
            texts << m.text;
        return texts;
    }
};
