#pragma once

// The display as the window composes it, read pixel by pixel: where its
// border, its background and the ink of its text are.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace plomvar::test {

// The display's rectangle grabbed through the window, so that whatever the
// display leaves unpainted shows the window beneath; in device pixels.
inline QImage ComposedDisplay(QWidget& form) {
    const QWidget& display = *form.findChild<QWidget*>("Label1");
    return form.grab(display.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool IsWhite(QRgb p) { return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; }
inline bool IsDark(QRgb p) { return qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96; }
// Black, white and the greys of smoothed black ink: nothing of the window's
// colour or of the red flash.
inline bool IsGrey(QRgb p) {
    return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) <=
           12;
}

struct DisplayPixels {
    QImage image;
    int border = 0;  // device pixels of border on each side
    QRect inside;    // within the border

    explicit DisplayPixels(QImage grabbed) : image(std::move(grabbed)) {
        // The border is one device-independent pixel wide: one device pixel at
        // scale 1, and up to two (smoothed) at scales in between.
        border = static_cast<int>(std::ceil(image.devicePixelRatio()));
        inside = image.rect().adjusted(border, border, -border, -border);
    }

    // The smallest rectangle holding every dark pixel within the border (empty when none).
    QRect ink() const {
        QRect found;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (IsDark(image.pixel(x, y))) {
                    found |= QRect(x, y, 1, 1);
                }
            }
        }
        return found;
    }
    // The leftmost column within the border that is not white, or -1.
    int firstMarkedColumn() const {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                if (!IsWhite(image.pixel(x, y))) {
                    return x;
                }
            }
        }
        return -1;
    }
};

}  // namespace plomvar::test
