/*
 * select_context.cpp: field selection's process-wide state.
 *
 *   context, resetCardState, resetLineState, clearCategories, setCategory, setCategoryList
 */
#include "select_context.h"

#include <cstring>

namespace wqs {

SelectContext &context() {
    static SelectContext state{};
    return state;
}

/*
 * resetCardState
 * Notes:
 *   1. The company legal-form split state is reset too, so a card whose last line is the
 *      first half of a legal form (株式) does not make the next card's first short line a
 *      company.
 */
int resetCardState() {
    context().card = CardState{};
    return 1;
}

void resetLineState() {
    LineState &l = context().line;
    l.prefectureEnd = l.cityEnd = l.townEnd = -1;
    l.streetStart = l.streetEnd = -1;
    l.postalLabelStart = l.postalStart = l.postalEnd = -1;
    l.postcodeCount = 0;
    std::memset(l.postcodes, 0, sizeof l.postcodes);
    l.mailRecordCount = 0;
    l.titleSuffixLength = 0;
    l.companyForm = 0;
}

void clearCategories() {
    std::memset(context().categories, 0, sizeof context().categories);
}

void setCategory(char category) {
    const int i = wqdic::categoryIndex(static_cast<uint8_t>(category));
    if (i >= 0) context().categories[i] = 1;
}

void setCategoryList(const char *categories) {
    clearCategories();
    for (const char *c = categories; *c != '\0'; ++c) setCategory(*c);
}

}  // namespace wqs
