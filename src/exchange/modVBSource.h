#pragma once

#include <QList>
#include <QString>

// A Visual Basic source file split into what the library keeps as separate items.
struct VBProcedure
{
    QString Name;
    // "Sub", "Function" or "Property" (a Get/Let/Set group under one name is one item).
    QString Kind;
    // The procedure's text with the comment block that stands right above it.
    QString Code;
};

struct VBSourceFile
{
    QString Name;           // Attribute VB_Name, empty when the file has none
    bool IsClass = false;   // the file has a class header
    QString Declarations;   // everything before the first procedure, headers and attributes removed
    QList<VBProcedure> Procedures;
};

// Splits the text of a .bas or .cls file. Line ends in the result are CR LF.
VBSourceFile SplitVBSource(const QString& text);
