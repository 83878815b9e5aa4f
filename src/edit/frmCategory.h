#pragma once

#include "edit/ui/CItemDialog.h"

class CItemTextBox;

// The category dialog: name, description, notes and the read-only mark of a top-level user category.
class frmCategory : public CItemDialog
{
    Q_OBJECT

public:
    explicit frmCategory(CDataProvider& provider, QWidget* parent = nullptr);

    // 0 adding (help topic 101, "New Category"), 2 editing (help topic 106, "Edit Category").
    void SetCallContext(int context);
    // In edit mode the value is also remembered as the former name.
    void SetTitle(const QString& title);
    // Reading applies the stamp when the update box is checked; the flows read it once.
    QString Notes() const;
    void SetNotes(const QString& notes);

    QLabel* lblNote = nullptr;
    CItemTextBox* txtNotes = nullptr;

private:
    void LoadResources();
    void cmdOK_Click() override;

    QString m_formerName;
};
