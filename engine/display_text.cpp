#include "engine/display_text.h"

namespace plomvar {

void DisplayText::assign(std::u32string_view text) {
    text_.assign(text);
    shape_ = NumberShape{};
    for (const char32_t c : text_) {
        shape_.feed(c);
    }
}

void DisplayText::append(char32_t c) {
    text_.push_back(c);
    shape_.feed(c);
}

std::u32string_view DisplayText::tail(std::size_t count) const {
    const std::u32string_view all = text_;
    return count >= all.size() ? all : all.substr(all.size() - count);
}

}  // namespace plomvar
