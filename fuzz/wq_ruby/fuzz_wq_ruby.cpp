// Fuzz target: the kana readings library over fuzzed dictionaries: the readings of names and
// companies in both widths, the company prefix lookup at every position, the full-name
// readings and the half-width conversion. The fuzzed file is "ruby.dic", "user_ruby.dic" and
// "words.dic" at once (dictionary_input.h of fuzz_wq_dictionaries gives the input's form).
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "../wq_dictionaries/dictionary_input.h"
#include "ruby_internal.h"

namespace {

const std::string &folder() {
    static const std::string path = [] {
        const std::string &f = vqfuzz::scratchFolder("fuzz_wq_ruby");
        for (const char *name : {"user_ruby.dic", "words.dic", "user.dic"}) {
            if (symlink("ruby.dic", (f + "/" + name).c_str()) != 0) return std::string();
        }
        return f;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vqfuzz::DictionaryInput in;
    if (!vqfuzz::parseDictionaryInput(data, size, in) || folder().empty()) return 0;
    if (!vqfuzz::writeScratch(folder() + "/ruby.dic", in.dictionary.data(), in.dictionary.size())) {
        return 0;
    }
    if (InitRuby(folder().c_str(), folder().c_str()) == WQRUBY_OK) {
        const char *text = in.query.c_str();
        char out[WQRUBY_OUT_BYTES];
        for (short kind = 0; kind < 3; ++kind) {
            get_ruby(kind, 0, text, out);
            get_ruby(kind, 1, text, out);
        }
        VKT_GetLastNameRubyZENKAKU(text, out);
        VKT_GetCompanyRubyZENKAKU(text, out);
        for (size_t at = 0; at < std::strlen(text); ++at) {
            wqruby::lookupCompanyReadingPrefix(wqruby::context().ruby, text + at, out, sizeof out);
        }
        wqruby::getFullNameRuby(text, out);
        wqruby::getFullNameRubyZENKAKU(text, out);
        wqruby::toHankakuKana(text, out, sizeof out);
        char kana[2 * 100 + 1];
        wqruby::kanaNameToHiragana(text, kana);
    }
    TerminateRuby();
    return 0;
}
