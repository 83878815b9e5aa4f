// The yardstick of the start-up benchmarks: a bare Qt window with a tree and a text box, started and left the same
// way as the program (QUARRY_EXIT_WHEN_SHOWN).
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* splitter = new QSplitter(&window);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, QStringList(QStringLiteral("No User Code Exists")));
    auto* text = new QTextEdit(splitter);
    text->setPlainText(QStringLiteral("Option Explicit"));
    window.setCentralWidget(splitter);
    window.resize(800, 600);
    window.show();
    if (qEnvironmentVariableIsSet("QUARRY_EXIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, [] {
            std::printf("shown %lld\n", static_cast<long long>(QDeadlineTimer::current().deadlineNSecs()));
            std::fflush(stdout);
            QApplication::quit();
        });
    return QApplication::exec();
}
