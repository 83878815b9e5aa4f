#pragma once

#include "edit/ui/CItemDialog.h"

class CItemTextBox;
class QTabWidget;

// The procedure and member dialog: name, description, code and notes of a procedure, member, property or
// declarations section, in three modes (new, save as, edit). It keeps the procedure's name inside the code in step
// with the name box, and the "Declaration" and "Property" boxes decide what kind of item it is.
class frmProcedureMember : public CItemDialog
{
    Q_OBJECT

public:
    explicit frmProcedureMember(CDataProvider& provider, QWidget* parent = nullptr);

    // The type an item gets under a parent of parentType: a member (6) or property (7) under a class, else a
    // procedure (4).
    static int TypeFor(int parentType, bool property);

    // 0 new (help 103), 1 save as (help 105; the code box locked, the re-indenting options shown for built-in
    // code), 2 edit (help 108). Set it before Title.
    void SetCallContext(int context);
    // The parent; the name must be unique under it, and only a class's items may be properties.
    QString ParentKey() const { return m_parentKey; }
    void SetParentKey(const QString& key);
    bool ParentIsClass() const { return m_parentIsClass; }
    qint32 ItemID() const { return m_itemID; }
    void SetItemID(qint32 id) { m_itemID = id; }
    // Editing: the name as it is. Otherwise the name followed by the default suffix. Either way the value is the
    // former name; in save as mode the code is made again with the new name.
    void SetTitle(const QString& title);
    QString Code() const;
    // Fills the code box; that text is the given code, and the code counts as unchanged.
    void SetCode(const QString& code);
    bool CodeChanged() const { return m_codeChanged; }
    // Reading applies the notes stamp when the update box is checked.
    QString Notes() const;
    void SetNotes(const QString& notes);
    // True when the notes changed after they were set, or the update box was clicked or is checked; true until
    // notes are set.
    bool NotesChanged() const;
    bool Declaration() const;
    // True also enables the box.
    void SetDeclaration(bool declaration);
    bool Property() const;
    void SetProperty(bool property);
    bool UpdateDate() const;
    void SetUpdateDate(bool update);
    bool InternalCode() const { return m_internalCode; }
    void SetInternalCode(bool internal) { m_internalCode = internal; }
    QString TabWidth() const;
    bool IncludeComments() const;

    // The three texts the name keeping works from.
    QString FormerName() const { return m_formerName; }
    QString RunningName() const { return m_runningName; }
    QString GivenCode() const { return m_givenCode; }

    QCheckBox* chkDeclaration = nullptr;
    QCheckBox* chkProperty = nullptr;
    QTabWidget* tabCode = nullptr;
    CItemTextBox* txtCode = nullptr;
    CItemTextBox* txtNotes = nullptr;
    QCheckBox* chkIncludeComments = nullptr;
    QLabel* lblTabWidth = nullptr;
    QLineEdit* txtTabWidth = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadResources();
    void SwitchTab();
    // The name box was left: the code follows the new name.
    void txtName_LostFocus();
    void txtTabWidth_LostFocus();
    void txtTabWidth_Change();
    void chkDeclaration_Click(bool checked);
    // The code made again from the given code, the former name replaced by the name box's text, re-indented.
    void RegenerateFromGivenCode();
    QString Beautified(const QString& code) const;
    void cmdOK_Click() override;

    QString m_parentKey;
    bool m_parentIsClass = false;
    qint32 m_itemID = 0;
    QString m_formerName;
    QString m_runningName;
    QString m_givenCode;
    bool m_codeChanged = false;
    bool m_notesChanged = true;
    bool m_internalCode = false;
    bool m_filling = false;
};
