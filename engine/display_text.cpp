#include "engine/display_text.h"

#include <utility>

namespace plomvar {

DisplayText& DisplayText::operator=(const DisplayText& other) {
    if (this != &other && !(*this == other.view())) {
        text_ = other.text_;
        shape_ = other.shape_;
        ++changes_;
    }
    return *this;
}

DisplayText& DisplayText::operator=(DisplayText&& other) noexcept {
    if (this != &other && !(*this == other.view())) {
        text_ = std::move(other.text_);
        shape_ = other.shape_;
        ++changes_;
    }
    return *this;
}

void DisplayText::assign(std::u32string_view text) {
    if (*this == text) {
        return;
    }
    text_.assign(text);
    shape_ = NumberShape{};
    for (const char32_t c : text_) {
        shape_.feed(c);
    }
    ++changes_;
}

void DisplayText::append(char32_t c) {
    text_.push_back(c);
    shape_.feed(c);
    ++changes_;
}

std::u32string_view DisplayText::tail(std::size_t count) const {
    const std::u32string_view all = text_;
    return count >= all.size() ? all : all.substr(all.size() - count);
}

}  // namespace plomvar
