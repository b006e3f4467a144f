/*
 * card_writers.h: writers that put a whole recognised card into a file in one go, and the dump
 * routines of recognition results and image records. None is exported or reached from the
 * front end's entry points; they work on the layout-field list and an open file, for an
 * application that links the library's objects.
 *
 *   Narrowing      kNarrowLatin .. kNarrowAll, narrowSjisChar, narrowSjisText
 *   Kana           hiraganaToKatakanaUtf8
 *   Blocks         hasAddressBlockA, hasAddressBlockB
 *   Small          jisToEuc, makeOutputPathInFolder, openFile
 *   Writers        kContactXmlNamespace, writeCardContactXml, writeItemList
 *   Dumps          dumpFieldList, writeFieldText, writeCandidates, writeCandidateKinds,
 *                  printInputImageInfo, printOutputImageInfo
 *
 * Every character passes the collectors of the result items (collectFieldText and
 * collectFieldTextBox, 512 characters a collection) and leaves as UTF-8 (sjisToUtf8).
 */
#ifndef OCRFRONT_CARD_WRITERS_H
#define OCRFRONT_CARD_WRITERS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "enomen.h"
#include "vktimgio.h"

namespace ocrfront {

/* The flags of narrowSjisChar. */
constexpr int kNarrowLatin = 1;    /* Ａ-Ｚ, ａ-ｚ to ASCII letters */
constexpr int kNarrowDigits = 2;   /* ０-９ to ASCII digits */
constexpr int kNarrowSymbols = 4;  /* the symbol table */
constexpr int kNarrowBrackets = 8; /* 〔【 to '[', 〕】 to ']', 〈 '<', 〉 '>' */
constexpr int kNarrowSpace = 16;   /* the full-width space to ' ' */
constexpr int kNarrowAll = 31;

/*
 * narrowSjisChar: the half-width form of one two-byte Shift_JIS code under flags.
 *   out: width, 1 when the code was narrowed (the result is one byte), 2 when it came back
 *        unchanged
 *   Return: the byte, or the code itself
 * Notes:
 *   1. ￣ ± × ÷ ¢ £ § stay full width: their Latin-1 bytes would read as half-width katakana
 *      (or, for ÷, as a lead byte) in a Shift_JIS text.
 */
uint16_t narrowSjisChar(uint16_t code, int flags, int *width);

/* narrowSjisText: every two-byte character of source narrowed under all five flags (a narrowed
 * character takes one byte) into destination (destinationSize bytes, terminated; the text can
 * only shrink), or measured only with a null destination.
 *   Return: the new length */
size_t narrowSjisText(const char *source, char *destination, size_t destinationSize);

/* hiraganaToKatakanaUtf8: in a UTF-8 text, the hiragana U+3041-U+3093 become the katakana
 * U+30A1-U+30F3; every other character (of any length) passes unchanged. */
void hiraganaToKatakanaUtf8(char *text);

/* 1 when a character of the list carries a block-A address letter (O, Q, R, S, T), else 0. */
int hasAddressBlockA(const FLD *list);
/* The same for block B: o, q, r, s, t with 512. */
int hasAddressBlockB(const FLD *list);

/* jisToEuc: a two-byte JIS code with the high bit of both bytes set. */
uint16_t jisToEuc(uint16_t jis);

/*
 * makeOutputPathInFolder: the output path of name with extension: without a folder (null or
 * empty) MakeOutputFilename's; else the part of name after its last "/" joined to folder (a
 * "/" between them unless folder ends with one), its extension replaced or added.
 *   out: *result, a new name from ICALLOC (the previous one released)
 *   Return: 1; -132 a missing name, result or extension; -111 out of memory
 */
int makeOutputPathInFolder(const char *name, const char *folder, char **result,
                           const char *extension);

/* openFile: fopen(path, mode) into *handle.
 *   Return: 1; -132 a missing argument; -121 the file does not open (*handle null) */
int openFile(FILE **handle, const char *path, const char *mode);

/* The namespace of ContactXML 1.1 documents. */
extern const char kContactXmlNamespace[];

/*
 * writeCardContactXml: the card as a ContactXML 1.1 document, UTF-8, a line feed after every
 * line; an element is written only when its text is not empty; texts and attribute values are
 * escaped (& < > ").
 *   in:  recognitionData, 1: the OcrInfo element (skew, rotation, letterDir), the l, t, r, b
 *        attributes on every element whose characters have a box, and the elements and
 *        attributes written only with it; else the root element carries the namespace and
 *        version 1.1
 *   Return: 1; -132 a null file
 */
int writeCardContactXml(double skew, FILE *file, const FLD *list, int recognitionData,
                        int rotation, int letterDir);

/*
 * writeItemList: one line per item, "number,label,text", with boxFlag 1 ",left,top,right,
 * bottom" after it (0,0,0,0 for an item without characters); writeEmpty 1 writes the lines of
 * empty items too. Reading lines (003, 004, 011) only where the reading library gives a
 * reading; their box is the name's. Lines end with carriage return and line feed, except the
 * company line 010 without a box and the 9xx lines (never with a box), which end with a line
 * feed. UTF-8, labels included.
 *   Return: 1; -132 a null file
 */
int writeItemList(FILE *file, const FLD *list, int writeEmpty, int boxFlag);

/* dumpFieldList: the header line to the standard error, then per field its title, box and the
 * first candidates of every line of a text or cell field to the standard output. */
void dumpFieldList(const FLD *list);
/* Per text line of every field but pictures and tables, the first candidates (the expansions
 * of 0x869D, 0x8784, 0x878A-0x878C), a line feed per line. */
void writeFieldText(FILE *file, const FLD *list);
/* The same lines, per character "[count]:[attribute] " and every candidate "code(distance)". */
void writeCandidates(FILE *file, const FLD *list);
/* The same, per character "[count]:[kind letter][vc_noStep] " and the candidates. */
void writeCandidateKinds(FILE *file, const FLD *list);

/* The name, format, size and depth of a loaded image record, to the standard output. */
void printInputImageInfo(const CPict *pict);
/* The name, format (TIFF compression, JPEG quality and progressive flag), conversion note
 * (1 grayscale, 2 black and white), size and depth of a saved record, to the standard output. */
void printOutputImageInfo(const CPict *pict, int conversion);

}  // namespace ocrfront

#endif
