/*
 * wq_ruby.h: the chief header of the kana readings library (libWQ_ruby).
 *
 *   Status codes   WQRUBY_OK, WQRUBY_ERR_MEMORY, WQRUBY_ERR_OPEN
 *   Kinds          WQRUBY_LAST_NAME, WQRUBY_FIRST_NAME, WQRUBY_COMPANY
 *   Lifecycle      InitRuby, TerminateRuby
 *   Readings       get_ruby, VKT_GetLastNameRubyZENKAKU, VKT_GetFirstNameRubyZENKAKU,
 *                  VKT_GetCompanyRubyZENKAKU
 *
 * The library gives a last name, a first name or a company name its kana reading: full-width
 * hiragana, or on request half-width katakana. A reading is found in three tiers: the user
 * reading dictionary "user_ruby.dic", the reading dictionary "ruby.dic", then a built-in table
 * of one reading per kanji; what none of them knows is copied as it stands. Every text is
 * zero-terminated Shift_JIS. The state is process-wide: one call at a time.
 */
#ifndef WQ_RUBY_H
#define WQ_RUBY_H

#define WQ_RUBY_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WQRUBY_OK = 1,
    WQRUBY_ERR_MEMORY = -110, /* the table buffer cannot be allocated */
    WQRUBY_ERR_OPEN = -121    /* a required dictionary cannot be opened, or a path too long */
};

enum { WQRUBY_LAST_NAME = 0, WQRUBY_FIRST_NAME = 1, WQRUBY_COMPANY = 2 };

/* Bytes a reading output must hold; a reading is at most 255 bytes and its terminator. */
#define WQRUBY_OUT_BYTES 256

/*
 * InitRuby
 *   in:  dicDir, the data folder ("ruby.dic", "words.dic"); userDir, the user folder
 *        ("user_ruby.dic", "user.dic"); "/" is added to either when it does not end in one
 *   Return: 1; -121 "ruby.dic", "user_ruby.dic" or "words.dic" cannot be opened, a folder is
 *           null or a path would not fit 1,024 bytes (then nothing is opened); -110 no memory
 *           for the table buffer
 * Notes:
 *   1. Only what is not open yet is opened: the reading paths are built when "ruby.dic" is
 *      closed, the word paths when "words.dic" is; "user.dic" is opened when present. What a
 *      failed start opened stays open, and a later start goes on from there ("user_ruby.dic"
 *      included), so it never reports success with a required dictionary closed.
 */
WQ_RUBY_API int InitRuby(const char *dicDir, const char *userDir);

/* Releases the table buffer and closes every dictionary; the paths stay stored. */
WQ_RUBY_API void TerminateRuby(void);

/*
 * get_ruby
 *   in:  kind, taken as a 16-bit value: 0 last name, 1 first name, 2 (and above) company
 *   in:  zenkaku, taken as a 16-bit value: nonzero full-width hiragana, 0 half-width katakana
 *   in:  text, the name; its first 64 bytes are read character by character
 *   out: out, WQRUBY_OUT_BYTES bytes, cleared before the reading is written
 *   Return: 1, always
 * Notes:
 *   1. Names: the whole name in the user reading dictionary, then in the reading dictionary
 *      (a name of at most 49 bytes; a kana name with at most one of 子 美 雄 代 夫 江 枝 reads
 *      as its hiragana), else kanji by kanji from the built-in table of the kind's set.
 *   2. Companies: at each kanji the longest reading-dictionary word that starts there (the user
 *      dictionary first), else the kanji's last-name reading; "ヴ" stays as it is.
 *   3. Without the table buffer (before InitRuby, after TerminateRuby) the reading is empty.
 */
WQ_RUBY_API int get_ruby(short kind, short zenkaku, const char *text, char *out);

/*
 * VKT_GetLastNameRubyZENKAKU, VKT_GetFirstNameRubyZENKAKU, VKT_GetCompanyRubyZENKAKU: the
 * full-width reading of a last name, a first name or a company (get_ruby of kind 0, 1 or 2).
 *   out: WQRUBY_OUT_BYTES bytes
 *   Return: 1; -121 a reading dictionary cannot be opened, or the library is not started (out
 *           is then untouched)
 * Notes:
 *   1. They read through the dictionaries InitRuby left open; when "ruby.dic" is closed they
 *      open both reading dictionaries from the stored paths for this one call.
 */
WQ_RUBY_API int VKT_GetLastNameRubyZENKAKU(const char *text, char *out);
WQ_RUBY_API int VKT_GetFirstNameRubyZENKAKU(const char *text, char *out);
WQ_RUBY_API int VKT_GetCompanyRubyZENKAKU(const char *text, char *out);

#ifdef __cplusplus
}
#endif

#endif
