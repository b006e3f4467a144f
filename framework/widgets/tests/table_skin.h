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
    return partsImage([&](Part part) { return tableSkinColor(name, part); });
}

// Registers the buttons' skin and the tables' images.
inline void registerTableSkin() {
    registerSkin();
    for (const std::string &name : kTableSkinNames) {
        platform::app::registerImage(name, *platform::raster::encodePng(tableSkinImage(name)));
    }
}

// Whether the rectangle of the picture shows the named table image in nine parts (probes 1
// point in, for the scrollers' 3-point corners too).
inline testing::AssertionResult showsTableSkin(const platform::raster::Image &picture,
                                               const std::string &name, double x, double y,
                                               double w, double h) {
    return showsParts(
        picture, name, [&](Part part) { return tableSkinColor(name, part); }, x, y, w, h, 1);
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
