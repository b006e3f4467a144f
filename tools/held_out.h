/*
 * held_out.h: what the data is never made from, shared by vq3-dicgen and vq3-makecard.
 *
 *   Words   entryHash, isHeldOutEntry
 *   Faces   FaceRole, faceRole, kHeldOutJapaneseFaces, kHeldOutLatinFaces,
 *           kHeldOutSimplifiedFaces, kHeldOutTraditionalFaces
 *
 * Words. Every word source the test cards draw from (names, company words and forms,
 * departments, titles, towns) is split by a fixed hash of the entry's text into a training
 * part and a held-out part (one entry in five). The dictionaries keep both parts, since a
 * user's card may hold any of them; whatever is trained or tuned on generated text or cards
 * takes only the training part, so cards of held-out words measure the road on words it was
 * not made from.
 *
 * Faces. The held-out faces (M+, VL Gothic, Takao and Ume for Japanese; URW base35, FreeFont
 * and Lato for Latin; Droid Sans Fallback and LXGW WenKai for simplified Chinese, Droid Sans
 * Fallback and the CNS 11643 Sung and Kai and cwTeX Ming faces for traditional Chinese) draw
 * the cards of the held-out fonts and are never trained on. The
 * reserved faces (Noto CJK JP and HK and Noto Sans / Serif, Liberation and the Croscore faces
 * drawn to its designs (Arimo, Tinos, Cousine), WenQuanYi, AR PL, Un, Nanum) are kept for an
 * independent check: neither trained on nor drawn by any card variant.
 * The simplified and traditional Chinese faces of Noto CJK (Noto Sans / Serif CJK SC and TC)
 * are the Chinese build's training faces, the Korean ones (Noto Sans / Serif CJK KR) the
 * Korean build's; Baekmuk's Korean faces are held out.
 */
#ifndef VQ3_TOOLS_HELD_OUT_H
#define VQ3_TOOLS_HELD_OUT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace heldout {

/* The 32-bit FNV-1a hash of the entry's UTF-8 bytes. */
inline uint32_t entryHash(std::string_view entry) {
    uint32_t hash = 2166136261u;
    for (const char c : entry) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

/* Whether the entry belongs to the held-out part: one in five by the hash. */
inline bool isHeldOutEntry(std::string_view entry) {
    return entryHash(entry) % 5 == 0;
}

enum class FaceRole { Training, HeldOut, Reserved };

/* The role of a face by its family name (as the font file names it). */
inline FaceRole faceRole(std::string_view family) {
    auto starts = [&](std::string_view prefix) {
        return family.size() >= prefix.size() && family.substr(0, prefix.size()) == prefix;
    };
    static constexpr std::string_view kCjkTraining[] = {"Noto Sans CJK SC",  "Noto Sans CJK TC",
                                                        "Noto Serif CJK SC", "Noto Serif CJK TC",
                                                        "Noto Sans CJK KR",  "Noto Serif CJK KR"};
    for (const std::string_view f : kCjkTraining) {
        if (family == f) return FaceRole::Training;
    }
    static constexpr std::string_view kReserved[] = {"Noto ",   "Liberation", "Arimo", "Tinos",
                                                     "Cousine", "WenQuanYi",  "AR PL", "Nanum"};
    for (const std::string_view p : kReserved) {
        if (starts(p)) return FaceRole::Reserved;
    }
    /* The Un fonts: UnBatang, UnDotum, UnGraphic and their kin. */
    if (family.size() > 2 && starts("Un") && family[2] >= 'A' && family[2] <= 'Z') {
        return FaceRole::Reserved;
    }
    static constexpr std::string_view kHeldOut[] = {"Baekmuk",
                                                    "M PLUS",
                                                    "Mplus",
                                                    "M+",
                                                    "VL ",
                                                    "Takao",
                                                    "Ume ",
                                                    "Nimbus",
                                                    "URW",
                                                    "C059",
                                                    "P052",
                                                    "Z003",
                                                    "D050000L",
                                                    "Standard Symbols PS",
                                                    "FreeSans",
                                                    "FreeSerif",
                                                    "FreeMono",
                                                    "Lato",
                                                    "Droid Sans Fallback",
                                                    "LXGW WenKai",
                                                    "TW-Sung",
                                                    "TW-Kai",
                                                    "cwTeX"};
    for (const std::string_view p : kHeldOut) {
        if (starts(p)) return FaceRole::HeldOut;
    }
    return FaceRole::Training;
}

/* The faces the cards of the held-out fonts are drawn in (fontconfig families). */
constexpr const char *kHeldOutJapaneseFaces[] = {"M PLUS 1",    "VL Gothic",  "TakaoGothic",
                                                 "TakaoMincho", "Ume Gothic", "Ume Mincho"};
constexpr const char *kHeldOutLatinFaces[] = {"Nimbus Sans", "Nimbus Roman", "FreeSans",
                                              "FreeSerif", "Lato"};
/* Chinese: a sans fallback face, a kai face, and for traditional cards the CNS 11643 sung and
 * kai faces and a ming face. */
constexpr const char *kHeldOutSimplifiedFaces[] = {"Droid Sans Fallback", "LXGW WenKai"};
constexpr const char *kHeldOutTraditionalFaces[] = {"Droid Sans Fallback", "TW-Sung", "TW-Kai",
                                                    "cwTeXMing"};

/* Korean: Baekmuk's text faces (a batang, a dotum and a gulim). */
constexpr const char *kHeldOutKoreanFaces[] = {"Baekmuk Batang", "Baekmuk Dotum", "Baekmuk Gulim"};

}  // namespace heldout

#endif
