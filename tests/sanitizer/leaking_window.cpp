// A window that leaks 4 KiB at every key press, as a fault in a window's key
// handling would: the sanitizer build must report it, or its leak check is off.
// Each allocation is made in an event handler, so Qt's event dispatch is on
// every allocation's stack, as it is for every slot and handler of the
// calculator's window.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <cstring>

namespace {

class LeakingWindow : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The pointer is kept only until the next key: each earlier block is lost.
        latest_ = new char[4096];
        std::memset(latest_, event->key() & 0x7F, 4096);
        checksum_ += latest_[event->key() % 4096];
    }

  private:
    char* latest_ = nullptr;
    int checksum_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LeakingWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Plus}) {
        QTest::keyClick(&window, key);
    }
    return 0;
}
