/*
 * vq3-ksc-diag: the Korean engine build's unexported stages by hand, on described cards.
 *
 *   vq3-ksc-diag post CARD.txt
 *
 * A diagnostic program: it links the Korean build's static library (eNomenLibKSC1_static),
 * since the Korean library exports neither its node pools nor its internal stages. CARD.txt
 * describes a recognised card (fields, lines, characters with candidates, kind codes and step
 * bytes; the format of tests/support/described_cards.h) in UTF-8, its characters read through
 * code page 949. "post" runs the Korean context post-correction (PostCorrect_KSC) and prints
 * its status, then one row per character:
 *
 *   LINE.CHAR CHAR code 0xHHHH box L T R B kind K step S repl CHAR cands CHAR:DIST ...
 *
 * with the characters as UTF-8 (0xHHHH for a code code page 949 cannot show, "-" for none).
 * Exit status: 0 when the status is 1, 1 when it failed or the card could not be read, 2 for
 * a usage error.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "described_cards.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "platform/text.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-ksc-diag post CARD.txt\n"
                 "  (a diagnostic program: it links the Korean build's static library)\n");
    return 2;
}

// A code as UTF-8: the character, "-" for none, 0xHHHH for one code page 949 cannot show.
std::string show(uint16_t code) {
    if (code == 0) return "-";
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    const size_t n = (code & 0xFF) == 0 ? 1 : 2;
    if (auto text = platform::text::decode(bytes, n, platform::text::CodePage::Uhc)) {
        if (!text->empty() && static_cast<unsigned char>((*text)[0]) > ' ') return *text;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", code);
    return hex;
}

void printCard(const FLD *list) {
    int lineNumber = 0;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            ++lineNumber;
            if (l->Rrp == nullptr) continue;
            int charNumber = 0;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                ++charNumber;
                const uint8_t kind = kindByte(r);
                const uint16_t first = r->candCount > 0 ? r->code[0] : 0;
                std::printf("%d.%d %s code 0x%04X box %d %d %d %d kind %c step %d repl %s cands",
                            lineNumber, charNumber, show(first).c_str(), first, r->box[0],
                            r->box[1], r->box[2], r->box[3], kind > ' ' && kind < 0x7F ? kind : '-',
                            stepByte(r), show(r->outCode).c_str());
                for (int i = 0; i < r->candCount && i < 10; ++i) {
                    std::printf(" %s:%d", show(r->code[i]).c_str(), r->dist[i]);
                }
                std::printf("\n");
            }
        }
    }
}

int post(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vq3-ksc-diag: cannot read %s\n", path);
        return 1;
    }
    std::stringstream description;
    description << in.rdbuf();
    initNodePools();
    int result = 1;
    {
        vqtest::DescribedCard card(description.str());
        if (!card.ok()) {
            std::fprintf(stderr, "vq3-ksc-diag: %s: %s\n", path,
                         card.error().empty() ? "empty description" : card.error().c_str());
        } else {
            const int status = PostCorrect_KSC(card.fields());
            std::printf("PostCorrect_KSC: %d\n", status);
            printCard(card.fields());
            result = status == ENG_OK ? 0 : 1;
        }
    }
    freeAllNodePools();
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "post") == 0) return post(argv[2]);
    return usage();
}
