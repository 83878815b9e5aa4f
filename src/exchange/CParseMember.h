#pragma once

#include <QList>
#include <QString>

// One parameter of a procedure, as written in its declaration.
struct CParseParameter
{
    QString Name;    // without type suffix or brackets
    QString Text;    // the whole parameter as written, outer blanks removed
    QString Type;    // the text after As, empty when there is none
    QString Default; // the text after =, empty when there is none
    bool Optional = false;
    bool ByVal = false;
    bool ByRef = false;
    bool ParamArray = false;
    bool IsArray = false; // written with ()
};

// One procedure or property procedure of a code module.
class CParseMember
{
public:
    QString Name;
    // The first line (counted from 1) and the number of lines of the member's code: the comment block just above
    // it, the procedure itself, and what stands between its end and the next member.
    int CodeLocation = 0;
    int CodeLength = 0;
    // The declaration line: continuations joined, the comment after it removed.
    QString Declaration;
    // False when the member has no parameters (the parameter collection is "nothing").
    bool HasParameters = false;
    QList<CParseParameter> Parameters;
    // The return type: the text after As of a Function or Property Get, or the type of its suffix character.
    QString ReturnVal;
    // "Get", "Let" or "Set" for property procedures, empty otherwise.
    QString ProcType;
    QString Kind;  // "Sub", "Function" or "Property"
    QString Scope; // "Public", "Private", "Friend" or empty when not written
    bool IsStatic = false;
    // The line (counted from 1) of the declaration itself, after the comment block.
    int DeclarationLine = 0;
    // False when the source ended before the member's End statement.
    bool Terminated = true;
};
