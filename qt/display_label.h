#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/display_text.h"
#include "qt/convert.h"

namespace plomvar {

// The calculator's display: a white box with a black border and the text
// right-aligned in black. The text may grow without bound during a flight
// that cannot end, and shaping or copying a whole text costs as much as it is
// long, so the label keeps only a short tail of it, always wider than the box:
// that tail is what it paints and measures, and what QLabel::text() gives a
// caller that knows it only as a QLabel. The whole text stays in the engine's
// DisplayText; `text()` and the `text` property convert it when asked (copying
// the display, a test), which no key or tick does. The accessible name, which
// assistive technology reads, is the tail without the trailing spaces that
// only move the text.
class DisplayLabel : public QLabel {
    Q_OBJECT
    // Read only: the display shows the engine's text, and nothing else writes it.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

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

    // The whole display text (QLabel::text() gives the tail that is shown).
    QString text() const { return ToQString(source_.view()); }

    // The label's own sizes would shape the whole text; the display is placed
    // by its window and never sized by its text.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

  signals:
    void textChanged();  // after every change of the display text

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fitFont();
    QString shownTail() const { return QLabel::text(); }
    QFont shownFont() const { return fitted_.value_or(font()); }

    const DisplayText& source_;
    const QStringList widest_;
    std::uint64_t shownChanges_;  // the source's count of changes when last shown
    std::optional<QFont> fitted_;
};

}  // namespace plomvar
