// Another program for the paste tests: it puts the text of its command line, UTF-8, on the clipboard and
// keeps it there until it is ended. It prints a line once the text is there.

#include <QApplication>
#include <QClipboard>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QApplication::clipboard()->setText(QString::fromUtf8(argv[1]));
    std::printf("owned\n");
    std::fflush(stdout);
    return application.exec();
}
