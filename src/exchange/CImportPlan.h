#pragma once

#include "exchange/CParseCodeModule.h"
#include "store/CItemDetails.h"

#include <QList>
#include <QString>

class CAdlarParser;
class CDataProvider;

// What importing parsed code writes: the new class or module, and its children in the order they are added (the
// declaration section, each procedure or member, then the properties in the order of their first part). The
// children's parent is the new class or module, known only once it is written.
class CImportPlan
{
public:
    CItemDetails ClassModule;
    QList<CItemDetails> Children;

    // type is ItemType::Module or ItemType::Class; the category is where the new item is filed. readOnly marks the
    // class or module and every item of it.
    static CImportPlan Build(const CParseCodeModule& module, const QString& name, int type, qint32 categoryID,
                             bool internalCategory, bool readOnly = false);

    // The name and kind a file brings when none is chosen: its name without the extension; a module for ".bas",
    // a class otherwise.
    static QString NameFromFile(const QString& path);
    static int TypeFromFile(const QString& path);
    // Reads a source file into the parser. Returns what is wrong with the file for the user, or nothing when it was
    // read; faults of the program itself are thrown.
    static QString ReadFile(CAdlarParser& parser, const QString& path);
    // What the user is told when the chosen file is not there.
    static QString FileMissingMessage();
    // Why a new class or module cannot be filed under that name in that category, or nothing when it can.
    static QString NameRefusal(CDataProvider& provider, const QString& name, qint32 categoryID, bool internalCategory);
    // The warning for a file that holds more than code (a form's controls, class attributes), which is not kept.
    static QString NonCodeDataWarning();

    // The parameter text of a description: each parameter's name, " - " and CR LF, or "None" without parameters.
    static QString ParameterText(const CParseMember& member);
    // A procedure's description: name, its declaration, its arguments and what it returns.
    static QString ProcedureDescription(const CParseMember& member);
    // The text a preview shows: the declaration lines when there are any, then every member's lines, each part
    // followed by a line break.
    static QString PreviewText(const CParseCodeModule& module);
};
