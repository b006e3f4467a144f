/*
 * zenkaku_hankaku.cpp: the single-byte equivalent of a full-width Shift_JIS character.
 *
 *   zenkakuToHankakuCode
 *
 * Self-contained (no engine state, no pool): the field-selection library compiles this file
 * into its own build as a hidden copy.
 */
#include "enomen_layout.h"
#include "layout/layout_stage.h"

namespace {

struct SymbolRow {
    uint16_t code;
    uint8_t ascii;
};

// The full-width symbols 0x8140..0x8197 that have an ASCII equivalent; every other code of
// that range (、 。 ・ ‘ “ 「 」 among them) has none.
constexpr SymbolRow kSymbols[] = {
    {0x8140, 0x20}, /* 　 */ {0x8143, 0x2C}, /* ， */ {0x8144, 0x2E}, /* ． */
    {0x8146, 0x3A}, /* ： */ {0x8147, 0x3B}, /* ； */ {0x8148, 0x3F}, /* ？ */
    {0x8149, 0x21}, /* ！ */ {0x8150, 0x7E}, /* ￣ */ {0x8151, 0x5F}, /* ＿ */
    {0x815B, 0x2D}, /* ー */ {0x815C, 0x2D}, /* ― */ {0x815D, 0x2D},  /* ‐ */
    {0x815E, 0x2F}, /* ／ */ {0x815F, 0x5C}, /* ＼ */ {0x8160, 0x7E}, /* ～ */
    {0x8162, 0x7C}, /* ｜ */ {0x8166, 0x27}, /* ’ */ {0x8168, 0x22},  /* ” */
    {0x8169, 0x28}, /* （ */ {0x816A, 0x29}, /* ） */ {0x816D, 0x5B}, /* ［ */
    {0x816E, 0x5D}, /* ］ */ {0x816F, 0x7B}, /* ｛ */ {0x8170, 0x7D}, /* ｝ */
    {0x8171, 0x3C}, /* 〈 */ {0x8172, 0x3E}, /* 〉 */ {0x817B, 0x2B}, /* ＋ */
    {0x817C, 0x2D}, /* － */ {0x8181, 0x3D}, /* ＝ */ {0x8183, 0x3C}, /* ＜ */
    {0x8184, 0x3E}, /* ＞ */ {0x818F, 0x5C}, /* ￥ */ {0x8190, 0x24}, /* ＄ */
    {0x8193, 0x25}, /* ％ */ {0x8194, 0x23}, /* ＃ */ {0x8195, 0x26}, /* ＆ */
    {0x8196, 0x2A}, /* ＊ */ {0x8197, 0x40},                          /* ＠ */
};

}  // namespace

uint16_t zenkakuToHankakuCode(uint16_t code) {
    if (code >= 0x824F && code <= 0x8258) return static_cast<uint16_t>(code - 31);
    if (code >= 0x8260 && code <= 0x8279) return static_cast<uint16_t>(code - 31);
    if (code >= 0x8281 && code <= 0x829A) return static_cast<uint16_t>(code - 32);
    if (code >= 0x8140 && code <= 0x8197) {
        for (const SymbolRow &row : kSymbols) {
            if (row.code == code) return row.ascii;
        }
    }
    return 0;
}
