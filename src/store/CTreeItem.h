/*
 * Holds one tree row as plain values with no behaviour of its own. Each value is read and written
 * through a pair of same-named members: a const getter that returns it and a setter that takes the
 * new value, so item.lngType() reads and item.lngType(3) writes.
 */
#pragma once

#include <QString>

// One row of the browser tree as loaded from a library.
class CTreeItem
{
public:
    qint32 lngItemID() const { return m_lngItemID; }
    void lngItemID(qint32 v) { m_lngItemID = v; }
    bool fDeclarations() const { return m_fDeclarations; }
    void fDeclarations(bool v) { m_fDeclarations = v; }
    qint32 lngParentID() const { return m_lngParentID; }
    void lngParentID(qint32 v) { m_lngParentID = v; }
    const QString& strTitle() const { return m_strTitle; }
    void strTitle(const QString& v) { m_strTitle = v; }
    qint32 lngType() const { return m_lngType; }
    void lngType(qint32 v) { m_lngType = v; }
    bool fInternalCode() const { return m_fInternalCode; }
    void fInternalCode(bool v) { m_fInternalCode = v; }
    bool fInternalCodeParent() const { return m_fInternalCodeParent; }
    void fInternalCodeParent(bool v) { m_fInternalCodeParent = v; }
    bool fExpanded() const { return m_fExpanded; }
    void fExpanded(bool v) { m_fExpanded = v; }

private:
    // A default-constructed row has every id and type at 0, an empty title and every flag false
    // until the setters fill it.
    qint32 m_lngItemID = 0;
    bool m_fDeclarations = false;
    qint32 m_lngParentID = 0;
    QString m_strTitle;
    qint32 m_lngType = 0;
    bool m_fInternalCode = false;
    bool m_fInternalCodeParent = false;
    bool m_fExpanded = false;
};
