/*
 * Checks the toolbar icon set. Every name from ToolbarIconNames must give an icon that draws a
 * real picture at 16 and 24 pixels. Double-density requests must get the drawing made at twice the
 * size, not an enlarged copy. No two names may draw alike, and unknown names, wrongly cased names
 * and a zero size give nothing.
 */
#include "browse/ui/modToolbarIcons.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{
// Counts pixels whose alpha is above 128, that is, more than half opaque. A 16-pixel icon needs
// more than 16*16/5 = 51 of its 256 pixels to pass the check below.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                ++count;
        }
    }
    return count;
}
} // namespace

TEST(ToolbarIcons, EveryNameHasADrawingAtEachToolbarSize)
{
    const QStringList names = ToolbarIconNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = ToolbarIcon(name);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 24}) {
            const QPixmap pm = icon.pixmap(QSize(size, size));
            ASSERT_FALSE(pm.isNull());
            EXPECT_EQ(pm.size(), QSize(size, size));
            // A picture, not a speck: at least a fifth of the square is covered.
            EXPECT_GT(OpaquePixels(pm.toImage()), size * size / 5);
        }
    }
}

TEST(ToolbarIcons, DoubleDensityUsesItsOwnDrawingRatherThanAnEnlargement)
{
    for (const QString& name : ToolbarIconNames()) {
        SCOPED_TRACE(name.toStdString());
        for (int size : {16, 24}) {
            // At device pixel ratio 2.0 the 16-pixel request must equal DrawToolbarIcon at 32.
            // Both sides are converted to one premultiplied format so that pixels are compared,
            // not storage formats.
            const QPixmap pm = ToolbarIcon(name).pixmap(QSize(size, size), 2.0);
            EXPECT_EQ(pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      DrawToolbarIcon(name, 2 * size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
}

TEST(ToolbarIcons, NoTwoNamesShareAPicture)
{
    const QStringList names = ToolbarIconNames();
    QList<QImage> images;
    for (const QString& name : names)
        images << DrawToolbarIcon(name, 16).toImage();
    for (int i = 0; i < names.size(); ++i) {
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(images[i], images[j]) << names[i].toStdString() << " and " << names[j].toStdString();
    }
}

TEST(ToolbarIcons, UnknownNamesGiveNothing)
{
    EXPECT_TRUE(ToolbarIcon(QStringLiteral("NoSuchIcon")).isNull());
    EXPECT_TRUE(ToolbarIcon(QString()).isNull());
    EXPECT_TRUE(DrawToolbarIcon(QStringLiteral("back"), 16).isNull()); // names are exact
    // A known name with size 0 still gives a null pixmap.
    EXPECT_TRUE(DrawToolbarIcon(QStringLiteral("Back"), 0).isNull());
}
