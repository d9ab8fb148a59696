// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/keyingtimeline.h"

#include "trainingcommon/trainingstyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vantrel::ui {

using vantrel::sending::Element;
using vantrel::sending::ReadCharacter;
using vantrel::sending::ReadMark;

namespace {

// How many dots wide the strip is: room for a few characters.
constexpr double kVisibleDots = 70;

} // namespace

KeyingTimeline::KeyingTimeline(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so paintEvent must cover the whole widget
    // itself; its first fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("keyingTimeline"));
}

// Stores a copy of what paintEvent needs and asks for a repaint. The name hides QWidget::show()
// for calls made through a KeyingTimeline.
void KeyingTimeline::show(const std::vector<ReadMark> &marks, const std::vector<ReadCharacter> &characters,
                          double dotMs)
{
    // Only the tail can be on screen; keeping the whole message would make
    // each update cost more as the learner keys on.
    const std::size_t keep = 60;
    // With 75 marks, from is 15: marks 15 to 74 of the message are kept and m_offset becomes 15.
    // With 60 or fewer, from is 0 and nothing is dropped.
    const std::size_t from = marks.size() > keep ? marks.size() - keep : 0;
    m_marks.assign(marks.begin() + std::ptrdiff_t(from), marks.end());
    m_offset = qsizetype(from);
    // The characters are kept whole, because each mark's character index counts from the start of
    // the message, not from the first mark kept.
    m_characters = characters;
    // paintEvent divides by the dot length, so zero or a negative value gives way to 60 ms.
    m_dotMs = dotMs > 0 ? dotMs : 60;
    update();
}

// A negative sinceMs means the key is up. Both times must come from the same clock as the marks'
// times, since paintEvent puts them on one axis.
void KeyingTimeline::setKeyDown(double sinceMs, double nowMs)
{
    m_downSince = sinceMs;
    m_now = nowMs;
    update();
}

void KeyingTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xfb, 0xfb, 0xf8));
    p.setPen(QColor(0xc8, 0xc8, 0xc0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setFont(chineseFont(9));
    p.setPen(trainingColor(TrainingColor::Muted));
    p.drawText(QRect(8, height() - 18, width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
               tr("蓝条：实际长度　绿框：标准长度（按你的速度）　红：超出标准"));

    // The scale follows the dot length, so the strip spans the same number of dots at any speed.
    // At 640 px wide and a 60 ms dot it is 616 / 4200, about 0.147 px per ms, which makes a dot
    // 8.8 px wide.
    const double pxPerMs = (width() - 24) / (kVisibleDots * m_dotMs);
    // The moment at the right edge: now while the key is down, otherwise the end of the last mark,
    // so the picture stands still during spaces.
    double end = m_downSince >= 0 ? m_now : (m_marks.empty() ? 0 : m_marks.back().mark.upMs);
    const double right = width() - 12;
    auto x = [&](double ms) { return right - (end - ms) * pxPerMs; };
    const int barTop = 30, barHeight = 22, idealTop = barTop + barHeight + 4, idealHeight = 10;

    QFont signFont = copyFont(15);
    signFont.setBold(true);
    const QFontMetrics signMetrics(signFont);
    double labelsEnd = 0; // where the last sign drawn ends
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const ReadMark &m = m_marks[i];
        const double left = x(m.mark.downMs);
        // Marks that ended left of the widget are skipped; one that straddles the edge is still
        // drawn and clipped.
        if (x(m.mark.upMs) < 0)
            continue;
        const double idealDots = m.element == Element::Dot ? 1 : 3;
        const double dots = m.mark.length() / m_dotMs;
        // A dot passes from 0.7 to 1.3 dots and a dash from 2.6 to 4. With a 60 ms dot, a dash of
        // 150 ms is 2.5 dots long and turns red.
        const bool off = m.element == Element::Dot ? (dots > 1.3 || dots < 0.7) : (dots < 2.6 || dots > 4);
        p.setPen(Qt::NoPen);
        p.setBrush(off ? trainingColor(TrainingColor::Wrong) : trainingColor(TrainingColor::Sky).darker(130));
        p.drawRoundedRect(QRectF(left, barTop, std::max(1.5, m.mark.length() * pxPerMs), barHeight), 2, 2);
        // The outline of the ideal length stops short of the next mark: a
        // dash keyed short would otherwise lay its outline over the next
        // one's. An outline cut short is left open at its end.
        double idealWidth = idealDots * m_dotMs * pxPerMs;
        bool cut = false;
        if (i + 1 < m_marks.size()) {
            // Two pixels stay free before the next mark. At 0.147 px per ms an ideal dash of 180
            // ms is 26.4 px; if the next mark starts 150 ms after this one, room is 20 px and the
            // outline is cut to that.
            const double room = x(m_marks[i + 1].mark.downMs) - left - 2;
            if (idealWidth > room) {
                idealWidth = std::max(1.0, room);
                cut = true;
            }
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(trainingColor(TrainingColor::MeadowDark), 1.5));
        if (cut) {
            // Runs from the top right corner to the left, down and back to the right, which leaves
            // the right side open.
            p.drawPolyline(QPolygonF{QPointF(left + idealWidth, idealTop), QPointF(left, idealTop),
                                     QPointF(left, idealTop + idealHeight),
                                     QPointF(left + idealWidth, idealTop + idealHeight)});
        } else {
            p.drawRect(QRectF(left, idealTop, idealWidth, idealHeight));
        }
        // The sign over the first mark of each character, kept whole inside
        // the strip when its mark starts beyond the left edge.
        if (m.character < qsizetype(m_characters.size())) {
            const ReadCharacter &c = m_characters[std::size_t(m.character)];
            // firstMark counts in the whole message while i counts in the kept tail, hence the
            // offset: with m_offset 15, i = 3 is mark 18.
            if (c.firstMark == m_offset + qsizetype(i)) {
                // Starting past labelsEnd pushes a sign to the right rather than over the one
                // before it.
                const double at = std::max({left, 4.0, labelsEnd + 2});
                p.setFont(signFont);
                p.setPen(trainingColor(TrainingColor::Ink));
                p.drawText(QPointF(at, barTop - 8), c.text);
                labelsEnd = at + signMetrics.horizontalAdvance(c.text);
            }
        }
    }
    // The mark still being keyed gets no outline, as it is not yet known to be a dot or a dash.
    if (m_downSince >= 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(trainingColor(TrainingColor::Sky));
        p.drawRoundedRect(
            QRectF(x(m_downSince), barTop, std::max(1.5, (m_now - m_downSince) * pxPerMs), barHeight), 2, 2);
    }
}

StraightKeyPicture::StraightKeyPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("straightKey"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("按住鼠标左键发报（手键）"));
}

void StraightKeyPicture::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    update();
}

void StraightKeyPicture::mousePressEvent(QMouseEvent *event)
{
    // Only reports the press. The lever does not move until setDown() is called, so the picture
    // follows the key's state and not the mouse.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_mouseDown = true;
    emit keyed(true, event->timestamp());
}

void StraightKeyPicture::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only after a press taken here, so keyed(true) and keyed(false) come in
    // pairs.
    if (event->button() != Qt::LeftButton || !m_mouseDown)
        return QWidget::mouseReleaseEvent(event);
    m_mouseDown = false;
    emit keyed(false, event->timestamp());
}

void StraightKeyPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Positions are fractions of the widget's size, so the drawing scales with it.
    const double w = width(), h = height();
    // Base plate.
    p.setPen(QPen(QColor(0x44, 0x3a, 0x30), 1));
    p.setBrush(QColor(0x7a, 0x5a, 0x3a));
    p.drawRoundedRect(QRectF(w * 0.05, h * 0.78, w * 0.9, h * 0.16), 4, 4);
    // Pivot post and contact.
    p.setBrush(QColor(0xb0, 0x8d, 0x3c));
    p.drawRect(QRectF(w * 0.18, h * 0.56, w * 0.08, h * 0.22));
    p.setBrush(m_down ? QColor(0xff, 0xd2, 0x4a) : QColor(0x9a, 0x9a, 0x9a));
    p.drawEllipse(QPointF(w * 0.7, h * 0.74), w * 0.035, h * 0.04);
    // Lever: tilted down at the knob while keyed.
    const double knobY = m_down ? h * 0.52 : h * 0.36;
    // The lever runs from the top of the post to the knob's height. In a widget 96 px high its end
    // drops from about 35 px to about 50 px when the key goes down.
    QPainterPath lever;
    lever.moveTo(w * 0.2, h * 0.56);
    lever.lineTo(w * 0.78, knobY);
    p.setPen(QPen(QColor(0xc8, 0xa2, 0x4a), h * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(lever);
    // Knob.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QPointF(w * 0.8, knobY - h * 0.08), w * 0.09, h * 0.11);
}

} // namespace vantrel::ui
