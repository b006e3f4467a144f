// Fuzz target: the postal and address dictionaries over a fuzzed file, which serves as every
// dictionary at once (postal, city name, city tree, zip, word and word-list trees), with the
// input's text as one recognised line of unassigned characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../postal_input.h"
#include "../scratch_file.h"
#include "described_cards.h"
#include "postal_dic_reader.h"
#include "enomen.h"
#include "correction/postal_stage.h"

namespace {

// A one-line card of the codes (0 read as a space), every character of kind '7'.
std::string lineOf(const std::vector<uint16_t> &text) {
    // The line is 4000 wide, and the input holds at most 60 codes at a step of 24, so the last box
    // spans 1416 to 1435 and always fits.
    std::string out = "card 4000 100\nfield 0 0 3999 99\nline 0 0 3999 29\n";
    char code[8];
    int x = 0;
    for (uint16_t c : text) {
        // Six characters and the terminator fit the eight bytes of code, as a 16-bit value prints
        // as four hex digits.
        std::snprintf(code, sizeof code, "0x%04X", c != 0 ? c : 0x8140);
        out += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + code +
               ":100 kind=7\n";
        x += 24;
    }
    return out;
}

}  // namespace

// Runs the searches that need recognised records from every character of the line in turn, then
// those that need only codes and the file. An empty text is turned away at the start because
// in.text[0] is read later.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::PostalInput in;
    if (!vqfuzz::parsePostalInput(data, size, in) || in.text.empty()) return 0;
    const std::string &path = vqfuzz::scratchFile("fuzz_postal_dics");
    if (!vqfuzz::writeScratch(path, in.file, in.fileSize)) return 0;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;

    // The pools must be set up before the card builds its lists, and the inner block destroys the
    // card before they are freed.
    initNodePools();
    {
        vqtest::DescribedCard card(lineOf(in.text));
        if (card.ok()) {
            FLD *list = card.fields();
            RECG *head = list->Np->Lp->Np->Rrp;
            // The list is circular with head as its sentinel, so the walk starts at head->Np and
            // ends on coming back to head.
            for (RECG *r = head->Np; r != head; r = r->Np) {
                PostalLookupResult result{};
                int16_t length = 0;
                // The one file serves as both dictionaries; the result is released only when the
                // lookup reports a match.
                if (lookupPostalCode(list, r, file, file, &result, &length) > 0) {
                    freePostalResult(&result);
                }
                uint16_t *codes = nullptr;
                uint8_t payload[8];
                int16_t dist = 0;
                int n = 0;
                matchWordInDicFile(list, r, file, &codes, payload, &dist, &n);
                // codes is freed and set back to null after a search, so one that finds nothing
                // and leaves it alone leads to a harmless free(nullptr).
                std::free(codes);
                codes = nullptr;
                uint16_t cityCode = 0;
                matchCityWordInDic(list, r, file, 0, &codes, &cityCode, &dist, &n);
                std::free(codes);
                codes = nullptr;
                // The same search again, now with an argument from 1 to 47 in place of 0: code
                // 0x8260 is 33376, which leaves 6 and gives 7. The zip search below makes city
                // code 7001 from the same remainder, within 1001 to 47001.
                matchCityWordInDic(list, r, file, 1 + r->code[0] % 47, &codes, &cityCode, &dist,
                                   &n);
                std::free(codes);
                codes = nullptr;
                char postal[8] = {};
                matchTownInZipDic(list, r, file, 1001 + (r->code[0] % 47) * 1000, &codes, postal,
                                  &dist, &n);
                std::free(codes);
                DicWordMatch *matches = nullptr;
                collectDicWordMatches(list, r, file, &matches);
                freeDicMatchList(&matches);
                // Clears the end-of-file and error marks that a search may leave on the shared
                // stream, so the next record starts without them.
                std::clearerr(file);
            }
        }
    }
    freeAllNodePools();

    uint16_t *codes = nullptr;
    int count = 0;
    // Keeps the city code within 0 to 47999, so it covers codes of the form 16001 as well as ones
    // no dictionary lists.
    const int cityCode = in.text[0] % 48000;
    if (getFullCityNameCodes(file, cityCode, &codes, &count) == 1) std::free(codes);
    int breakPos = 0;
    checkTownNamePath(file, cityCode, in.text.data(), static_cast<int>(in.text.size()), &breakPos);
    uint32_t offset = 0;
    // The low byte of the first code picks the group here and the high byte picks it in the next
    // call, so both range over 0 to 255.
    readDicGroupOffset(file, in.text[0] & 0xFF, &offset);
    seekDicGroup(file, in.text[0] >> 8);
    std::fclose(file);
    return 0;
}
