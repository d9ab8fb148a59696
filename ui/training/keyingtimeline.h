// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoder.h"

#include <QWidget>

#include <vector>

namespace vantrel::ui {

// The last marks keyed, as bars at their real lengths, each over an outline
// of the length it should have had at the sender's own speed, with the sign
// each character was read as. The learner sees at a glance which dashes
// fall short or which spaces run long.
class KeyingTimeline : public QWidget {
    Q_OBJECT
public:
    explicit KeyingTimeline(QWidget *parent = nullptr);

    // The marks as read, the characters they make, and the dot to draw the
    // ideal lengths with. `keyDownSince` is when the key went down if it is
    // down now (drawn growing up to `nowMs`), or a negative number.
    void show(const std::vector<vantrel::sending::ReadMark> &marks,
              const std::vector<vantrel::sending::ReadCharacter> &characters, double dotMs);
    void setKeyDown(double sinceMs, double nowMs);

    QSize sizeHint() const override { return {640, 120}; }
    QSize minimumSizeHint() const override { return {200, 90}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::vector<vantrel::sending::ReadMark> m_marks;
    qsizetype m_offset = 0; // index of m_marks[0] in the message
    std::vector<vantrel::sending::ReadCharacter> m_characters;
    double m_dotMs = 60;
    double m_downSince = -1;
    double m_now = 0;
};

// A picture of a straight key. The left mouse button on it keys, with the
// time the button event carries; the lever goes down whenever the key is
// down, from any source.
class StraightKeyPicture : public QWidget {
    Q_OBJECT
public:
    explicit StraightKeyPicture(QWidget *parent = nullptr);
    void setDown(bool down);
    QSize sizeHint() const override { return {170, 96}; }

signals:
    // The event's own timestamp (ms), 0 when it carries none.
    void keyed(bool down, quint64 timestamp);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_down = false;
    bool m_mouseDown = false;
};

} // namespace vantrel::ui
