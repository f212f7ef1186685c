#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/display_text.h"
#include "qt/convert.h"

namespace plomvar {

// The calculator's display: a white box with a black border and the text
// right-aligned in black. The label holds the whole display text, so `text()`
// and the `text` property give all of it. The text may grow without bound
// during a flight that cannot end, and shaping a whole text costs as much as it
// is long, so only a short tail, always wider than the box, is ever painted or
// measured. The accessible name, which assistive technology reads, is that
// tail without the trailing spaces that only move the text.
class DisplayLabel : public QLabel {
    Q_OBJECT

  public:
    // `widest` are the texts that must fit whole; the font is made smaller
    // when the widget's own font is too large for them. They are measured
    // when the display first shows a character beyond ASCII: only then is a
    // font with those glyphs loaded, which costs 2 MiB that a calculation
    // never needs.
    DisplayLabel(const DisplayText& source,
                 std::span<const std::u32string_view> widest,
                 QWidget* parent);

    void refresh();  // takes over the display's current text

    // The label's own sizes would shape the whole text; the display is placed
    // by its window and never sized by its text.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

  signals:
    void textChanged();  // after every change of the display text

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fitFont();
    bool onlyAppendedTo(std::u32string_view now) const;
    QFont shownFont() const { return fitted_.value_or(font()); }

    const DisplayText& source_;
    const QStringList widest_;
    QString tail_;
    std::size_t length_ = 0;  // of the text the label holds, in characters
    std::optional<QFont> fitted_;
};

}  // namespace plomvar
