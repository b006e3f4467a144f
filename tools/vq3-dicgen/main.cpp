/*
 * vq3-dicgen: makes the engine's data files from installed fonts, and renders test lines.
 *
 *   vq3-dicgen build OUTDIR [--profile ci|full] [--fonts DIR] [--sources DIR] [--force]
 *                    [--jobs N] [--cache DIR [--cache-key FILE]...] [--font-groups N]
 *                    [--chn | --chn-only] [--ksc | --ksc-only] [--hanja-words FILE]
 *                    [--merge-ratio R]
 *
 * build renders every covered code in every font found (at their Debian paths, or below DIR),
 * computes the engine's features and writes the data folder: OUTDIR.tmp first, renamed to
 * OUTDIR when complete. A non-empty OUTDIR is refused unless --force. N worker processes (2)
 * share the features; the folder does not depend on N. With --cache the main classifier's
 * features are kept in DIR and used again by a later build of the same plan whose key files
 * (the builds of the code the features run through, named by the caller) have the same bytes.
 * --font-groups N: the most templates (and Latin classes) a code keeps per family and form,
 * one per group of fonts that draw it alike (1, the default: the mean over every font).
 * --merge-ratio R (0 to 1; 0, the default: none): a degraded template of a kana or kanji goes
 * into another template of its code when every sample it reads right still reads right by
 * that one within R times the distance to the nearest other codes' templates (makeClassifier).
 * The word, reading, postcode, postal and address dictionaries are made from Debian's
 * skkdic-extra and mecab-ipadic files (at their Debian paths, or below the --sources DIR) and
 * the generator's hand lists; the ci profile keeps two prefectures' addresses and the 2,000
 * most common family and given names. --chn also writes the Chinese build's folder OUTDIR_CHN
 * (OUTDIR without a trailing "/", then "_CHN"; through OUTDIR_CHN.tmp likewise, --force
 * covering it too): chn_folder.h. --chn-only writes OUTDIR_CHN alone (OUTDIR is neither made nor
 * touched), for work on the Chinese folder. --ksc and --ksc-only do the same for the Korean
 * build's folder OUTDIR_KRN (korean_folder.h); its hanja are ranked by --hanja-words FILE
 * (Debian's libhangul hanja list by default).
 *
 *   vq3-dicgen dictionaries OUTDIR [--profile ci|full] [--sources DIR]
 *
 * dictionaries writes those dictionaries alone into OUTDIR (made when missing).
 *
 *   vq3-dicgen check DATADIR [--fonts DIR] [--kanji-kana] [--every N] [--faces-every N]
 *                    [--no-faces]
 *
 * check starts the engine on the folder and prints each file's size, the held-out renders'
 * top-1 and top-5 per script at levels 1, 2 and 3 (level 3 with the gold classifier's second
 * opinion), the calibrated distance histograms and the coarse tree's recall
 * against a scan of every template; it exits 1 when the engine does not start. --kanji-kana
 * reads back only level-1 kanji and kana, --every N only every Nth code. Then it reads back
 * the held-out faces (never trained on), clean and degraded, at levels 2 and 3: top-1 and
 * top-5 of kanji, kana, digits and letters of the Japanese faces and of the Latin faces'
 * digits and letters, top-1 counting a look-alike of the drawn code as right (look_alike.h),
 * and the commonest wrong first reads; their kanji every Nth (--faces-every, 10), none with
 * --no-faces.
 *
 *   vq3-dicgen check-chn DATADIR_CHN [--fonts DIR] [--every N]
 *
 * check-chn starts the Chinese library (its shared build) on the Chinese folder and reads the
 * GB set's training faces at the held-out sizes back through RecognizeOneChar_CHN: top-1 and
 * top-5 per face and group, the distance histograms of right and wrong first candidates, the
 * shares of right ones below 800 and wrong ones below 900 per group and over the hanzi, and the
 * commonest wrong readings (chn_check.h); every code by default, every Nth of each group with
 * --every N. It exits 1 when the library does not start.
 *
 *   vq3-dicgen verify DATADIR
 *
 * build also writes "SHA256SUMS", the SHA-256 of every file of the folder (sha256sum's form).
 * verify reads every file again and prints each that changed, is missing or is not listed;
 * it exits 0 when all match, 1 otherwise (or without a manifest). The engine never hashes
 * its folder at the start; verify finds what a start cannot: a changed byte that leaves a
 * file's structure whole.
 *
 *   vq3-dicgen render-line --font NAME --px N [--vertical] [--spacing N | --touch] TEXT OUT
 *   vq3-dicgen readings KANJIDIC OUT.cpp
 *   vq3-dicgen spell WORDLIST OUT
 *
 * render-line sets the UTF-8 TEXT on one line in the font NAME (a family found through
 * fontconfig, or the path of a font file when NAME holds a '/') at N pixels per em, black on
 * white, and writes it as a 1-bit image in the format of OUT's extension (.png, .bmp, .tif).
 * With --touch each character's ink is set against the ink before it, the two sharing one
 * column (one row set vertically). It prints the image size and each character's ink box (left,
 * top, right, bottom, inclusive;
 * "-" for a character without ink), the boxes a test hands to the recogniser one by one.
 *
 * readings writes the kana readings library's per-kanji reading table as C++ source, made from
 * kanjidic (Debian's /usr/share/edict/kanjidic).
 *
 * spell writes a spelling dictionary ("SpellCard": word trie and letter-pair tables) of the
 * words of WORDLIST (one a line; words of ASCII letters only, in upper case) for the tests and
 * by hand; the engine loads none by itself.
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build.h"
#include "dictionary_data.h"
#include "check.h"
#include "chn_check.h"
#include "ksc_check.h"
#include "manifest.h"
#include "platform/fonts.h"
#include "readings_command.h"
#include "spell_command.h"
#include "vktimgio.h"

namespace {

const char kUsage[] =
    "usage: vq3-dicgen build OUTDIR [--profile ci|full] [--fonts DIR] [--sources DIR] [--force]\n"
    "                        [--jobs N] [--cache DIR [--cache-key FILE]...] [--font-groups N]\n"
    "                        [--chn | --chn-only] [--ksc | --ksc-only] [--hanja-words FILE]\n"
    "                        [--merge-ratio R]\n"
    "       vq3-dicgen dictionaries OUTDIR [--profile ci|full] [--sources DIR]\n"
    "       vq3-dicgen check-chn DATADIR_CHN [--fonts DIR] [--every N]\n"
    "       vq3-dicgen check-ksc DATADIR_KRN [--every N]\n"
    "       vq3-dicgen check DATADIR [--fonts DIR] [--kanji-kana] [--every N] [--faces-every N]\n"
    "                        [--no-faces]\n"
    "       vq3-dicgen verify DATADIR\n"
    "       vq3-dicgen render-line --font NAME --px N [--vertical] [--spacing N | --touch] TEXT "
    "OUT\n"
    "       vq3-dicgen readings KANJIDIC OUT.cpp\n"
    "       vq3-dicgen spell WORDLIST OUT\n";

int usage(const char *why) {
    std::fprintf(stderr, "vq3-dicgen: %s\n%s", why, kUsage);
    return 2;
}

std::optional<int32_t> parseNumber(std::string_view text, int32_t low, int32_t high) {
    int32_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

/* The image format of a file name's extension; 0 for one we do not write. */
int16_t formatOfPath(const std::string &path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string ext = path.substr(dot + 1);
    for (char &c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    return 0;
}

/* Writes the bitmap as a 1-bit image; the image library's status. */
int16_t saveBitmap(const platform::fonts::TextBitmap &bitmap, const std::string &path,
                   int16_t format) {
    CPict pict;
    InitCPictInfo(&pict);
    pict.width = bitmap.width;
    pict.height = bitmap.height;
    pict.depth = 1;
    pict.xres = pict.yres = pict.res = 400;
    int16_t status = CreateNewImageToCPictInfo(&pict);
    if (status == VI_OK) {
        for (int32_t y = 0; y < bitmap.height; ++y) {
            unsigned char *row = pict.data + static_cast<size_t>(y) * pict.cje;
            std::memset(row, 0, static_cast<size_t>(pict.cje));
            std::memcpy(row, bitmap.rows.data() + static_cast<size_t>(y) * bitmap.bytesPerRow,
                        static_cast<size_t>(bitmap.bytesPerRow));
        }
        clearRowPadding(&pict);
        std::string name = path;
        pict.filename = name.data();
        pict.format = format;
        status = SaveImageFileProc(&pict);
        pict.filename = nullptr;
    }
    ClearCPictInfo(&pict);
    return status;
}

int renderLine(const std::vector<std::string_view> &args) {
    std::string font;
    std::optional<int32_t> px;
    int32_t spacing = 0;
    bool touch = false;
    auto direction = platform::fonts::Direction::Horizontal;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--font" && hasValue) {
            font = args[++i];
        } else if (a == "--px" && hasValue) {
            if (!(px = parseNumber(args[++i], 1, 1000))) return usage("--px takes 1 to 1000");
        } else if (a == "--spacing" && hasValue) {
            const auto s = parseNumber(args[++i], 0, 1000);
            if (!s) return usage("--spacing takes 0 to 1000");
            spacing = *s;
        } else if (a == "--vertical") {
            direction = platform::fonts::Direction::Vertical;
        } else if (a == "--touch") {
            touch = true;
        } else if (a.size() > 1 && a.substr(0, 2) == "--") {
            return usage("unknown or incomplete option");
        } else {
            positional.emplace_back(a);
        }
    }
    if (font.empty() || !px) return usage("render-line needs --font and --px");
    if (touch && spacing != 0) return usage("--touch takes no --spacing");
    if (positional.size() != 2) return usage("render-line takes TEXT and OUT");
    const std::string &text = positional[0], &out = positional[1];
    const int16_t format = formatOfPath(out);
    if (format == 0) return usage("OUT must end in .png, .bmp or .tif");

    const auto face = font.find('/') != std::string::npos ? platform::fonts::Face::fromFile(font)
                                                          : platform::fonts::Face::fromFamily(font);
    if (!face) {
        std::fprintf(stderr, "vq3-dicgen: font %s is not installed or cannot be read\n",
                     font.c_str());
        return 1;
    }
    const auto bitmap = face->render(text, *px, direction, 4, spacing, touch);
    if (!bitmap) {
        std::fprintf(stderr, "vq3-dicgen: the text is not valid UTF-8\n");
        return 1;
    }
    const int16_t status = saveBitmap(*bitmap, out, format);
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-dicgen: %s: cannot write (status %d)\n", out.c_str(), status);
        return 1;
    }
    std::printf("wrote %s: %d x %d, %zu characters\n", out.c_str(), bitmap->width, bitmap->height,
                bitmap->glyphs.size());
    for (const auto &g : bitmap->glyphs) {
        if (g.empty()) {
            std::printf("U+%04X -\n", static_cast<unsigned>(g.character));
        } else {
            std::printf("U+%04X %d %d %d %d\n", static_cast<unsigned>(g.character), g.left, g.top,
                        g.right, g.bottom);
        }
    }
    return 0;
}

int build(const std::vector<std::string_view> &args) {
    dicgen::BuildOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--profile" && hasValue) {
            const std::string_view p = args[++i];
            if (p == "ci") {
                options.profile = dicgen::Profile::Ci;
            } else if (p == "full") {
                options.profile = dicgen::Profile::Full;
            } else {
                return usage("--profile takes ci or full");
            }
        } else if (a == "--fonts" && hasValue) {
            options.fontsDir = args[++i];
        } else if (a == "--sources" && hasValue) {
            options.sourcesDir = args[++i];
        } else if (a == "--jobs" && hasValue) {
            const auto n = parseNumber(args[++i], 1, 64);
            if (!n) return usage("--jobs takes 1 to 64");
            options.workers = *n;
        } else if (a == "--font-groups" && hasValue) {
            const auto n = parseNumber(args[++i], 1, 8);
            if (!n) return usage("--font-groups takes 1 to 8");
            options.fontGroups = *n;
        } else if (a == "--merge-ratio" && hasValue) {
            const std::string value(args[++i]);
            char *end = nullptr;
            const double d = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != 0 || !(d >= 0 && d <= 1)) {
                return usage("--merge-ratio takes a share from 0 to 1");
            }
            options.mergeRatio = static_cast<float>(d);
        } else if (a == "--force") {
            options.force = true;
        } else if (a == "--chn") {
            options.chn = true;
        } else if (a == "--chn-only") {
            options.chnOnly = true;
        } else if (a == "--ksc") {
            options.ksc = true;
        } else if (a == "--ksc-only") {
            options.kscOnly = true;
        } else if (a == "--hanja-words" && hasValue) {
            options.hanjaWords = args[++i];
        } else if (a == "--cache" && hasValue) {
            options.cacheDir = args[++i];
        } else if (a == "--cache-key" && hasValue) {
            options.cacheKeyFiles.emplace_back(args[++i]);
        } else if (a.size() > 1 && a.substr(0, 2) == "--") {
            return usage("unknown or incomplete option");
        } else {
            positional.emplace_back(a);
        }
    }
    if (positional.size() != 1) return usage("build takes OUTDIR");
    if (options.cacheDir.empty() && !options.cacheKeyFiles.empty()) {
        return usage("--cache-key needs --cache");
    }
    options.outDir = positional[0];
    return dicgen::buildDataFolder(options);
}

int dictionaries(const std::vector<std::string_view> &args) {
    dicgen::Profile profile = dicgen::Profile::Ci;
    std::string sources;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--profile" && hasValue) {
            const std::string_view p = args[++i];
            if (p == "ci") {
                profile = dicgen::Profile::Ci;
            } else if (p == "full") {
                profile = dicgen::Profile::Full;
            } else {
                return usage("--profile takes ci or full");
            }
        } else if (args[i] == "--sources" && hasValue) {
            sources = args[++i];
        } else if (args[i].size() > 1 && args[i].substr(0, 2) == "--") {
            return usage("unknown or incomplete option");
        } else {
            positional.emplace_back(args[i]);
        }
    }
    if (positional.size() != 1) return usage("dictionaries takes OUTDIR");
    std::error_code ec;
    std::filesystem::create_directories(positional[0] + "/user", ec);
    if (ec) {
        std::fprintf(stderr, "vq3-dicgen: cannot create %s: %s\n", positional[0].c_str(),
                     ec.message().c_str());
        return 1;
    }
    return dicgen::writeDictionaryFiles(positional[0], profile, sources);
}

int check(const std::vector<std::string_view> &args) {
    std::string fonts;
    bool kanjiAndKana = false, faces = true;
    int32_t every = 1, facesEvery = 10;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fonts" && i + 1 < args.size()) {
            fonts = args[++i];
        } else if (args[i] == "--kanji-kana") {
            kanjiAndKana = true;
        } else if (args[i] == "--every" && i + 1 < args.size()) {
            const auto n = parseNumber(args[++i], 1, 1000);
            if (!n) return usage("--every takes 1 to 1000");
            every = *n;
        } else if (args[i] == "--faces-every" && i + 1 < args.size()) {
            const auto n = parseNumber(args[++i], 1, 1000);
            if (!n) return usage("--faces-every takes 1 to 1000");
            facesEvery = *n;
        } else if (args[i] == "--no-faces") {
            faces = false;
        } else if (args[i].size() > 1 && args[i].substr(0, 2) == "--") {
            return usage("unknown or incomplete option");
        } else {
            positional.emplace_back(args[i]);
        }
    }
    if (positional.size() != 1) return usage("check takes DATADIR");
    const auto report = dicgen::checkDataFolder(positional[0], fonts, kanjiAndKana, every);
    dicgen::printCheckReport(report);
    if (report.initStatus != 1) return 1;
    if (faces) dicgen::printFaceCheck(dicgen::checkHeldOutFaces(positional[0], facesEvery));
    return 0;
}

/* check-chn and check-ksc: the Chinese or the Korean folder read back. */
int checkCjk(const std::vector<std::string_view> &args, bool korean) {
    std::string fonts;
    int32_t every = 1;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fonts" && i + 1 < args.size()) {
            fonts = args[++i];
        } else if (args[i] == "--every" && i + 1 < args.size()) {
            const auto n = parseNumber(args[++i], 1, 1000);
            if (!n) return usage("--every takes 1 to 1000");
            every = *n;
        } else if (args[i].size() > 1 && args[i].substr(0, 2) == "--") {
            return usage("unknown or incomplete option");
        } else {
            positional.emplace_back(args[i]);
        }
    }
    if (korean) {
        if (positional.size() != 1 || !fonts.empty()) return usage("check-ksc takes DATADIR_KRN");
        return dicgen::checkKoreanFolder(positional[0], every);
    }
    if (positional.size() != 1) return usage("check-chn takes DATADIR_CHN");
    return dicgen::checkChineseFolder(positional[0], every, fonts);
}

int verify(const std::vector<std::string_view> &args) {
    if (args.size() != 1) return usage("verify takes DATADIR");
    const dicgen::ManifestCheck check = dicgen::verifyManifest(std::string(args[0]));
    if (!check.error.empty()) {
        std::fprintf(stderr, "vq3-dicgen: %s\n", check.error.c_str());
        return 1;
    }
    for (const std::string &line : check.differs) std::printf("%s\n", line.c_str());
    std::printf("%zu files checked, %zu differ from the manifest\n", check.checked,
                check.differs.size());
    return check.differs.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage("no command");
    const std::string_view command = argv[1];
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    if (command == "render-line") return renderLine(args);
    if (command == "build") return build(args);
    if (command == "dictionaries") return dictionaries(args);
    if (command == "check") return check(args);
    if (command == "check-chn") return checkCjk(args, false);
    if (command == "check-ksc") return checkCjk(args, true);
    if (command == "verify") return verify(args);
    if (command == "readings") return dicgen::runReadings(args);
    if (command == "spell") return dicgen::runSpell(args);
    return usage("unknown command");
}
