// Ruled-line lists from literal tables (test_lists.h); a source of its own so that tests that
// link the frame without the ruled-line folder can use the other helpers.
#include "test_lists.h"
#include "ruledlines/ruledlines_stage.h"

namespace enginetest {

std::ostream &operator<<(std::ostream &out, const LineRow &row) {
    return out << "{" << row.x0 << ", " << row.y0 << ", " << row.x1 << ", " << row.y1 << ", fixed "
               << row.fixed << ", state " << row.state << "}";
}

bool addLines(RULED_LINE **list, std::initializer_list<LineRow> rows) {
    for (const LineRow &row : rows) {
        RULED_LINE *l = appendRuledLine(list);
        if (l == nullptr) return false;
        l->x0 = row.x0;
        l->y0 = row.y0;
        l->x1 = row.x1;
        l->y1 = row.y1;
        l->fixed = row.fixed;
        l->state = row.state;
    }
    return true;
}

RuledLinePair makeLinePair(std::initializer_list<LineRow> horizontal,
                           std::initializer_list<LineRow> vertical) {
    RuledLinePair pair{nullptr, nullptr};
    addLines(&pair.horizontal, horizontal);
    addLines(&pair.vertical, vertical);
    return pair;
}

void freeLinePair(RuledLinePair &pair) {
    freeRuledLineList(&pair.horizontal);
    freeRuledLineList(&pair.vertical);
}

std::vector<LineRow> linesOf(const RULED_LINE *head) {
    std::vector<LineRow> out;
    if (head == nullptr) return out;
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        out.push_back({l->x0, l->y0, l->x1, l->y1, l->fixed, l->state});
    }
    return out;
}

}  // namespace enginetest
