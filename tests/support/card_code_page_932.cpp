// The card builder's code page for the base engine build: Shift_JIS (code page 932).
#include "described_cards.h"

namespace vqtest {

platform::text::CodePage cardCodePage() {
    return platform::text::CodePage::ShiftJis;
}

const char *cardCodePageName() {
    return "932";
}

}  // namespace vqtest
