#include "qt/form1.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "form/design.h"
#include "launch/launch.h"
#include "qt/accessibility.h"
#include "qt/announcer.h"
#include "qt/convert.h"
#include "qt/display_label.h"
#include "qt/frame_extents.h"
#include "qt/placement.h"

namespace plomvar {
namespace {

QRect ToPixels(const Place& twips, int dpi) {
    const Place pixels = InPixels(twips, dpi);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

// The keyboard keys that a named key of the design stands for.
bool IsNamedKey(int key, NamedKey named) {
    switch (named) {
        case NamedKey::Enter:
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        case NamedKey::Escape:
            return key == Qt::Key_Escape;
        case NamedKey::Delete:
            return key == Qt::Key_Delete;
        case NamedKey::None:
            break;
    }
    return false;
}

// The character that a plain key types, as the design names keys: Qt's codes
// for the printable ASCII keys are the characters themselves (upper case for
// letters, which no key uses). The keypad's keys come with a modifier but the
// same codes.
char32_t TypedCharacter(int key) { return key > 0 ? KeyCharacter(static_cast<char32_t>(key)) : 0; }

bool PressedBy(const KeyControl& control, int key) {
    return control.PressedBy(TypedCharacter(key)) ||
           std::ranges::any_of(control.named, [key](NamedKey n) { return IsNamedKey(key, n); });
}

}  // namespace

Form1::Form1(const Texts& texts, std::function<void()> beep)
    : QWidget(
          nullptr,
          Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      beep_(std::move(beep)) {
    InstallAccessibility();  // before the caption or any control is announced
    setObjectName("Form1");
    setWindowTitle(kCaption);
    const PixelSize client = ClientSizeInPixels(logicalDpiX());
    setFixedSize(client.width, client.height);
    // Asked now, so that the window manager answers while the controls are built.
    const FrameExtentsRequest frame(*this);
    frameWatch_ = std::make_unique<FrameExtentsWatch>(
        *this, [this](const QMargins& told, const QPoint& at) { frameTold(told, at); });
    QPalette own = palette();
    own.setColor(QPalette::Window, ToQColor(FormColour));
    setPalette(own);
    setAutoFillBackground(true);

    display_ = new DisplayLabel(state_.Display, kDisplayMustFit, this);
    display_->setObjectName(kDisplayName);
    display_->setGeometry(ToPixels(kDisplayPlace, logicalDpiX()));
    display_->setAccessibleDescription(ToQString(texts.Translate(kDisplayDescription)));
    new Announcer(*display_);  // a screen reader speaks each new text of the display
    createKeys(texts);
    createTimers();

    Form_Load(state_);
    showState();
    centreOnScreen(frame.answer());
}

Form1::~Form1() = default;

// Made in the design's tab order, which Qt's tab order follows.
void Form1::createKeys(const Texts& texts) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const KeyControl& control = kKeyControls[i];
        auto* key = new QPushButton(control.caption, this);
        key->setObjectName(control.name);
        key->setGeometry(ToPixels(control.place, logicalDpiX()));
        key->setAccessibleName(ToQString(texts.Translate(control.accessibleName)));
        if (control.tooltip != nullptr) {
            key->setToolTip(QString::fromUtf8(control.tooltip));
            key->setAccessibleDescription(key->toolTip());
        }
        key->installEventFilter(this);
        connect(key, &QPushButton::clicked, this, [this, &control] {
            afterKey(control.click(state_));
        });
        keys_[i] = key;
    }
}

void Form1::createTimers() {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const TimerHandler& control = kTimerHandlers[i];
        auto* timer = new QTimer(this);
        timer->setObjectName(control.name);
        timer->setInterval(control.intervalMs);
        // A coarse timer may stretch each interval by 5%.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, &control] {
            control.tick(state_, *this);
            showState();
        });
        timers_[i] = timer;
    }
}

// Each row has a timer of its own, active while the row is enabled. A timer
// that hands over to another row on its clock, as the blast's do at every
// beat, starts that row's timer for the time left to the clock's next tick,
// so that the hand-over does not stretch the beat.
void Form1::showTimers() {
    for (std::size_t lead = 0; lead < kTimerCount; ++lead) {
        if (!LeadsClock(lead)) {
            continue;
        }
        const bool running =
            AnyOnClock(lead, [this](std::size_t row) { return timers_[row]->isActive(); });
        for (std::size_t row = lead; row < kTimerCount; ++row) {
            const bool enabled = state_.*kTimerHandlers[row].enabled;
            // Starting a running timer would restart its interval and break the rhythm.
            if (ClockLead(row) == lead && !enabled && timers_[row]->isActive()) {
                timers_[row]->stop();
                timers_[row]->setInterval(kTimerHandlers[row].intervalMs);
            }
        }
        for (std::size_t row = lead; row < kTimerCount; ++row) {
            if (ClockLead(row) == lead && state_.*kTimerHandlers[row].enabled &&
                !timers_[row]->isActive()) {
                startTimer(row, running);
            }
        }
    }
}

void Form1::startTimer(std::size_t row, bool handOver) {
    using std::chrono::milliseconds;
    const auto now = std::chrono::steady_clock::now();
    const milliseconds interval(kTimerHandlers[row].intervalMs);
    auto& due = due_[ClockLead(row)];
    // A clock that fell a whole tick behind (a stalled desktop) starts afresh
    // rather than ticking twice to catch up.
    due = handOver && due + interval > now ? due + interval : now + interval;
    const auto left = std::chrono::round<milliseconds>(due - now);
    timers_[row]->start(static_cast<int>(left.count()));
}

void Form1::centreOnScreen(const std::optional<QMargins>& frame) {
    centre(frame.value_or(QMargins()));
    if (!frame && !frameWatch_->announced() && windowHandle() != nullptr) {
        // A window manager that does not set the frame on the window: it is
        // read from the window tree once the window manager has framed the
        // window and shown it, and the window is centred again then, once.
        // A paint is no sign of it (a grab paints a window never shown).
        windowHandle()->installEventFilter(this);
    }
}

// The window manager puts its frame around the client area where it is
// placed, so the frame has to be known to centre the two together.
void Form1::centre(const QMargins& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect client = CentredClientArea(
        screen->availableGeometry(), size(), QMarginsF(frame) / devicePixelRatioF());
    setGeometry(client);
    centred_ = Centred{client, frame};
}

// A frame that the window manager sets once the window is mapped, or sets
// anew: the window is centred with it unless it has moved since it was last
// centred (the user's move, or the blast's). Where it stands is asked of both
// the X server (`clientAt`, device pixels) and Qt: Qt's geometry() may still
// hold a place the window had only while the window manager was framing it,
// and the server may not yet have the place last asked for. No frame at all
// is a passing state of a window manager that draws one (while fullscreen,
// which the window then leaves) or one that draws none, where it stands
// centred already.
void Form1::frameTold(const QMargins& frame, const QPoint& clientAt) {
    if (frame.isNull()) {
        return;
    }
    const QRect onServer((QPointF(clientAt) / devicePixelRatioF()).toPoint(), size());
    if (!centred_ ||
        !(StandsAt(onServer, centred_->client) || StandsAt(geometry(), centred_->client))) {
        centred_.reset();
        return;
    }
    if (frame != centred_->frame) {
        centre(frame);
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The calculator's keys on the keyboard reach the window before the
    // focused key: a key still shown pressed from the last typed key would
    // take Escape as the end of its own press, and lose the "CA" it means.
    if (event->type() == QEvent::KeyPress && std::ranges::find(keys_, watched) != keys_.end()) {
        return typeKey(static_cast<QKeyEvent*>(event));
    }
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        // Only the first exposure: afterwards the window stays where the user puts it.
        windowHandle()->removeEventFilter(this);
        centreWithFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::centreWithFrame() {
    const QWindow* window = windowHandle();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // No frame: no window manager, and the window stands centred already.
    if (window == nullptr || screen == nullptr || !IsFrame(window->frameMargins())) {
        return;
    }
    setGeometry(CentredClientArea(screen->availableGeometry(), size(), window->frameMargins()));
}

void Form1::stayUnstretched() {
    // The window has a fixed size: a window manager's fullscreen or maximise
    // (its menu, or a request from another program) is turned down.
    constexpr Qt::WindowStates kStretched = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (windowState() & kStretched) {
        setWindowState(windowState() & ~kStretched);
    }
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (kFixedSize && event->type() == QEvent::WindowStateChange) {
        stayUnstretched();
    }
}

void Form1::DesktopBeep() { QApplication::beep(); }

void Form1::afterKey(KeyResult result) {
    if (result == KeyResult::Refused) {
        beep_();
    }
    showState();
}

void Form1::showState() {
    // Timers first: the next blast beat is timed from here, so the work below
    // must not stretch the beat.
    showTimers();
    display_->refresh();
    if (state_.BackColor != shownColour_) {
        QPalette colour = palette();
        colour.setColor(QPalette::Window, ToQColor(state_.BackColor));
        setPalette(colour);
        shownColour_ = state_.BackColor;
    }
}

float Form1::Left() const { return PixelsToTwips(pos().x(), logicalDpiX()); }
float Form1::Top() const { return PixelsToTwips(pos().y(), logicalDpiX()); }
void Form1::Move(float left, float top) {
    centred_.reset();
    move(TwipsToPixels(left, logicalDpiX()), TwipsToPixels(top, logicalDpiX()));
}

void Form1::copyDisplay() const { QGuiApplication::clipboard()->setText(display_->text()); }

void Form1::keyPressEvent(QKeyEvent* event) {
    if (!typeKey(event)) {
        QWidget::keyPressEvent(event);
    }
}

bool Form1::typeKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyDisplay();
        return true;
    }
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool plain = modifiers == Qt::NoModifier && event->key() != 0;
    for (std::size_t i = 0; plain && i < keys_.size(); ++i) {
        if (PressedBy(kKeyControls[i], event->key())) {
            // Pressed at once, so fast typing loses no key; the button shows the press.
            QPushButton* key = keys_[i];
            key->click();
            key->setDown(true);
            QTimer::singleShot(kPressShownMs, key, [key] { key->setDown(false); });
            return true;
        }
    }
    const char32_t typed = TypedCharacter(event->key());
    if (plain && RefusedWhenTyped(typed)) {
        beep_();
        return true;
    }
    return false;
}

}  // namespace plomvar
