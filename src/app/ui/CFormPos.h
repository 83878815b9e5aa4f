#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Saves and restores a window's position and size, plus any named extra texts of the window (splitter positions),
// under "\FormSettings\" and the window's object name in the current user's settings. Positions are in pixels.
class CFormPos
{
public:
    explicit CFormPos(QWidget* form = nullptr) : m_form(form) {}

    QWidget* Form() const { return m_form; }
    void SetForm(QWidget* form) { m_form = form; }
    // Kept for callers that name them; the settings always live under "\FormSettings".
    const QString& AppName() const { return m_strAppName; }
    void SetAppName(const QString& name) { m_strAppName = name; }
    const QString& Section() const { return m_strSection; }
    void SetSection(const QString& section) { m_strSection = section; }

    // Centres the window on the available area of its screen.
    void CenterForm() const;
    // Puts the window where it was saved, when that lies wholly on a screen (else centres it), and maximises it when
    // it was saved maximised. Without a saved position it centres or maximises the window and returns false.
    bool RestoreForm(bool centerIfMissing = true) const;
    // The geometry only while the window is in its normal state; the state always.
    void SaveForm() const;
    void SaveAdditionalInfo(const QString& name, const QString& text) const;
    QString GetAdditionalInfo(const QString& name, const QString& defaultValue = QString()) const;

    // "WindowState" values.
    static constexpr qint32 StateNormal = 0;
    static constexpr qint32 StateMinimized = 1;
    static constexpr qint32 StateMaximized = 2;

private:
    QWidget* RequireForm(const char* source) const;
    QString FormKey(const char* source) const;

    QPointer<QWidget> m_form;
    QString m_strAppName = QStringLiteral("Quarry");
    QString m_strSection = QStringLiteral("Form Position");
};
