/*
 * table_demo.cpp: the skinned table of vq3-ui-demo.
 *
 *   The cards         cardRows (made up), CardRows: the data source with its sorting
 *   The window        tableLayout, makeTableDemo
 */
#include "table_demo.h"

#include <algorithm>

#include "vq/zq_color.h"

namespace demo {

namespace ui = platform::ui;

namespace {

// Makes up cards, serves them to a table as its data source and puts that table in a scrolling
// window. The cards depend on their index alone, so the list is the same on each run: the second
// one is "Sato 2" of "Aoba Works". Sorting reorders the stored vector itself, so a row number
// stands for a card only until the next sort. The table's callbacks keep plain pointers to the
// table and the rows, so the returned object must live as long as they can be called.
std::vector<CardRow> cardRows(int count) {
    const char *families[] = {"Abe", "Ito", "Kato", "Mori", "Ono", "Sato", "Ueda", "Wada"};
    const char *companies[] = {"Torvane", "Kitano Print", "Minato Trading", "Aoba Works",
                               "Hoshi Foods"};
    std::vector<CardRow> rows;
    for (int i = 0; i < count; ++i) {
        CardRow row;
        row.name = std::string(families[(i * 5) % 8]) + " " + std::to_string(i + 1);
        row.company = companies[(i * 3) % 5];
        row.web = "www.example.invalid/" + std::to_string(i + 1);
        row.chosen = i % 3 == 0 ? 1 : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The identifiers are the strings that objectValue, setObjectValue and makeTableDemo compare or
// look up, so rename them together. The column widths add up to 516 of the frame's 540.
ui::TableLayout tableLayout() {
    ui::TableLayout layout;
    layout.frame = {0, 0, 540, 340};
    ui::TableColumnLayout check;
    check.identifier = "check";
    check.title = "check";
    check.width = 36;
    check.makeDataCell = [] {
        auto cell = std::make_unique<ui::ButtonCell>();
        cell->setButtonType(ui::ButtonType::Switch);
        return cell;
    };
    ui::TableColumnLayout name;
    name.identifier = "name";
    name.title = "Name";
    name.width = 130;
    name.valueBinding = ui::BindingInfo{"arrangedObjects.name"};
    // The key is what sortDescriptorsDidChange reads to choose the field to compare.
    name.sortDescriptorPrototype = ui::SortDescriptor{"name", true};
    ui::TableColumnLayout company;
    company.identifier = "company";
    company.title = "Company";
    company.width = 150;
    company.valueBinding = ui::BindingInfo{"arrangedObjects.company"};
    company.sortDescriptorPrototype = ui::SortDescriptor{"company", true};
    ui::TableColumnLayout web;
    web.identifier = "web";
    web.title = "Web";
    web.width = 200;
    // makeTableDemo casts this column's cell to this type, so another cell class here needs a
    // change there.
    web.makeDataCell = [] { return std::make_unique<vq::ZQLinkedTextFieldCell>(); };
    layout.columns = {check, name, company, web};
    layout.headerViewFrame = ui::Rect{0, 0, 540, 17};
    return layout;
}

}  // namespace

int CardRows::numberOfRowsInTableView(ui::TableView &) {
    return static_cast<int>(rows_.size());
}

ui::ObjectValue CardRows::objectValue(ui::TableView &, const ui::TableColumn &column, int row) {
    // at() throws for a row outside the list; a negative row becomes a huge size_t and throws too.
    const CardRow &card = rows_.at(static_cast<size_t>(row));
    const std::string &id = column.identifier();
    // The state goes out as an int, the same alternative setObjectValue accepts back.
    if (id == "check") return card.chosen;
    if (id == "name") return card.name;
    if (id == "company") return card.company;
    if (id == "web") return card.web;
    return {};
}

void CardRows::setObjectValue(ui::TableView &table, const ui::ObjectValue &value,
                              const ui::TableColumn &column, int row) {
    // get_if gives null when the value holds something other than an int. Such a value, or one for
    // another column, changes nothing.
    const int *state = std::get_if<int>(&value);
    if (column.identifier() != "check" || state == nullptr) return;
    rows_.at(static_cast<size_t>(row)).chosen = *state;
    // The check-all header shows the new state of the rows.
    if (table.headerView()) table.headerView()->setNeedsDisplay();
}

void CardRows::sortDescriptorsDidChange(ui::TableView &table,
                                        const std::vector<ui::SortDescriptor> &) {
    // Without descriptors the rows keep their present order.
    if (table.sortDescriptors().empty()) return;
    const ui::SortDescriptor first = table.sortDescriptors().front();
    auto key = [&](const CardRow &row) -> const std::string & {
        // Any key other than "company" sorts by name.
        return first.key == "company" ? row.company : row.name;
    };
    // The stable sort keeps the earlier order among equal keys, so sorting by name and then by
    // company leaves the names ordered within each company. Descending swaps the operands instead
    // of negating the result, since equal keys must compare false both ways. Names compare as
    // text: "Abe 17" comes before "Abe 9".
    std::stable_sort(rows_.begin(), rows_.end(), [&](const CardRow &a, const CardRow &b) {
        return first.ascending ? key(a) < key(b) : key(b) < key(a);
    });
    table.reloadData();
}

std::unique_ptr<TableDemo> makeTableDemo(int count, std::function<void(const std::string &)> say) {
    auto demo = std::make_unique<TableDemo>();
    demo->rows = std::make_unique<CardRows>(cardRows(count));
    demo->window = std::make_shared<ui::Window>(ui::Rect{80, 80, 560, 360},
                                                ui::Window::kTitled | ui::Window::kClosable);
    demo->window->setTitle("VQ-3 table");
    demo->window->setBackgroundColor(vq::ZQColor::backgroundColor());
    demo->scroll = std::make_shared<vq::ZQScrollView>(ui::Rect{10, 10, 540, 340});
    demo->scroll->setHasHorizontalScroller(true);
    demo->scroll->setLineScroll(21 + 4);
    demo->scroll->setVerticalScroller(std::make_shared<vq::ZQScroller>());
    demo->scroll->setHorizontalScroller(std::make_shared<vq::ZQScroller>());
    demo->table = ui::loadTableFromLayout<vq::ZQTableView2>(tableLayout());
    vq::ZQTableView2 *table = demo->table.get();
    CardRows *rows = demo->rows.get();
    // Each callback below holds its own copy of this lambda. The pointers inside stay good when
    // the TableDemo pointer is returned or moved, because the objects they point to do not move.
    auto tell = [say = std::move(say), table, rows](const std::string &what) {
        const int row = table->selectedRow();
        // A negative row means no selection, and then only the event's text is told.
        if (say) say(what + (row >= 0 ? " " + rows->rows()[size_t(row)].name : ""));
    };
    table->setBeginEditAction(
        vq::ZQCallback::function("beginEdit", [tell](ui::Event *) { tell("begin edit"); }));
    table->setDeleteAction(
        vq::ZQCallback::function("delete", [tell](ui::Event *) { tell("delete"); }));
    auto &link = static_cast<vq::ZQLinkedTextFieldCell &>(
        table->tableColumnWithIdentifier("web")->dataCell());
    link.setAction("openWeb:", nullptr, [tell](void *, vq::ZQLinkedTextFieldCell &cell) {
        tell("open " + cell.title());
    });
    // The source is set before the descriptors, so it is in place to sort the rows when they
    // change.
    table->setDataSource(rows);
    table->setSortDescriptors({{"name", true}});
    demo->scroll->setDocumentView(demo->table);
    demo->window->contentView()->addSubview(demo->scroll);
    return demo;
}

}  // namespace demo
