/*
 * described_cards.h: recognised cards written as text, for the tests of the recognition
 * stages after segmentation and for the tools.
 *
 *   DescribedCard, buildDescribedCard, describeCard, cardCodePage, cardCodePageName
 *
 * A description builds the engine's FLD / LINE_FLD / RECG lists (in the engine's pools) of a
 * card as recognition leaves them. One record a line, words separated by spaces or tabs, "#"
 * starts a comment:
 *
 *   card W H                    the list head's right and bottom: W - 1, H - 1
 *   field L T R B [dir=D] [area=N] [class=N]
 *                               a field (mode record of fmodeInit); dir h (0), v (1), m (2),
 *                               vm (3), u (4) or a number; area the areaType (100);
 *                               class the charKind word (0)
 *   line L T R B [rrp=none]     a line of the last field with an empty character list, or
 *                               without one (Rrp null)
 *   char L T R B C[:D]... [kind=K] [step=S] [repl=C] [rdist=D] [pass=P]
 *                               a character of the last line: up to 10 candidates C with
 *                               their distances D (0 when left out), the kind code (one ASCII
 *                               character), the signed step byte, the replacement code and
 *                               distance, PASS (0)
 *
 * A character C is one UTF-8 character in the builder's code page (strict: write － as U+FF0D
 * and ～ as U+FF5E) or a code 0xHHHH; a single-byte character is held as its byte in the high
 * half ("A" is 0x4100). A description that does not parse, or a character the code page cannot
 * hold, is refused with its line number. The code page is the engine build's: 932 in
 * vq_test_cards and vq_test_cards_objects (card_code_page_932.cpp), 936 (GBK) in
 * vq_test_cards_chn, the Chinese build's twin (card_code_page_936.cpp).
 */
#ifndef VQTEST_DESCRIBED_CARDS_H
#define VQTEST_DESCRIBED_CARDS_H

#include <string>
#include <string_view>

#include "enomen.h"
#include "platform/text.h"

namespace vqtest {

/* The code page of the characters of a description, and its number as text ("932"). */
platform::text::CodePage cardCodePage();
const char *cardCodePageName();

/* The lists of a description: the FLD list head, or null with *error "line N: ..." (an empty
 * description gives null and an empty error). The caller frees it with freeFldList. */
FLD *buildDescribedCard(std::string_view description, std::string *error);

/* The description of a card's lists in the form above (every value written). */
std::string describeCard(const FLD *head);

/* A card built from a description and freed with it. */
class DescribedCard {
public:
    explicit DescribedCard(std::string_view description)
        : head_(buildDescribedCard(description, &error_)) {}
    ~DescribedCard() { freeFldList(&head_); }
    DescribedCard(const DescribedCard &) = delete;
    DescribedCard &operator=(const DescribedCard &) = delete;

    bool ok() const { return head_ != nullptr; }
    const std::string &error() const { return error_; }
    FLD *fields() const { return head_; }
    /* The address of the list head, as WQselectFldAll takes it. */
    FLD **fieldList() { return &head_; }

private:
    std::string error_; /* before head_: the constructor fills it while building the list */
    FLD *head_;
};

}  // namespace vqtest

#endif
