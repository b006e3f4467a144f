// The card builder's code page for the Chinese engine build: GBK (code page 936).
#include "described_cards.h"

namespace vqtest {

platform::text::CodePage cardCodePage() {
    return platform::text::CodePage::Gbk;
}

const char *cardCodePageName() {
    return "936";
}

}  // namespace vqtest
