#include "qt/display_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "form/design.h"
#include "qt/convert.h"

namespace plomvar {
namespace {

// The gap between the text and the border in `font`.
int Gap(const QFont& font) {
    return TextGap(QFontMetrics(font).horizontalAdvance(QLatin1Char('x')));
}

// How far left of its right end the widest of `texts` puts ink in `font`; the
// left of a text's bounding box is where its first glyph's ink starts.
qreal Reach(const QFont& font, const QStringList& texts) {
    const QFontMetricsF metrics(font);
    qreal reach = 0;
    for (const QString& text : texts) {
        reach = std::max(
            reach, TextReach(metrics.horizontalAdvance(text), metrics.boundingRect(text).left()));
    }
    return reach;
}

QFont Scaled(const QFont& font, qreal factor) {
    QFont scaled = font;
    if (font.pointSizeF() > 0) {
        scaled.setPointSizeF(font.pointSizeF() * factor);
    } else {
        scaled.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
    }
    return scaled;
}

// The largest size of `font` at which every text reaches no more than `room`.
QFont Fitting(const QFont& font, const QStringList& texts, qreal room) {
    return Scaled(
        font, FittingScale([&](double scale) { return Reach(Scaled(font, scale), texts); }, room));
}

}  // namespace

DisplayLabel::DisplayLabel(const DisplayText& source,
                           std::span<const std::u32string_view> widest,
                           QWidget* parent)
    : QLabel(parent),
      source_(source),
      widest_([widest] {
          QStringList texts;
          for (const std::u32string_view text : widest) {
              texts << ToQString(text);
          }
          return texts;
      }()),
      shownChanges_(source.changes() - 1) {  // so that the first refresh shows it
    setTextFormat(Qt::PlainText);            // "<ICBM" is not markup
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    // Fixed colours, whatever the desktop's theme: the display is a white box.
    QPalette white = palette();
    white.setColor(QPalette::Window, ToQColor(kDisplayPaper));
    white.setColor(QPalette::WindowText, ToQColor(kDisplayInk));
    setPalette(white);
    refresh();
}

void DisplayLabel::refresh() {
    if (source_.changes() == shownChanges_) {
        return;  // a key that changed nothing
    }
    shownChanges_ = source_.changes();
    const std::u32string_view visibleEnd = VisibleEnd(source_);
    const QString tail = ToQString(visibleEnd);
    if (tail != shownTail()) {
        setText(tail);
        if (!fitted_ && NeedsFitting(visibleEnd)) {
            fitFont();
        }
        QString spoken = ToQString(SpokenName(visibleEnd));
        if (spoken != accessibleName()) {
            setAccessibleName(spoken);  // tells assistive technology
        }
    }
    emit textChanged();
}

void DisplayLabel::paintEvent(QPaintEvent* event) {
    // The border only: the text goes in the font fitted to the box, which
    // the label's own painting does not know. The background is filled already.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QFont shown = shownFont();
    painter.setFont(shown);
    painter.setPen(palette().color(QPalette::WindowText));
    // drawText clips to the rectangle it is given.
    const QRect inside = contentsRect();
    painter.drawText(
        inside.adjusted(0, 0, -Gap(shown), 0), static_cast<int>(alignment()), shownTail());
}

void DisplayLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (fitted_ && event->type() == QEvent::FontChange) {
        fitFont();
    }
}

void DisplayLabel::fitFont() {
    const qreal room = DisplayRoom(contentsRect().width(), Gap(font()));
    fitted_ = Fitting(font(), widest_, room);  // painted by the update that follows every change
}

}  // namespace plomvar
