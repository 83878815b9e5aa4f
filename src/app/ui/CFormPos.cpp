/*
 * Stores and restores a window's geometry and state, plus named texts, under one settings key per
 * window built from its object name. Every public method first checks that a window is set,
 * throwing CQuarryError when it is not. RestoreForm reads the values SaveForm wrote and falls back
 * to centring or maximising when they are missing or would put the window off screen.
 */
#include "app/ui/CFormPos.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CRegistry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const QString LeftValue = QStringLiteral("Left");
const QString TopValue = QStringLiteral("Top");
const QString WidthValue = QStringLiteral("Width");
const QString HeightValue = QStringLiteral("Height");
const QString StateValue = QStringLiteral("WindowState");

QRect AvailableArea(const QScreen* screen)
{
    QUARRY_PROC("CFormPos.AvailableArea");
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is an empty rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

qint32 NumberOr(const QVariant& value, qint32 fallback)
{
    QUARRY_PROC("CFormPos.NumberOr");
    bool ok = false;
    // A missing value or one that is not a number, such as "abc", yields the fallback.
    const qint32 n = value.isValid() ? value.toInt(&ok) : 0;
    return ok ? n : fallback;
}
} // namespace

QWidget* CFormPos::RequireForm(const char* source) const
{
    QUARRY_PROC("CFormPos.RequireForm");
    // m_form is a QPointer, so a window that has been deleted also reads as null here.
    if (!m_form)
        throw CQuarryError(QuarryErr::InvalidArgument, QString::fromLatin1(source),
                           QStringLiteral("No window to position"));
    return m_form;
}

QString CFormPos::FormKey(const char* source) const
{
    QUARRY_PROC("CFormPos.FormKey");
    const QWidget* form = RequireForm(source);
    // A window without an object name still gets a key of its own: its class name.
    QString name = form->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(form->metaObject()->className());
    // For an object name "frmMain" the key is QuarryRootKey() followed by "\FormSettings\frmMain".
    return QuarryRootKey() + QStringLiteral("\\FormSettings\\") + name;
}

void CFormPos::CenterForm() const
{
    QUARRY_PROC("CFormPos.CenterForm");
    QWidget* form = RequireForm("CFormPos.CenterForm");
    const QRect area = AvailableArea(form->screen());
    const QSize size = form->frameGeometry().size();
    // On an area of 1920x1040 at the origin, an 800x600 frame is moved to (560, 220).
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool CFormPos::RestoreForm(bool centerIfMissing) const
{
    QUARRY_PROC("CFormPos.RestoreForm");
    QWidget* form = RequireForm("CFormPos.RestoreForm");
    const QString key = FormKey("CFormPos.RestoreForm");
    const CRegistry reg;
    const QVariant left = reg.GetKeyValue(key, LeftValue);
    // Only the Left value decides whether a position was saved; a missing Top reads as 0 and a
    // missing size keeps the current one.
    if (!left.isValid()) {
        if (centerIfMissing)
            CenterForm();
        else
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return false;
    }
    const QPoint topLeft(NumberOr(left, 0), NumberOr(reg.GetKeyValue(key, TopValue), 0));
    const QSize size(NumberOr(reg.GetKeyValue(key, WidthValue), form->width()),
                     NumberOr(reg.GetKeyValue(key, HeightValue), form->height()));
    const qint32 state = NumberOr(reg.GetKeyValue(key, StateValue), StateNormal);

    // The whole window, frame included, has to fit on the screen it would land on; a position from a screen that
    // is gone or smaller now would leave the window out of reach.
    const QSize frame = form->frameGeometry().size() - form->size();
    const QRect wanted(topLeft, size + frame);
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = form->screen();
    // A window saved at x 3000 on a screen that is now gone finds no screen there, is checked
    // against its current screen, does not fit and is centred.
    if (size.isValid() && AvailableArea(screen).contains(wanted)) {
        form->move(topLeft);
        form->resize(size);
    } else {
        CenterForm();
    }
    // Maximising comes after the move and resize, so the saved normal geometry is what the window
    // returns to; a saved minimised state restores as normal.
    if (state == StateMaximized)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return true;
}

void CFormPos::SaveForm() const
{
    QUARRY_PROC("CFormPos.SaveForm");
    const QWidget* form = RequireForm("CFormPos.SaveForm");
    const QString key = FormKey("CFormPos.SaveForm");
    const CRegistry reg;
    qint32 state = StateNormal;
    if (form->isMaximized())
        state = StateMaximized;
    else if (form->isMinimized())
        state = StateMinimized;
    // A maximised or minimised window's geometry is not where the user put it.
    if (state == StateNormal) {
        // For a window, pos() is the top-left of its frame, matching the frame-inclusive check in
        // RestoreForm.
        const QPoint pos = form->pos();
        reg.SetKeyValue(key, LeftValue, pos.x(), CRegistry::KindNumber);
        reg.SetKeyValue(key, TopValue, pos.y(), CRegistry::KindNumber);
        reg.SetKeyValue(key, WidthValue, form->width(), CRegistry::KindNumber);
        reg.SetKeyValue(key, HeightValue, form->height(), CRegistry::KindNumber);
    }
    reg.SetKeyValue(key, StateValue, state, CRegistry::KindNumber);
}

void CFormPos::SaveAdditionalInfo(const QString& name, const QString& text) const
{
    QUARRY_PROC("CFormPos.SaveAdditionalInfo");
    // The text shares the window's key with the geometry values, so a name such as "Left" would
    // overwrite the saved position.
    CRegistry().SetKeyValue(FormKey("CFormPos.SaveAdditionalInfo"), name, text, CRegistry::KindText);
}

QString CFormPos::GetAdditionalInfo(const QString& name, const QString& defaultValue) const
{
    QUARRY_PROC("CFormPos.GetAdditionalInfo");
    const QVariant value = CRegistry().GetKeyValue(FormKey("CFormPos.GetAdditionalInfo"), name);
    // A missing value returns the default.
    return value.isValid() ? value.toString() : defaultValue;
}
