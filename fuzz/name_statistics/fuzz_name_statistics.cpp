// Fuzz target: "statistics.data" as the input, read by the statistical name selection over a
// fixed landscape card with a name block, undecided lines and blocks around them.
#include <cstdint>
#include <cstdio>
#include <string>

#include "../scratch_file.h"
#include "described_cards.h"
#include "name_statistics.h"
#include "sel_records.h"
#include "select_context.h"

namespace {

// The card's size on the first line is repeated as 1000 and 600 in the call to
// findNameByStatistics; change them together. One character has two candidates, 0x9859 at 100 and
// 0x8D73 at 400.
const char kCard[] =
    "card 1000 600\n"
    "field 10 10 990 590\n"
    "line 100 60 400 100\n"
    "char 100 60 140 100 0x8ED0:200 kind=C\n"
    "char 150 60 190 100 0x96BC:300 kind=C\n"
    "line 300 200 420 240\n"
    "char 300 200 340 240 0x8E52:100 kind=A\n"
    "char 350 200 390 240 0x8260:100 kind=A\n"
    "line 400 280 700 320\n"
    "char 430 280 470 320 0x91BE:100 kind=7\n"
    "char 480 280 520 320 0x9859:100 0x8D73:400 kind=7\n"
    "char 530 280 570 320 0x9594:0 kind=D\n"
    "char 650 280 690 320 0x824F:100 kind=U\n"
    "line 400 400 600 430\n"
    "char 400 400 420 430 0x8281:900 kind=8\n"
    "char 430 400 450 430 0x8282:900 kind=8\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_name_statistics");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    // The selection takes the model's path from the shared context, not as an argument, so it must
    // be set before findNameByStatistics runs. A path longer than kPathBytes is cut but still
    // terminated.
    std::snprintf(wqs::context().paths.statistics, wqs::kPathBytes, "%s", path.c_str());
    vqtest::DescribedCard card(kCard);
    if (!card.ok()) return 0;
    wqs::SEL_ITEM *items = nullptr;
    int count = 0;
    // The items are built from the card's fields and go back to freeSelItems with the same count.
    if (wqs::buildSelItems(card.fields(), &items, &count) != 1) return 0;
    wqs::findNameByStatistics(card.fields(), 1, 1000, 600, items);
    wqs::freeSelItems(items, count);
    return 0;
}
