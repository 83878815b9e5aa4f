/*
 * Declares the dialog that places exported text into a host project; the caller fills it through
 * the setters, runs it, and reads Action() once it closes.
 */
#pragma once

#include "exchange/CProjectExport.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
namespace VBHost
{
class Host;
}

// Chooses where exported code goes in a project of the host: a new module or class, or appended to a component.
class frmExportToProject : public QDialog
{
    Q_OBJECT

public:
    // Values of Action(); the dialog starts with ActionCancelled and only a successful insert
    // changes it to ActionInserted.
    enum
    {
        ActionInserted = 2,
        ActionCancelled = 3
    };

    explicit frmExportToProject(QWidget* parent = nullptr);
    ~frmExportToProject() override;

    void SetVBInstance(VBHost::Host* host);
    void SetTitle(const QString& title);
    // Stored as given and read only when Insert is pressed.
    void SetDeclarations(const QString& text) { m_declarations = text; }
    void SetCode(const QString& text) { m_code = text; }
    void SetItemType(int type);
    int Action() const { return m_action; }

    QComboBox* cboProject = nullptr;
    QTreeWidget* lvProjectItems = nullptr;
    QPushButton* cmdDetail = nullptr;
    QPushButton* cmdList = nullptr;
    QRadioButton* optInsertNew = nullptr;
    QRadioButton* optAppend = nullptr;
    QLineEdit* txtTitle = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    void cmdInsert_Click();
    void LoadProjectItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadResources();
    void SetListView(int view);

    // The default destructor does not delete the host through this pointer.
    VBHost::Host* m_host = nullptr;
    QString m_title;
    QString m_declarations;
    QString m_code;
    // Compared with ItemType::Class and ItemType::Procedure to decide which options are allowed.
    int m_itemType = 0;
    int m_action = ActionCancelled;
    // The components of the chosen project, replaced each time LoadProjectItems runs.
    QList<ProjectExport::ComponentEntry> m_components;
};
