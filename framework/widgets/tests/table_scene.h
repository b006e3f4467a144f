// A large skinned table for the drawing test and the table benchmark: a ZQTableView2 of many
// rows and eight columns (a check-all column and seven text columns), whose values are made
// per row when asked, and its visible part (the 25-point header over 40 rows) drawn directly
// onto a surface or through an offscreen window in a scroll view.
#ifndef VQ_TABLE_SCENE_H
#define VQ_TABLE_SCENE_H

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/raster.h"
#include "platform/ui.h"
#include "vq/zq_tables.h"

namespace vqtest {

namespace scene {

inline constexpr int kColumns = 8;
inline constexpr int kVisibleRows = 40;
inline constexpr double kCheckWidth = 36;
inline constexpr double kTextWidth = 100;
// The columns with their spacing, the header and the rows shown.
inline constexpr double kWidth = kCheckWidth + 4 + (kColumns - 1) * (kTextWidth + 4);
inline constexpr double kHeader = 25;
inline constexpr double kRows = kVisibleRows * 25;

// The text of a cell: the column's word and the row.
inline std::string cellText(int column, int row) {
    static const char *words[] = {"", "Name", "Company", "Section", "Phone", "Mail", "City", "Note"};
    return std::string(words[column]) + " " + std::to_string(row + 1);
}

struct Rows : platform::ui::TableDataSource {
    int count = 0;
    int numberOfRowsInTableView(platform::ui::TableView &) override { return count; }
    platform::ui::ObjectValue objectValue(platform::ui::TableView &,
                                          const platform::ui::TableColumn &column,
                                          int row) override {
        const int index = std::stoi(column.identifier());
        if (index == 0) return row % 3 == 0 ? 1 : 0;
        return cellText(index, row);
    }
};

}  // namespace scene

// The table and its rows (the table does not hold its data source).
struct TableScene {
    scene::Rows rows;
    std::shared_ptr<vq::ZQTableView2> table;

    explicit TableScene(int count) {
        rows.count = count;
        table = std::make_shared<vq::ZQTableView2>(
            platform::ui::Rect{0, 0, scene::kWidth, scene::kRows});
        for (int i = 0; i < scene::kColumns; ++i) {
            auto column = std::make_shared<platform::ui::TableColumn>(
                std::to_string(i), i == 0 ? scene::kCheckWidth : scene::kTextWidth);
            auto header = std::make_unique<vq::ZQTableHeaderCell>();
            header->setTitle(i == 0 ? "check" : scene::cellText(i, -1));
            column->setHeaderCell(std::move(header));
            if (i == 0) {
                auto cell = std::make_unique<platform::ui::ButtonCell>();
                cell->setButtonType(platform::ui::ButtonType::Switch);
                column->setDataCell(std::move(cell));
            } else {
                static_cast<platform::ui::TextFieldCell &>(column->dataCell())
                    .setTextColor(platform::ui::Color::white());
            }
            table->addTableColumn(column);
        }
        table->headerView()->setFrame({0, 0, scene::kWidth, scene::kHeader});
        table->setDataSource(&rows);
        table->selectRowIndexes({2}, false);
    }
};

// Draws the header and the first 40 rows of the table straight onto the cairo context (which
// is kWidth x kHeader + kRows).
inline void drawVisible(TableScene &scene, cairo_t *cairo) {
    platform::ui::GraphicsContext context(cairo);
    platform::ui::TableHeaderView &header = *scene.table->headerView();
    header.drawRect(context, {0, 0, scene::kWidth, scene::kHeader});
    context.saveState();
    cairo_translate(cairo, 0, scene::kHeader);
    context.clip({0, 0, scene::kWidth, scene::kRows});
    scene.table->drawRect(context, {0, 0, scene::kWidth, scene::kRows});
    context.restoreState();
}

// The same drawn onto a new image surface.
inline platform::raster::Image drawVisibleImage(TableScene &scene) {
    cairo_surface_t *surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(scene::kWidth), int(scene::kHeader + scene::kRows));
    cairo_t *cairo = cairo_create(surface);
    drawVisible(scene, cairo);
    cairo_surface_flush(surface);
    platform::raster::Image image = platform::raster::Canvas(cairo).image();
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return image;
}

// The table in a ZQScrollView filling a window as wide as the columns and the vertical
// scroller, as high as the header and 40 rows, drawn by the offscreen backend of the running
// application; the part left of the scroller.
inline platform::raster::Image drawInWindow(TableScene &scene,
                                            platform::ui::OffscreenBackend &backend) {
    namespace ui = platform::ui;
    const double width = scene::kWidth + ui::Scroller::kWidth;
    const double height = scene::kHeader + scene::kRows;
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, width, height}, ui::Window::kTitled);
    auto scroll = std::make_shared<vq::ZQScrollView>(ui::Rect{0, 0, width, height});
    window->setContentView(scroll);
    scroll->setDocumentView(scene.table);
    window->orderFront();
    platform::raster::Image whole = backend.render(*window);
    platform::raster::Image part(int(scene::kWidth), int(height));
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) part.setPixel(x, y, whole.pixel(x, y));
    }
    scroll->setDocumentView(nullptr);
    window->close();
    return part;
}

}  // namespace vqtest

#endif
