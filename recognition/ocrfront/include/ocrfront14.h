/*
 * ocrfront14.h: the chief header of the card-to-text front end (libocrfront14).
 *
 *   Result codes     OCR_OK ... OCR_ERR_TOO_LARGE
 *   Items            OCR_ITEM_...
 *   Lifecycle        initOCR, clearOCR, postOCR, getOCRErrorText
 *   Options          setOCRlang ... getOCRDeleteCompanyFormRuby (seventeen pairs)
 *   Recognition      doOCR, getOCRResultRotate, getOCRResultSkew
 *   Result items     getOCRResult, getOCRResultBox
 *   Images           saveOCRImage, saveOCRImageBW, calcOCRImageResolution
 *
 * The front end is the one entry through which the desktop application turns a card image into
 * contact items, each handed back as UTF-8 text with its rectangle. It keeps one process-wide
 * state: one recognition at a time, from one thread. Its exported functions are marked with
 * OCRFRONT14_API; its internal operations live in namespace ocrfront.
 *
 * A session: initOCR on the data folder, options set, doOCR on an image file, the items read,
 * then doOCR on the next card, and postOCR at the end. The language option chooses the engine
 * build: 1 Japanese and 2 Latin cards with the Japanese and Latin engine, 3 the Chinese and 4
 * the Korean build, started by the next doOCR on the sibling folder of the data folder with
 * "_CHN" or "_KRN" appended.
 */
#ifndef OCRFRONT14_H
#define OCRFRONT14_H

#define OCRFRONT14_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of every front-end function. */
enum {
    OCR_OK = 0,
    OCR_ERR_PARAM = -1,        /* bad argument, option out of range, unknown item, no file */
    OCR_ERR_MEMORY = -2,       /* out of memory */
    OCR_ERR_DATA_MISSING = -3, /* a data file or folder is missing ("codeconv" included) */
    OCR_ERR_DATA_DAMAGED = -4, /* a dictionary is damaged */
    OCR_ERR_OPEN = -5,         /* the image file cannot be opened */
    OCR_ERR_READ = -6,         /* the image file cannot be read */
    OCR_ERR_FORMAT = -7,       /* not an image, or a format or depth not supported */
    OCR_ERR_NOT_INITIALISED = -8,
    OCR_ERR_NO_RESULT = -9,
    OCR_ERR_LAYOUT = -10,      /* layout analysis failed */
    OCR_ERR_RECOGNITION = -11, /* field recognition failed */
    OCR_ERR_OTHER = -255,
    OCR_ERR_TOO_LARGE = -300 /* the image is wider or taller than OCR_MAX_IMAGE_SIDE */
};

#define OCR_MAX_IMAGE_SIDE 10120
/* Longest data folder initOCR accepts (the "_CHN" and "_KRN" siblings fit 260 bytes). */
#define OCR_MAX_FOLDER_LENGTH 255

/* The item numbers of getOCRResult and getOCRResultBox. Phones, mail addresses and URLs come
 * in three (first, second, third); the address items in three blocks (A 1xx, B 2xx, C 3xx). */
enum {
    OCR_ITEM_LAST_NAME = 1,
    OCR_ITEM_FIRST_NAME = 2,
    OCR_ITEM_LAST_NAME_READING = 3,
    OCR_ITEM_FIRST_NAME_READING = 4,
    OCR_ITEM_COMPANY = 5,
    OCR_ITEM_COMPANY_READING = 6,
    OCR_ITEM_TITLE = 7,
    OCR_ITEM_DEPARTMENT = 8,
    OCR_ITEM_MOBILE = 9, /* 21, 31 */
    OCR_ITEM_MAIL = 10,  /* 22, 32 */
    OCR_ITEM_URL = 11,   /* 23, 33 */
    OCR_ITEM_Y = 12,     /* the item field selection labels y, treated as a URL */
    OCR_ITEM_OFFICE = 101,
    OCR_ITEM_POSTCODE = 102,
    OCR_ITEM_PREFECTURE = 103,
    OCR_ITEM_CITY = 104,
    OCR_ITEM_STREET = 105,
    OCR_ITEM_BUILDING = 106,
    OCR_ITEM_TELEPHONE = 107,
    OCR_ITEM_FAX = 108,
    OCR_ITEM_EXTENSION = 109,
    OCR_ITEM_FULL_NAME = 1001,
    OCR_ITEM_FULL_NAME_READING = 1002
};

/* ---- Lifecycle ---- */

/*
 * initOCR: starts the front end on a data folder.
 *   in:  folder, the data folder (engine, reading, field-selection and postcode dictionaries,
 *        "user", "codeconv"), with or without a trailing "/"; unused, ignored
 *   Return: 0; -1 null folder or one longer than OCR_MAX_FOLDER_LENGTH; -3, -2, -4 or -255
 *           a library failed to start (-3 missing data, -2 no memory, -4 damaged); -3 when
 *           "codeconv" is missing or short (the front end counts as started then)
 * Notes:
 *   1. The first call (and every call after postOCR or a failed start) clears the state,
 *      sets the option defaults and starts the engine, the readings, field selection and the
 *      postcodes in that order; a library that fails stops the ones started before it.
 *   2. A call on a started front end only loads "codeconv" again, from the folder given now.
 *   3. A refused data file is named by getOCRErrorText.
 */
OCRFRONT14_API int initOCR(const char *folder, const char *unused);
/* Releases the images and the result of the last run; items read afterwards are empty. 0. */
OCRFRONT14_API int clearOCR(void);
/* Releases everything and stops every library and every running engine build. 0. */
OCRFRONT14_API int postOCR(void);
/*
 * getOCRErrorText: which data file the last failed initOCR or doOCR refused, and why
 * ("quorv10green.lin: 204800 bytes (1024 records), but quorv10yellowspl.lin links record
 * 2047"); "" when no file was refused. The result codes stay as they are; this text only
 * names the file. Valid until the next front-end call.
 */
OCRFRONT14_API const char *getOCRErrorText(void);

/* ---- Options: each setter stores a value in its range and returns 0, else returns -1 and
 * keeps the old value; each getter returns the stored value. Every state; initOCR's full
 * start resets them to their defaults. ---- */

/* 1 Japanese (default), 2 Latin, 3 Chinese, 4 Korean. */
OCRFRONT14_API int setOCRlang(int value);
OCRFRONT14_API short getOCRlang(void);
/* 300-1200 dpi (600): the resolution written into every image of a run. */
OCRFRONT14_API int setOCRResolution(int value);
OCRFRONT14_API int getOCRResolution(void);
/* 0 scanner image (default), 1 camera photo (binarised by local means). */
OCRFRONT14_API int setOCRCameraMode(int value);
OCRFRONT14_API int getOCRCameraMode(void);
/* 1: the skew is found and the image turned by it (0). */
OCRFRONT14_API int setOCRSkew(int value);
OCRFRONT14_API int getOCRSkew(void);
/* 1: the orientation is found and the card turned upright (0). */
OCRFRONT14_API int setOCRAutoRotate(int value);
OCRFRONT14_API int getOCRAutoRotate(void);
/* 1: white-on-black regions are reversed before recognition (0). */
OCRFRONT14_API int setOCRAutoReverseBW(int value);
OCRFRONT14_API int getOCRAutoReverseBW(void);
/* Between last and first name: 0 nothing (default), 1 a full-width space, 2 one ASCII space. */
OCRFRONT14_API int setOCRSpacer(int value);
OCRFRONT14_API int getOCRSpacer(void);
/* Readings in 1 katakana, 0 hiragana (default). */
OCRFRONT14_API int setOCRRubyMode(int value);
OCRFRONT14_API int getOCRRubyMode(void);
/* 1: kanji numerals of the street part become digits (0). */
OCRFRONT14_API int setOCRKanjiToNumber(int value);
OCRFRONT14_API int getOCRKanjiToNumber(void);
/* 1: full-width digits become ASCII in every item (0). */
OCRFRONT14_API int setOCRNumberToHankaku(int value);
OCRFRONT14_API int getOCRNumberToHankaku(void);
/* 1: full-width ASCII characters become ASCII in every item (0). */
OCRFRONT14_API int setOCRAlphaNumericToHankaku(int value);
OCRFRONT14_API int getOCRAlphaNumericToHankaku(void);
/* 1: the address is split anew into prefecture, city and the rest (0). */
OCRFRONT14_API int setOCRAddressRevision(int value);
OCRFRONT14_API int getOCRAddressRevision(void);
/* The postcode from the address: 0 never (default), 1 always, 2 when none was recognised. */
OCRFRONT14_API int setZipCorrection(int value);
OCRFRONT14_API int getZipCorrection(void);
/* 1 (default): the engine uses its postal dictionary. */
OCRFRONT14_API int setUsePostalDictionary(int value);
OCRFRONT14_API int getUsePostalDictionary(void);
/* 1 (default): a reading recognised on the card is used; 0: readings from the dictionaries. */
OCRFRONT14_API int setUseRcgRuby(int value);
OCRFRONT14_API int getUseRcgRuby(void);
/* 1: phone, fax, mail, URL and postcode items keep only their plain characters (0). */
OCRFRONT14_API int setOCRDeleteMultiByteChar(int value);
OCRFRONT14_API int getOCRDeleteMultiByteChar(void);
/* 1: the reading of the company form (かぶしきかいしゃ ...) leaves the company reading (0). */
OCRFRONT14_API int setOCRDeleteCompanyFormRuby(int value);
OCRFRONT14_API int getOCRDeleteCompanyFormRuby(void);

/* ---- Recognition ---- */

/*
 * doOCR: recognises one card image file with the options set.
 *   Return: 0; -1 null path or no such file; -8 not started; -3, -2, -4, -255 a Chinese or
 *           Korean build failed to start; -300 a side above OCR_MAX_IMAGE_SIDE (no pixels
 *           read); -5, -6, -7, -2, -255 the file cannot be probed or loaded; -255 or an image
 *           library status when binarisation fails; -2 no memory for the page pyramid; -10
 *           layout failed; -11 field recognition failed
 */
OCRFRONT14_API int doOCR(const char *path);
/* The quarter turn the last run applied to bring the card upright: 0, 90, 180 or 270. */
OCRFRONT14_API int getOCRResultRotate(void);
/* The skew angle the last run turned the card by, in degrees (0 when off or none found). */
OCRFRONT14_API double getOCRResultSkew(void);

/* ---- Result items ---- */

/*
 * getOCRResult: one item of the last run as UTF-8.
 *   in:     item, an OCR_ITEM_ number
 *   out:    buffer, null to measure, else the text copied as a bounded string copy: at most
 *           *length bytes, zero bytes after a shorter text, no terminator when it fills them
 *   in/out: length, with a null buffer receives the text's length in bytes (no terminator)
 *   Return: 0; -8 not started; -9 no result yet; -1 unknown item or null length
 * Notes:
 *   1. Size the buffer from the measured length plus one, or read exactly that many bytes.
 *   2. An item no character carries is the empty text.
 */
OCRFRONT14_API int getOCRResult(int item, char *buffer, int *length);
/* The rectangle (pixels of the upright page) of the characters of an item; 0,0,0,0 when none.
 * Return: 0; -8; -9; -1 unknown item or a null pointer. */
OCRFRONT14_API int getOCRResultBox(int item, int *left, int *top, int *right, int *bottom);

/* ---- Images ---- */

/*
 * saveOCRImage: the colour image of the last run, turned upright as the run turned the page,
 * saved in the format of the name's extension (.png .PNG .jpg .jpeg .JPG .JPEG .tif .tiff .TIF
 * .TIFF .bmp .BMP). Every call writes the same image.
 *   Return: 0; -1 null path or another extension; -255 before the first initOCR; the mapped
 *           status of a failed write (-5 the file cannot be created)
 */
OCRFRONT14_API int saveOCRImage(const char *path);
/* The black-and-white page of the last run, the same way. Return: 0; -1; a failed write. */
OCRFRONT14_API int saveOCRImageBW(const char *path);
/*
 * calcOCRImageResolution: the resolution of an image file: the file's own when it lies from
 * 300 to 1200 dpi, else estimated from the size of a 91 x 55 mm card.
 *   Return: 0; -1 null or missing file; -7 not an image or no estimate; -300 too large; a
 *           mapped probe status
 */
OCRFRONT14_API int calcOCRImageResolution(const char *path, int *resolution);

#ifdef __cplusplus
}
#endif

#endif
