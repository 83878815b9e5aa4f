#pragma once

#include <QString>

// The values an add or update writes to an item.
class CItemDetails
{
public:
    QString Title;
    QString Description;
    qint32 CategoryID = 0;
    bool InternalCategory = false;
    qint32 Type = 0;
    QString Code;
    QString Notes;
    QString Example;
    QString ParentID;  // the decimal parent id, as text
    bool Declaration = false;
    bool InternalCodeParent = false;
    bool ReadOnly = false;

    // Copies every field into target.
    void AssignTo(CItemDetails& target) const;
};
