#pragma once

#include "edit/ui/CItemDialog.h"

#include <QStringList>

class CItemTextBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QTabWidget;

// The class and module dialog: type (only when adding), name, description, notes and example, read-only mark.
// Save As uses it too, with a list of categories to file the copy in.
class frmClassModule : public CItemDialog
{
    Q_OBJECT

public:
    explicit frmClassModule(CDataProvider& provider, QWidget* parent = nullptr);

    // 0 new (help 102, the type choice shown), 1 save as (help 104), 2 edit (help 107).
    void SetCallContext(int context);
    // Save As: its caption and the category list.
    void SetSaveAs(bool saveAs);
    // The item under which the name must be unique; also selects that entry of the category list, if any.
    QString ParentKey() const { return m_parentKey; }
    void SetParentKey(const QString& key);
    qint32 ItemID() const { return m_itemID; }
    void SetItemID(qint32 id) { m_itemID = id; }
    // 3 module or 5 class, as the type buttons say.
    int ItemType() const;
    void SetItemType(int type);
    // Editing: the name as it is, remembered as the former name. Otherwise the name followed by the default
    // suffix, the name without it remembered.
    void SetTitle(const QString& title);
    // Reading applies the notes stamp when the update box is checked.
    QString Notes() const;
    void SetNotes(const QString& notes);
    QString Example() const;
    void SetExample(const QString& example);
    // True once the user changed the example (after the dialog loaded and the caller filled it).
    bool ExampleChanged() const { return m_exampleChanged; }
    bool InternalCode() const { return m_internalCode; }
    void SetInternalCode(bool internal) { m_internalCode = internal; }
    QString TabWidth() const;
    void SetTabWidth(const QString& width);
    bool IncludeComments() const;
    void SetIncludeComments(bool include);

    // The categories offered by Save As: built-in ones first, then the user's, with their keys.
    const QStringList& CategoryKeys() const { return m_categoryKeys; }

    QGroupBox* fraType = nullptr;
    QRadioButton* optModule = nullptr;
    QRadioButton* optClass = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cboCategory = nullptr;
    QTabWidget* tabNotes = nullptr;
    CItemTextBox* txtNotes = nullptr;
    CItemTextBox* txtExample = nullptr;
    QCheckBox* chkIncludeComments = nullptr;
    QLabel* lblTabWidth = nullptr;
    QLineEdit* txtTabWidth = nullptr;

private:
    void LoadResources();
    void FillCategories();
    void SwitchTab();
    void cboCategory_Click(int index);
    void cmdOK_Click() override;

    QString m_parentKey;
    QString m_formerName;
    QStringList m_categoryKeys;
    qint32 m_itemID = 0;
    bool m_exampleChanged = false;
    bool m_internalCode = false;
};
