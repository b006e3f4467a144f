// The table of vq3-ui-demo: a skinned list of cards in a skinned scroll view.
#ifndef VQ3_UI_DEMO_TABLE_DEMO_H
#define VQ3_UI_DEMO_TABLE_DEMO_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "vq/zq_tables.h"

namespace demo {

/* One card of the list. */
struct CardRow {
    std::string name;
    std::string company;
    std::string web;
    int chosen = 0;  // the check column's state
};

/*
 * CardRows: the cards as the table's data source. The columns are "check", "name",
 * "company" and "web"; a change of the sort descriptors sorts the rows by the first one
 * ("name" or "company") and reloads the table.
 */
class CardRows : public platform::ui::TableDataSource {
public:
    explicit CardRows(std::vector<CardRow> rows) : rows_(std::move(rows)) {}

    const std::vector<CardRow> &rows() const { return rows_; }

    int numberOfRowsInTableView(platform::ui::TableView &table) override;
    platform::ui::ObjectValue objectValue(platform::ui::TableView &table,
                                          const platform::ui::TableColumn &column,
                                          int row) override;
    void setObjectValue(platform::ui::TableView &table, const platform::ui::ObjectValue &value,
                        const platform::ui::TableColumn &column, int row) override;
    void sortDescriptorsDidChange(
        platform::ui::TableView &table,
        const std::vector<platform::ui::SortDescriptor> &oldDescriptors) override;

private:
    std::vector<CardRow> rows_;
};

/*
 * TableDemo: a window with a ZQTableView2 loaded from a layout (a check-all column, a name and
 * a company column that sort by a click on their header, a link column) in a ZQScrollView with
 * ZQScrollers. Return, Delete and link clicks are told to `say`.
 */
struct TableDemo {
    std::unique_ptr<CardRows> rows;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<vq::ZQScrollView> scroll;
    std::shared_ptr<vq::ZQTableView2> table;
};

/* makeTableDemo: the demo with that many cards (made up, repeatable). */
std::unique_ptr<TableDemo> makeTableDemo(int count, std::function<void(const std::string &)> say);

}  // namespace demo

#endif
