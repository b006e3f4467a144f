/*
 * vq3-makecard: writes a synthetic colour business card as a JPEG file, a sample input for
 * vq3-image and the benchmarks; or a set of business cards with known field texts, for
 * measuring recognition end to end.
 *
 *   vq3-makecard OUT [--width W] [--height H] [--dpi D] [--seed S] [--quality Q]
 *   vq3-makecard set OUTDIR --data DATADIR [--count N] [--seed S]
 *                    [--variant clean|skew|upside-down|colour300] [--skew-degrees D]
 *                    [--words training|held-out] [--layouts today|wide]
 *                    [--fonts training|held-out] [--conditions none|camera|scan300|degraded]
 *                    [--lang 3 [--script simplified|traditional]
 *                              [--number-dash ideograph|long-vowel]]
 *   vq3-makecard set OUTDIR --data X_KRN --lang 4 [--variant clean|...|vertical] ...
 *
 * Defaults: a 600-dpi card of 2150 x 1300 pixels, seed 1, quality 90; a set of 4 clean cards,
 * seed 1, from the training words in today's layouts and the training fonts, no condition. A
 * set's names, companies and places come from DATADIR's "samples.txt" (written by vq3-dicgen
 * build); see card_set.h for the cards and their truth files, card_conditions.h for the
 * conditions. A condition is drawn on a clean card: it takes no other variant. --skew-degrees
 * D (1 to 10, with --variant skew) turns every card by D degrees, the way drawn per card, in
 * place of the drawn -2 to 2 degrees: the same cards at a fixed skew. --lang 3 makes Chinese
 * cards from a "_CHN" folder's list (written by vq3-dicgen build --chn), each with a ".lines"
 * file; they take every style option too (wide Chinese layouts, held-out Chinese faces).
 * --script traditional gives the same cards in traditional characters, set in the TC faces
 * (or the traditional held-out faces); --number-dash draws each hyphen between two digits
 * (telephone and fax numbers) as 一 or ー, the truth keeping the hyphen-minus. --lang 4 makes Korean cards from a "_KRN" folder's lists
 * (written by vq3-dicgen build --ksc), each with a ".lines" file; --variant vertical (Korean
 * cards only) sets them as vertical cards.
 */
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "card_set.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-makecard OUT [--width W] [--height H] [--dpi D] [--seed S] [--quality Q]\n"
        "       vq3-makecard set OUTDIR --data DATADIR [--count N] [--seed S]\n"
        "                        [--variant clean|skew|upside-down|colour300] [--skew-degrees D]\n"
        "                        [--words training|held-out] [--layouts today|wide]\n"
        "                        [--fonts training|held-out]\n"
        "                        [--conditions none|camera|scan300|degraded]\n"
        "                        [--lang 3 [--script simplified|traditional]\n"
        "                                  [--number-dash ideograph|long-vowel]]\n"
        "       vq3-makecard set OUTDIR --data X_KRN --lang 4 [--variant ...|vertical] ...\n",
        stderr);
    return 2;
}

template <class T>
bool parsePositive(std::string_view text, T &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value > 0;
}

int cardSet(int argc, char **argv) {
    if (argc < 3 || argc % 2 != 1) return usage();
    makecard::SetOptions o;
    o.outDir = argv[2];
    std::string_view script;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i], value = argv[i + 1];
        if (name == "--data") {
            o.dataDir = value;
        } else if (name == "--count") {
            if (!parsePositive(value, o.count) || o.count > 999) return usage();
        } else if (name == "--seed") {
            if (!parsePositive(value, o.seed)) return usage();
        } else if (name == "--variant") {
            if (value == "clean") {
                o.variant = makecard::Variant::Clean;
            } else if (value == "skew") {
                o.variant = makecard::Variant::Skew;
            } else if (value == "upside-down") {
                o.variant = makecard::Variant::UpsideDown;
            } else if (value == "colour300") {
                o.variant = makecard::Variant::Colour300;
            } else if (value == "vertical") {
                o.variant = makecard::Variant::Vertical;
            } else {
                return usage();
            }
        } else if (name == "--skew-degrees") {
            int degrees = 0;
            if (!parsePositive(value, degrees) || degrees > 10) return usage();
            o.skewDegrees = degrees;
        } else if (name == "--lang" && (value == "3" || value == "4")) {
            o.language = value == "3" ? 3 : 4;
        } else if (name == "--script" && (value == "simplified" || value == "traditional")) {
            script = value;
            o.script = value == "traditional" ? makecard::ChineseScript::Traditional
                                              : makecard::ChineseScript::Simplified;
        } else if (name == "--number-dash" && (value == "ideograph" || value == "long-vowel")) {
            o.numberDash = value == "ideograph" ? "\u4E00" : "\u30FC";
        } else if (name == "--words" && (value == "training" || value == "held-out")) {
            o.style.heldOutWords = value == "held-out";
        } else if (name == "--layouts" && (value == "today" || value == "wide")) {
            o.style.wideLayouts = value == "wide";
        } else if (name == "--fonts" && (value == "training" || value == "held-out")) {
            o.style.heldOutFonts = value == "held-out";
        } else if (name == "--conditions") {
            if (value == "none") {
                o.condition = makecard::Condition::None;
            } else if (value == "camera") {
                o.condition = makecard::Condition::Camera;
            } else if (value == "scan300") {
                o.condition = makecard::Condition::Scan300;
            } else if (value == "degraded") {
                o.condition = makecard::Condition::Degraded;
            } else {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (o.dataDir.empty()) return usage();
    if ((!script.empty() || !o.numberDash.empty()) && o.language != 3) return usage();
    if (o.variant == makecard::Variant::Vertical && o.language != 4) return usage();
    if (o.condition != makecard::Condition::None && o.variant != makecard::Variant::Clean) {
        return usage();
    }
    return makecard::writeCardSet(o);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "set") return cardSet(argc, argv);
    if (argc < 2 || argc % 2 != 0) return usage();
    int width = 2150, height = 1300, dpi = 600, seed = 1, quality = 90;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        int *target = name == "--width"     ? &width
                      : name == "--height"  ? &height
                      : name == "--dpi"     ? &dpi
                      : name == "--seed"    ? &seed
                      : name == "--quality" ? &quality
                                            : nullptr;
        if (target == nullptr || !parsePositive(argv[i + 1], *target)) return usage();
    }
    if (width > 20000 || height > 20000 || dpi > 32767 || quality > 100) return usage();
    vqtest::Pict card = vqtest::makeColorCard(width, height, static_cast<int16_t>(dpi),
                                              static_cast<uint32_t>(seed));
    std::string path = argv[1];
    card->filename = path.data();
    card->format = VI_FORMAT_JPEG;
    card->quality = static_cast<int16_t>(quality);
    const int status = SaveImageFileProc(card.get());
    card->filename = nullptr;
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-makecard: %s: cannot write (status %d)\n", path.c_str(), status);
        return 1;
    }
    std::printf("wrote %s: %d x %d colour card at %d dpi\n", path.c_str(), width, height, dpi);
    return 0;
}
