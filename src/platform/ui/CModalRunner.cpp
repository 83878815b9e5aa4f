#include "platform/ui/CModalRunner.h"

#include <QDialog>

namespace
{
CModalRunner::Script g_script;
}

int CModalRunner::Exec(QDialog& dialog)
{
    if (g_script) {
        // The dialog is shown (offscreen in tests) so that its widgets behave as they do for a user.
        dialog.show();
        const int result = g_script(dialog);
        dialog.hide();
        return result;
    }
    return dialog.exec();
}

void CModalRunner::SetScript(Script script)
{
    g_script = std::move(script);
}

bool CModalRunner::HasScript()
{
    return bool(g_script);
}
