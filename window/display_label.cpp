#include "window/display_label.h"

#include <QPalette>

namespace plomvar {
namespace {

// Far more characters than the display is wide (about 40 ideographic spaces
// or 20 digits), so the visible right end is always whole.
constexpr std::size_t kVisibleTail = 128;

}  // namespace

QString ToQString(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

DisplayLabel::DisplayLabel(const DisplayText& source, QWidget* parent)
    : QLabel(parent), source_(source) {
    setTextFormat(Qt::PlainText);  // "<ICBM" is not markup
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    refresh();
}

QString DisplayLabel::text() const { return ToQString(source_.view()); }

void DisplayLabel::refresh() { QLabel::setText(ToQString(source_.tail(kVisibleTail))); }

}  // namespace plomvar
