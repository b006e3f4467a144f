/*
 * word_readings.cpp: Japanese words and their readings on MeCab.
 *
 *   Words             tokenize
 *   Dictionary        setDictionaryFolder, lastError
 *
 * The dictionary (MeCab's model) is opened on first use and shared by every thread; MeCab's
 * taggers and lattices are not shared, so each call makes its own from the model. Each word's
 * features are the dictionary's comma-separated fields; in the IPA dictionary the eighth is
 * the reading in katakana, absent (or "*") for words the dictionary does not hold.
 */
#include <mecab.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/words.h"

namespace platform::words {
namespace {

// Debian's IPA dictionary in UTF-8; MeCab's configuration may name another one (the EUC-JP
// build of the same dictionary, when the system's choice was changed).
constexpr char kIpadicUtf8[] = "/var/lib/mecab/dic/ipadic-utf8";

// The field of the IPA dictionary's features that holds the reading.
constexpr size_t kReadingField = 7;

using Model = std::shared_ptr<mecab_model_t>;

struct Dictionary {
    std::mutex lock;
    std::optional<std::string> folder;
    Model model;
    bool opened = false;  // an open was tried since the folder was last set
    std::string error;
};

Dictionary &dictionary() {
    static Dictionary state;
    return state;
}

bool isUtf8Charset(const char *charset) {
    if (charset == nullptr) return false;
    std::string name;
    for (const char *c = charset; *c != '\0'; ++c) {
        if (*c != '-' && *c != '_') name += static_cast<char>(*c | 0x20);
    }
    return name == "utf8";
}

// Opens the dictionary of the folder (or the default one); null with the reason on failure.
Model openModel(const std::optional<std::string> &folder, std::string &error) {
    std::string chosen = folder.value_or(std::string());
    std::error_code ignored;
    if (!folder && std::filesystem::exists(std::string(kIpadicUtf8) + "/sys.dic", ignored)) {
        chosen = kIpadicUtf8;
    }
    // Arguments go to MeCab as an argument vector: a folder name is never parsed as options.
    std::string args[] = {"mecab", "-d", chosen};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data()};
    mecab_model_t *opened = mecab_model_new(chosen.empty() ? 1 : 3, argv);
    if (opened == nullptr) {
        const char *reason = mecab_strerror(nullptr);
        error = "MeCab cannot open the dictionary " +
                (chosen.empty() ? std::string("of /etc/mecabrc") : chosen) + ": " +
                (reason != nullptr ? reason : "");
        return nullptr;
    }
    Model model(opened, mecab_model_destroy);
    const mecab_dictionary_info_t *info = mecab_model_dictionary_info(opened);
    if (info == nullptr || !isUtf8Charset(info->charset)) {
        error = "the MeCab dictionary " + std::string(info != nullptr ? info->filename : "") +
                " is not in UTF-8; install mecab-ipadic-utf8";
        return nullptr;
    }
    error.clear();
    return model;
}

// The shared model, opened on first use; null when it cannot be opened.
Model currentModel() {
    Dictionary &state = dictionary();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.opened) {
        state.model = openModel(state.folder, state.error);
        state.opened = true;
    }
    return state.model;
}

// The field of a comma-separated feature text; a field in double quotes may hold commas, and
// a doubled quote inside it stands for one quote.
std::optional<std::string> featureField(const char *feature, size_t index) {
    if (feature == nullptr) return std::nullopt;
    size_t field = 0;
    std::string value;
    bool quoted = false;
    for (const char *c = feature;; ++c) {
        if (*c == '\0' || (*c == ',' && !quoted)) {
            if (field == index) return value;
            if (*c == '\0') return std::nullopt;
            ++field;
            value.clear();
        } else if (*c == '"') {
            if (quoted && c[1] == '"') {
                value += '"';
                ++c;
            } else {
                quoted = !quoted;
            }
        } else {
            value += *c;
        }
    }
}

struct TaggerClose {
    void operator()(mecab_t *tagger) const { mecab_destroy(tagger); }
};
struct LatticeClose {
    void operator()(mecab_lattice_t *lattice) const { mecab_lattice_destroy(lattice); }
};

}  // namespace

std::optional<std::vector<Word>> tokenize(std::string_view utf8) {
    if (utf8.empty()) return std::vector<Word>();
    Model model = currentModel();
    if (!model) return std::nullopt;
    std::unique_ptr<mecab_t, TaggerClose> tagger(mecab_model_new_tagger(model.get()));
    std::unique_ptr<mecab_lattice_t, LatticeClose> lattice(mecab_model_new_lattice(model.get()));
    if (!tagger || !lattice) return std::nullopt;
    mecab_lattice_set_sentence2(lattice.get(), utf8.data(), utf8.size());
    if (mecab_parse_lattice(tagger.get(), lattice.get()) == 0) return std::nullopt;
    std::vector<Word> words;
    for (const mecab_node_t *node = mecab_lattice_get_bos_node(lattice.get()); node != nullptr;
         node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
        Word word{std::string(node->surface, node->length),
                  featureField(node->feature, kReadingField)};
        if (word.reading && (word.reading->empty() || *word.reading == "*")) word.reading.reset();
        words.push_back(std::move(word));
    }
    return words;
}

void setDictionaryFolder(std::optional<std::string> folder) {
    Dictionary &state = dictionary();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folder = std::move(folder);
    state.model.reset();
    state.opened = false;
    state.error.clear();
}

std::string lastError() {
    Dictionary &state = dictionary();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.error;
}

}  // namespace platform::words
