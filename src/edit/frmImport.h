#pragma once

#include "exchange/CParseLineSource.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class CAdlarParser;
class CDataProvider;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The import window: where the code comes from (a file, or a component of the open project), whether it becomes a
// module or a class, its name and its category. Preview shows the code as it will be split.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    enum Source
    {
        FromProject = 0,
        FromFile = 1,
    };

    explicit frmImport(CDataProvider& provider, QWidget* parent = nullptr);
    ~frmImport() override;

    // True when the dialog was closed with OK.
    bool OK() const { return m_ok; }
    Source ImportFrom() const;
    QString FileName() const;
    int ProjectIndex() const { return m_projectIndex; }
    int ItemIndex() const { return m_itemIndex; }
    // The new item's name, outer blanks removed.
    QString ItemName() const;
    // ItemType::Module or ItemType::Class.
    int ItemType() const;
    qint32 CategoryID() const;
    bool InternalCategory() const;
    // Preselects a category; one that is not in the list leaves the choice as it is.
    void SetCategory(qint32 categoryID, bool internalCategory);

    // A file chosen: fills the name from the file's base name and proposes a module for .bas, a class otherwise.
    void SetFile(const QString& path);
    // A component of the open project chosen: its code lines, how the window shows it, its name, and type 2 for a
    // class (anything else proposes a module).
    void SetProjectComponent(std::shared_ptr<const CParseLineSource> lines, const QString& shownAs, const QString& name,
                             int componentType, int projectIndex, int itemIndex);
    std::shared_ptr<const CParseLineSource> ProjectComponent() const { return m_component; }

    // Whoever can list the components of the open project installs a chooser, which calls SetProjectComponent on
    // the dialog and returns true when the user picked one. Without a chooser the project choice is off.
    using ComponentChooser = std::function<bool(frmImport& dialog)>;
    static void SetComponentChooser(ComponentChooser chooser);
    static bool HasComponentChooser();

    // Feeds the parser the chosen file or component. Returns empty text, or the message that says why there is
    // nothing to read (a file that does not exist or cannot be read as source, no component chosen).
    QString Feed(CAdlarParser& parser);
    // Why there is nothing to import from yet (no component chosen, no such file), or nothing.
    QString SourceProblem() const;

    static QString FileFilter();
    // The preview's file in the user's private scratch folder; empty with a message when there is none.
    static QString PreviewFileName(QString* message);

    QGroupBox* fraImportFrom = nullptr;
    QRadioButton* optProject = nullptr;
    QLineEdit* txtProjectItem = nullptr;
    QPushButton* cmdBrowseProject = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowseFile = nullptr;
    QGroupBox* fraCreateAs = nullptr;
    QRadioButton* optModule = nullptr;
    QRadioButton* optClass = nullptr;
    QLabel* lblItemName = nullptr;
    QLineEdit* txtItemName = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cboCategory = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void LoadResources();
    void FillCategories();
    void cmdBrowseFile_Click();
    void cmdBrowseProject_Click();
    void cmdPreview_Click();
    void cmdOK_Click();
    void cmdHelp_Click();

    CDataProvider& m_provider;
    QList<std::pair<qint32, bool>> m_categories;
    std::shared_ptr<const CParseLineSource> m_component;
    int m_projectIndex = -1;
    int m_itemIndex = -1;
    bool m_ok = false;
};
