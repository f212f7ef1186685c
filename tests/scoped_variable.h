#pragma once

// An environment variable set for a scope (a null value unsets it), then put
// back as it was.

#include <cstdlib>
#include <optional>
#include <string>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QtGlobal>
#endif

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
    // QtTest's watchdog thread reads the environment while test functions
    // run, under Qt's environment lock; qputenv() and qunsetenv() take that
    // lock, where a bare setenv() may move the environment while it is read.
    void Set(const char* value) const {
#ifdef QT_CORE_LIB
        if (value != nullptr) {
            qputenv(name_.c_str(), QByteArray(value));
        } else {
            qunsetenv(name_.c_str());
        }
#else
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
#endif
    }
    std::string name_;
    std::optional<std::string> was_;
};

}  // namespace plomvar::test
