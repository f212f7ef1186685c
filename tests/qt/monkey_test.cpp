// A random user on the real window: clicks, typed and held keys, Ctrl+C, Tab
// and Shift+Tab, Space on the focused key, another window taking the focus, a
// screen reader reading and pressing, drags, waits for the timers, and a close
// at any moment; after every action the window is checked against the engine
// run on the same keys and ticks (tests/monkey/model.h). A fault is shrunk to
// a short line of actions and printed ready to be a row of kKeptRuns.
//
//   monkey_test              the kept runs, then random ones for
//                            PLOMVAR_MONKEY_SECONDS (30 unless told)
//   PLOMVAR_MONKEY_SEED=N    replays the random runs of seed N
//   monkey_test 'LINE'       replays one line of actions

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qt/convert.h"
#include "qt/form1.h"
#include "tests/monkey/actions.h"
#include "tests/monkey/model.h"
#include "tests/monkey/shrink.h"
#include "tests/monkey/typing.h"
#include "window_driver.h"

namespace plomvar::monkey {
namespace {

using Clock = std::chrono::steady_clock;

// What a user does most: keys and waits; the rest now and then.
constexpr Mix kMix[] = {
    {Act::Click, 8},
    {Act::Type, 8},
    {Act::Hold, 1},
    {Act::Copy, 1},
    {Act::Tab, 2},
    {Act::BackTab, 1},
    {Act::Space, 2},
    {Act::Away, 1},
    {Act::Wait, 6},
    {Act::Drag, 1},
    {Act::Reader, 1},
    {Act::Press, 2},
    {Act::Close, 1},
};

// Runs that found faults, or that reach what a random run seldom does; each
// is replayed on every run.
constexpr const char* kKeptRuns[] = {
    // Digits during the flight: it never ends, and the display grows at every tick.
    "click 7; click ICBM; wait 3; type 5; wait 12; hold 9 x6; wait 2; copy; close",
    // Every kind of key during the blast, which holds them all.
    "type 4; click ICBM; wait 14; click 1; type Enter; type Escape; space; press CA; hold 3 x5; "
    "wait 3; copy; reader; close",
    // The user drags the window while it shakes; it shakes about the new place.
    "click ICBM; wait 12; drag 30 -20; wait 3; drag -7 5; wait 4; close",
    // Focus away and back during the flight; keys typed elsewhere do nothing.
    "tab; tab; click ICBM; away; wait 2; backtab; space; wait 11; away; close",
    // Escape typed while the key typed before still shows its press (it was
    // lost to that key's own press, and "CA" with it).
    "click 4; tab; type 5; hold Escape x1",
    // A refused result, a decimal point, and a close during the flight.
    "type 9; type /; type 0; type =; type .; type ,; click ICBM; wait 1; close",
};

// The keyboard keys of typing.h as Qt names them: a character's key is its
// character, upper case for a letter.
std::optional<Qt::Key> QtKeyNamed(std::string_view name) {
    const KeyboardKey* key = FindKeyboardKey(name);
    if (key == nullptr) {
        return std::nullopt;
    }
    switch (key->special) {
        case Special::None:
            return static_cast<Qt::Key>(QChar(key->name[0]).toUpper().unicode());
        case Special::Enter:
            return Qt::Key_Return;
        case Special::Escape:
            return Qt::Key_Escape;
        case Special::Delete:
            return Qt::Key_Delete;
        case Special::BackSpace:
            return Qt::Key_Backspace;
        case Special::F5:
            return Qt::Key_F5;
        case Special::Left:
            return Qt::Key_Left;
    }
    return std::nullopt;
}

std::u32string ToU32(const QString& text) {
    const auto ucs4 = text.toUcs4();
    return {ucs4.begin(), ucs4.end()};
}

Colour FromQColor(const QColor& c) {
    return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 |
           static_cast<Colour>(c.blue()) << 16;
}

// Stops the whole program, saying what it was doing, when the window stops
// answering: a hang is a fault too, and would otherwise end only at ctest's
// time limit without a word. It prints the window's actions so far, as a
// line that replays the hang.
class Watchdog {
  public:
    static constexpr auto kPatience = std::chrono::seconds(30);

    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }
    void NewWindow() {
        const std::lock_guard lock(mutex_);
        done_so_far_.clear();
    }
    void Doing(const Action& action) {
        const std::lock_guard lock(mutex_);
        done_so_far_.push_back(action);
        since_ = Clock::now();
    }

  private:
    void Watch() {
        while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::lock_guard lock(mutex_);
            if (Clock::now() - since_ > kPatience) {
                std::fprintf(stderr,
                             "FAULT: the window did not answer for %lld s after:\n    \"%s\",\n",
                             static_cast<long long>(kPatience.count()),
                             Text(done_so_far_).c_str());
                std::_Exit(3);
            }
        }
    }

    std::atomic<bool> done_ = false;
    std::mutex mutex_;
    std::vector<Action> done_so_far_;
    Clock::time_point since_ = Clock::now();
    std::thread thread_;
};

// One window, from its opening to its close, and the model beside it.
class Session {
  public:
    Session() {
        form_ = std::make_unique<Form1>(Texts{}, [this] { ++beeps_; });
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get()) ||
            !(form_->activateWindow(), QTest::qWaitForWindowActive(form_.get()))) {
            problems_ = "the window did not show and become active";
        }
        model_.emplace(form_->x(), form_->y(), form_->logicalDpiX());
        size_ = form_->size();
        display_ = form_->findChild<QLabel*>("Label1");
        for (std::size_t row = 0; row < kTimerCount; ++row) {
            timers_[row] = form_->findChild<QTimer*>(kTimerHandlers[row].name);
            // After the window's own handler, which was connected first.
            QObject::connect(
                timers_[row], &QTimer::timeout, form_.get(), [this, row] { Ticked(row); });
        }
        for (auto* key : form_->findChildren<QPushButton*>()) {
            QObject::connect(key, &QPushButton::clicked, form_.get(), [this, key] {
                const std::string caption = key->text().toStdString();
                pressed_.push_back(caption);
                model_->Press(caption);
            });
        }
    }

    bool Closed() const { return !form_; }

    // Does `action` as a user would; what went wrong, or nothing.
    std::string Do(const Action& action) {
        if (!problems_.empty()) {
            return problems_;
        }
        pressed_.clear();
        expected_.clear();
        std::string problem = Drive(action);
        if (Closed()) {
            return problem;
        }
        QCoreApplication::processEvents();
        if (pressed_ != expected_) {
            Add(problem,
                "the keys pressed were [" + Joined(pressed_) + "], expected [" + Joined(expected_) +
                    "]");
        }
        Add(problem, problems_);
        Add(problem, Differences(Look(), *model_, size_.width(), size_.height()));
        Add(problem, Shown());
        return problem;
    }

  private:
    static void Add(std::string& problems, const std::string& problem) {
        if (!problem.empty()) {
            problems += (problems.empty() ? "" : "; ") + problem;
        }
    }
    static std::string Joined(const std::vector<std::string>& captions) {
        std::string out;
        for (const auto& c : captions) {
            out += (out.empty() ? "" : " ") + c;
        }
        return out;
    }

    void Ticked(std::size_t row) {
        // The first such tick tells; the ones after it follow from it.
        if (problems_.empty() && !(model_->State().*kTimerHandlers[row].enabled)) {
            Add(problems_,
                std::string(kTimerHandlers[row].name) + " ticked while it should be stopped");
        }
        model_->Tick();
        ++ticks_;
    }

    // Where the keyboard's keys go: the focused control of the active window.
    static QWidget* KeyboardTarget() {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : QApplication::activeWindow();
    }
    bool OnForm(const QWidget* widget) const {
        return widget != nullptr && (widget == form_.get() || form_->isAncestorOf(widget));
    }
    // A keyboard key typed `times` times, held down after the first.
    std::string Typed(const std::string& name, int times) {
        const auto key = QtKeyNamed(name);
        if (!key) {
            return "no Qt key for \"" + name + "\"";
        }
        QWidget* target = KeyboardTarget();
        const QString text = name.size() == 1 ? QString::fromStdString(name) : QString();
        for (int i = 0; i < times && target != nullptr; ++i) {
            QKeyEvent press(QEvent::KeyPress, *key, Qt::NoModifier, text, i > 0);
            QApplication::sendEvent(target, &press);
            if (OnForm(target)) {
                const Typing typing = WhatTyping(name);
                if (!typing.caption.empty()) {
                    expected_.emplace_back(typing.caption);
                } else {
                    model_->Type(name);  // a beep, or nothing
                }
            }
        }
        QKeyEvent release(QEvent::KeyRelease, *key, Qt::NoModifier, text);
        if (target != nullptr) {
            QApplication::sendEvent(target, &release);
        }
        return {};
    }

    std::string Drive(const Action& action) {
        switch (action.act) {
            case Act::Click:
            case Act::Press: {
                QPushButton* key = test::KeyWithCaption(*form_, QString::fromStdString(action.key));
                if (key == nullptr) {
                    return "no key \"" + action.key + "\"";
                }
                expected_.push_back(action.key);
                if (action.act == Act::Click) {
                    QTest::mouseClick(key, Qt::LeftButton);
                    return {};
                }
                // Qt presses the key as a click animated on screen: it comes
                // a moment later, from the event loop.
                QAccessible::queryAccessibleInterface(key)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
                return QTest::qWaitFor([this] { return !pressed_.empty(); }, 5000)
                           ? std::string()
                           : "a screen reader's press of \"" + action.key + "\" did not press it";
            }
            case Act::Type:
                return Typed(action.key, 1);
            case Act::Hold:
                return Typed(action.key, action.count);
            case Act::Copy:
                return Copied();
            case Act::Tab:
            case Act::BackTab:
                return Tabbed(action.act == Act::Tab);
            case Act::Space: {
                QWidget* target = KeyboardTarget();
                if (auto* key = qobject_cast<QPushButton*>(target); key != nullptr && OnForm(key)) {
                    expected_.push_back(key->text().toStdString());
                }
                if (target != nullptr) {
                    QTest::keyClick(target, Qt::Key_Space);
                }
                return {};
            }
            case Act::Away:
                return Away();
            case Act::Wait:
                return Waited(action.count);
            case Act::Drag:
                form_->move(form_->pos() + QPoint(action.count, action.dy));
                model_->Drag(action.count, action.dy);
                return {};
            case Act::Reader:
                return Read();
            case Act::Close:
                return Close();
            case Act::Rescale:
                return {};  // a Windows user's; a Qt window's scale is fixed when it starts
        }
        return {};
    }

    std::string Copied() {
        QWidget* target = KeyboardTarget();
        if (target == nullptr) {
            return {};
        }
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        if (!OnForm(target)) {
            return {};
        }
        const QString copied = QGuiApplication::clipboard()->text();
        const QString shown = ToQString(model_->State().Display.view());
        return copied == shown
                   ? std::string()
                   : "Ctrl+C copied \"" + copied.left(40).toStdString() +
                         "\", expected the display's \"" + shown.left(40).toStdString() + "\"";
    }

    std::string Tabbed(bool forward) {
        QWidget* target = KeyboardTarget();
        if (target == nullptr) {
            return {};
        }
        if (forward) {
            QTest::keyClick(target, Qt::Key_Tab);
        } else {
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QWidget* focus = QApplication::focusWidget();
        return !OnForm(target) || qobject_cast<QPushButton*>(focus) != nullptr
                   ? std::string()
                   : "Tab left the focus on " +
                         (focus ? focus->objectName().toStdString() : std::string("nothing")) +
                         ", not on a key";
    }

    // Another window takes the focus and is typed in; then the user comes back.
    std::string Away() {
        if (!other_) {
            other_ = std::make_unique<QWidget>();
            other_->setObjectName("AnotherProgram");
            other_->resize(100, 60);
        }
        other_->show();
        other_->activateWindow();
        if (!QTest::qWaitForWindowActive(other_.get())) {
            return "another window could not take the focus";
        }
        QTest::keyClick(KeyboardTarget(), Qt::Key_5);
        other_->hide();
        form_->activateWindow();
        return QTest::qWaitForWindowActive(form_.get()) ? std::string()
                                                        : "the window did not get the focus back";
    }

    // The timers tick `beats` times, if any runs; else the events settle.
    std::string Waited(int beats) {
        const auto running = [this] {
            return std::ranges::any_of(timers_, [](const QTimer* t) { return t->isActive(); });
        };
        if (!running()) {
            QCoreApplication::processEvents();
            return {};
        }
        const int until = ticks_ + beats;
        // Generous: a loaded machine under the sanitizers stretches every beat.
        const int patience = 2000 + beats * 200;
        if (!QTest::qWaitFor([&] { return ticks_ >= until || !running(); }, patience)) {
            return std::to_string(until - ticks_) + " of " + std::to_string(beats) +
                   " ticks did not come within " + std::to_string(patience) + " ms";
        }
        return {};
    }

    // A screen reader reads every control; the display by the text it shows.
    std::string Read() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
        std::string problem;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            const QString name = child->text(QAccessible::Name);
            child->text(QAccessible::Description);
            child->state();
            if (name.isEmpty()) {
                Add(problem, child->object()->objectName().toStdString() + " has no name");
            }
            if (child->object() == display_) {
                QString spoken = display_->QLabel::text();
                while (spoken.endsWith(QChar(0x3000))) {
                    spoken.chop(1);
                }
                if (name != spoken) {
                    Add(problem,
                        "a screen reader hears the display as \"" + name.left(40).toStdString() +
                            "\", expected \"" + spoken.left(40).toStdString() + "\"");
                }
            }
        }
        return problem;
    }

    std::string Close() {
        const bool closed = form_->close();
        QCoreApplication::processEvents();
        std::string problem =
            closed && !form_->isVisible() ? std::string() : "the window refused to close";
        form_.reset();
        other_.reset();
        return problem;
    }

    // The window as a user and the timers see it.
    Seen Look() const {
        Seen seen;
        seen.display = ToU32(display_->property("text").toString());
        seen.colour = FromQColor(form_->palette().color(QPalette::Window));
        seen.x = form_->x();
        seen.y = form_->y();
        seen.width = form_->width();
        seen.height = form_->height();
        std::array<bool, kTimerCount> running{};
        for (std::size_t row = 0; row < kTimerCount; ++row) {
            running[row] = timers_[row]->isActive();
        }
        seen.running = running;
        seen.beeps = beeps_;
        return seen;
    }

    // What the display paints is the end of its text.
    std::string Shown() const {
        const QString painted = display_->QLabel::text();
        const QString whole = ToQString(model_->State().Display.view());
        return !painted.isEmpty() && whole.endsWith(painted)
                   ? std::string()
                   : "the display paints \"" + painted.left(40).toStdString() +
                         "\", which is not the end of \"" + whole.left(40).toStdString() + "\"";
    }

    std::unique_ptr<Form1> form_;
    std::unique_ptr<QWidget> other_;
    std::optional<Model> model_;
    QSize size_;
    QLabel* display_ = nullptr;
    std::array<QTimer*, kTimerCount> timers_{};
    std::vector<std::string> pressed_, expected_;
    std::string problems_;
    int beeps_ = 0;
    int ticks_ = 0;
};

// Plays `actions` on a fresh window; what went wrong, with the action it
// went wrong after, or nothing.
std::string Replay(std::span<const Action> actions, Watchdog& watchdog) {
    watchdog.NewWindow();
    Session session;
    for (const Action& action : actions) {
        watchdog.Doing(action);
        if (std::string problem = session.Do(action); !problem.empty()) {
            return "after \"" + Text(action) + "\": " + problem;
        }
        if (session.Closed()) {
            break;
        }
    }
    return {};
}

int Failed(std::vector<Action> actions, const std::string& problem, Watchdog& watchdog) {
    std::printf(
        "FAULT %s\nShrinking the %zu actions of this window...\n", problem.c_str(), actions.size());
    std::fflush(stdout);
    const auto shortest = Shrink(
        std::move(actions),
        [&](std::span<const Action> candidate) { return !Replay(candidate, watchdog).empty(); },
        80);
    std::printf("Shortest run that fails (%s):\n    \"%s\",\n",
                Replay(shortest, watchdog).c_str(),
                Text(shortest).c_str());
    return 1;
}

int Main(int argc, char** argv) {
    QApplication application(argc, argv);
    Watchdog watchdog;
    if (argc > 1) {
        const auto actions = Parse(argv[1]);
        if (!actions) {
            std::fprintf(stderr, "not a line of actions: %s\n", argv[1]);
            return 2;
        }
        const std::string problem = Replay(*actions, watchdog);
        std::printf("%s\n", problem.empty() ? "no fault" : ("FAULT " + problem).c_str());
        return problem.empty() ? 0 : 1;
    }
    for (const char* line : kKeptRuns) {
        const auto actions = Parse(line);
        const std::string problem = actions ? Replay(*actions, watchdog) : "unreadable";
        if (!problem.empty()) {
            std::printf("FAULT in the kept run \"%s\": %s\n", line, problem.c_str());
            return 1;
        }
    }
    std::printf("%zu kept runs: no fault\n", std::size(kKeptRuns));

    const std::uint64_t seed = AnnouncedSeed();
    const auto seconds = RunTime(std::chrono::seconds(30));
    // Long enough for a blast of some minutes; then the window is closed and
    // another opened.
    constexpr std::size_t kMostPerWindow = 400;
    Monkey monkey(seed, kMix);
    const auto end = Clock::now() + seconds;
    long total = 0;
    int windows = 0;
    while (Clock::now() < end) {
        ++windows;
        watchdog.NewWindow();
        Session session;
        std::vector<Action> actions;
        while (!session.Closed()) {
            Action action = Clock::now() < end && actions.size() < kMostPerWindow
                                ? monkey.Next()
                                : Action{.act = Act::Close, .key = {}, .count = 0, .dy = 0};
            actions.push_back(action);
            ++total;
            watchdog.Doing(action);
            if (const std::string problem = session.Do(action); !problem.empty()) {
                return Failed(
                    std::move(actions), "after \"" + Text(action) + "\": " + problem, watchdog);
            }
        }
    }
    std::printf("%ld actions on %d windows in %lld s: no fault\n",
                total,
                windows,
                static_cast<long long>(seconds.count()));
    return 0;
}

}  // namespace
}  // namespace plomvar::monkey

int main(int argc, char** argv) { return plomvar::monkey::Main(argc, argv); }
