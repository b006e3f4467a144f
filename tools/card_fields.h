/*
 * card_fields.h: the recognised fields of a card as the engine tools print them.
 *
 *   codeCharacter, eachFieldLine, eachChar, printCharKinds, printCardFields
 *
 * Shared by vq3-chn and vq3-ksc: a two-byte code (lead byte first) or a one-byte code in the
 * low byte shown in UTF-8 through a code page, the walk over a field list's lines and a line's
 * characters, and the per-character line of kind code, step byte and replacement code.
 */
#ifndef VQ3_TOOLS_CARD_FIELDS_H
#define VQ3_TOOLS_CARD_FIELDS_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "enomen_kinds.h"
#include "enomen_records.h"
#include "platform/text.h"

// The character of a code in UTF-8 by the code page, "?" when it has none.
inline std::string codeCharacter(uint16_t code, platform::text::CodePage codePage) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    const auto text = code >= 0x8000 ? platform::text::decode(bytes, 2, codePage)
                                     : platform::text::decode(bytes + 1, 1, codePage);
    return text ? *text : "?";
}

// Every line of the fields of a list, through visit(line's character list head); each field
// first through field(the field).
template <typename Field, typename Visit>
void eachFieldLine(const FLD *list, Field field, Visit visit) {
    if (list == nullptr) return;
    for (const FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        field(f);
        const LINE_FLD *lines = f->Lp;
        if (lines == nullptr) continue;
        for (const LINE_FLD *l = lines->Np; l != lines && l != nullptr; l = l->Np) {
            if (l->Rrp != nullptr) visit(l->Rrp);
        }
    }
}

template <typename Visit>
void eachChar(const RECG *chars, Visit visit) {
    for (const RECG *r = chars->Np; r != chars && r != nullptr; r = r->Np) visit(r);
}

// One line per character with candidates: "  C kind K step S repl 0xXXXX R" (the item kind
// code, "-" for a byte outside the printable ASCII, the step byte, the replacement code and its
// character, "-" for none).
inline void printCharKinds(const RECG *chars, platform::text::CodePage codePage) {
    eachChar(chars, [&](const RECG *r) {
        if (r->candCount < 1) return;
        const uint8_t kind = kindByte(r);
        const int8_t step = stepByte(r);
        const auto repl = static_cast<uint16_t>(r->outCode);
        std::printf("  %s kind %c step %d repl 0x%04X %s\n",
                    codeCharacter(static_cast<uint16_t>(r->code[0]), codePage).c_str(),
                    kind >= 0x21 && kind < 0x7F ? kind : '-', step, repl,
                    repl != 0 ? codeCharacter(repl, codePage).c_str() : "-");
    });
}

// One line per character with its box and candidates: "  C box L T R B cands C:D C:D ..." (at
// most ten candidates, each with its distance).
inline void printCharCandidates(const RECG *chars, platform::text::CodePage codePage) {
    eachChar(chars, [&](const RECG *r) {
        if (r->candCount < 1) return;
        std::printf("  %s box %d %d %d %d cands",
                    codeCharacter(static_cast<uint16_t>(r->code[0]), codePage).c_str(), r->box[0],
                    r->box[1], r->box[2], r->box[3]);
        for (int i = 0; i < r->candCount && i < 10; ++i) {
            std::printf(" %s:%d", codeCharacter(static_cast<uint16_t>(r->code[i]), codePage).c_str(),
                        r->dist[i]);
        }
        std::printf("\n");
    });
}

// Every field of the list as "field L T R B dir D", then its lines, one a line, as
// lineText(line's character list head) gives them (with showKinds each followed by its
// characters, printCharKinds), and at the end "N lines".
template <typename LineText>
void printCardFields(const FLD *list, LineText lineText, bool showKinds,
                     platform::text::CodePage codePage) {
    size_t printed = 0;
    const auto field = [](const FLD *f) {
        std::printf("field %d %d %d %d dir %d\n", f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3],
                    f->mode.letterDir);
    };
    eachFieldLine(list, field, [&](const RECG *chars) {
        std::printf("%s\n", lineText(chars).c_str());
        ++printed;
        if (showKinds) printCharKinds(chars, codePage);
    });
    std::printf("%zu lines\n", printed);
}

#endif
