/*
 * Implements the prompter on Qt dialogs, each owned by the currently active window. MsgBox maps a
 * style value onto a QMessageBox and maps the clicked button back to an answer code. The folder
 * and library pickers embed a non-native QFileDialog in a dialog run through CModalRunner, so
 * scripts can drive them. The file, font, colour and text pickers are Qt's static dialogs, and a
 * handler set by SetHelpHandler serves the message box's Help button.
 */
#include "platform/ui/CQtPrompter.h"

#include "platform/ui/CModalRunner.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Called with the topic when a message box's Help button is clicked; while it is empty, Help does
// nothing.
std::function<void(int)> g_help;

QWidget* Owner()
{
    return QApplication::activeWindow();
}
} // namespace

void CQtPrompter::SetHelpHandler(std::function<void(int topic)> handler)
{
    g_help = std::move(handler);
}

QString CQtPrompter::QtFilter(const QString& filter)
{
    // The filter alternates name and pattern, so parts are taken in pairs, and a trailing name
    // without a pattern is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts.at(i);
        // "Text files|*.txt;*.log" becomes "Text files (*.txt *.log)". A name that already
        // contains "(" is kept as it is.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(pattern);
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

int CQtPrompter::MsgBox(const QString& text, int style, const QString& title, int helpTopic)
{
    QMessageBox box(Owner());
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    // Bits 0x70 hold the icon (16, 32, 48 or 64); any other value there leaves the box without an
    // icon.
    switch (style & 0x70) {
    case Msg::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Msg::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Msg::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Msg::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice
    {
        QMessageBox::StandardButton button;
        int answer;
    };
    QList<Choice> choices;
    // The low three bits pick the buttons; 0 and the unlisted values 6 and 7 give OK alone.
    switch (style & 0x7) {
    case Msg::OKCancel:
        choices = {{QMessageBox::Ok, Msg::OK}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    case Msg::AbortRetryIgnore:
        choices = {
            {QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
        break;
    case Msg::YesNoCancel:
        choices = {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    case Msg::YesNo:
        choices = {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
        break;
    case Msg::RetryCancel:
        choices = {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
        break;
    default:
        choices = {{QMessageBox::Ok, Msg::OK}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    // DefaultButton2 makes the second button the default. With a single button, no default is set
    // here and QMessageBox picks its own.
    const int defaultIndex = (style & Msg::DefaultButton2) ? 1 : 0;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices.at(defaultIndex).button);
    QPushButton* help = nullptr;
    if ((style & Msg::HelpButton) && helpTopic > 0) {
        help = box.addButton(QMessageBox::Help);
        // Help shows the topic and leaves the question open.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, &box, [helpTopic]() {
            if (g_help)
                g_help(helpTopic);
        });
    }
    box.exec();
    // A button that matches none of the choices, or no button at all, falls through to the closing
    // rule below.
    const auto clicked = box.standardButton(box.clickedButton());
    // When no choice matches, the answer is the last choice: closing a YesNoCancel box answers
    // Cancel, a YesNo box answers No, and a single-button box answers OK.
    for (const Choice& c : choices)
        if (c.button == clicked)
            return c.answer;
    // Closed with Escape or the window's close box.
    return choices.size() > 1 ? choices.last().answer : Msg::OK;
}

namespace
{
// The title is said inside the picker, where it shows on every desktop (a window manager may draw no caption). A
// typed folder gets no list of completions: while that list is open it takes the first click on Choose for itself.
// With a server row, a connection string typed there is taken with "Use Server" instead of a folder.
QString PickLocation(QWidget* owner, const QString& title, const QString& startFolder, bool serverRow)
{
    QDialog box(owner);
    box.setObjectName(QStringLiteral("frmBrowseForFolder"));
    box.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&box);
    auto* caption = new QLabel(title, &box);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    // The store tells connection strings apart the same way; this layer does not reach the store.
    const auto isConnectionString = [](const QString& text) {
        // Only the scheme prefix is checked, without regard to case. The server field's text is
        // trimmed before it reaches this check, while the start folder is checked as given.
        return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
               text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
    };
    const bool startsOnServer = isConnectionString(startFolder);
    // A connection string given as the start is not a folder. The picker then opens at its own
    // default folder, and the string goes into the server field instead.
    auto* picker = new QFileDialog(&box, title, startsOnServer ? QString() : startFolder);
    // Qt::Widget turns the file dialog into a plain child widget laid out inside the box, rather
    // than a window of its own.
    picker->setWindowFlags(Qt::Widget);
    picker->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    picker->setFileMode(QFileDialog::Directory);
    if (auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setCompleter(nullptr);
    layout->addWidget(picker);
    QString server;
    if (serverRow) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Or a library on a PostgreSQL &server:"), &box);
        auto* url = new QLineEdit(&box);
        url->setObjectName(QStringLiteral("txtServerLibrary"));
        url->setPlaceholderText(QStringLiteral("postgresql://host/database"));
        url->setToolTip(QStringLiteral("A connection string without a password: the server's password file, service "
                                       "file or environment supplies it."));
        if (startsOnServer)
            url->setText(startFolder);
        label->setBuddy(url);
        auto* use = new QPushButton(QStringLiteral("Use Server"), &box);
        use->setObjectName(QStringLiteral("cmdUseServer"));
        const auto enable = [url, use, isConnectionString] {
            use->setEnabled(isConnectionString(url->text().trimmed()));
        };
        enable();
        QObject::connect(url, &QLineEdit::textChanged, use, enable);
        // The references stay valid because the box runs to completion inside this function.
        // server is set before done, so the code after Exec sees it.
        QObject::connect(use, &QPushButton::clicked, &box, [&box, &server, url] {
            server = url->text().trimmed();
            box.done(QDialog::Accepted);
        });
        // Return acts only while the typed text is a connection string.
        QObject::connect(url, &QLineEdit::returnPressed, use, [use] {
            if (use->isEnabled())
                use->click();
        });
        row->addWidget(label);
        row->addWidget(url, 1);
        row->addWidget(use);
        layout->addLayout(row);
    }
    // The embedded picker's own Choose or Cancel ends the outer box with the same result.
    QObject::connect(picker, &QFileDialog::finished, &box, &QDialog::done);
    if (CModalRunner::Exec(box) != QDialog::Accepted)
        return QString();
    if (!server.isEmpty())
        return server;
    // Without a server, the chosen folder is the first selected entry; value(0) gives empty text
    // when nothing was selected.
    return picker->selectedFiles().value(0);
}
} // namespace

QString CQtPrompter::BrowseForFolder(const QString& title, const QString& startFolder)
{
    return PickLocation(Owner(), title, startFolder, false);
}

QString CQtPrompter::BrowseForLibraryLocation(const QString& title, const QString& startFolder)
{
    return PickLocation(Owner(), title, startFolder, true);
}

QString CQtPrompter::OpenFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(Owner(), title, folder, QtFilter(filter));
}

QString CQtPrompter::SaveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(Owner(), title, suggested, QtFilter(filter));
}

QString CQtPrompter::SaveFileNameAt(const QString& title, const QString& filter, const QString& suggested,
                                    int filterIndex)
{
    const QString qtFilter = QtFilter(filter);
    // filterIndex counts from 1, so 2 preselects the second Qt entry; an index out of range gives
    // empty text.
    QString selected = qtFilter.split(QStringLiteral(";;")).value(filterIndex - 1);
    return QFileDialog::getSaveFileName(Owner(), title, suggested, qtFilter, &selected);
}

bool CQtPrompter::ChooseFont(QFont& font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, Owner());
    if (ok)
        font = chosen;
    return ok;
}

bool CQtPrompter::ChooseColor(QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, Owner());
    // The colour dialog returns an invalid colour on cancel, and the colour passed in is then left
    // unchanged.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool CQtPrompter::InputText(const QString& prompt, const QString& title, QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(Owner(), title, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}
