// The card builder's code page for the Korean engine build: UHC (code page 949, KS X 1001).
#include "described_cards.h"

namespace vqtest {

platform::text::CodePage cardCodePage() {
    return platform::text::CodePage::Uhc;
}

const char *cardCodePageName() {
    return "949";
}

}  // namespace vqtest
