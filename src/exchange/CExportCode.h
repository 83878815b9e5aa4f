#pragma once

#include <QString>
#include <QStringList>

class CDataProvider;

// What the export window knows about the one item it exports, without the window: the item, the two dependency
// lists, the options that shape the text, and the two texts that leave the library. The window shows these and
// binds its controls to them; the targets (clipboard, file, editor, mail, project) take FullText().
class CExportCode
{
public:
    // Initial options from the user's options (IncludeDependencies, IncludeComments, TabWidth).
    explicit CExportCode(CDataProvider& provider);

    // Setting the key fills both dependency lists for that item.
    QString Key() const { return m_key; }
    void SetKey(const QString& key);
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // "Export " and the title.
    QString Caption() const;
    // The item's own code as the caller hands it in (a class or module: its assembled view).
    QString Code() const { return m_code; }
    void SetCode(const QString& code) { m_code = code; }
    int ItemType() const { return m_itemType; }
    // Also decides whether the dependency box may be used and which file type the save dialog offers first.
    void SetItemType(int type);
    bool InternalCode() const { return m_internalCode; }
    // User code is never re-indented, so the options that shape it are off for it.
    void SetInternalCode(bool internal) { m_internalCode = internal; }

    // What the window enables: the "Include" box of the dependencies, and the frame of the re-indenting options.
    bool DependenciesBoxEnabled() const { return m_dependenciesBoxEnabled; }
    bool OptionsEnabled() const { return m_internalCode; }
    // The save dialog's first filter entry: 1 module (.bas), 2 class (.cls).
    int FileTypeChoice() const { return m_fileTypeChoice; }

    bool IncludeDependencies() const { return m_includeDependencies; }
    void SetIncludeDependencies(bool on) { m_includeDependencies = on; }
    bool IncludeComments() const { return m_includeComments; }
    void SetIncludeComments(bool on) { m_includeComments = on; }
    qint16 TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int width);

    // The code dependencies as the store lists them (titles and item keys, same index), and the other
    // dependencies, which are shown only.
    const QStringList& DependencyTitles() const { return m_dependencyTitles; }
    const QStringList& DependencyKeys() const { return m_dependencyKeys; }
    const QStringList& OtherDependencies() const { return m_otherDependencies; }

    // Rebuilds both texts from the present options. Every target calls it first.
    void BuildFullCode();
    // The dependencies' code, declarations sections first, each piece after an empty line.
    QString DeclarationsText() const { return m_declarations; }
    // The item's own code, re-indented when built-in.
    QString CodeText() const { return m_codeText; }
    // What a target sends: the declarations text, a line end and the code text; the code text alone when there
    // are no dependencies to send.
    QString FullText() const;

private:
    void BuildDependanciesList(const QString& key);
    void BuildOtherDependencies(const QString& key);
    void AppendDeclaration(const QString& piece);

    CDataProvider& m_provider;
    QString m_key;
    QString m_title;
    QString m_code;
    int m_itemType = 0;
    bool m_internalCode = false;
    bool m_dependenciesBoxEnabled = true;
    int m_fileTypeChoice = 1;
    bool m_includeDependencies = true;
    bool m_includeComments = true;
    qint16 m_tabWidth = 2;
    QStringList m_dependencyTitles;
    QStringList m_dependencyKeys;
    QStringList m_otherDependencies;
    QString m_declarations;
    QString m_codeText;
};
