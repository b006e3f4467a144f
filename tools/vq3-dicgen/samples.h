/*
 * samples.h: the character images the generator learns from, and the build's hand-over to the
 * writers of the files that are not the main classifier's.
 *
 *   Fonts      Style, FontSource, findFonts, findBelow, refusedFont
 *   Rendering  RenderSetting, GlyphImage, GlyphRenderer
 *   Plans      Profile, trainingSettings, heldOutSettings, heldOutDegradedSettings,
 *              kHeldOutSizes
 *   Codes      asciiTwin, turnsInVerticalText
 *   Other files writeOtherFiles
 *
 * A sample is one character rendered alone on a line of its em size: FreeType's anti-aliased
 * coverage, optionally turned, scaled, blurred, passed through JPEG or speckled, cut at a threshold
 * into a 1-bit image (rows of bytes, the leftmost pixel in the high bit, a set bit ink) with its
 * ink box. Everything is seeded: the same font, character and setting give the same image.
 */
#ifndef VQ3_DICGEN_SAMPLES_H
#define VQ3_DICGEN_SAMPLES_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "font_groups.h"

namespace dicgen {

/* The family a font's templates are kept under; the half-width ASCII glyphs of the fixed-width
 * Gothic and Mincho fonts are families of their own. */
enum class Style : uint8_t { Gothic = 0, Mincho = 1, Ascii = 2, HalfGothic = 3, HalfMincho = 4 };

enum class Profile { Ci, Full };

struct FontSource {
    std::string name; /* the family, "IPAGothic" */
    std::string path; /* the font file */
    Style style;
    bool proportional;      /* its ASCII glyphs also serve the full-width letters, digits, marks */
    int32_t index = 0;      /* the face in a collection (.ttc) */
    bool latinOnly = false; /* a CJK set learns only its letters, digits and ASCII marks */
    bool added = false;     /* a Latin face beyond the base ones (DejaVu Sans and Serif): the
                               main and Latin classifiers keep its templates and classes apart
                               from the base faces' (at most kMaxFontGroups a code, grouped by
                               shape), the gold classifier does not learn it */
};

/*
 * findFonts: the fonts the generator trains on, in the fixed order of its font table: the
 * Japanese faces (IPA Gothic and Mincho with their proportional forms, IPAex Gothic and Mincho,
 * Motoya L Cedar, Kiloji and its proportional and bold forms, Konatu and Konatu Tohaba), then
 * the Latin ones (DejaVu Sans and Serif, Roboto, Open Sans, Linux Libertine and Biolinum, each
 * regular and bold; all but DejaVu Sans and Serif added faces). The ci profile takes IPA's four
 * faces, DejaVu Sans and DejaVu Serif and the regular Roboto, Open Sans, Libertine and
 * Biolinum; the full profile takes every face. Each is
 * looked for at its Debian path (the packages scripts/install-deps installs) or, when dir is
 * given, by its file name anywhere below dir. The list is closed, so fonts other packages
 * bring along never change the data folder.
 */
std::vector<FontSource> findFonts(const std::string &dir = {}, Profile profile = Profile::Ci);

/* Why no data may be made from the font: its face (the family its file names) is held out
 * for measuring or reserved for an independent check (held_out.h); "" for a face the
 * generator may train on. A file named like a known font but holding another face is
 * refused this way too. */
std::string refusedFont(const FontSource &font);

/* The first file named name below dir, in path order (so the choice does not depend on the
 * order the file system lists them); "" when there is none. */
std::string findBelow(const std::string &dir, const std::string &name);

/* How one sample is drawn. The coverage is turned, scaled, blurred and passed through JPEG in
 * that order, then cut at the threshold; the noise and the specks flip pixels of the cut. */
struct RenderSetting {
    int32_t pixelSize = 48;
    uint8_t threshold = 128;    /* coverage from which a pixel is ink */
    bool quarterTurn = false;   /* turned a quarter turn clockwise: the vertical form */
    int32_t blur = 0;           /* box-blur radius of the coverage before the threshold */
    int32_t noise = 0;          /* pixels of the ink's edge flipped, per thousand */
    int32_t turnTenths = 0;     /* a slant turn, tenths of a degree (clockwise positive) */
    uint32_t seed = 0;          /* the noise's seed (mixed with the character) */
    int32_t gaussTenths = 0;    /* Gaussian blur, sigma in tenths of a pixel */
    int32_t jpegQuality = 0;    /* a JPEG round trip of the grey image at this quality; 0 none */
    int32_t salt = 0;           /* isolated pixels flipped inside the ink box, per thousand */
    int32_t widthPercent = 100; /* the glyph's width scaled (a scan's uneven feed, a photo's
                                   slant view) */
    bool asciiOnly = false;     /* drawn only for the ASCII glyphs printed for letters, digits
                                   and marks (the ASCII and half-width families), and only
                                   for the main classifier */
    int32_t greyNoise = 0;      /* Gaussian noise of the grey image, sigma in grey levels (a
                                   sensor's), before the JPEG round trip */
    bool sharpened = false;     /* the grey image sharpened as the front end sharpens a blurred
                                   page (unsharp mask, sigma 1.5, amount 2.5) before the cut */
    bool apart = false;         /* a card's blurred glyph: the main classifier keeps its
                                   samples' templates apart from the clean ones (their mean
                                   would draw the clean templates away from sharp glyphs) and
                                   only the main and gold classifiers learn it */
    bool alsoLatin = false;     /* an apart setting drawn for the digits and Latin letters too
                                   (as their ASCII glyphs), not for kana and kanji alone */
};

/* The template groups of the settings (makeClassifier): 0 for a clean one, 1 for the blurred
 * card glyph's, 2, 3 ... for each setting drawn for the digits and Latin letters too. */
std::vector<uint8_t> apartTemplateGroups(const std::vector<RenderSetting> &settings);

/* Whether the code is a full-width digit or Latin letter (or the ASCII glyph printed for it). */
bool isLatinCode(uint16_t code);

/* Whether the added faces (FontSource::added) draw the code: the digits, the Latin letters and
 * ＠. The marks stay the base faces' own: a card's j read ; and i read | once the added faces'
 * marks had templates. */
bool drawnByAddedFaces(uint16_t code);

/* Whether samples of the family are drawn at the setting (for the code, when given: the
 * blurred card glyphs are drawn for kana and kanji only). */
bool drawnInSetting(const RenderSetting &setting, Style style, uint16_t code = 0);

struct GlyphImage {
    int32_t width = 0, height = 0;
    int32_t bytesPerRow = 0;                          /* (width + 7) / 8 */
    std::vector<uint8_t> rows;                        /* bytesPerRow x height */
    int32_t left = 1, top = 0, right = 0, bottom = 0; /* the ink box, inclusive */
    int32_t emSize = 0; /* the line's character size (the pixel size) */
    bool empty() const { return left > right; }
    bool at(int32_t x, int32_t y) const {
        return (rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
};

/* Renders the characters of one font. Not shared between threads. */
class GlyphRenderer {
public:
    /* The renderer of the font; nothing when FreeType cannot open the file. */
    static std::optional<GlyphRenderer> open(const FontSource &font);
    const FontSource &font() const { return font_; }
    /* Whether the font draws the character itself (not as its missing-glyph box). */
    bool has(char32_t character) const;
    /* The character's sample; nothing when the font lacks it, the setting's size is outside
     * 4 .. 400, or nothing is left as ink. */
    std::optional<GlyphImage> render(char32_t character, const RenderSetting &setting) const;

private:
    struct Impl;
    GlyphRenderer(FontSource font, std::shared_ptr<Impl> impl)
        : font_(std::move(font)), impl_(std::move(impl)) {}
    FontSource font_;
    std::shared_ptr<Impl> impl_;
};

/* The pixel sizes the report reads back and no profile trains on. */
constexpr int32_t kHeldOutSizes[2] = {30, 56};

/* The settings each code is trained on: clean renders at several sizes and thresholds, and
 * the same glyphs degraded as scans and photos degrade them (Gaussian blur, shifted
 * thresholds that thicken and thin strokes, salt specks, JPEG at quality 40 to 70 before the
 * threshold, turns of up to 3 degrees and width jitter), at the pixel sizes of 300 and 600 dpi.
 * Both also learn the glyphs as the front end's binarisation of a grey card cuts them (blurred,
 * then cut low: bolder, corners rounded) at a 300-dpi and a 600-dpi card's small lines, a
 * blurred card's glyph sharpened as the front end sharpens it (4 settings) and a scanned glyph
 * blurred and cut unsharpened at shifted thresholds (4 settings, alsoLatin), both kept apart.
 * ci: 6 clean settings (3 sizes x 2 thresholds) and the front end's cut of the ASCII glyphs;
 * full: 30 clean, 24 degraded and the front end's cut of every glyph. */
std::vector<RenderSetting> trainingSettings(Profile profile);
/* The held-out settings: each of kHeldOutSizes at the middle threshold. */
std::vector<RenderSetting> heldOutSettings();
/* The held-out degraded settings, drawn apart from every training one (other sizes, blur
 * widths, qualities, turns and seeds): for each of kHeldOutSizes a scan-like and a photo-like
 * degradation. */
std::vector<RenderSetting> heldOutDegradedSettings();

/* The ASCII character a full-width letter, digit or Latin mark (U+FF01 .. U+FF5E) is printed
 * as on cards; 0 for any other character. */
char32_t asciiTwin(char32_t character);
/* Whether vertical text turns the character a quarter turn (the long vowel mark, the wave
 * dash, the ellipses, dashes and the brackets): its turned form is a template of its own. */
bool turnsInVerticalText(char32_t character);

/*
 * writeOtherFiles: writes into outDir (which exists) every file of the data folder but the
 * main classifier's: the Latin classifier, the character-kind sets, the word, reading,
 * postcode, postal and address dictionaries (made from the Debian data found at its paths or
 * below sourcesDir, writeDictionaryFiles) and the smallest forms of the others. The Latin
 * classifier keeps at most fontGroups classes per code and family (kMaxFontGroups).
 * templateCodes are the codes that have main-classifier templates (ascending). With workers
 * above 1 the Latin classifier is fitted beside the dictionaries; the files are the same.
 *   Return: 0, or non-zero after printing why to stderr
 */
int writeOtherFiles(const std::string &outDir, const std::vector<uint16_t> &templateCodes,
                    const std::vector<FontSource> &fonts, Profile profile,
                    const std::string &sourcesDir = {}, int32_t fontGroups = 1,
                    int32_t workers = 1);

}  // namespace dicgen

#endif
