/*
 * card_drawn.h: what one card is made of, drawn before it is laid out (private to the card
 * maker: card_set.cpp, card_words.cpp, card_wide.cpp).
 *
 *   Drawing   pick, digits, lower, Drawn, drawSamples, coinage
 *   Faces     CardFaces, drawFaces
 *   Items     japaneseItems, latinItems, buildingLine
 *   Layouts   kLeft, kRight, kSmall, kPitch, kEdge, wideCard
 *   Chinese   ChineseDrawn, chineseDrawn, chineseItems, drawChineseFaces, wideChinese
 *   Korean    KoreanDrawn, koreanDrawn, koreanItems, koreanItemText, koreanAddress, wideKorean
 */
#ifndef VQ3_MAKECARD_CARD_DRAWN_H
#define VQ3_MAKECARD_CARD_DRAWN_H

#include <string>
#include <utility>
#include <vector>

#include "card_set.h"

namespace makecard {

template <class T>
const T &pick(const std::vector<T> &list, vqtest::Random &random) {
    return list[static_cast<size_t>(random.below(static_cast<int32_t>(list.size())))];
}

/* n random digits. */
std::string digits(int n, vqtest::Random &random);
/* The ASCII letters in lower case. */
std::string lower(std::string text);

/* A coined word: katakana of two to four drawn syllables (with a final ン now and then) and
 * its romanisation, capitalised ("ミラソラ", "Mirasora"). No dictionary holds such words. */
std::pair<std::string, std::string> coinage(vqtest::Random &random);

/* What both layouts draw from the list and the generator, in one order. */
struct Drawn {
    const SampleName *family, *given;
    const SampleAddress *address;
    std::string company;                     /* the Japanese name without its form: 東京商事 */
    std::string companyLatin;                /* the Latin name without its form: Tokyo Shoji */
    std::string domain;                      /* tokyo-shoji.co.jp */
    std::string form;                        /* 株式会社 */
    std::string latinForm;                   /* Co., Ltd. */
    std::string department, title;           /* Japanese */
    std::string latinDepartment, latinTitle; /* Latin */
    std::string block;                       /* "1-2-3" */
    std::string phone, fax, mobile, direct;
    std::string mail, url;
    int floor;
    bool building;
};

/* The card's words and numbers: from the list's entries, and with held-out words now and then
 * a coined company name or department (a coinage with a company word or department word). */
Drawn drawSamples(const SampleList &s, bool heldOutWords, vqtest::Random &random);

/* The faces of a card: the body's, the company line's and the Latin face a Japanese card's
 * Latin lines are set in (the body's). */
struct CardFaces {
    std::string body, company;
};
/* IPA Gothic or DejaVu Sans; with held-out fonts drawn held-out faces of the layout's script. */
CardFaces drawFaces(Layout layout, bool heldOutFonts, vqtest::Random &random);

/* The truth items of a Japanese card (its readings only when they are printed in kana) and of
 * a Latin card, whatever the layout; the building line of a Japanese address. */
std::vector<CardItem> japaneseItems(const Drawn &d, const std::string &company, bool readings);
std::vector<CardItem> latinItems(const Drawn &d, const std::string &company);
std::string buildingLine(const Drawn &d);

/* Millimetres of the layouts: the left column, the right column and the line pitch of the
 * small lines. */
constexpr double kLeft = 6, kRight = 46, kSmall = 2.4, kPitch = 3.4;
/* The least white kept between a line and the right edge of the card. */
constexpr double kEdge = 3;

/* A card in one of the wide layouts (card_wide.cpp). */
CardContent wideCard(const Drawn &d, Layout layout, const CardFaces &faces, vqtest::Random &random);

/* What one Chinese card is made of (card_chinese.cpp). */
struct ChineseDrawn {
    std::string family, given, company, department, title;
    const ChineseAddress *address;
    std::string street; /* road and number: 中山路128号 */
    std::string phone, fax, mobile, mail, url;
};
ChineseDrawn chineseDrawn(const ChineseSamples &s, vqtest::Random &random);
/* The truth items of a Chinese card as drawn (simplified). */
std::vector<CardItem> chineseItems(const ChineseDrawn &d);
/* The held-out faces of a Chinese card of the script: the body's and the company line's. */
CardFaces drawChineseFaces(ChineseScript script, vqtest::Random &random);
/* A Chinese card in one of the wide layouts (card_wide.cpp), in simplified characters. */
CardContent wideChinese(const ChineseDrawn &d, const CardFaces &faces, vqtest::Random &random);

/* What one Korean card is made of (card_korean.cpp). */
struct KoreanDrawn {
    std::string family, given, company, department, title;
    const KoreanPlace *place;
    std::string dong, house; /* 역삼동, "123-45" */
    std::string building;    /* "한빛빌딩 5층", or "" */
    std::string postcode;    /* five digits */
    std::string phone, fax, mobile, mail, url;
};
KoreanDrawn koreanDrawn(const KoreanSamples &s, vqtest::Random &random);
/* The truth items of a Korean card, in item-number order. */
std::vector<CardItem> koreanItems(const KoreanDrawn &d);
/* An item's text as the reader gives it: word spaces kept only between Latin letters or
 * digits (before the full-width form). */
std::string koreanItemText(const std::string &text);
/* The address line: province, city, 동 and house number separated by spaces. */
std::string koreanAddress(const KoreanDrawn &d);
/* A horizontal Korean card in one of the wide layouts (card_wide.cpp). */
CardContent wideKorean(const KoreanDrawn &d, const CardFaces &faces, vqtest::Random &random);

}  // namespace makecard

#endif
