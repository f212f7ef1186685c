/*
 * Puts an argument into a pattern by plain text search, without printf formatting.
 */
#include "form/texts.h"

namespace plomvar {

std::string Format(std::string_view pattern, std::string_view argument) {
    std::string text(pattern);
    // Only the first "%s" is replaced; a pattern without one returns unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, argument);
    }
    return text;
}

}  // namespace plomvar
