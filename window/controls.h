#pragma once

#include <Qt>
#include <array>

#include "engine/keys.h"
#include "launch/launch.h"

namespace plomvar {

// Places are in twips within the client area: left, top, width, height.
struct Place {
    int left, top, width, height;
};

struct KeyControl {
    const char* caption;
    const char* name;  // the control's object name
    Place place;
    KeyResult (*click)(FormState&);
    const char* accessibleName;
    std::array<int, 3> keyboard;  // Qt keys that press it; 0 fills the rest
};

constexpr int kKeyWidth = 375, kKeyHeight = 255;
constexpr int kColumn[] = {120, 600, 1080, 1560};
constexpr int kRow[] = {480, 840, 1200, 1560, 1920};

constexpr Place Key(int column, int row) {
    return {kColumn[column], kRow[row], kKeyWidth, kKeyHeight};
}

// In tab order: "0", "1" to "9", "=", "-", "+", "/", "*", "CA", "ICBM".
constexpr KeyControl kKeyControls[] = {
    {"0", "Command10", Key(0, 3), Command10_Click, "Zero", {Qt::Key_0}},
    {"1", "Command1", Key(0, 2), Command1_Click, "One", {Qt::Key_1}},
    {"2", "Command2", Key(1, 2), Command2_Click, "Two", {Qt::Key_2}},
    {"3", "Command3", Key(2, 2), Command3_Click, "Three", {Qt::Key_3}},
    {"4", "Command4", Key(0, 1), Command4_Click, "Four", {Qt::Key_4}},
    {"5", "Command5", Key(1, 1), Command5_Click, "Five", {Qt::Key_5}},
    {"6", "Command6", Key(2, 1), Command6_Click, "Six", {Qt::Key_6}},
    {"7", "Command7", Key(0, 0), Command7_Click, "Seven", {Qt::Key_7}},
    {"8", "Command8", Key(1, 0), Command8_Click, "Eight", {Qt::Key_8}},
    {"9", "Command9", Key(2, 0), Command9_Click, "Nine", {Qt::Key_9}},
    {"=",
     "Command13",
     Key(1, 3),
     Command13_Click,
     "Equals",
     {Qt::Key_Equal, Qt::Key_Return, Qt::Key_Enter}},
    {"-", "Command14", Key(2, 3), Command14_Click, "Subtract", {Qt::Key_Minus}},
    {"+", "Command12", Key(3, 3), Command12_Click, "Add", {Qt::Key_Plus}},
    {"/", "Command16", Key(3, 2), Command16_Click, "Divide", {Qt::Key_Slash}},
    {"*", "Command15", Key(3, 1), Command15_Click, "Multiply", {Qt::Key_Asterisk}},
    {"CA", "Command11", Key(3, 0), Command11_Click, "Clear all", {Qt::Key_Escape, Qt::Key_Delete}},
    {"ICBM", "Command17", {120, 1920, 1815, 255}, Command17_Click, "ICBM", {}},
};

constexpr Place kDisplayPlace{105, 120, 1830, 240};
constexpr int kClientWidth = 2055, kClientHeight = 2295;

struct TimerControl {
    const char* name;
    int intervalMs;
    bool FormState::*enabled;
    void (*tick)(FormState&, WindowFrame&);
};

constexpr TimerControl kTimerControls[] = {
    {"Timer1",
     FlightTickMs,
     &FormState::Timer1Enabled,
     [](FormState& s, WindowFrame&) { Timer1_Timer(s); }},
    {"Timer2", BlastTickMs, &FormState::Timer2Enabled, Timer2_Timer},
    {"Timer3", BlastTickMs, &FormState::Timer3Enabled, Timer3_Timer},
};

}  // namespace plomvar
