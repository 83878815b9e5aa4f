/*
 * Copies each of the twelve detail fields, texts, ids and flags alike, from this object onto
 * target, overwriting whatever target held; nothing is merged or checked.
 */
#include "store/CItemDetails.h"

void CItemDetails::AssignTo(CItemDetails& target) const
{
    target.Title = Title;
    target.Description = Description;
    target.CategoryID = CategoryID;
    target.InternalCategory = InternalCategory;
    target.Type = Type;
    target.Code = Code;
    target.Notes = Notes;
    target.Example = Example;
    target.ParentID = ParentID;
    target.Declaration = Declaration;
    target.InternalCodeParent = InternalCodeParent;
    target.ReadOnly = ReadOnly;
}
