#pragma once

#include <functional>

class QDialog;

// Every modal window is shown through here. Tests install a script that drives the real dialog (types, clicks,
// reads) and returns its result, instead of blocking in a nested event loop.
namespace CModalRunner
{
using Script = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int Exec(QDialog& dialog);
// Installs a script for the dialogs shown from now on; an empty script restores real modal windows.
void SetScript(Script script);
bool HasScript();
} // namespace CModalRunner
