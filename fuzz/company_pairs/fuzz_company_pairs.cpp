// Fuzz target: "bigram.data" as the input, read by the character-pair stage over a fixed card
// with two company blocks (one of them with katakana and doubtful candidates).
#include <cstdint>
#include <cstdio>
#include <string>

#include "../scratch_file.h"
#include "company_pairs.h"
#include "described_cards.h"
#include "sel_records.h"
#include "select_context.h"

namespace {

// The first character lists 0x9680:100 ahead of 0x8A94:150, and 0x8281 ties with 0x8260 at 100, so
// the nearest candidate alone does not settle the reading. The step=1 characters form one block,
// the step=2 characters the other.
const char kCard[] =
    "card 1000 600\n"
    "field 10 10 990 590\n"
    "line 100 100 400 140\n"
    "char 100 100 140 140 0x9680:100 0x8A94:150 kind=C step=1\n"
    "char 150 100 190 140 0x8EAE:100 kind=C step=1\n"
    "char 200 100 240 140 0x89EF:100 0x8151:300 kind=C step=1\n"
    "char 250 100 290 140 0x8ED0:100 kind=C step=1\n"
    "char 300 100 340 140 0x8341:100 0x8340:120 kind=C step=1\n"
    "char 350 100 390 140 0x815B:100 0x88EA:110 kind=C step=1\n"
    "line 100 300 250 340\n"
    "char 100 300 140 340 0x8281:100 0x8260:100 kind=C step=2\n"
    "char 150 320 190 360 0x8169:100 kind=C step=2\n"
    "char 200 300 240 340 0x824F:100 0x8145:130 kind=C step=2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_company_pairs");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    // Must come before checkCompanyNames, which takes no path and depends on this shared context;
    // snprintf cuts a longer path to fit kPathBytes, terminator included.
    std::snprintf(wqs::context().paths.bigram, wqs::kPathBytes, "%s", path.c_str());
    vqtest::DescribedCard card(kCard);
    if (!card.ok()) return 0;
    wqs::SEL_ITEM *items = nullptr;
    int count = 0;
    if (wqs::buildSelItems(card.fields(), &items, &count) != 1) return 0;
    // 1000 and 600 repeat the size on kCard's first line, so change them together.
    wqs::checkCompanyNames(card.fields(), 1, 1000, 600, items);
    wqs::freeSelItems(items, count);
    return 0;
}
