// The skin images of the tables and scrollers as the widgets' tests make them (each a 24 x 24
// image with its own middle colour and four distinct 8-point corners), and a table data source
// of rows given by the test.
#ifndef VQ_TABLE_SKIN_H
#define VQ_TABLE_SKIN_H

#include <map>
#include <string>
#include <vector>

#include "skin_images.h"

namespace vqtest {

inline const std::vector<std::string> kTableSkinNames = {
    "bt_librarycursol_focused", "checkbox_checked", "checkbox_unchecked",
    "sb_body_vertical",         "sb_bg_horizontal", "sb_bg_vertical"};

// The middle (20 i, 0, 200) and the corners (20 i, 255, 0 / 64 / 128 / 192) of the named
// image, i being its place in kTableSkinNames counted from 1.
inline Pixel tableSkinColor(const std::string &name, Part part) {
    uint8_t i = 0;
    for (size_t k = 0; k < kTableSkinNames.size(); ++k) {
        if (kTableSkinNames[k] == name) i = uint8_t(20 * (k + 1));
    }
    switch (part) {
        case Part::Middle:
            return {i, 0, 200, 255};
        case Part::TopLeft:
            return {i, 255, 0, 255};
        case Part::TopRight:
            return {i, 255, 64, 255};
        case Part::BottomLeft:
            return {i, 255, 128, 255};
        case Part::BottomRight:
            return {i, 255, 192, 255};
    }
    return {};
}

inline platform::raster::Image tableSkinImage(const std::string &name) {
    platform::raster::Image image = *solidImage(tableSkinColor(name, Part::Middle), 24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            bool left = x < 8, right = x >= 16, top = y < 8, bottom = y >= 16;
            if (top && left) image.setPixel(x, y, tableSkinColor(name, Part::TopLeft));
            if (top && right) image.setPixel(x, y, tableSkinColor(name, Part::TopRight));
            if (bottom && left) image.setPixel(x, y, tableSkinColor(name, Part::BottomLeft));
            if (bottom && right) image.setPixel(x, y, tableSkinColor(name, Part::BottomRight));
        }
    }
    return image;
}

// Registers the buttons' skin and the tables' images.
inline void registerTableSkin() {
    registerSkin();
    for (const std::string &name : kTableSkinNames) {
        platform::app::registerImage(name, *platform::raster::encodePng(tableSkinImage(name)));
    }
}

// Whether the rectangle of the picture shows the named table image in nine parts with corners
// of `corner` points: the corner colours 1 point in, the middle at the centre.
inline testing::AssertionResult showsTableSkin(const platform::raster::Image &picture,
                                               const std::string &name, double x, double y,
                                               double w, double h) {
    struct Probe {
        double px, py;
        Part part;
    };
    const Probe probes[] = {{x + w / 2, y + h / 2, Part::Middle},
                            {x + 1, y + 1, Part::TopLeft},
                            {x + w - 2, y + 1, Part::TopRight},
                            {x + 1, y + h - 2, Part::BottomLeft},
                            {x + w - 2, y + h - 2, Part::BottomRight}};
    for (const Probe &probe : probes) {
        Pixel seen = picture.pixel(int(probe.px), int(probe.py));
        Pixel wanted = tableSkinColor(name, probe.part);
        if (seen != wanted) {
            return testing::AssertionFailure()
                   << name << ": at (" << probe.px << ", " << probe.py << ") " << int(seen[0])
                   << "," << int(seen[1]) << "," << int(seen[2]) << " instead of " << int(wanted[0])
                   << "," << int(wanted[1]) << "," << int(wanted[2]);
        }
    }
    return testing::AssertionSuccess();
}

// Rows of texts and numbers by column identifier; counts the values asked for per column.
struct RowsSource : platform::ui::TableDataSource {
    std::map<std::string, std::vector<platform::ui::ObjectValue>> columns;
    std::map<std::string, int> asked;
    int rows = 0;
    std::vector<std::vector<platform::ui::SortDescriptor>> sortChanges;

    int numberOfRowsInTableView(platform::ui::TableView &) override { return rows; }
    platform::ui::ObjectValue objectValue(platform::ui::TableView &,
                                          const platform::ui::TableColumn &column,
                                          int row) override {
        ++asked[column.identifier()];
        auto it = columns.find(column.identifier());
        if (it == columns.end() || row >= int(it->second.size())) return {};
        return it->second[row];
    }
    void setObjectValue(platform::ui::TableView &, const platform::ui::ObjectValue &value,
                        const platform::ui::TableColumn &column, int row) override {
        auto &values = columns[column.identifier()];
        if (row < int(values.size())) values[row] = value;
    }
    void sortDescriptorsDidChange(platform::ui::TableView &table,
                                  const std::vector<platform::ui::SortDescriptor> &) override {
        sortChanges.push_back(table.sortDescriptors());
    }
};

}  // namespace vqtest

#endif
