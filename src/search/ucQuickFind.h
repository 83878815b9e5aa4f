#pragma once

#include "search/CTitleIndex.h"

#include <QHash>
#include <QLineEdit>
#include <QStringList>

class CDataProvider;
class QTreeWidget;
class QTreeWidgetItem;

// The quick find box: as the user types, the items of both libraries whose titles hold the text drop down below it,
// the best first (the title itself, titles that begin with it, then the rest). Up and Down choose, Enter shows the
// item, Escape closes the list. Titles are answered from memory, read again when the user library has changed.
class ucQuickFind : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int MaxShown = 30;

    explicit ucQuickFind(CDataProvider* provider, QWidget* parent = nullptr);
    ~ucQuickFind() override;

    // Puts the focus in the box with its text selected (Ctrl+K).
    void Activate();
    // Reads the titles again at the next look-up (the libraries were opened afresh).
    void Invalidate();
    // Fills the list for text and shows it (hides it when nothing matches).
    void Lookup(const QString& text);
    // Shows the item of the chosen row (the first when none is chosen).
    void ChooseCurrent();

    // The list of matches, made when first needed.
    QTreeWidget* Popup() const { return List(); }
    bool PopupVisible() const;
    QStringList ShownKeys() const;
    QString CurrentKey() const;
    const CTitleIndex& Index() const { return m_index; }

Q_SIGNALS:
    void ShowItem(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString WhereOf(const CTitleIndex::Match& match);
    void MoveCurrent(int step);
    void HidePopup();
    void PlacePopup();
    QTreeWidget* List() const;

    CDataProvider* m_provider;
    CTitleIndex m_index;
    mutable QTreeWidget* m_popup = nullptr;
    QHash<QString, QString> m_where; // item key -> where the item lives, for the rows shown
};
