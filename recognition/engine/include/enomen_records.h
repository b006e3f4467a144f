/*
 * enomen_records.h: the plain records of the recognition engine.
 *
 *   Mode record         fmode, RubyInfo
 *   Result nodes        FLD, LINE_FLD, RECG, CellStruct
 *   Ruled lines         RULED_LINE, RuledLinePair
 *   Form templates      TEMPLATE_FLD
 *   Pooled work nodes   COMP_BOX, RUN_SEG, CONTOUR, CONTOUR_PT (box_records.h, of the shared
 *                       layer)
 *   Page images         ImageInfo
 *   Layout run          SEPARATOR_ITEM, LayoutContext
 *   Local-mean test     LocalMeanWindow (box_records.h)
 *
 * Every list of these nodes is a ring through a head node of the same kind; a null list
 * pointer means no list. The byte layouts are fixed (result files store fmode and FLD bytes,
 * other libraries walk the nodes), so sizes and offsets are checked at compile time. Where the
 * stages give a byte a name of their own, the name is noted beside the field.
 */
#ifndef ENOMEN_RECORDS_H
#define ENOMEN_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "box_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The three ruby marker texts of a field (two-byte Shift_JIS, zero-terminated). */
typedef struct RubyInfo {
    const char *startMark; /* "♪" 0x81F4 */
    const char *openMark;  /* "≪" 0x81E1 */
    const char *closeMark; /* "≫" 0x81E2 */
} RubyInfo;

/*
 * fmode: the 72-byte recognition-mode record, copied by value into every field.
 * Byte offsets in brackets. Fields named by a mode-file keyword carry the keyword's name.
 */
typedef struct fmode {
    uint8_t region;        /* [0]  0 WHOLE_REGION, 1 SUB_REGION */
    uint8_t transaction;   /* [1]  0 LAYOUT_MODE, 1 TEMPLATE_MODE */
    uint8_t formStyle;     /* [2]  0 MIXED .. 2 TEXT, 252 KEISEN, 253 DELETE, 254 PICT, 255 TABLE */
    uint8_t modeSpareA;    /* [3]  latinLayout (layout) = keepKindSet (recognition) */
    uint8_t modeFlagA;     /* [4]  latinRunCheck; the line size-check switch of the CHN build */
    uint8_t modeFlagB;     /* [5]  lineRecgMode */
    uint8_t modeSpareB[2]; /* [6] unnamed, [7] noiseFldDrop */
    uint8_t modeFlagC;     /* [8]  reliableMarkSkip */
    uint8_t modeSpareC;    /* [9]  noSeqExpand */
    uint8_t charAuto;      /* [10] 0 SET_HAND_LANG, 1 SET_AUTO_LANG */
    uint8_t modeSpareD;    /* [11] */
    int16_t charKind;      /* [12] 0 JAP_KIND, 1 ENG_KIND (also keyword rubyCharKind) */
    int16_t modeValueA;    /* [14] rubyKindSet, the character-kind set of ruby lines */
    int16_t charZoom;      /* [16] 0 NORMAL, 1 LINEAR, 2 LAGRANGE, 3 SPLINE */
    uint8_t letterDir;     /* [18] 0 horizontal, 1 vertical, 2 mixed, 3 vertical mixed, 4 unknown */
    uint8_t areaType;      /* [19] 100 letter, 101 picture, 102 table rect, 103 table, 105 ruled */
    uint8_t judgeKeisen;   /* [20] 0 KEISEN_AUTO, 1 KEISEN_HAND */
    uint8_t hline;         /* [21] 0 HLINE_YES, 1 HLINE_NO */
    uint8_t vline;         /* [22] 0 VLINE_YES, 1 VLINE_NO */
    uint8_t modeSpareE;    /* [23] regionIsFrame */
    uint8_t cellConnect;   /* [24] */
    uint8_t forceConnect;  /* [25] */
    uint8_t hdottedSeparate;     /* [26] */
    uint8_t vdottedSeparate;     /* [27] */
    uint8_t hdottedLine;         /* [28] */
    uint8_t vdottedLine;         /* [29] */
    uint8_t indentSplit;         /* [30] */
    uint8_t titleSplit;          /* [31] */
    uint8_t blancOut;            /* [32] */
    uint8_t rubyDelete;          /* [33] */
    uint8_t rubyParenthesis;     /* [34] */
    uint8_t keisenDelete;        /* [35] */
    uint8_t modeSpareF;          /* [36] underlineSeparate */
    uint8_t oneByte;             /* [37] */
    uint8_t registerDel;         /* [38] 0 OFF, 1 ON */
    uint8_t modeSpareG;          /* [39] */
    int16_t columnN;             /* [40] */
    int16_t modeValueB;          /* [42] tableColumnN */
    uint8_t numericExchange;     /* [44] 0..2 */
    uint8_t punctuationExchange; /* [45] 0..15 */
    /* [46..71]: the 26-byte tail, zero by default, touched by no keyword. */
    uint8_t modeTailA[2];        /* [46] */
    RubyInfo *rubyInfo;          /* [48] the field's ruby marker texts */
    int16_t kindTag;             /* [56] kindCheckSet of the CHN build; 0 and 63 mean "none" */
    uint8_t modeTailB[4];        /* [58] */
    uint8_t templateLineMode[3]; /* [62] stored judgeKeisen, hline, vline of a form template */
    uint8_t modeTailC[7];        /* [65] */
} fmode;

struct LINE_FLD;
struct RECG;

/* A field: a region of the card with its mode, lines and deleted pieces (200 bytes). */
typedef struct FLD {
    struct FLD *Bp;
    int32_t Fbox[4]; /* left, top, right, bottom, inclusive */
    int32_t row;
    int32_t col;
    int32_t tblX, tblY, tblWidth, tblHeight;
    int16_t alignX, alignY;
    int16_t cellConnectGroup;
    int16_t enclose[4];
    int16_t lineThickness;
    int16_t cellThickness[4];
    int16_t rectW, rectH, interW, lineH; /* character width, height, gap, line height */
    int16_t fldValueA;                   /* meanDist: mean first-candidate distance */
    int16_t flag;                        /* -1 for rectangles made by appendFldRect */
    fmode mode;
    struct RECG *delp;   /* deleted pieces */
    struct LINE_FLD *Lp; /* text lines */
    struct FLD *subfld;  /* sub-fields (cells of a table group) */
    struct FLD *delfld;  /* deleted fields inside this one */
    struct FLD *Np;
} FLD;

/* A text line of a field (72 bytes). */
typedef struct LINE_FLD {
    struct LINE_FLD *Bp;
    int32_t box[4];
    struct RECG *Rp;   /* characters as cut and recognised, with their alternatives */
    struct RECG *Rrp;  /* result characters */
    uint8_t lineByteA; /* line-end flag: 1 the line ends a paragraph */
    uint8_t lineByteB; /* lineKind, the line mark: 0 large, 1 ordinary, 2 ruby line */
    /* charW, charH, sizeFlag, gapW, pitch, reliableDist, meanDist, character-kind word */
    int16_t lineWord[8];
    struct LINE_FLD *Np;
} LINE_FLD;

/* A character cell with up to ten candidates (128 bytes). */
typedef struct RECG {
    struct RECG *Bp;
    int32_t box[4];
    uint16_t code[10]; /* candidate codes, best first, lead byte high */
    int16_t dist[10];  /* their distances, smaller is better */
    uint8_t candFlag[10];
    int16_t candCount;
    int16_t PASS;       /* -1 new; 60 alternatives in a ring; 150 or -1 in a chain */
    uint16_t recgWordA; /* boxGroup: group of the source component, or re-recognition mark */
    uint16_t recgWordB; /* topMark: bit 0 best candidate from a learned template */
    int16_t attr;     /* kind letter (low byte) + 256/512/768 address block (kindByte, stepByte) */
    int16_t score;    /* replDist */
    uint16_t outCode; /* replCode: the code the character finally stands for */
    int32_t recgValueA; /* shearAngle */
    int32_t recgValueB; /* shearBox left */
    int32_t recgValueC; /* shearBox top */
    int32_t recgValueD; /* shearBox right */
    int32_t recgValueE; /* shearBox bottom */
    struct RECG *Dp;    /* alternatives */
    struct RECG *Np;
} RECG;

/* Five FLD lists handed between the front end, the layout and recognition. */
typedef struct CellStruct {
    FLD *userFld;    /* user regions to lay out */
    FLD *layoutFld;  /* layout fields for recognition */
    FLD *hRuleFld;   /* horizontal ruled-line fields */
    FLD *vRuleFld;   /* vertical ruled-line fields */
    FLD *restoreFld; /* a further result list */
} CellStruct;

/* A ruled-line segment from (x0, y0) to (x1, y1). */
typedef struct RULED_LINE {
    struct RULED_LINE *next;
    int32_t x0, x1;
    int32_t y0, y1;
    int16_t fixed; /* 1 for a line given from outside the extraction */
    int16_t state; /* 0 for a new node */
    struct RULED_LINE *prev;
} RULED_LINE;

/* The horizontal and vertical ruled-line lists of one page or region. */
typedef struct RuledLinePair {
    RULED_LINE *horizontal;
    RULED_LINE *vertical;
} RuledLinePair;

/* A form-template field record (1752 bytes, the layout of the template files). */
typedef struct TEMPLATE_FLD {
    int32_t box[4];
    int32_t pieceRect[50][4]; /* boxes of the first 50 deleted pieces */
    int32_t pieceCount;
    int32_t delFldRect[50][4]; /* boxes of the first 50 deleted fields */
    int32_t delFldCount;
    int32_t row;
    int32_t col;
    fmode mode;
    int32_t tplSpareA[4];
    int32_t tplSpareB[7];
    int32_t tplSpareC;
} TEMPLATE_FLD;

/* The page and its four successive 2 x 2 halvings (1/2, 1/4, 1/8, 1/16), all 1-bit. */
typedef struct ImageInfo {
    CPict pict[5];
} ImageInfo;

/* A separator segment of the layout: its ends, where it comes from (kind 10 a white gap, 20
 * the edge projection, 30 a ruled line, 40 the text area's border) and fixed (1 protects it
 * from the prunings; 2 for every item not from a ruled line). */
typedef struct SEPARATOR_ITEM {
    int32_t x0, y0, x1, y1;
    int16_t kind;
    int16_t fixed;
} SEPARATOR_ITEM;

/* Number of entries of each separator array of a LayoutContext. */
#define LAYOUT_SEPARATOR_CAPACITY 3000

/* One cell of the separator grid, inclusive. */
typedef struct GRID_CELL {
    int32_t left, top, right, bottom;
} GRID_CELL;

/*
 * The working record of one layout run. The context owns its thirteen box lists, the grid,
 * the two separator arrays and its delfld and delp lists; the images and the ruled lines are
 * borrowed from the caller. A build compiled with ENOMEN_LAYOUT_INLINE_SEPARATORS holds the
 * two arrays inside the record (nothing to allocate or free for them); every source of such
 * a build that reads the record is compiled for it. Where ENOMEN_LAYOUT_RECORD_OPAQUE is
 * defined (a stage compiled once for every build) the record is known by name only, but to the
 * sources listed as its readers (ENOMEN_LAYOUT_RECORD_READER), so that a source reading it
 * unlisted does not compile.
 */
#if defined(ENOMEN_LAYOUT_RECORD_OPAQUE) && !defined(ENOMEN_LAYOUT_RECORD_READER)
typedef struct LayoutContext LayoutContext;
#else
typedef struct LayoutContext {
    int32_t labelRect[4];  /* labelling window: left, top, right, bottom, inclusive */
    int32_t regionRect[4]; /* the region proper */
    COMP_BOX *compList;    /* connected components of the working page */
    COMP_BOX *largeList;   /* large boxes: frames and pictures */
    COMP_BOX *tableList;   /* table regions */
    COMP_BOX *hRuleList;   /* horizontal ruled lines as boxes */
    COMP_BOX *vRuleList;   /* vertical ruled lines as boxes */
    COMP_BOX *hSepList;    /* thin horizontal separators from white gaps */
    COMP_BOX *vSepList;    /* thin vertical separators from white gaps */
    COMP_BOX *hFrameList;  /* horizontal edges of frame boxes */
    COMP_BOX *vFrameList;  /* vertical edges of frame boxes */
    COMP_BOX *smallList;   /* small boxes set aside from the components */
    COMP_BOX *shrinkList;  /* components of the 1/8 page */
    COMP_BOX *gapList;     /* white gaps between columns or rows */
    COMP_BOX *spareList;   /* released with the others, never filled */
    int32_t textArea[4];
    int32_t charW, charH;
    int32_t gapX, gapY;
    int32_t lineH, lineSpace;
    int32_t columnW, columnSpace;
    struct fmode fmode;   /* working mode record; its letterDir is the writing direction */
    struct fmode fmodeIn; /* the mode record as the caller gave it */
#ifdef ENOMEN_LAYOUT_INLINE_SEPARATORS
    /* A build that holds the separator arrays inside the record (the Korean build). */
    SEPARATOR_ITEM rowSeps[LAYOUT_SEPARATOR_CAPACITY];
    int32_t rowSepCount;
    SEPARATOR_ITEM colSeps[LAYOUT_SEPARATOR_CAPACITY];
    int32_t colSepCount;
#else
    SEPARATOR_ITEM *rowSeps;
    int32_t rowSepCount;
    SEPARATOR_ITEM *colSeps;
    int32_t colSepCount;
#endif
    struct GRID_CELL *grid; /* (rowSepCount - 1) x (colSepCount - 1) cells, released with FREE */
    CPict *pict;            /* working 1-bit page; its res is the dpi of every size */
    CPict *altPict;         /* alternate page of the same geometry, or null */
    CPict *orgPict;         /* page that receives restored characters */
    RuledLinePair *ruledLines;
    FLD *delfld; /* fields excluded from the layout */
    RECG *delp;  /* registered rectangles */
} LayoutContext;
#endif

#ifdef __cplusplus
}

static_assert(sizeof(fmode) == 72);
static_assert(alignof(fmode) == 8);
static_assert(offsetof(fmode, charKind) == 12);
static_assert(offsetof(fmode, letterDir) == 18);
static_assert(offsetof(fmode, judgeKeisen) == 20);
static_assert(offsetof(fmode, registerDel) == 38);
static_assert(offsetof(fmode, columnN) == 40);
static_assert(offsetof(fmode, punctuationExchange) == 45);
static_assert(offsetof(fmode, rubyInfo) == 48);
static_assert(offsetof(fmode, kindTag) == 56);
static_assert(offsetof(fmode, templateLineMode) == 62);

static_assert(sizeof(FLD) == 200);
static_assert(offsetof(FLD, Fbox) == 8);
static_assert(offsetof(FLD, flag) == 82);
static_assert(offsetof(FLD, mode) == 88);
static_assert(offsetof(FLD, delp) == 160);
static_assert(offsetof(FLD, Np) == 192);
static_assert(sizeof(LINE_FLD) == 72);
static_assert(offsetof(LINE_FLD, Rp) == 24);
static_assert(offsetof(LINE_FLD, lineWord) == 42);
static_assert(offsetof(LINE_FLD, Np) == 64);
static_assert(sizeof(RECG) == 128);
static_assert(offsetof(RECG, code) == 24);
static_assert(offsetof(RECG, PASS) == 76);
static_assert(offsetof(RECG, recgValueA) == 88);
static_assert(offsetof(RECG, Dp) == 112);
static_assert(offsetof(RECG, Np) == 120);

static_assert(sizeof(TEMPLATE_FLD) == 1752);
static_assert(offsetof(TEMPLATE_FLD, pieceCount) == 816);
static_assert(offsetof(TEMPLATE_FLD, delFldCount) == 1620);
static_assert(offsetof(TEMPLATE_FLD, mode) == 1632);
static_assert(offsetof(TEMPLATE_FLD, tplSpareB) == 1720);

static_assert(sizeof(SEPARATOR_ITEM) == 20);
static_assert(sizeof(GRID_CELL) == 16);
#endif

#endif
