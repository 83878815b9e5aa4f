/*
 * Keeps an in-memory host that tests drive in place of a real one. A Host owns Projects, each
 * Project owns Components, and each Component owns one Module whose code is a plain list of lines.
 * Positions passed to ProjectAt, ComponentAt and the line methods start at 1, and line text is
 * joined and split on CRLF. Buttons are only handed out when hasAddInsBar is set; they record the
 * caption, the face paste, the click handler and the deletion so that tests can inspect them.
 */
#pragma once

#include "exchange/host/VBHost.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <vector>

// A host held in memory for tests: projects with components whose code is a list of lines, and, when asked for, an
// "Add-Ins" command bar whose buttons record what was done to them.
namespace MemoryHost
{
class Module : public VBHost::CodeModule
{
public:
    // The module borrows its component's name, so renaming the component renames the module too.
    // This holds because components sit behind unique_ptr and never move.
    explicit Module(QString* name) : m_name(name) {}
    QString Name() const override { return *m_name; }
    int CountOfLines() const override { return int(lines.size()); }
    int CountOfDeclarationLines() const override
    {
        // Counts the lines before the first Sub, Function or Property header, then drops any blank
        // lines just above it. E.g. {"Option Explicit", "", "Sub A()"} stops at 2 and backs off to
        // 1.
        static const QRegularExpression proc(QStringLiteral("^((Public|Private)\\s+)?(Sub|Function|Property)\\s"));
        int n = 0;
        while (n < lines.size() && !proc.match(lines.at(n)).hasMatch())
            ++n;
        while (n > 0 && lines.at(n - 1).trimmed().isEmpty())
            --n;
        return n;
    }
    QString Lines(int start, int count) const override
    {
        // Lines start at 1, so Lines(1, 2) joins list entries 0 and 1.
        return lines.mid(start - 1, count).join(QStringLiteral("\r\n"));
    }
    void InsertLines(int line, const QString& text) override
    {
        QStringList added = text.split(QStringLiteral("\r\n"));
        for (int i = 0; i < added.size(); ++i)
            lines.insert(line - 1 + i, added.at(i));
    }
    void DeleteLines(int start, int count) override { lines.remove(start - 1, count); }
    void AddFromString(const QString& text) override { InsertLines(CountOfDeclarationLines() + 1, text); }
    QStringList lines;

private:
    QString* m_name;
};

class Component : public VBHost::Component
{
public:
    // name is declared before module, so its address is ready when module is built from it.
    Component(QString n, int t) : name(std::move(n)), type(t), module(&name) {}
    QString Name() const override { return name; }
    void SetName(const QString& n) override { name = n; }
    int Type() const override { return type; }
    QString FileName() const override { return QString(); }
    // A resource file has no code module.
    VBHost::CodeModule* Code() override { return type == VBHost::ResFile ? nullptr : &module; }
    QString name;
    int type;
    Module module;
};

class Project : public VBHost::Project
{
public:
    explicit Project(QString n) : name(std::move(n)) {}
    QString Name() const override { return name; }
    QString FileName() const override { return QString(); }
    int ComponentCount() const override { return int(components.size()); }
    VBHost::Component* ComponentAt(int position) override { return components.at(position - 1).get(); }
    VBHost::Component* AddComponent(int type) override
    {
        // The name uses the count before the push, so the first added component is "New0".
        components.push_back(std::make_unique<Component>(QStringLiteral("New%1").arg(components.size()), type));
        return components.back().get();
    }
    Component& Add(const QString& n, int type, const QStringList& lines = {})
    {
        components.push_back(std::make_unique<Component>(n, type));
        components.back()->module.lines = lines;
        return *components.back();
    }
    QString name;
    std::vector<std::unique_ptr<Component>> components;
};

class Button : public VBHost::MenuButton
{
public:
    void SetCaption(const QString& c) override { caption = c; }
    void PasteFace() override { faced = true; }
    void SetClickHandler(std::function<void()> h) override { click = std::move(h); }
    void Delete() override { deleted = true; }
    QString caption;
    bool faced = false;
    bool deleted = false;
    std::function<void()> click;
};

class Host : public VBHost::Host
{
public:
    int ProjectCount() const override { return int(projects.size()); }
    VBHost::Project* ProjectAt(int position) override { return projects.at(position - 1).get(); }
    VBHost::MenuButton* AddCommandBarButton(const QString& barName) override
    {
        // Only an exact "Add-Ins" name gets a button, and only when the bar has been switched on;
        // any other request gets nullptr.
        if (!hasAddInsBar || barName != QStringLiteral("Add-Ins"))
            return nullptr;
        buttons.push_back(std::make_unique<Button>());
        return buttons.back().get();
    }
    Project& Add(const QString& name)
    {
        projects.push_back(std::make_unique<Project>(name));
        return *projects.back();
    }
    bool hasAddInsBar = false;
    std::vector<std::unique_ptr<Project>> projects;
    std::vector<std::unique_ptr<Button>> buttons;
};
} // namespace MemoryHost
