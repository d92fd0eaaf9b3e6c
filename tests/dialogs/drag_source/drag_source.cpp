// Another program for the drop tests: a window that drags the host files named on its command line, and
// their names as text, from a press of the mouse in it. It prints the action the drop ended with.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls))
    {
        setWindowTitle("Drag Source");
        setGeometry(20, 20, 200, 120);
    }

private:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("%d\n", static_cast<int>(action));
        std::fflush(stdout);
        QApplication::quit();
    }

    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (int argument = 1; argument < argc; ++argument)
        urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[argument])));
    Source source(urls);
    source.show();
    return QApplication::exec();
}
