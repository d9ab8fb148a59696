// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

namespace vantrel::ui {

// A waterfall: each row of power by frequency a line of pixels, the newest at the top
// and time running down, dark blue for the noise to yellow for a strong
// tone, 0 Hz on the left. The locked pitch is a thin line; a click picks
// the signal under the pointer.
class WaterfallView : public QWidget {
    Q_OBJECT
public:
    explicit WaterfallView(QWidget *parent = nullptr);

    // Starts afresh with rows of `bins` bins, `binHz` apart.
    void reset(int bins, double binHz);
    void addRows(const std::vector<std::vector<float>> &rows);
    // 0: no pitch locked.
    void setLockedPitch(double hz);
    double lockedPitch() const { return m_lockedHz; }
    // Before the first stream: the range every stream shows.
    double topHz() const { return m_bins > 0 ? m_bins * m_binHz : 2000; }
    int rowCount() const { return m_rows; }
    // The pitch under a point of the picture, and the reverse.
    double pitchAt(int x) const;
    int xOf(double hz) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pitchPicked(double hz);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect picture() const;
    QRgb colourOf(float db) const;

    int m_bins = 0;
    double m_binHz = 1;
    QImage m_image; // one pixel a bin, one line a row
    int m_rows = 0;
    double m_lockedHz = 0;
    // The noise level the colours start from, followed row by row, so a
    // quiet input and a loud one both show their signals.
    double m_floorDb = -90;
    double m_peakDb = -90;
    bool m_floorKnown = false;
};

} // namespace vantrel::ui
