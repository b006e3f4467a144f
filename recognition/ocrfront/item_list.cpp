/*
 * item_list.cpp: a recognised card as a numbered item list.
 *
 *   writeItemList
 *
 * One line per item in a fixed order: "number,label,text", and with the box flag the box's
 * left, top, right and bottom after it, always the last four fields (a comma inside a text
 * stays). Most lines end with carriage return and line feed; the company line without its box
 * and the 9xx lines, which never carry a box, end with a line feed alone.
 */
#include "card_items.h"
#include "card_writers.h"

namespace ocrfront {

namespace {

enum class Treatment {
    Plain,   /* the collected text */
    Narrow,  /* narrowed (postcodes, numbers, mail and URLs) */
    Reading, /* the reading of the name of the request */
    Marks,   /* characters field selection marked; never with a box */
};

struct ItemLine {
    const char *label; /* "number,label" */
    int request;       /* the attribute; for a reading, the name's */
    Treatment treatment;
    int rubyKind;      /* get_ruby's kind of a reading line */
    bool lineFeedOnly; /* ends with a line feed alone when written without box */
};

constexpr int kB = 512; /* the second address block */

constexpr ItemLine kItemLines[] = {
    {"001,姓", 'A', Treatment::Plain, 0, false},
    {"002,名", 'B', Treatment::Plain, 0, false},
    {"003,姓かな", 'A', Treatment::Reading, 0, false},
    {"004,名かな", 'B', Treatment::Reading, 1, false},
    {"010,社名", 'C', Treatment::Plain, 0, true},
    {"011,社名よみ", 'C', Treatment::Reading, 2, false},
    {"012,役職", 'D', Treatment::Plain, 0, false},
    {"013,所属", 'E', Treatment::Plain, 0, false},
    {"020,携帯", 'W' + 256, Treatment::Narrow, 0, false},
    {"030,e-mail", 'X' + 256, Treatment::Narrow, 0, false},
    {"040,URL", 'Z' + 256, Treatment::Narrow, 0, false},
    {"101,事業所Ａ", 'M', Treatment::Plain, 0, false},
    {"111,郵便番号Ａ", 'O', Treatment::Narrow, 0, false},
    {"112,都道府県Ａ", 'Q', Treatment::Plain, 0, false},
    {"113,市区町村Ａ", 'R', Treatment::Plain, 0, false},
    {"114,番地Ａ", 'S', Treatment::Plain, 0, false},
    {"115,建物名Ａ", 'T', Treatment::Plain, 0, false},
    {"120,ＴＥＬＡ", 'U', Treatment::Narrow, 0, false},
    {"121,ＦＡＸＡ", 'V', Treatment::Narrow, 0, false},
    {"201,事業所Ｂ", 'm' + kB, Treatment::Plain, 0, false},
    {"211,郵便番号Ｂ", 'o' + kB, Treatment::Narrow, 0, false},
    {"212,都道府県Ｂ", 'q' + kB, Treatment::Plain, 0, false},
    {"213,市区町村Ｂ", 'r' + kB, Treatment::Plain, 0, false},
    {"214,番地Ｂ", 's' + kB, Treatment::Plain, 0, false},
    {"215,建物名Ｂ", 't' + kB, Treatment::Plain, 0, false},
    {"220,ＴＥＬＢ", 'u' + kB, Treatment::Narrow, 0, false},
    {"221,ＦＡＸＢ", 'v' + kB, Treatment::Narrow, 0, false},
    {"901,電話付属語", '1', Treatment::Marks, 0, true},
    {"902,FAX付属語", '2', Treatment::Marks, 0, true},
    {"903,TELX付属語", '3', Treatment::Marks, 0, true},
    {"905,mail付属語", '5', Treatment::Marks, 0, true},
    {"906,その他属性", '6', Treatment::Marks, 0, true},
    {"908,不要文字", '8', Treatment::Marks, 0, true},
    {"909,住所欄不定", '9', Treatment::Marks, 0, true},
    {"910,住所欄組織", '0', Treatment::Marks, 0, true},
    {"911,空白", 'L', Treatment::Marks, 0, true},
    {"912,数字", 'N', Treatment::Marks, 0, true},
    {"913,携帯付属語", '4', Treatment::Marks, 0, true},
};

}  // namespace

int writeItemList(FILE *file, const FLD *list, int writeEmpty, int boxFlag) {
    if (file == nullptr) return -132;
    CardItem item;
    char reading[kCardItemUtf8Bytes];
    for (const ItemLine &l : kItemLines) {
        /* A reading line collects its name for the reading and the box. */
        collectCardItem(list, l.request, l.treatment == Treatment::Narrow, &item);
        const char *text = item.utf8;
        if (l.treatment == Treatment::Reading) {
            if (!readingOf(l.rubyKind, item.sjis, false, reading)) continue;
            text = reading;
        } else if (item.empty() && writeEmpty != 1) {
            continue;
        }
        if (boxFlag == 1 && l.treatment != Treatment::Marks) {
            const FieldBox zero{0, 0, 0, 0};
            const FieldBox &b = item.hasBox() ? item.box : zero;
            std::fprintf(file, "%s,%s,%d,%d,%d,%d\r\n", l.label, text, b.left, b.top, b.right,
                         b.bottom);
        } else {
            std::fprintf(file, l.lineFeedOnly ? "%s,%s\n" : "%s,%s\r\n", l.label, text);
        }
    }
    return 1;
}

}  // namespace ocrfront
