#pragma once

// An environment variable set for a scope (a null value unsets it), then put
// back as it was.

#include <cstdlib>
#include <optional>
#include <string>

namespace plomvar::test {

class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* now = std::getenv(name)) {
            was_ = now;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(was_ ? was_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void Set(const char* value) const {
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> was_;
};

}  // namespace plomvar::test
