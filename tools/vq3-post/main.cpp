/*
 * vq3-post: runs the context post-correction, after field selection when asked, on a described
 * card.
 *
 *   vq3-post CARD.txt [--lang N] [--select DATADIR]
 *
 * CARD.txt describes a recognised card (fields, lines, characters with candidates, kind codes
 * and step bytes; the format of tests/support/described_cards.h). The tool builds its lists.
 * With --select it starts field selection on DATADIR (the data folder, also taken as the user
 * folder, as the front end does) and runs WQselectFldAll with mode 1, as the front end does for
 * a Japanese card, and prints its status. It then runs PostCorrect with language N (1 when not
 * given; the language changes nothing) and prints the status, then one row per character:
 *
 *   LINE.CHAR CHAR box L T R B kind K step S repl CODE cands CODE:DIST ...
 *
 * with the characters as UTF-8. Exit status: 0 when every printed status is 1, 1 when one
 * failed, field selection did not start or the card could not be read, 2 for a usage error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "described_cards.h"
#include "enomen.h"
#include "platform/text.h"
#include "wqselect9.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vq3-post CARD.txt [--lang N] [--select DATADIR]\n");
    return 2;
}

// A code as UTF-8: the character, "-" for none, 0xHHHH for one code page 932 cannot show.
std::string show(uint16_t code) {
    if (code == 0) return "-";
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    const size_t n = (code & 0xFF) == 0 ? 1 : 2;
    if (auto text = platform::text::decode(bytes, n, platform::text::CodePage::ShiftJis)) {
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
                std::printf("%d.%d %s box %d %d %d %d kind %c step %d repl %s cands", lineNumber,
                            charNumber, show(r->candCount > 0 ? r->code[0] : 0).c_str(), r->box[0],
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

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    int32_t language = 1;
    const char *dataDir = nullptr;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--lang") == 0) {
            char *end = nullptr;
            const long value = std::strtol(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0' || value < -1 || value > 2) return usage();
            language = static_cast<int32_t>(value);
        } else if (std::strcmp(argv[i], "--select") == 0 && argv[i + 1][0] != '\0') {
            dataDir = argv[i + 1];
        } else {
            return usage();
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vq3-post: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream description;
    description << in.rdbuf();

    if (dataDir != nullptr) {
        const int started = InitWQselectLibrary(dataDir, dataDir);
        if (started != WQS_OK) {
            std::fprintf(stderr, "vq3-post: field selection does not start on %s (%d)\n", dataDir,
                         started);
            return 1;
        }
    }
    initNodePools();
    int result = 1;
    {
        vqtest::DescribedCard card(description.str());
        if (!card.ok()) {
            std::fprintf(stderr, "vq3-post: %s: %s\n", argv[1],
                         card.error().empty() ? "empty description" : card.error().c_str());
        } else {
            bool ok = true;
            if (dataDir != nullptr) {
                const int selected = WQselectFldAll(card.fieldList(), 1);
                std::printf("WQselectFldAll: %d\n", selected);
                ok = selected == WQS_OK;
            }
            const int status = PostCorrect(card.fields(), language);
            std::printf("PostCorrect: %d\n", status);
            printCard(card.fields());
            result = ok && status == ENG_OK ? 0 : 1;
        }
    }
    freeAllNodePools();
    if (dataDir != nullptr) TerminateWQselectLibrary();
    return result;
}
