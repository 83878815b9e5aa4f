#pragma once

#include "app/CProcGuard.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

// Error numbers the program tests for. The database numbers are the ones callers have always relied on.
namespace QuarryErr
{
constexpr long FileNotFound = 3024;      // library file missing
constexpr long PathNotValid = 3044;      // folder missing or path malformed
constexpr long WrongPassword = 3031;     // keyed file, wrong key
constexpr long RowDeleted = 3167;        // the row was deleted by another user
constexpr long RowChanged = 3197;        // the row was changed by another user since it was read
constexpr long RowLocked = 3260;         // the row (file) is locked by another user
constexpr long NotALibrary = 3343;       // not a library file
constexpr long Damaged = 3049;           // damaged library file
constexpr long NoCurrentRecord = 3021;   // no current row
constexpr long NoPermission = 3051;      // the file or its folder may not be read (or written) by this user
constexpr long ReadOnly = 3027;          // the library is read-only
constexpr long InUse = 3045;             // the file is opened exclusively elsewhere
constexpr long ItemNotFound = 3265;      // no such column, or no such collection entry
constexpr long DuplicateKey = 457;       // key already in a collection
constexpr long InvalidArgument = 5;      // invalid procedure call or argument
constexpr long UserCancel = 32001;       // the user cancelled (mail)
constexpr long EndProgram = 32000;       // the user chose to leave the program
constexpr long StampChanged = 32002;     // another user saved the item since its stamp was checked
} // namespace QuarryErr

// Every failure travels as one of these: a number, where it arose, and what went wrong.
class CQuarryError : public std::exception
{
public:
    CQuarryError(long number, QString source, QString description)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
          m_what(m_description.toStdString()), m_chain(CProcGuard::LiveChain())
    {
    }

    long Number() const { return m_number; }
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }
    // The procedures that were running where the error arose, outermost first. The log shows this chain: by the
    // time the error is handled, clean-ups and earlier caught errors may have changed the stack.
    const QStringList& Chain() const { return m_chain; }

private:
    long m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
    QStringList m_chain;
};
