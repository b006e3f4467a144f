/*
 * company_forms.cpp: company legal forms standing alone on a short line or split over two
 * lines (株式 on one line, 会社 on the next), carried to the company's name on the line after.
 *
 *   continueCompanyForm, matchCompanyFormHalves, matchLongCompanyForm,
 *   matchCompanyFormByLength, matchLongCompanyFormByLength
 *
 * The card's companyState byte tells the next line 'C' (a legal form or its first half was
 * read); the legal-form state in the card state tells what was read: 1 a first half, 2 a
 * whole form.
 */
#include "char_tests.h"
#include "line_rules.h"

namespace wqs {

namespace {

// First halves of the legal forms; the first four take 会社, the others 法人, 有限 also 公司.
const uint16_t kFirstHalves[10][2] = {
    {0x8A94, 0x8EAE}, /* 株式 */ {0x974C, 0x8CC0}, /* 有限 */ {0x8D87, 0x8E91}, /* 合資 */
    {0x8D87, 0x96BC}, /* 合名 */ {0x88E3, 0x97C3}, /* 医療 */ {0x8DE0, 0x9263}, /* 財団 */
    {0x8ED0, 0x9263}, /* 社団 */ {0x8A77, 0x8D5A}, /* 学校 */ {0x8F40, 0x8BB3}, /* 宗教 */
    {0x8AC4, 0x8DB8},                                                           /* 監査 */
};
constexpr int kLimitedHalf = 1;
constexpr int kCompanyHalves = 4;
constexpr uint16_t kKaisha[2] = {0x89EF, 0x8ED0};  // 会社
constexpr uint16_t kKoushi[2] = {0x8CF6, 0x8E69};  // 公司
constexpr uint16_t kHoujin[2] = {0x9640, 0x906C};  // 法人
// Six-character forms: these four characters and 法人.
const uint16_t kLongForms[2][4] = {
    {0x8ED0, 0x89EF, 0x959F, 0x8E83}, /* 社会福祉 */
    {0x93C6, 0x97A7, 0x8D73, 0x90AD}, /* 独立行政 */
};

bool pairAt(const SEL_LINE *line, int i, const uint16_t *pair) {
    return lineHasCode(line, i, pair[0]) && lineHasCode(line, i + 1, pair[1]);
}

bool secondHalfAt(const SEL_LINE *line, int i, int half) {
    if (half < kCompanyHalves) {
        return pairAt(line, i, kKaisha) || (half == kLimitedHalf && pairAt(line, i, kKoushi));
    }
    return pairAt(line, i, kHoujin);
}

void markCompany(const SEL_LINE *line, int count, SEL_ENTRY *entries) {
    for (int i = 0; i < count; ++i) setEntryFirstCode(line, i, entries, 'C');
}

uint8_t &formState() {
    return context().card.companyFormState;
}

}  // namespace

/*
 * continueCompanyForm: n characters of a line.
 * Notes:
 *   1. Two characters: a second half (会社, 公司, 法人) after a first half completes the form;
 *      a first half starts one. Either is 'C' and leaves 'C' for the next line.
 *   2. A line of three or more after a whole form that left 'C' is the company's name: 'C'.
 *   3. Lines of 4 or 5 and of 6 characters may hold a whole form; anything else ends the
 *      carried state.
 */
int continueCompanyForm(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state) {
    if (line == nullptr || n > line->count || n > kMaxLineEntries) return 0;
    uint8_t &form = formState();
    if (n == 2) {
        bool second = form == 1 && (pairAt(line, 0, kKaisha) || pairAt(line, 0, kKoushi) ||
                                    pairAt(line, 0, kHoujin));
        if (second) {
            markCompany(line, 2, entries);
            *state = 'C';
            form = 2;
            return 1;
        }
        for (const auto &half : kFirstHalves) {
            if (!pairAt(line, 0, half)) continue;
            markCompany(line, 2, entries);
            *state = 'C';
            form = 1;
            return 1;
        }
        if (form == 0) *state = '7';
        return 0;
    }
    if (n < 2) {
        *state = '7';
        form = 0;
        return 0;
    }
    if (form == 2) {
        const bool carried = *state == 'C';
        if (carried) markCompany(line, n, entries);
        *state = '7';
        form = 0;
        return carried ? 1 : 0;
    }
    if (form == 0 && (n == 4 || n == 5) && matchCompanyFormHalves(line, n, entries, state))
        return 1;
    if (form == 0 && n == 6 && matchLongCompanyForm(line, entries, state)) return 1;
    *state = '7';
    form = 0;
    return 0;
}

/*
 * matchCompanyFormHalves
 * Notes:
 *   1. On 5 characters whose first two both read as the first character of a first half (株株式
 *      会社), the form is read from the second character.
 *   2. A first half whose second half fails moves the search two characters on for the
 *      remaining first halves.
 *   3. A form marks entries 0 to 3.
 */
int matchCompanyFormHalves(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state) {
    if (line == nullptr || (n != 4 && n != 5) || n > line->count) return 0;
    int pos = 0;
    if (n == 5) {
        for (const auto &half : kFirstHalves) {
            if (lineHasCode(line, 0, half[0]) && lineHasCode(line, 1, half[0])) {
                pos = 1;
                break;
            }
        }
    }
    for (int h = 0; h < 10 && pos + 3 < n; ++h) {
        if (!pairAt(line, pos, kFirstHalves[h])) continue;
        if (secondHalfAt(line, pos + 2, h)) {
            markCompany(line, 4, entries);
            *state = 'C';
            formState() = 2;
            return 1;
        }
        pos += 2;
    }
    return 0;
}

int matchLongCompanyForm(const SEL_LINE *line, SEL_ENTRY *entries, char *state) {
    if (line == nullptr || line->count < 6) return 0;
    for (const auto &form : kLongForms) {
        if (pairAt(line, 0, form) && pairAt(line, 2, form + 2) && pairAt(line, 4, kHoujin)) {
            markCompany(line, 6, entries);
            *state = 'C';
            formState() = 2;
            return 1;
        }
    }
    return 0;
}

int matchCompanyFormByLength(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state) {
    if (n == 4 || n == 5) return matchCompanyFormHalves(line, n, entries, state);
    *state = '7';
    return 0;
}

int matchLongCompanyFormByLength(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state) {
    if (n == 6) return matchLongCompanyForm(line, entries, state);
    *state = '7';
    return 0;
}

}  // namespace wqs
