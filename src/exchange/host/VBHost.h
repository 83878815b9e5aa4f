#pragma once

#include <QString>
#include <functional>

// The part of the host development environment's object model that the export and import windows use: open
// projects, their components, a component's code, and the host's menu bar. The windows see only these interfaces,
// so they work the same against the real host, the file-based host over project files on disk, or a test host.
// Objects handed out stay owned by the host and live as long as it does. Host failures are thrown as CQuarryError.
namespace VBHost
{
// Component types, as the host numbers them.
enum ComponentType
{
    StdModule = 1,
    ClassModule = 2,
    MSForm = 3,
    ResFile = 4,
    VBForm = 5,
    VBMDIForm = 6,
    PropPage = 7,
    UserControl = 8,
    DocObject = 9,
    RelatedDocument = 10,
    ActiveXDesigner = 11,
};

// The code of one component, line by line, numbered from 1. Text handed in may hold several lines (CR LF, LF or
// CR between them); text handed out joins lines with CR LF, with no line end after the last.
class CodeModule
{
public:
    virtual ~CodeModule() = default;
    virtual QString Name() const = 0;
    virtual int CountOfLines() const = 0;
    // The lines before the first procedure, without the blank and comment lines that lead into it.
    virtual int CountOfDeclarationLines() const = 0;
    virtual QString Lines(int startLine, int count) const = 0;
    // Inserts text before line; CountOfLines() + 1 appends.
    virtual void InsertLines(int line, const QString& text) = 0;
    virtual void DeleteLines(int startLine, int count = 1) = 0;
    // Adds text after the declaration section.
    virtual void AddFromString(const QString& text) = 0;
};

class Component
{
public:
    virtual ~Component() = default;
    virtual QString Name() const = 0;
    // Written once, right after the component is added.
    virtual void SetName(const QString& name) = 0;
    virtual int Type() const = 0;
    // The file that holds the component; empty when it has none.
    virtual QString FileName() const = 0;
    // nullptr for components without code (resource files, related documents).
    virtual CodeModule* Code() = 0;
};

class Project
{
public:
    virtual ~Project() = default;
    virtual QString Name() const = 0;
    virtual QString FileName() const = 0;
    virtual int ComponentCount() const = 0;
    // Position from 1; positions stay the same while components are only added.
    virtual Component* ComponentAt(int position) = 0;
    // A new standard module (StdModule) or class module (ClassModule), at the end of the list.
    virtual Component* AddComponent(int type) = 0;
};

class MenuButton
{
public:
    virtual ~MenuButton() = default;
    virtual void SetCaption(const QString& caption) = 0;
    // Takes the picture on the clipboard as the button's face.
    virtual void PasteFace() = 0;
    // Runs when the user chooses the button (the host's command bar events).
    virtual void SetClickHandler(std::function<void()> handler) = 0;
    // Takes the button off its bar; the button is gone afterwards.
    virtual void Delete() = 0;
};

class Host
{
public:
    virtual ~Host() = default;
    virtual int ProjectCount() const = 0;
    // Position from 1.
    virtual Project* ProjectAt(int position) = 0;
    // A new button on the command bar of that name, or nullptr when the host has no such bar.
    virtual MenuButton* AddCommandBarButton(const QString& barName) = 0;
};
} // namespace VBHost
