#pragma once

#include "exchange/host/CVBSourceText.h"
#include "exchange/host/VBHost.h"

#include <memory>
#include <vector>

class CFileProject;

// The host over Visual Basic project files on disk: one project (.vbp) or a group of them (.vbg). Nothing is
// written until code is changed or a component added; every write goes to a temporary file in the same folder and
// is renamed over the old one, keeps every byte outside the changed lines, and is refused when the file changed on
// disk since it was read. This host has no command bars.
class CFileHost : public VBHost::Host
{
public:
    // Reads the project or group; nullptr with a message naming the file and what is wrong.
    static std::unique_ptr<CFileHost> Open(const QString& path, QString* message);
    ~CFileHost() override;

    QString FileName() const { return m_path; }
    int ProjectCount() const override;
    VBHost::Project* ProjectAt(int position) override;
    VBHost::MenuButton* AddCommandBarButton(const QString& barName) override;

private:
    CFileHost() = default;
    QString m_path;
    std::vector<std::unique_ptr<CFileProject>> m_projects;
};

// A file the host may write: its bytes as last read or written, to see whether someone else changed it since.
class CHostFile
{
public:
    QString Path;
    QByteArray Bytes;
    // Writes bytes atomically after checking the file still holds what was read; throws CQuarryError otherwise.
    void Write(const QByteArray& bytes);
};

class CFileComponent;

class CFileCodeModule : public VBHost::CodeModule
{
public:
    CFileCodeModule(CFileComponent& component, CVBSourceText text, int headerLines);
    QString Name() const override;
    int CountOfLines() const override;
    int CountOfDeclarationLines() const override;
    QString Lines(int startLine, int count) const override;
    void InsertLines(int line, const QString& text) override;
    void DeleteLines(int startLine, int count = 1) override;
    void AddFromString(const QString& text) override;

    const CVBSourceText& Text() const { return m_text; }

private:
    // Writes the changed text; on failure the module is left as it was on disk.
    void Store(const CVBSourceText& changed);

    CFileComponent& m_component;
    CVBSourceText m_text;
    int m_header;
};

class CFileComponent : public VBHost::Component
{
public:
    CFileComponent(CFileProject& project, QString name, int type, QString path);
    QString Name() const override { return m_name; }
    void SetName(const QString& name) override;
    int Type() const override { return m_type; }
    QString FileName() const override { return m_file.Path; }
    VBHost::CodeModule* Code() override;

    // Reads the component's file; false with a message when it cannot be used.
    bool Load(QString* message);
    CHostFile& File() { return m_file; }

private:
    friend class CFileProject;
    CFileProject& m_project;
    QString m_name;
    int m_type;
    CHostFile m_file;
    std::unique_ptr<CFileCodeModule> m_code;
    // Added but not yet given its name: there is no file yet.
    bool m_pending = false;
};

class CFileProject : public VBHost::Project
{
public:
    // Reads the project file and every component it lists; nullptr with a message when any of it is unusable.
    static std::unique_ptr<CFileProject> Open(const QString& path, QString* message);

    QString Name() const override { return m_name; }
    QString FileName() const override { return m_file.Path; }
    int ComponentCount() const override { return int(m_components.size()); }
    VBHost::Component* ComponentAt(int position) override;
    VBHost::Component* AddComponent(int type) override;

    // Gives a new component its name: writes its file beside the project and adds its line to the project file.
    void Materialize(CFileComponent& component, const QString& name);

private:
    CFileProject() = default;
    bool NameTaken(const QString& name, const CFileComponent* except) const;

    CHostFile m_file;
    CVBSourceText m_text;
    QString m_name;
    std::vector<std::unique_ptr<CFileComponent>> m_components;
};
