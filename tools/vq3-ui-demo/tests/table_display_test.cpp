// The demo table on the GTK backend under a real X server (Xvfb under scripts/test): the wheel
// scrolls its rows by the line scroll in the window's pixels, a click selects a row (its grey
// read back from the screen) and Return calls begin-edit.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "table_demo.h"

namespace {

using namespace vqtest;
using platform::raster::Image;
using platform::raster::Pixel;

class TableDisplayTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        demo = demo::makeTableDemo(300, [this](const std::string &line) { said.push_back(line); });
    }
    void TearDown() override {
        demo.reset();
        DisplayTest::TearDown();
    }

    std::optional<Image> shown() { return ui::gtk::windowPixels(*demo->window); }
    // The window's point of the table's point.
    ui::Point inWindow(ui::Point point) const {
        return demo->table->convertPointToView(point, nullptr);
    }

    std::unique_ptr<demo::TableDemo> demo;
    std::vector<std::string> said;
};

// Whether the rows' part of `after` is `before` moved up by `shift` pixels, in a band of the
// window's columns across the table.
bool movedUp(const Image &before, const Image &after, int shift, int top, int bottom) {
    for (int y = top; y + shift < bottom; ++y) {
        for (int x = 20; x < 500; x += 7) {
            if (after.pixel(x, y) != before.pixel(x, y + shift)) return false;
        }
    }
    return true;
}

TEST_F(TableDisplayTest, TheWheelMovesTheRowsByTheLineScroll) {
    GdkWindow *area = showAndWait(*demo->window);
    ASSERT_NE(area, nullptr);
    std::optional<Image> before;
    ASSERT_TRUE(pumpUntil([&] { return (before = shown()).has_value(); }));
    const ui::Point at = inWindow({100, 100});
    // The first rows' top in the window, and the clip view's bottom.
    const int top = int(inWindow({0, 0}).y);
    const ui::Rect clip = demo->scroll->contentView()->convertRectToView(
        demo->scroll->contentView()->bounds(), nullptr);
    const int bottom = int(clip.y + clip.height);
    gdk_test_simulate_button(area, int(at.x), int(at.y), 5, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(area, int(at.x), int(at.y), 5, GdkModifierType(0), GDK_BUTTON_RELEASE);
    const double line = demo->scroll->lineScroll();
    ASSERT_TRUE(pumpUntil([&] { return demo->scroll->documentVisibleRect().y == line; }));
    EXPECT_TRUE(pumpUntil([&] {
        std::optional<Image> after = shown();
        return after && movedUp(*before, *after, int(line), top, bottom);
    }));
}

TEST_F(TableDisplayTest, AClickSelectsTheRowAndReturnCallsBeginEdit) {
    GdkWindow *area = showAndWait(*demo->window);
    ASSERT_NE(area, nullptr);
    const ui::Rect cell = demo->table->frameOfCellAtColumn(1, 3);
    const ui::Point at = inWindow({cell.x + cell.width - 10, cell.y + cell.height / 2});
    gdk_test_simulate_button(area, int(at.x), int(at.y), 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(area, int(at.x), int(at.y), 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
    ASSERT_TRUE(pumpUntil([&] { return demo->table->selectedRow() == 3; }));
    EXPECT_TRUE(pumpUntil([&] {
        std::optional<Image> after = shown();
        return after && after->pixel(int(at.x), int(at.y)) == (Pixel{96, 96, 96, 255});
    }));
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_Return, GdkModifierType(0), GDK_KEY_PRESS);
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_Return, GdkModifierType(0), GDK_KEY_RELEASE);
    const std::string expected = "begin edit " + demo->rows->rows()[3].name;
    EXPECT_TRUE(pumpUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, std::vector<std::string>{expected});
}

}  // namespace
