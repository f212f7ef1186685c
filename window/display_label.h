#pragma once

#include <QFont>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/display_text.h"

namespace plomvar {

// The calculator's display: a white box with a black border and the text
// right-aligned in black. The text may grow without bound during a flight that
// cannot end, and shaping a whole text costs as much as it is long, so only a
// short tail, always wider than the box, is ever painted. The `text` property
// gives the whole display; the accessible name, which assistive technology
// reads, is that tail without the trailing spaces that only move the text.
class DisplayLabel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

  public:
    // `widest` are the texts that must fit whole; the font is made smaller
    // when the widget's own font is too large for them. They are measured
    // when the display first shows a character beyond ASCII: only then is a
    // font with those glyphs loaded, which costs 2 MiB that a calculation
    // never needs.
    DisplayLabel(const DisplayText& source,
                 std::initializer_list<std::u32string_view> widest,
                 QWidget* parent);

    QString text() const;  // the whole display text
    void refresh();        // shows the display's current tail

  signals:
    void textChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fitFont();
    QFont shownFont() const { return fitted_.value_or(font()); }

    const DisplayText& source_;
    const QStringList widest_;
    QString tail_;
    std::size_t length_ = 0;
    std::optional<QFont> fitted_;
};

QString ToQString(std::u32string_view text);

}  // namespace plomvar
