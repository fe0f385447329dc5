#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalent"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvalent"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
