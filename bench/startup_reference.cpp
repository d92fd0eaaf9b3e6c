// The reference of the start-up benchmark: an empty main window, which ends when it is closed.

#include <QApplication>
#include <QMainWindow>

int main(int count, char** arguments)
{
    QApplication application(count, arguments);
    QMainWindow window;
    window.setWindowTitle("Reference");
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
