#pragma once

#include "exchange/CProjectExport.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeWidget;
namespace VBHost
{
class Host;
}

// Chooses one component of an open project (the import reads procedures from it).
class frmProjectList : public QDialog
{
    Q_OBJECT

public:
    explicit frmProjectList(QWidget* parent = nullptr);
    ~frmProjectList() override;

    void SetVBInstance(VBHost::Host* host);
    // Position of the chosen project, from 1 (0 when none), and its name.
    int ProjectIndex() const { return m_projectIndex; }
    QString ProjectName() const { return m_projectName; }
    // Position of the chosen component in the project, from 1, with its name and host type.
    int ItemIndex() const { return m_itemIndex; }
    QString ItemName() const { return m_itemName; }
    int ItemType() const { return m_itemType; }
    bool OK() const { return m_ok; }

    QComboBox* cboProject = nullptr;
    QTreeWidget* lvProjectItems = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    void cmdOK_Click();
    void LoadProjectItems();

private:
    VBHost::Host* m_host = nullptr;
    QList<ProjectExport::ComponentEntry> m_components;
    int m_projectIndex = 0;
    QString m_projectName;
    int m_itemIndex = 0;
    QString m_itemName;
    int m_itemType = 0;
    bool m_ok = false;
};
