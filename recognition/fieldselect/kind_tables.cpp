/*
 * kind_tables.cpp: the kind codes' index, labels, categories and class names.
 *
 *   kindIndex, kindChar, kKindLabels, kCategoryNames, kClassNames
 *
 * The texts are Shift_JIS; each row's comment shows it in plain text.
 */
#include "kind_tables.h"

namespace wqs {

// Gives each kind code a dense position from 0 to 61: digits first, then capitals, then small
// letters. The records of kindStatTable stand in this order and kKindStats is 62 (10 + 26 + 26),
// so moving a range or adding a code here also means changing that table's size and order, and
// kindChar. Case matters: 'A' gives 10 and 'a' gives 36, two different kinds.
int kindIndex(int code) {
    // The character '7' is a code, the number 7 is not: '7' gives 7, while a plain 7 fails all
    // three ranges and gives -1.
    if (code >= '0' && code <= '9') return code - '0';
    // Capitals follow the ten digits: 'A' gives 10, 'B' gives 11 and 'Z' gives 35. The subtraction
    // relies on the letters having consecutive codes, as they do in ASCII and in the single-byte
    // part of Shift_JIS.
    if (code >= 'A' && code <= 'Z') return 10 + (code - 'A');
    // 36 is the ten digits plus the 26 capitals, so 'a' directly follows 'Z' at 35; 'e' gives 40
    // and 'z' gives 61, the last record of a 62-entry table.
    if (code >= 'a' && code <= 'z') return 36 + (code - 'a');
    // Whatever lies outside the three ranges ends here, including 0, a space and either byte value
    // of 0x80 or more, whether it arrives negative from a signed char or positive. The result has
    // to be tested before it serves as a subscript, since -1 would address the record in front of
    // the table.
    return -1;
}

// The inverse of kindIndex: for a valid code c, kindChar(kindIndex(c)) gives c again. The
// boundaries 9, 35 and 61 mirror the offsets there, so the two functions have to change together
// or a kind would come back as a different one.
int kindChar(int index) {
    // Position 0 gives the character '0' (48), not the number 0, so a valid position never yields
    // the failure value. The lower bound also keeps out the -1 that kindIndex returns for an
    // unknown code.
    if (index >= 0 && index <= 9) return '0' + index;
    // Taking 10 away undoes the offset of the capitals: 10 gives 'A', 13 gives 'D' and 35 gives
    // 'Z'.
    if (index >= 10 && index <= 35) return 'A' + (index - 10);
    // Taking 36 away does the same for the small letters: 36 gives 'a', 40 gives 'e' and 61 gives
    // 'z'.
    if (index >= 36 && index <= 61) return 'a' + (index - 36);
    // A negative position, or one of 62 and above, gives 0. An unknown code passed through both
    // functions therefore turns from -1 into 0, which reads as a string terminator if it is stored
    // in text.
    return 0;
}

/* The label "101:事業所_A " ends in a space and the category of 111 is "住所 "; there is no
 * record for 110 and 210. */
const KindLabel kKindLabels[kKindLabelCount] = {
    {"001:\x90\xA9", "\x90\xA9\x96\xBC"},                         /* "001:姓" "姓名" */
    {"002:\x96\xBC", "\x90\xA9\x96\xBC"},                         /* "002:名" "姓名" */
    {"003:\x90\xA9\x82\xA9\x82\xC8", "\x82\xBB\x82\xCC\x91\xBC"}, /* "003:姓かな" "その他" */
    {"004:\x96\xBC\x82\xA9\x82\xC8", "\x82\xBB\x82\xCC\x91\xBC"}, /* "004:名かな" "その他" */
    {"010:\x8E\xD0\x96\xBC", "\x89\xEF\x8E\xD0\x96\xBC"},         /* "010:社名" "会社名" */
    {"011:\x8E\xD0\x96\xBC\x82\xE6\x82\xDD",
     "\x82\xBB\x82\xCC\x91\xBC"},                            /* "011:社名よみ" "その他" */
    {"012:\x96\xF0\x90\x45", "\x96\xF0\x90\x45"},            /* "012:役職" "役職" */
    {"013:\x8F\x8A\x91\xAE", "\x8F\x8A\x91\xAE"},            /* "013:所属" "所属" */
    {"020:\x8C\x67\x91\xD1", "\x93\x64\x98\x62"},            /* "020:携帯" "電話" */
    {"030:e-mail", "\x83\x81\x81\x5B\x83\x8B"},              /* "030:e-mail" "メール" */
    {"040:URL", "URL"},                                      /* "040:URL" "URL" */
    {"101:\x8E\x96\x8B\xC6\x8F\x8A_A ", "\x8F\x5A\x8F\x8A"}, /* "101:事業所_A " "住所" */
    {"111:\x97\x58\x95\xD6\x94\xD4\x8D\x86\x82\x60",
     "\x8F\x5A\x8F\x8A "}, /* "111:郵便番号Ａ" "住所 " */
    {"112:\x93\x73\x93\xB9\x95\x7B\x8C\xA7", "\x8F\x5A\x8F\x8A"}, /* "112:都道府県" "住所" */
    {"113:\x8E\x73\x8B\xE6\x92\xAC\x91\xBA", "\x8F\x5A\x8F\x8A"}, /* "113:市区町村" "住所" */
    {"114:\x94\xD4\x92\x6E", "\x8F\x5A\x8F\x8A"},                 /* "114:番地" "住所" */
    {"115:\x8C\x9A\x95\xA8\x96\xBC", "\x8F\x5A\x8F\x8A"},         /* "115:建物名" "住所" */
    {"120:\x82\x73\x82\x64\x82\x6B", "\x93\x64\x98\x62"},         /* "120:ＴＥＬ" "電話" */
    {"121:\x82\x65\x82\x60\x82\x77", "\x93\x64\x98\x62"},         /* "121:ＦＡＸ" "電話" */
    {"201:\x8E\x96\x8B\xC6\x8F\x8A", "\x8F\x5A\x8F\x8A"},         /* "201:事業所" "住所" */
    {"211:\x97\x58\x95\xD6\x94\xD4\x8D\x86", "\x8F\x5A\x8F\x8A"}, /* "211:郵便番号" "住所" */
    {"212:\x93\x73\x93\xB9\x95\x7B\x8C\xA7", "\x8F\x5A\x8F\x8A"}, /* "212:都道府県" "住所" */
    {"213:\x8E\x73\x8B\xE6\x92\xAC\x91\xBA", "\x8F\x5A\x8F\x8A"}, /* "213:市区町村" "住所" */
    {"214:\x94\xD4\x92\x6E", "\x8F\x5A\x8F\x8A"},                 /* "214:番地" "住所" */
    {"215:\x8C\x9A\x95\xA8\x96\xBC", "\x8F\x5A\x8F\x8A"},         /* "215:建物名" "住所" */
    {"220:\x82\x73\x82\x64\x82\x6B", "\x93\x64\x98\x62"},         /* "220:ＴＥＬ" "電話" */
    {"221:\x82\x65\x82\x60\x82\x77", "\x93\x64\x98\x62"},         /* "221:ＦＡＸ" "電話" */
    {"901:\x93\x64\x98\x62\x95\x74\x91\xAE\x8C\xEA",
     "\x93\x64\x98\x62"},                                     /* "901:電話付属語" "電話" */
    {"902:FAX\x95\x74\x91\xAE\x8C\xEA", "\x93\x64\x98\x62"},  /* "902:FAX付属語" "電話" */
    {"903:TELX\x95\x74\x91\xAE\x8C\xEA", "\x93\x64\x98\x62"}, /* "903:TELX付属語" "電話" */
    {"904:\x91\xE5\x8E\xE8"
     "BBS_ID",
     "URL"}, /* "904:大手BBS_ID" "URL" */
    {"905:mail\x95\x74\x91\xAE\x8C\xEA",
     "\x83\x81\x81\x5B\x83\x8B"}, /* "905:mail付属語" "メール" */
    {"906:\x82\xBB\x82\xCC\x91\xBC\x91\xAE\x90\xAB",
     "\x82\xBB\x82\xCC\x91\xBC"},                         /* "906:その他属性" "その他" */
    {"907:\x96\xA2\x92\xE8", "\x82\xBB\x82\xCC\x91\xBC"}, /* "907:未定" "その他" */
    {"908:\x95\x73\x97\x76\x95\xB6\x8E\x9A",
     "\x82\xBB\x82\xCC\x91\xBC"}, /* "908:不要文字" "その他" */
    {"909:\x8F\x5A\x8F\x8A\x97\x93\x95\x73\x92\xE8",
     "\x82\xBB\x82\xCC\x91\xBC"}, /* "909:住所欄不定" "その他" */
    {"910:\x8F\x5A\x8F\x8A\x97\x93\x91\x67\x90\x44",
     "\x82\xBB\x82\xCC\x91\xBC"},                         /* "910:住所欄組織" "その他" */
    {"911:\x8B\xF3\x94\x92", "\x82\xBB\x82\xCC\x91\xBC"}, /* "911:空白" "その他" */
    {"912:\x90\x94\x8E\x9A", "\x82\xBB\x82\xCC\x91\xBC"}, /* "912:数字" "その他" */
    {"913:\x8C\x67\x91\xD1\x95\x74\x91\xAE\x8C\xEA",
     "\x82\xBB\x82\xCC\x91\xBC"}, /* "913:携帯付属語" "その他" */
    {"005:\x90\xA9\x89\x70\x8E\x9A", "\x82\xBB\x82\xCC\x91\xBC"}, /* "005:姓英字" "その他" */
    {"006:\x96\xBC\x89\x70\x8E\x9A", "\x82\xBB\x82\xCC\x91\xBC"}, /* "006:名英字" "その他" */
};

// The position of a text is its meaning: the numbers in kClassNames follow this order, so
// {"TITLE", 2} belongs to entry 2. Inserting or reordering entries would silently shift those
// classes; a new category belongs at the end, with the count raised. No class uses entry 11, two
// full-width spaces. kKindLabels spells its categories out instead, and its "住所 " with a trailing
// space does not compare equal to entry 6. In new texts a hex escape swallows any hex digit after
// it, so the literal must be split there, as label 904 does before "BBS_ID".
const char *const kCategoryNames[kCategoryNameCount] = {
    "\x90\xA9\x96\xBC",         /* 0 "姓名" */
    "\x89\xEF\x8E\xD0\x96\xBC", /* 1 "会社名" */
    "\x96\xF0\x90\x45",         /* 2 "役職" */
    "\x8F\x8A\x91\xAE",         /* 3 "所属" */
    "\x83\x81\x81\x5B\x83\x8B", /* 4 "メール" */
    "URL",                      /* 5 "URL" */
    "\x8F\x5A\x8F\x8A",         /* 6 "住所" */
    "\x93\x64\x98\x62",         /* 7 "電話" */
    "\x83\x8D\x83\x53",         /* 8 "ロゴ" */
    "\x90\x7D\x8C\x60",         /* 9 "図形" */
    "\x82\xBB\x82\xCC\x91\xBC", /* 10 "その他" */
    "\x81\x40\x81\x40",         /* 11 "　　" */
};

// Each row pairs a class name with a position in kCategoryNames, so the numbers must stay from 0
// to 11. The prefix of a name does not settle its category: PLACE is 6, an address, while A_PLACE,
// B_PLACE and C_PLACE are 1, a company name, although the other A_, B_ and C_ rows keep the
// category of their plain counterparts. Readings and Latin spellings of a name (LN_RUBY, LN_ROMA)
// go to 10, not to 0 with the name itself. The grouping also differs from kKindLabels, where 904
// counts as "URL" but BBS_ID here is 4, so neither table can be derived from the other.
const KindClass kClassNames[kClassNameCount] = {{"LN", 0},
                                                {"FN", 0},
                                                {"LN_RUBY", 10},
                                                {"FN_RUBY", 10},
                                                {"LN_ROMA", 10},
                                                {"FN_ROMA", 10},
                                                {"ORG", 1},
                                                {"TITLE", 2},
                                                {"DEP", 3},
                                                {"TEL_CELL", 7},
                                                {"EMAIL", 4},
                                                {"URL", 5},
                                                {"PLACE", 6},
                                                {"POSTAL", 6},
                                                {"ADR_PREF", 6},
                                                {"ADR_CITY", 6},
                                                {"ADR_TOWN", 6},
                                                {"ADR_STREET", 6},
                                                {"ADR_BUILDING", 6},
                                                {"TEL_WORK_VOICE", 7},
                                                {"TEL_WORK_FAX", 7},
                                                {"PRE_POST", 6},
                                                {"PRE_TEL", 7},
                                                {"ETR_TEL", 7},
                                                {"PRE_FAX", 7},
                                                {"ETR_FAX", 7},
                                                {"PRE_TLX", 7},
                                                {"PRE_CELL", 7},
                                                {"PRE_MAIL", 4},
                                                {"PRE_URL", 5},
                                                {"UNDEF", 10},
                                                {"DUST", 10},
                                                {"LOGO", 8},
                                                {"LOGO_WORD", 8},
                                                {"FACE", 9},
                                                {"QR_CODE", 9},
                                                {"PHOTO", 9},
                                                {"A_PLACE", 1},
                                                {"A_POSTAL", 6},
                                                {"A_ADR_PREF", 6},
                                                {"A_ADR_CITY", 6},
                                                {"A_ADR_TOWN", 6},
                                                {"A_ADR_STREET", 6},
                                                {"A_ADR_BUILDING", 6},
                                                {"A_TEL_WORK_VOICE", 7},
                                                {"A_TEL_WORK_FAX", 7},
                                                {"B_PLACE", 1},
                                                {"B_POSTAL", 6},
                                                {"B_ADR_PREF", 6},
                                                {"B_ADR_CITY", 6},
                                                {"B_ADR_TOWN", 6},
                                                {"B_ADR_STREET", 6},
                                                {"B_ADR_BUILDING", 6},
                                                {"B_TEL_WORK_VOICE", 7},
                                                {"B_TEL_WORK_FAX", 7},
                                                {"C_PLACE", 1},
                                                {"C_POSTAL", 6},
                                                {"C_ADR_PREF", 6},
                                                {"C_ADR_CITY", 6},
                                                {"C_ADR_TOWN", 6},
                                                {"C_ADR_STREET", 6},
                                                {"C_ADR_BUILDING", 6},
                                                {"C_TEL_WORK_VOICE", 7},
                                                {"C_TEL_WORK_FAX", 7},
                                                {"BBS_ID", 4},
                                                {"OTHER", 10},
                                                {"U_ADD", 6},
                                                {"ADD_GRP", 6},
                                                {"SPACE", 10},
                                                {"NUMERIC", 10}};

}  // namespace wqs
