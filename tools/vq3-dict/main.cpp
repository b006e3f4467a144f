/*
 * vq3-dict: the word, reading and postcode dictionaries of a data folder, looked up by hand.
 *
 *   vq3-dict words DATADIR TEXT [--categories 0,1,A]
 *                              every dictionary word that begins TEXT ("user.dic", "extra.dic",
 *                              then "words.dic"): the word, its length in bytes, category,
 *                              script class and numbers
 *   vq3-dict postcodes DATADIR KEY
 *                              the postcodes of a town code in "zip.dic", one a line
 *   vq3-dict reading DATADIR last|first TEXT
 *                              the reading of a whole last or first name from "ruby.dic"
 *   vq3-dict ruby DATADIR last|first|company TEXT [--half]
 *                              the kana reading the kana readings library gives (full-width
 *                              hiragana, or half-width katakana with --half)
 *   vq3-dict zip DATADIR ADDRESS
 *                              the postcode candidates of an address, one a line
 *   vq3-dict split DATADIR ADDRESS
 *                              an address split into prefecture, city and the rest, and the
 *                              number of city matches that qualified
 *   vq3-dict codeconv OUT      writes the front end's code-conversion table "codeconv"
 *
 * For words, postcodes and reading DATADIR is started on as field selection starts (it must
 * hold "words.dic", "ruby.dic" and "zip.dic") and serves as the user folder too; these lookups
 * are not exported by the library: the tool links its static build. ruby starts the kana
 * readings library as the front end does, on DATADIR and its user folder DATADIR/user
 * ("user_ruby.dic"); zip and split start the postcode library on DATADIR ("words.dic",
 * "zip.dic"); both call the libraries' exported functions. Texts are UTF-8 in and out. Exit
 * status 0 done, 1 a failure (start-up, a damaged dictionary, a file not written), 2 bad usage.
 */
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/codeconv_writer.h"
#include "datafiles/dictionary_writers.h"
#include "word_dictionaries.h"
#include "platform/text.h"
#include "select_context.h"
#include "select_lookups.h"
#include "wq_ruby.h"
#include "wq_zip.h"
#include "wqselect9.h"

namespace {

using platform::text::CodePage;

int usage() {
    std::fputs(
        "usage: vq3-dict words DATADIR TEXT [--categories 0,1,A]\n"
        "       vq3-dict postcodes DATADIR KEY\n"
        "       vq3-dict reading DATADIR last|first TEXT\n"
        "       vq3-dict ruby DATADIR last|first|company TEXT [--half]\n"
        "       vq3-dict zip DATADIR ADDRESS\n"
        "       vq3-dict split DATADIR ADDRESS\n"
        "       vq3-dict codeconv OUT\n"
        "(a diagnostic tool: words, postcodes and reading link the field-selection library's\n"
        "static build)\n",
        stderr);
    return 2;
}

std::optional<std::string> toSjis(const char *utf8) {
    const auto bytes = platform::text::encode(utf8, CodePage::ShiftJis);
    if (!bytes) {
        std::fprintf(stderr, "vq3-dict: \"%s\" is not all in code page 932\n", utf8);
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

std::string toUtf8(const char *sjis, size_t length) {
    const auto text =
        platform::text::decode(reinterpret_cast<const uint8_t *>(sjis), length, CodePage::ShiftJis);
    return text ? *text : "?";
}

// Whether the text is a list of categories like "0,1,A".
bool validCategories(const std::string &list) {
    if (list.empty()) return false;
    for (size_t i = 0; i < list.size(); i += 2) {
        if (wqdic::categoryIndex(static_cast<uint8_t>(list[i])) < 0) return false;
        if (i + 1 < list.size() && (list[i + 1] != ',' || i + 2 == list.size())) return false;
    }
    return true;
}

// The categories of a valid list into the filter, all others off.
void setCategories(const std::string &list) {
    wqs::clearCategories();
    for (size_t i = 0; i < list.size(); i += 2) wqs::setCategory(list[i]);
}

int start(const char *folder) {
    const int status = InitWQselectLibrary(folder, folder);
    if (status != WQS_OK) {
        std::fprintf(stderr, "vq3-dict: InitWQselectLibrary(\"%s\"): %d\n", folder, status);
        return 1;
    }
    return 0;
}

int words(const char *folder, const std::string &query, const std::string &categories) {
    if (start(folder) != 0) return 1;
    setCategories(categories);
    std::vector<wqs::WORD_MATCH> matches(wqs::kMaxWordMatches);
    const int n = wqs::lookupWords(query.c_str(), matches.data(), 0);
    TerminateWQselectLibrary();
    if (n < 0) {
        std::fprintf(stderr, "vq3-dict: lookupWords: %d\n", n);
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        const wqs::WORD_MATCH &m = matches[i];
        const size_t len = std::min(static_cast<size_t>(m.len), query.size());
        std::printf("%s\tlen %d\tcategory %c\tscript %d\tparent %d\town %d\n",
                    toUtf8(query.data(), len).c_str(), m.len, m.category, m.script, m.parent,
                    m.own);
    }
    return 0;
}

int postcodes(const char *folder, const char *keyText) {
    int32_t key = 0;
    const char *end = keyText + std::strlen(keyText);
    auto [p, ec] = std::from_chars(keyText, end, key);
    if (ec != std::errc() || p != end) return usage();
    if (start(folder) != 0) return 1;
    char out[wqs::kMaxPostcodes * wqdic::kPostcodeText];
    const int n = wqs::lookupPostcodes(key, out);
    TerminateWQselectLibrary();
    if (n < 0) {
        std::fprintf(stderr, "vq3-dict: lookupPostcodes: %d\n", n);
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        const char *text = out + i * wqdic::kPostcodeText;
        std::printf("%s\n", toUtf8(text, strnlen(text, wqdic::kPostcodeText)).c_str());
    }
    return 0;
}

int reading(const char *folder, int kind, const std::string &name) {
    if (start(folder) != 0) return 1;
    char out[wqdic::kReadingOutSize];
    const int status = wqs::readNameReading(wqs::context().ruby, kind, name.c_str(), out);
    TerminateWQselectLibrary();
    if (status < 0) {
        std::fprintf(stderr, "vq3-dict: readNameReading: %d\n", status);
        return 1;
    }
    if (status == 1) std::printf("%s\n", toUtf8(out, std::strlen(out)).c_str());
    return 0;
}

// The kana reading of a name or a company through the kana readings library's exports.
int ruby(const char *folder, int kind, const std::string &text, bool half) {
    const std::string user = std::string(folder) + "/user";
    const int status = InitRuby(folder, user.c_str());
    if (status != WQRUBY_OK) {
        std::fprintf(stderr, "vq3-dict: InitRuby(\"%s\", \"%s\"): %d\n", folder, user.c_str(),
                     status);
        TerminateRuby();
        return 1;
    }
    char out[WQRUBY_OUT_BYTES] = {};
    int result = WQRUBY_OK;
    if (half) {
        get_ruby(static_cast<short>(kind), 0, text.c_str(), out);
    } else if (kind == WQRUBY_LAST_NAME) {
        result = VKT_GetLastNameRubyZENKAKU(text.c_str(), out);
    } else if (kind == WQRUBY_FIRST_NAME) {
        result = VKT_GetFirstNameRubyZENKAKU(text.c_str(), out);
    } else {
        result = VKT_GetCompanyRubyZENKAKU(text.c_str(), out);
    }
    TerminateRuby();
    if (result != WQRUBY_OK) {
        std::fprintf(stderr, "vq3-dict: reading: %d\n", result);
        return 1;
    }
    std::printf("%s\n", toUtf8(out, std::strlen(out)).c_str());
    return 0;
}

int startZip(const char *folder) {
    const int status = InitZipdll(folder);
    if (status != WQZIP_OK) {
        std::fprintf(stderr, "vq3-dict: InitZipdll(\"%s\"): %d\n", folder, status);
        TerminateZipdll();
        return 1;
    }
    return 0;
}

int zip(const char *folder, const std::string &address) {
    if (startZip(folder) != 0) return 1;
    std::vector<ZIP_CAND> out(WQZIP_MAX_CANDS);
    const int n = VKT_GetZip(address.c_str(), out.data());
    TerminateZipdll();
    for (int i = 0; i < n; ++i) {
        std::printf("%s\n", toUtf8(out[i].code, strnlen(out[i].code, sizeof out[i].code)).c_str());
    }
    return 0;
}

int split(const char *folder, const std::string &address) {
    if (startZip(folder) != 0) return 1;
    std::string labels(address.size(), '-');
    const int count = VCgetAddress(address.c_str(), labels.data());
    TerminateZipdll();
    const char letters[] = {'Q', 'R', 'S'};
    const char *names[] = {"prefecture", "city", "rest"};
    for (int part = 0; part < 3; ++part) {
        std::string bytes;
        for (size_t i = 0; i < address.size(); ++i) {
            if (labels[i] == letters[part]) bytes += address[i];
        }
        std::printf("%s\t%s\n", names[part], toUtf8(bytes.data(), bytes.size()).c_str());
    }
    std::printf("cities\t%d\n", count);
    return 0;
}

int codeconv(const char *path) {
    if (!datafiles::writeDataFile(path, datafiles::writeCodeConv())) {
        std::fprintf(stderr, "vq3-dict: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "codeconv") == 0) return codeconv(argv[2]);
    if (argc < 4) return usage();
    const std::string command = argv[1];
    const char *folder = argv[2];
    if (command == "words") {
        std::string categories =
            "0,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";
        if (argc == 6 && std::strcmp(argv[4], "--categories") == 0) {
            categories = argv[5];
        } else if (argc != 4) {
            return usage();
        }
        if (!validCategories(categories)) return usage();
        const auto query = toSjis(argv[3]);
        return query ? words(folder, *query, categories) : 2;
    }
    if (command == "postcodes" && argc == 4) return postcodes(folder, argv[3]);
    if (command == "reading" && argc == 5) {
        const std::string which = argv[3];
        if (which != "last" && which != "first") return usage();
        const auto name = toSjis(argv[4]);
        return name ? reading(folder, which == "last" ? 0 : 1, *name) : 2;
    }
    if (command == "ruby" && (argc == 5 || (argc == 6 && std::strcmp(argv[5], "--half") == 0))) {
        const std::string which = argv[3];
        int kind;
        if (which == "last") {
            kind = WQRUBY_LAST_NAME;
        } else if (which == "first") {
            kind = WQRUBY_FIRST_NAME;
        } else if (which == "company") {
            kind = WQRUBY_COMPANY;
        } else {
            return usage();
        }
        const auto text = toSjis(argv[4]);
        return text ? ruby(folder, kind, *text, argc == 6) : 2;
    }
    if ((command == "zip" || command == "split") && argc == 4) {
        const auto address = toSjis(argv[3]);
        if (!address) return 2;
        return command == "zip" ? zip(folder, *address) : split(folder, *address);
    }
    return usage();
}
