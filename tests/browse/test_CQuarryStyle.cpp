#include "browse/ui/CQuarryStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{
// The width a column sized to its caption takes, with the header drawing its sections highlighted or not.
int CaptionColumnWidth(const QString& caption, bool highlighted)
{
    QTreeWidget list;
    CQuarryStyle style;
    list.header()->setStyle(&style);
    list.header()->setHighlightSections(highlighted);
    list.setHeaderLabels({caption, QStringLiteral("x")});
    list.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list.resize(900, 200);
    list.show();
    QApplication::processEvents();
    return list.header()->sectionSize(0);
}
} // namespace

TEST(QuarryStyle, ListColumnsSizedToTheirCaptionFitItInTheFaceItIsDrawnIn)
{
    const QString caption = QStringLiteral("Description of the procedure and what it returns");
    QTreeWidget probe;
    const QFont plain = probe.header()->font();
    QFont bold = plain;
    bold.setBold(true);
    const int plainWidth = QFontMetrics(plain).horizontalAdvance(caption);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(caption);
    if (boldWidth < plainWidth + 8)
        GTEST_SKIP() << "the bold face of this machine's font is hardly wider than the plain one";

    // Our sections are never drawn in bold: the column fits the plain caption, without the room bold would take.
    const int width = CaptionColumnWidth(caption, false);
    EXPECT_GE(width, plainWidth);
    EXPECT_LT(width, boldWidth);
    // A header that draws highlighted sections in bold keeps room for them.
    EXPECT_GE(CaptionColumnWidth(caption, true), boldWidth);
}
