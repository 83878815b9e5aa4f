#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Which names a piece of Visual Basic code makes known, and which names from outside it uses. The language ignores
// case, so every name handed back is in lower case. String literals, comments, labels and members reached through a
// dot (obj.Name, With blocks) are not names of their own.
struct VBDeclaredName
{
    QString Name;
    bool IsPublic = true;
};

struct VBNameScan
{
    // A declarations section: its Declare, Const, Type, Enum (and the Enum's members), Event and variable names.
    // A procedure: its own name (Public unless marked Private).
    QList<VBDeclaredName> Declared;
    // Names used but not declared by the code itself (a procedure's parameters, Dim, Static and Const names shadow
    // names from outside), each once, in order of first use.
    QStringList Uses;
    // Name.Member pairs whose left side is one of Uses; the caller decides whether the left side is a module.
    QList<QPair<QString, QString>> Qualified;
};

VBNameScan ScanVBDeclarations(const QString& code);
// The code of one procedure item: one Sub or Function, or the Property Get/Let/Set group of one name.
VBNameScan ScanVBProcedure(const QString& code);
