/*
 * Checks how CFormPos saves a window's position, size and state into the settings store, and how
 * it puts them back. Each test gets its own temporary settings folder, set through an environment
 * variable in SetUp and put back in TearDown. Each test also gets a 300 by 200 window placed just
 * inside the primary screen's available area. Rectangles are seeded straight into the store with
 * CRegistry, so restoring can be checked without saving first, and saving is checked by reading
 * the stored values back one by one. A parameterised suite moves saved rectangles across the edges
 * of the available area to pin down which are restored and which are centred instead.
 */
#include "app/CQuarryError.h"
#include "app/CRegistry.h"
#include "app/ui/CFormPos.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {
const QString FormName = QStringLiteral("frmPosTest");
// The tests expect CFormPos to find a window's values under a key built from its object name, so
// every window made here is named FormName and the seeded values land where it looks.
const QString FormKey = QuarryRootKey() + QStringLiteral("\\FormSettings\\") + FormName;

// A window of its own and a settings folder of its own for every test.
class FormPosFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Whether the variable was set is kept apart from its value, so TearDown can tell an empty
        // value from none and put back exactly what was there.
        m_hadFolder = qEnvironmentVariableIsSet("QUARRY_SETTINGS_DIR");
        m_oldFolder = qgetenv("QUARRY_SETTINGS_DIR");
        qputenv("QUARRY_SETTINGS_DIR", m_dir.path().toLocal8Bit());
        m_form = NewForm();
        m_form->resize(300, 200);
        // Starts a few pixels inside the available area, so the window is on screen and a move
        // made by RestoreForm shows in its position.
        m_form->move(Area().topLeft() + QPoint(5, 5));
    }

    void TearDown() override
    {
        if (m_hadFolder)
            qputenv("QUARRY_SETTINGS_DIR", m_oldFolder);
        else
            qunsetenv("QUARRY_SETTINGS_DIR");
    }

    static std::unique_ptr<QWidget> NewForm()
    {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(FormName);
        return form;
    }

    // The primary screen's geometry without areas such as task bars; every expected position is
    // worked out against it.
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static QPoint CentredTopLeft(const QSize& size)
    {
        const QRect area = Area();
        // With an area of 1920 by 1040 at (0,0) and a 300 by 200 window this gives (810, 420);
        // integer division drops an odd half pixel.
        return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
    }

    static void StorePosition(const QRect& r, std::optional<qint32> state = std::nullopt)
    {
        const CRegistry reg;
        reg.SetKeyValue(FormKey, "Left", r.x(), CRegistry::KindNumber);
        reg.SetKeyValue(FormKey, "Top", r.y(), CRegistry::KindNumber);
        reg.SetKeyValue(FormKey, "Width", r.width(), CRegistry::KindNumber);
        reg.SetKeyValue(FormKey, "Height", r.height(), CRegistry::KindNumber);
        // WindowState is written only when a state is given; the four geometry values are always
        // written as numbers.
        if (state)
            reg.SetKeyValue(FormKey, "WindowState", *state, CRegistry::KindNumber);
    }

    static QVariant Stored(const QString& name) { return CRegistry().GetKeyValue(FormKey, name); }

    QTemporaryDir m_dir;
    bool m_hadFolder = false;
    QByteArray m_oldFolder;
    std::unique_ptr<QWidget> m_form;
};

// Saved rectangles, relative to the screen's available area.
struct PlacementCase
{
    const char* label;
    // Offsets from the area's top-left corner, then the size; with sizeFromArea the size is the
    // area's own plus width and height, so negative values shrink it.
    int dx, dy, width, height;
    bool sizeFromArea; // width and height are added to the area's size
    // Whether every pixel of the rectangle lies in the area, so that it should come back
    // unchanged.
    bool fits;
};

class PlacementTest : public FormPosFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(PlacementTest, RestoresWhatFitsTheScreenAndCentresTheRest)
{
    const PlacementCase& c = GetParam();
    const QRect area = Area();
    // For TouchesRightAndBottomEdges on a 1920 by 1040 area at (0,0) this is 1910 by 1020 at
    // (10,20), so the last column is 1919 and the last row 1039, the area's own edges;
    // OneOverTheRightEdge starts at x 11, which puts the last column at 1920, outside.
    const QSize size = c.sizeFromArea ? area.size() + QSize(c.width, c.height) : QSize(c.width, c.height);
    const QRect saved(area.topLeft() + QPoint(c.dx, c.dy), size);
    StorePosition(saved, CFormPos::StateNormal);
    // A rectangle that does not fit is dropped as a whole: the window keeps this size and is only
    // centred.
    const QSize before = m_form->size();

    CFormPos pos(m_form.get());
    // True whenever a position was stored, whether it was used or replaced by centring.
    EXPECT_TRUE(pos.RestoreForm(true));

    if (c.fits) {
        EXPECT_EQ(m_form->pos(), saved.topLeft());
        EXPECT_EQ(m_form->size(), saved.size());
    } else {
        EXPECT_EQ(m_form->size(), before);
        EXPECT_EQ(m_form->pos(), CentredTopLeft(before));
    }
    EXPECT_FALSE(m_form->isMaximized());
}

INSTANTIATE_TEST_SUITE_P(SavedPositions, PlacementTest,
                         ::testing::Values(PlacementCase{"Inside", 40, 30, 320, 240, false, true},
                                           PlacementCase{"WholeArea", 0, 0, 0, 0, true, true},
                                           PlacementCase{"TouchesRightAndBottomEdges", 10, 20, -10, -20, true, true},
                                           PlacementCase{"LeftOffScreen", -1, 30, 320, 240, false, false},
                                           PlacementCase{"TopOffScreen", 40, -1, 320, 240, false, false},
                                           PlacementCase{"OneOverTheRightEdge", 11, 20, -10, -20, true, false},
                                           PlacementCase{"OneOverTheBottomEdge", 10, 21, -10, -20, true, false},
                                           PlacementCase{"WiderThanTheScreen", 0, 0, 1, -100, true, false},
                                           PlacementCase{"FarAway", 20000, 20000, 320, 240, false, false}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(FormPosFixture, MissingPositionCentresOrMaximisesAsAsked)
{
    // With nothing stored RestoreForm returns false and its argument picks the fallback: true
    // centres the window at its current size, false maximises it.
    CFormPos pos(m_form.get());
    EXPECT_FALSE(pos.RestoreForm(true));
    EXPECT_EQ(m_form->pos(), CentredTopLeft(m_form->size()));
    EXPECT_FALSE(m_form->isMaximized());

    auto other = NewForm();
    CFormPos otherPos(other.get());
    EXPECT_FALSE(otherPos.RestoreForm(false));
    EXPECT_TRUE(other->isMaximized());
}

TEST_F(FormPosFixture, SavedMaximisedWindowComesBackMaximised)
{
    // The rectangle would fit, but the stored state decides and the window ends maximised.
    StorePosition(QRect(Area().topLeft() + QPoint(10, 10), QSize(200, 100)), CFormPos::StateMaximized);

    CFormPos pos(m_form.get());
    EXPECT_TRUE(pos.RestoreForm(true));
    EXPECT_TRUE(m_form->isMaximized());
}

TEST_F(FormPosFixture, SavedPositionComesBackInAnotherRun)
{
    const QRect placed(Area().topLeft() + QPoint(33, 44), QSize(250, 150));
    m_form->move(placed.topLeft());
    m_form->resize(placed.size());
    // A CFormPos used only for saving, so nothing but the store carries the position to the next
    // window.
    CFormPos(m_form.get()).SaveForm();

    EXPECT_EQ(Stored("WindowState"), QVariant(CFormPos::StateNormal));
    auto later = NewForm();
    // Starts at another size, so a matching size below can only have come from the store.
    later->resize(400, 300);
    CFormPos pos(later.get());
    EXPECT_TRUE(pos.RestoreForm(true));
    EXPECT_EQ(later->pos(), placed.topLeft());
    EXPECT_EQ(later->size(), placed.size());
}

TEST_F(FormPosFixture, SaveSkipsTheGeometryOfAMaximisedOrMinimisedWindow)
{
    const struct
    {
        Qt::WindowState state;
        qint32 stored;
    } cases[] = {{Qt::WindowMaximized, CFormPos::StateMaximized}, {Qt::WindowMinimized, CFormPos::StateMinimized}};
    const QRect earlier(Area().topLeft() + QPoint(12, 13), QSize(210, 110));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Seeded again each round so the second case does not rely on the first.
        StorePosition(earlier, CFormPos::StateNormal);
        auto form = NewForm();
        form->move(Area().topLeft() + QPoint(50, 60));
        form->resize(333, 222);
        // A maximised or minimised window is not at its normal place, so SaveForm is expected to
        // keep the earlier rectangle and write only the state number from the table.
        form->setWindowState(c.state);

        CFormPos(form.get()).SaveForm();

        EXPECT_EQ(Stored("Left"), QVariant(earlier.x()));
        EXPECT_EQ(Stored("Top"), QVariant(earlier.y()));
        EXPECT_EQ(Stored("Width"), QVariant(earlier.width()));
        EXPECT_EQ(Stored("Height"), QVariant(earlier.height()));
        EXPECT_EQ(Stored("WindowState"), QVariant(c.stored));
    }
}

TEST_F(FormPosFixture, AdditionalInfoIsKeptPerWindow)
{
    CFormPos pos(m_form.get());
    pos.SaveAdditionalInfo("MainPosition", "4215");
    // An empty value is written, not skipped, as the check below relies on.
    pos.SaveAdditionalInfo("TopPosition", "");

    EXPECT_EQ(pos.GetAdditionalInfo("MainPosition", "1"), QStringLiteral("4215"));
    // Saved empty is still saved: the default is only for what was never written.
    EXPECT_EQ(pos.GetAdditionalInfo("TopPosition", "1"), QString());
    EXPECT_EQ(pos.GetAdditionalInfo("Missing", "1"), QStringLiteral("1"));
    EXPECT_EQ(pos.GetAdditionalInfo("Missing"), QString());
    EXPECT_EQ(Stored("MainPosition"), QVariant(QStringLiteral("4215")));

    QWidget other;
    other.setObjectName(QStringLiteral("frmOther"));
    // A window with another object name reads none of these values and gets the default.
    EXPECT_EQ(CFormPos(&other).GetAdditionalInfo("MainPosition", "none"), QStringLiteral("none"));
}

TEST_F(FormPosFixture, WithoutAWindowEveryCallFails)
{
    CFormPos pos;
    EXPECT_THROW(pos.RestoreForm(true), CQuarryError);
    EXPECT_THROW(pos.SaveForm(), CQuarryError);
    EXPECT_THROW(pos.CenterForm(), CQuarryError);
    EXPECT_THROW(pos.SaveAdditionalInfo("x", "y"), CQuarryError);
}
} // namespace
