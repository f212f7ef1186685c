#pragma once

#include <QMargins>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/form_state.h"
#include "form/texts.h"
#include "launch/handler_table.h"
#include "launch/window_frame.h"

class QPushButton;
class QTimer;

namespace plomvar {

class DisplayLabel;
class FrameExtentsWatch;

// The calculator's one window. It owns the state, binds every click and timer
// tick to its handler and shows the state after each one.
class Form1 : public QWidget, private WindowFrame {
    Q_OBJECT

  public:
    // Screen readers hear the window in the language of `texts`; `beep`
    // sounds when a key is refused, the desktop's beep unless told.
    explicit Form1(const Texts& texts = {}, std::function<void()> beep = DesktopBeep);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    const FormState& state() const { return state_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void DesktopBeep();

    float Left() const override;
    float Top() const override;
    void Move(float left, float top) override;

    void createKeys(const Texts& texts);
    void createTimers();
    void centreOnScreen(const std::optional<QMargins>& frame);
    void centre(const QMargins& frame);
    void frameTold(const QMargins& frame, const QPoint& clientAt);
    void centreWithFrame();
    void stayUnstretched();
    void afterKey(KeyResult result);
    void showState();
    void showTimers();
    void startTimer(std::size_t row, bool handOver);
    void copyDisplay() const;
    // Answers a key typed on the keyboard that the calculator takes (its keys,
    // Ctrl+C, a refused decimal point); false for any other.
    bool typeKey(QKeyEvent* event);

    const std::function<void()> beep_;
    FormState state_;
    DisplayLabel* display_ = nullptr;
    std::array<QPushButton*, kKeyCount> keys_{};
    std::array<QTimer*, kTimerCount> timers_{};
    // For each clock, by its lead row: when its next tick is due.
    std::array<std::chrono::steady_clock::time_point, kTimerCount> due_{};
    Colour shownColour_ = FormColour;
    std::unique_ptr<FrameExtentsWatch> frameWatch_;
    // Where the window was last centred with which frame (device pixels),
    // while it still stands there: a later frame centres it again.
    struct Centred {
        QRect client;
        QMargins frame;
    };
    std::optional<Centred> centred_;
};

}  // namespace plomvar
