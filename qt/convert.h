#pragma once

// The design's values as Qt takes them.

#include <QColor>
#include <QString>
#include <string_view>

#include "engine/form_state.h"

namespace plomvar {

inline QString ToQString(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// UTF-8, as the catalogues' texts are.
inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QColor ToQColor(Colour c) {  // 0x00BBGGRR
    return QColor(static_cast<int>(c & 0xFF),
                  static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace plomvar
