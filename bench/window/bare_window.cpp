// The yardstick: a Qt window with a menu bar, without our layer.
#include <QApplication>
#include <QMenuBar>

struct FirstPaint : QWidget {
    void paintEvent(QPaintEvent*) override { std::_Exit(0); }
};

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    FirstPaint window;
    (new QMenuBar(&window))->addMenu("&File")->addAction("E&xit");
    window.show();
    return QApplication::exec();
}
