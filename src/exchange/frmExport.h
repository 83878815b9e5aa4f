#pragma once

#include "exchange/CExportCode.h"

#include <QDialog>

class CDataProvider;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace VBHost
{
class Host;
}

// The export window: the item's dependencies and the options that shape its text, and the targets it goes to
// (clipboard, file, text editor, mail, the open project). Lives for one export.
class frmExport : public QDialog
{
    Q_OBJECT

public:
    explicit frmExport(CDataProvider& provider, QWidget* parent = nullptr);
    ~frmExport() override;

    // The caller sets these in this order, then shows the window.
    void SetVBInstance(VBHost::Host* host);
    void SetInternalCode(bool internal);
    void SetKey(const QString& key);
    void SetTitle(const QString& title);
    void SetCode(const QString& code);
    void SetItemType(int type);

    CExportCode& Export() { return m_export; }

    QPushButton* cmdClipboard = nullptr;
    QPushButton* cmdFile = nullptr;
    QPushButton* cmdProject = nullptr;
    QPushButton* cmdNotePad = nullptr;
    QPushButton* cmdMailTo = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QCheckBox* chkDependencies = nullptr;
    QCheckBox* chkComments = nullptr;
    QLineEdit* txtTabWidth = nullptr;
    QListWidget* lstDependencies = nullptr;
    QListWidget* lstOtherDependencies = nullptr;

    void cmdClipboard_Click();
    void cmdFile_Click();
    void cmdProject_Click();
    void cmdNotePad_Click();
    void cmdMailTo_Click();
    void cmdCancel_Click();

private:
    void LoadResources();
    // Reads the options from the window and rebuilds both texts; false (after the message) when the tab width is
    // missing.
    bool BuildFullCode();
    void Guarded(void (frmExport::*handler)());

    CExportCode m_export;
    VBHost::Host* m_host = nullptr;
    QGroupBox* fraDependencies = nullptr;
    QGroupBox* fraOptions = nullptr;
    QGroupBox* fraExportTo = nullptr;
    QLabel* lblTabWidth = nullptr;
};
