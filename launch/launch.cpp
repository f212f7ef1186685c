#include "launch/launch.h"

namespace plomvar {
namespace {

// The two beats of the blast differ only in these.
struct BlastBeat {
    std::u32string_view text;
    float shake;       // twips to move right (negative: left)
    Colour colour;     // set during the first four beats
    bool colourFirst;  // beat A colours before it moves, beat B after
    FormTimer own;     // this beat's timer
    FormTimer next;    // the other beat's timer
};

constexpr BlastBeat kBeatA{.text = BlastTextA,
                           .shake = ShakeStepTwips,
                           .colour = FlashColour,
                           .colourFirst = true,
                           .own = &FormState::Timer2Enabled,
                           .next = &FormState::Timer3Enabled};
constexpr BlastBeat kBeatB{.text = BlastTextB,
                           .shake = -ShakeStepTwips,
                           .colour = FormColour,
                           .colourFirst = false,
                           .own = &FormState::Timer3Enabled,
                           .next = &FormState::Timer2Enabled};

constexpr std::int16_t kFlashes = 4;

void Shake(WindowFrame& frame, float twips) { frame.Move(frame.Left() + twips, frame.Top()); }

void BlastTick(FormState& s, WindowFrame& frame, const BlastBeat& beat) {
    s.Display.assign(beat.text);
    if (s.FlashCount >= kFlashes) {
        Shake(frame, beat.shake);
    } else {
        if (beat.colourFirst) {
            s.BackColor = beat.colour;
        }
        Shake(frame, beat.shake);
        if (!beat.colourFirst) {
            s.BackColor = beat.colour;
        }
        ++s.FlashCount;
    }
    // The other timer starts before this one stops, so the lock never lapses.
    s.*beat.next = true;
    s.*beat.own = false;
}

}  // namespace

KeyResult Command17_Click(FormState& s) {
    if (BlastLocked(s)) {
        return KeyResult::Locked;
    }
    s.Display.assign(MissileText);
    s.Timer1Enabled = true;
    return KeyResult::Done;
}

void Timer1_Timer(FormState& s) {
    s.Display.append(TrailSpace);
    if (s.Display == FlightEndText) {
        s.Timer2Enabled = true;
        s.Timer1Enabled = false;
    }
}

void Timer2_Timer(FormState& s, WindowFrame& frame) { BlastTick(s, frame, kBeatA); }
void Timer3_Timer(FormState& s, WindowFrame& frame) { BlastTick(s, frame, kBeatB); }

}  // namespace plomvar
