/*
 * kind_tables.h: the tables that name the item kind codes (enomen_kinds.h).
 *
 *   Index      kindIndex, kindChar
 *   Labels     KindLabel, kKindLabels
 *   Names      kCategoryNames, KindClass, kClassNames
 *
 * Tables with one entry per kind (the geometry statistics) index the codes '0'-'9' as 0 to 9,
 * 'A'-'Z' as 10 to 35 and 'a'-'z' as 36 to 61. The layout text of the statistical stages
 * names a kind block by its label "NNN:name"; a block is matched to its record by the three
 * digits.
 */
#ifndef WQS_KIND_TABLES_H
#define WQS_KIND_TABLES_H

namespace wqs {

constexpr int kKindCount = 62;
constexpr int kKindLabelCount = 42;
constexpr int kCategoryNameCount = 12;
constexpr int kClassNameCount = 70;

/* Index 0 to 61 of a kind code, or -1 for a byte that is no ASCII digit or letter. */
int kindIndex(int code);
/* The kind code of index 0 to 61, or 0 for any other index. */
int kindChar(int index);

/* One label record: two NUL-padded Shift_JIS texts of 16 bytes. */
struct KindLabel {
    char label[16];    /* "NNN:name" */
    char category[16]; /* the category's name */
};
extern const KindLabel kKindLabels[kKindLabelCount];

/* The category names in index order (Shift_JIS): 0 姓名 ... 10 その他, 11 two full-width
 * spaces. */
extern const char *const kCategoryNames[kCategoryNameCount];

/* A class name and its category index; no operation reads them. */
struct KindClass {
    const char *name;
    int category;
};
extern const KindClass kClassNames[kClassNameCount];

}  // namespace wqs

#endif
