/*
 * Answers the program's prompts on the command line, where nobody can reply. MsgBox writes the
 * text through the writer given at construction and returns the declining answer that Answer
 * picks. Every other prompt returns an empty string or false at once.
 */
#include "cli/CCliPrompter.h"

#include "app/CProcGuard.h"

int CCliPrompter::Answer(int style)
{
    // Only the low three bits are compared with the button sets, so higher style flags never
    // change the answer. YesNo plus any flags gives No. Any set not listed gives OK.
    switch (style & 0x7) {
    case Msg::OKCancel:
    case Msg::YesNoCancel:
    case Msg::RetryCancel:
        return Msg::Cancel;
    case Msg::YesNo:
        return Msg::No;
    case Msg::AbortRetryIgnore:
        return Msg::Abort;
    default:
        return Msg::OK;
    }
}

int CCliPrompter::MsgBox(const QString& text, int style, const QString&, int)
{
    QUARRY_PROC("CCliPrompter.MsgBox");
    QString line = text;
    // CR LF becomes LF and the text is trimmed, so each message is one "quarry: " line ending in a
    // single newline. The title and help topic are not used.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_writer(QStringLiteral("quarry: ") + line.trimmed() + QLatin1Char('\n'));
    return Answer(style);
}

QString CCliPrompter::BrowseForFolder(const QString&, const QString&)
{
    return QString();
}

QString CCliPrompter::OpenFileName(const QString&, const QString&, const QString&)
{
    return QString();
}

QString CCliPrompter::SaveFileName(const QString&, const QString&, const QString&)
{
    return QString();
}

bool CCliPrompter::ChooseFont(QFont&)
{
    return false;
}

bool CCliPrompter::ChooseColor(QColor&)
{
    return false;
}

bool CCliPrompter::InputText(const QString&, const QString&, QString&)
{
    return false;
}
