// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form1.h"

#include "forms/form2.h"
#include "forms/form3.h"
#include "forms/form4.h"
#include "forms/form5.h"
#include "forms/form6.h"
#include "forms/form7.h"
#include "kit/appexit.h"
#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/twips.h"
#include "training/trainingwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vantrel::ui {

namespace {

struct MenuEntry {
    const char *name;
    int left, top, width, height;
    const char *caption;
    int form;
};

constexpr MenuEntry kMenu[] = {
    {"jcbutton1", 240, 2520, 1455, 375, "电码翻译", 2},
    {"jcbutton2", 1920, 2520, 1695, 375, "千字码翻译", 5},
    {"jcbutton3", 3840, 2520, 1695, 375, "密文加解密", 3},
    {"jcbutton4", 5760, 2520, 1695, 375, "收发报练习", 7},
    {"jcbutton5", 7680, 2520, 1935, 375, "摩斯电码简介", 6},
};

} // namespace

Form1::Form1(vantrel::Notifier &notifier, QWidget *parent)
    : FramelessWindow(9855, 3135, false, parent), m_notifier(notifier)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vantrel"));

    // The banner is larger than the window and stretched to its own box, so
    // the window shows its upper left part; it is the only drag surface.
    addPicture(QStringLiteral("Image1"), twipsRect(0, 0, 9960, 3615),
               QStringLiteral(":/pictures/shell/banner.svg"), true);

    // The labels lie beneath the buttons, as lightweight controls do; a press
    // on them outside a button does nothing (they are no drag surface).
    createLabel(this, QStringLiteral("Label2"), QString(), twipsRect(9240, 0, 615, 495));

    auto *label3 = createLabel(this, QStringLiteral("Label3"), QStringLiteral("X"),
                               twipsRect(9480, 10, 255, 375), layoutFont(QStringLiteral("汉仪雪君体简"), 18));
    // Centred, so that its brush-stroke X and the button's glyph coincide.
    label3->setAlignment(Qt::AlignCenter);

    QList<QWidget *> order;
    for (const MenuEntry &m : kMenu) {
        auto *b = createActionButton(this, QString::fromLatin1(m.name), QString::fromUtf8(m.caption),
                                     twipsRect(m.left, m.top, m.width, m.height), 12);
        const int n = m.form;
        connect(b, &JcButton::clicked, this, [this, n] { showForm(n); });
        order.append(b);
    }

    // The training center sits in the sky right of the sun, clear of every
    // control of the menu and right-aligned with the last menu button.
    auto *training = createActionButton(this, QStringLiteral("trainingButton"), QStringLiteral("训练中心"),
                                        twipsRect(7680, 1050, 1935, 375), 12);
    connect(training, &JcButton::clicked, this, [this] { showTrainingWindow(); });

    auto *author =
        createFlatButton(this, QStringLiteral("jcbutton7"), QStringLiteral("作者"),
                         twipsRect(9360, 2910, 495, 225), layoutFont(QStringLiteral("Tahoma"), 8.25));
    connect(author, &JcButton::clicked, this, [this] { showForm(4); });

    auto *exit = createFlatButton(this, QStringLiteral("jcbutton6"), QString(), twipsRect(9470, 25, 315, 315),
                                  layoutFont(QStringLiteral("Tahoma"), 8.25), JcButton::Grey);
    exit->setPictureNormal(exitGlyph(devicePixelRatioF()));
    exit->setAccessibleName(QStringLiteral("退出"));
    exit->setFocusPolicy(Qt::TabFocus);
    connect(exit, &JcButton::clicked, this, [] { exitNow(0); });

    setReadingOrder(order << author << exit);
}

Form1::~Form1()
{
    // The windows are top-level with no parent, so that each is a window of
    // its own on the task bar; the menu owns them all the same.
    for (const QPointer<QWidget> &w : m_forms)
        delete w.data();
    delete m_training.data();
}

TrainingWindow *Form1::showTrainingWindow()
{
    if (!m_training) {
        m_training = new TrainingWindow(m_notifier);
        m_training->setScreen(screen());
        m_training->centreOnScreen();
    }
    m_training->showAndRaise();
    return trainingWindow();
}

TrainingWindow *Form1::trainingWindow() const
{
    return static_cast<TrainingWindow *>(m_training.data());
}

QWidget *Form1::showForm(int n)
{
    if (n < 2 || n > 7)
        return nullptr;
    auto *w = static_cast<FramelessWindow *>(m_forms[n].data());
    if (!w) {
        switch (n) {
        case 2: w = new Form2(m_notifier); break;
        case 3: w = new Form3(m_notifier); break;
        case 4: w = new Form4; break;
        case 5: w = new Form5(m_notifier); break;
        case 6: w = new Form6; break;
        default: w = new Form7(m_notifier); break;
        }
        m_forms[n] = w;
        // Centred on the screen the menu is on, once; afterwards the window
        // stays where the user left it.
        w->setScreen(screen());
        w->centreOnScreen();
    }
    w->showAndRaise();
    return w;
}

QWidget *Form1::form(int n) const
{
    return n >= 0 && n < int(m_forms.size()) ? m_forms[n] : nullptr;
}

QPixmap Form1::exitGlyph(qreal devicePixelRatio)
{
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pm(QSize(29, 22) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn where the button's centre falls on the brush-stroke "X" of the
    // label beneath, so that the two read as one mark.
    QPainterPath x;
    x.moveTo(9.5, 6.5);
    x.lineTo(18.5, 19);
    x.moveTo(18.5, 6.5);
    x.lineTo(9.5, 19);
    p.setPen(QPen(QColor(20, 20, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(x);
    return pm;
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->ignore();
    exitNow(0);
}

} // namespace vantrel::ui
