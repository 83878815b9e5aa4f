#pragma once

#include "exchange/CParseCodeModule.h"
#include "exchange/CParseLineSource.h"
#include "platform/Components.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Our Visual Basic 5/6 source parser: splits a module, class, form or other component into its declaration section
// and its members, with each member's declaration, parameters, return type and property kind. Logic only; the
// import reaches it by its programmatic identifier.
class CAdlarParser : public ComponentObject
{
public:
    static QString ProgId() { return QStringLiteral("AdlarParse.CAdlarParser"); }
    // Puts the parser in the component registry under ProgId() (start-up does it; so does CreateAdlarParser).
    static void Register();
    // Error numbers of its own (beside QuarryErr::FileNotFound and QuarryErr::NoPermission for a file).
    static constexpr long ErrNotSource = 32010; // binary data: not a source file
    static constexpr long ErrTooLarge = 32011;  // larger than any source file the parser takes
    static constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;

    CAdlarParser() = default;
    virtual ~CAdlarParser() = default;

    // Reads and parses a source file (Windows-1252, or UTF-8 or UTF-16 with a byte order mark; CR LF, LF or CR line
    // ends).
    // Raises CQuarryError with a message naming the file when it is missing, unreadable, too large or binary.
    void SetCodeFile(const QString& path);
    // Parses the lines of a code module.
    void SetCodeModule(const CParseLineSource& module);
    // The result of the last Set call; empty before the first.
    const CParseCodeModule& CodeModule() const { return m_module; }

    // The same parse over text already in memory.
    void SetCodeText(const QString& text);

    // The bytes of a source file as text: UTF-8 or UTF-16 after a byte order mark, else Windows-1252.
    static QString DecodeSource(const QByteArray& bytes);
    // Text split at CR LF, LF or CR; a line end at the very end adds no empty line.
    static QStringList SplitLines(const QString& text);

private:
    void Parse(const QStringList& raw);

    CParseCodeModule m_module;
};

// A new parser, made through the component registry as the import makes it; registered under CAdlarParser::ProgId()
// the first time it is asked for. Throws CQuarryError Components::CannotCreateObject when the registry holds
// something else under that identifier.
std::unique_ptr<CAdlarParser> CreateAdlarParser();
