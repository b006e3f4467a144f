/*
 * zq_constants.cpp: the fixed vocabulary the programs share.
 *
 *   Products          applicationName ... databaseDateFormat
 *   Version check     versionCheckUrl, versionCheckRequestTimeoutMsec
 *   Groups            groupKindName
 *   Scanner troubles  tarvikStatusName, tarvikStatusSolution, tarvikErrorIllust, troubleOf
 *   Scanner clock     tarvikMinSystemTime, tarvikMaxSystemTime
 */
#include "vq/zq_constants.h"

#ifndef VQ_VERSION_CHECK_SERVER
// Used only when the build has not defined the macro already; versionCheckUrl turns the value into
// the full address.
#define VQ_VERSION_CHECK_SERVER ""
#endif

namespace vq {
namespace {

// The remedy shared by the paper-path troubles 9, 10 and 11.
constexpr const char *kPaperPathRemedy =
    "名刺送りローラーカバー部分や名刺排出口に名刺が詰まっていないか、確認してください。\n"
    "詰まっていた場合は、力を加えて、引き抜いてください。\n"
    "エラーを解消するには、名刺送りローラーカバーを一度開いて、正しく閉じてください。";

// One row of kTroubles. The pointers refer to string literals, so nothing frees them and they stay
// valid while the program runs.
struct Trouble {
    const char *name;
    const char *remedy;
    const char *illustration;  // null: none
};

// The scanner's trouble states 6 to 13.
constexpr Trouble kTroubles[] = {
    {"名刺保管ボックスがいっぱいになりました",
     "名刺保存ボックスがいっぱいです。\n名刺を取り出すか、名刺保存ボックスの向きを変えてください。",
     "error_1"},
    {"名刺保管ボックスが検知されません",
     "名刺保存ボックスが検知できません。\n名刺保存ボックスが正しくセットされているか、確認してくだ"
     "さい。",
     "error_2"},
    {"名刺送りローラーカバーが開いています",
     "名刺送りローラーカバーが開いています。\n名刺送りローラーカバーを閉じてください。", "error_3"},
    {"名刺がスキャナ部分に残っている可能性があります。", kPaperPathRemedy, "error_4_5"},
    {"名刺が重送されているか、名刺サイズが定形外です。", kPaperPathRemedy, "error_4_5"},
    {"給紙に失敗しました。", kPaperPathRemedy, "error_4_5"},
    {"本体メモリがいっぱいです。",
     "本体内のメモリがいっぱいになりました。\n本体内に保存されている名刺データを登録してください。",
     nullptr},
    {"スキャナのランプ部分が故障した可能性があります。",
     "スキャナのランプ部分が故障した可能性があります。\nお買い上げ販売店に修理を依頼するか、当社お"
     "客様"
     "相談室にお問い合わせください。",
     nullptr},
};

// The table starts at code 6, so code 6 is entry 0 and code 13 is entry 7. The bounds must change
// with the table, or an index would run past its end. Other codes give null, which the three
// callers turn into an empty text or no image.
const Trouble *troubleOf(int32_t code) {
    if (code < 6 || code > 13) return nullptr;
    return &kTroubles[code - 6];
}

// The text must follow the database date format; one that did not parse would give a default Date,
// not an error.
Date scannerClockBound(std::string_view text) {
    // Both texts are valid dates in every time zone.
    return ZQDate::dateByString(text, kDatabaseDateFormat).value_or(Date());
}

}  // namespace

std::string ZQConstants::applicationName() {
    return "デジタル名刺管理ソフト";
}

std::string ZQConstants::vessaroPartNumber() {
    return "VQ-3Mac";
}

std::string ZQConstants::olmera2PartNumber() {
    return "RVL32";
}

std::string ZQConstants::tarvikPartNumber() {
    return "RVT820";
}

std::string ZQConstants::briskoPartNumber() {
    return "PL07";
}

std::string ZQConstants::olmera3PartNumber() {
    return "RVL41";
}

std::string ZQConstants::vessaroProductName() {
    return "デジタル名刺管理ソフト";
}

std::string ZQConstants::olmera2ProductName() {
    return "Sonaki２";
}

std::string ZQConstants::tarvikProductName() {
    return "Lumbra";
}

std::string ZQConstants::briskoProductName() {
    return "Dravl";
}

std::string ZQConstants::olmera3ProductName() {
    return "Sonaki３";
}

std::string ZQConstants::databaseDateFormat() {
    return std::string(kDatabaseDateFormat);
}

std::string ZQConstants::versionCheckUrl() {
    std::string server = VQ_VERSION_CHECK_SERVER;
    // Has to come before back(), which is undefined on an empty string. An empty server gives an
    // empty address.
    if (server.empty()) return server;
    // Drops one trailing slash, so "host/" and "host" both give "host/vercheck.php".
    if (server.back() == '/') server.pop_back();
    return server + "/vercheck.php";
}

int64_t ZQConstants::versionCheckRequestTimeoutMsec() {
    return 5000;
}

std::string ZQConstants::groupKindName(int32_t kind) {
    switch (kind) {
        case 1:
            return "ボックス";
        case 2:
            return "しおり";
        case 3:
            return "マイリスト";
        // Zero, negative and unlisted kinds get this general name.
        default:
            return "グループ";
    }
}

std::string ZQConstants::tarvikStatusName(int32_t code) {
    const Trouble *trouble = troubleOf(code);
    // An unknown code is answered first, since there is no row to read the name from.
    return trouble == nullptr ? std::string() : trouble->name;
}

std::string ZQConstants::tarvikStatusSolution(int32_t code) {
    const Trouble *trouble = troubleOf(code);
    return trouble == nullptr ? std::string() : trouble->remedy;
}

std::shared_ptr<const platform::app::NamedImage> ZQConstants::tarvikErrorIllust(int32_t code) {
    const Trouble *trouble = troubleOf(code);
    // Codes 12 and 13 are known troubles without a picture, so the null illustration needs its own
    // test beside the unknown code.
    if (trouble == nullptr || trouble->illustration == nullptr) return nullptr;
    return platform::app::imageNamed(trouble->illustration);
}

// Equals the lower limit in ZQDate::changeFormat. The two are written separately, so a change here
// does not reach it.
Date ZQConstants::tarvikMinSystemTime() {
    return scannerClockBound("1975/01/01 00:00:00");
}

// Stays below the end of a signed 32-bit count of seconds since 1970, reached in January 2038.
Date ZQConstants::tarvikMaxSystemTime() {
    return scannerClockBound("2037/12/31 23:59:59");
}

}  // namespace vq
