#include "app/CQuarryError.h"
#include "platform/ui/CQtPrompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarry"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarry"));
    CQtPrompter prompter;
    Prompter::SetDefault(&prompter);

    std::unique_ptr<CDataProvider> provider;
    try {
        provider = std::make_unique<CDataProvider>();
    } catch (const CQuarryError& e) {
        if (e.Number() == QuarryErr::EndProgram)
            return 0;
        QMessageBox::critical(nullptr, QStringLiteral("Quarry"), e.Description());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quarry"));
    window.setCentralWidget(new QLabel(QStringLiteral("Adlar Code: %1\nUser Code: %2\nVersion %3")
                                           .arg(provider->InternalDatabaseName(), provider->UserDatabaseName(),
                                                provider->Version())));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
