// Another program for the drop tests: a window that drags the host files named on its command line, or the
// text given as --text=..., from a press of the mouse in it. It prints a line when the drag has begun, one
// each time the target answers with another action, and the action that the drop ended with.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <optional>

namespace {

void Say(const char* what, std::optional<Qt::DropAction> action = {})
{
    if (action)
        std::printf("%s %d\n", what, static_cast<int>(*action));
    else
        std::printf("%s\n", what);
    std::fflush(stdout);
}

class Source : public QWidget {
public:
    Source(QList<QUrl> urls, std::optional<QString> text) : urls_(std::move(urls)), text_(std::move(text))
    {
        setWindowTitle("Drag Source");
        setGeometry(20, 20, 200, 120);
    }

private:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        if (text_)
            data->setText(*text_);
        else
            data->setUrls(urls_);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) { Say("action", action); });
        // Runs inside the drag's own loop, once the drag holds the pointer.
        QTimer::singleShot(0, [] { Say("dragging"); });
        Say("dropped", drag->exec(Qt::CopyAction | Qt::LinkAction));
        QApplication::quit();
    }

    QList<QUrl> urls_;
    std::optional<QString> text_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    std::optional<QString> text;
    for (int argument = 1; argument < argc; ++argument) {
        const QString given = QString::fromUtf8(argv[argument]);
        if (given.startsWith("--text="))
            text = given.mid(7);
        else
            urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[argument])));
    }
    Source source(urls, text);
    source.show();
    return QApplication::exec();
}
