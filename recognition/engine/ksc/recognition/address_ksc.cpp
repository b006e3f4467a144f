/*
 * address_ksc.cpp: Korean addresses among the unassigned characters of a card.
 *
 *   Passes     correctProvinceCityFields_KSC, correctCityFields_KSC
 *   Units      parseAddressUnits_KSC
 *   Lines      markOfficeLabelLine_KSC, markPostalCodeRun_KSC, markPostalCodeOnPrevLine_KSC
 *   Tables     ksProvinceWords, ksAddressUnits, ksBuildingWords, ksOfficeWords
 *
 * An address is a place name (a province word and a city name, or a city name alone) followed
 * by at least two groups: name characters closed by an address unit (동, 로, 리 ...) and the
 * house number behind the last unit. The groups, the house number and the building words are
 * marked when the name is taken; then the postal code on or above the address line, the office
 * label on the line before it and the characters before the place name. Every character of one
 * address carries the address's number in its step byte. The engine's postal and address
 * dictionary files are never read here.
 */
#include <algorithm>
#include <vector>

#include "chn_stage.h"
#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/correction_stage.h"
#include "correction/line_steps.h"
#include "enomen_kinds.h"
#include "ksc_code_classes.h"
#include "ksc_correction.h"
#include "ksc_names.h"

namespace eng {

// Metropolitan cities and provinces, long forms first (the katakana forms of Seoul their own rows).
const uint16_t ksProvinceWords[81][7] = {
    {0xABBD, 0xABA6, 0xABEB, 0xF7E5, 0xDCAC, 0xE3BC, 0x0000},  // 0 ソウル特別市
    {0xBCAD, 0xBFEF, 0xF7E5, 0xDCAC, 0xE3BC, 0x0000, 0x0000},  // 1 서울特別市
    {0xBCAD, 0xBFEF, 0xC6AF, 0xBAB0, 0xBDC3, 0x0000, 0x0000},  // 2 서울특별시
    {0xABBD, 0xABA6, 0xABEB, 0xE3BC, 0x0000, 0x0000, 0x0000},  // 3 ソウル市
    {0xBCAD, 0xBFEF, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 4 서울시
    {0xABBD, 0xABA6, 0xABEB, 0x0000, 0x0000, 0x0000, 0x0000},  // 5 ソウル
    {0xBCAD, 0xBFEF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 6 서울
    {0xDDBC, 0xDFA3, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 7 釜山廣域市
    {0xBACE, 0xBBEA, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 8 부산광역시
    {0xDDBC, 0xDFA3, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 9 釜山市
    {0xBACE, 0xBBEA, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 10 부산시
    {0xDDBC, 0xDFA3, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 11 釜山
    {0xBACE, 0xBBEA, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 12 부산
    {0xD3DE, 0xCFC8, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 13 大邱廣域市
    {0xB4EB, 0xB1B8, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 14 대구광역시
    {0xD3DE, 0xCFC8, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 15 大邱市
    {0xB4EB, 0xB1B8, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 16 대구시
    {0xD3DE, 0xCFC8, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 17 大邱
    {0xB4EB, 0xB1B8, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 18 대구
    {0xECD2, 0xF4B9, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 19 仁川廣域市
    {0xC0CE, 0xC3B5, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 20 인천광역시
    {0xECD2, 0xF4B9, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 21 仁川市
    {0xC0CE, 0xC3B5, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 22 인천시
    {0xECD2, 0xF4B9, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 23 仁川
    {0xC0CE, 0xC3B5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 24 인천
    {0xCEC3, 0xF1B6, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 25 光州廣域市
    {0xB1A4, 0xC1D6, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 26 광주광역시
    {0xCEC3, 0xF1B6, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 27 光州市
    {0xB1A4, 0xC1D6, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 28 광주시
    {0xCEC3, 0xF1B6, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 29 光州
    {0xB1A4, 0xC1D6, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 30 광주
    {0xD3DE, 0xEFA3, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 31 大田廣域市
    {0xB4EB, 0xC0FC, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 32 대전광역시
    {0xD3DE, 0xEFA3, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 33 大田市
    {0xB4EB, 0xC0FC, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 34 대전시
    {0xD3DE, 0xEFA3, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 35 大田
    {0xB4EB, 0xC0FC, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 36 대전
    {0xEAA5, 0xDFA3, 0xCEC6, 0xE6B4, 0xE3BC, 0x0000, 0x0000},  // 37 蔚山廣域市
    {0xBFEF, 0xBBEA, 0xB1A4, 0xBFAA, 0xBDC3, 0x0000, 0x0000},  // 38 울산광역시
    {0xEAA5, 0xDFA3, 0xE3BC, 0x0000, 0x0000, 0x0000, 0x0000},  // 39 蔚山市
    {0xBFEF, 0xBBEA, 0xBDC3, 0x0000, 0x0000, 0x0000, 0x0000},  // 40 울산시
    {0xEAA5, 0xDFA3, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 41 蔚山
    {0xBFEF, 0xBBEA, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 42 울산
    {0xCCC8, 0xD1B2, 0xD4B3, 0x0000, 0x0000, 0x0000, 0x0000},  // 43 京畿道
    {0xB0E6, 0xB1E2, 0xB5B5, 0x0000, 0x0000, 0x0000, 0x0000},  // 44 경기도
    {0xCCC8, 0xD1B2, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 45 京畿
    {0xB0E6, 0xB1E2, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 46 경기
    {0xCBB0, 0xEAAB, 0xD4B3, 0x0000, 0x0000, 0x0000, 0x0000},  // 47 江原道
    {0xB0AD, 0xBFF8, 0xB5B5, 0x0000, 0x0000, 0x0000, 0x0000},  // 48 강원도
    {0xCBB0, 0xEAAB, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 49 江原
    {0xB0AD, 0xBFF8, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 50 강원
    {0xF5F7, 0xF4E8, 0xDDC1, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 51 忠淸北道
    {0xC3E6, 0xC3BB, 0xBACF, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 52 충청북도
    {0xF5F7, 0xDDC1, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 53 忠北
    {0xC3E6, 0xBACF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 54 충북
    {0xF5F7, 0xF4E8, 0xD1F5, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 55 忠淸南道
    {0xC3E6, 0xC3BB, 0xB3B2, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 56 충청남도
    {0xF5F7, 0xD1F5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 57 忠南
    {0xC3E6, 0xB3B2, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 58 충남
    {0xEEEF, 0xD4FE, 0xDDC1, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 59 全羅北道
    {0xC0FC, 0xB6F3, 0xBACF, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 60 전라북도
    {0xEEEF, 0xDDC1, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 61 全北
    {0xC0FC, 0xBACF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 62 전북
    {0xEEEF, 0xD4FE, 0xD1F5, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 63 全羅南道
    {0xC0FC, 0xB6F3, 0xB3B2, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 64 전라남도
    {0xEEEF, 0xD1F5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 65 全南
    {0xC0FC, 0xB3B2, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 66 전남
    {0xCCD4, 0xDFC6, 0xDDC1, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 67 慶尙北道
    {0xB0E6, 0xBBF3, 0xBACF, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 68 경상북도
    {0xCCD4, 0xDDC1, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 69 慶北
    {0xB0E6, 0xBACF, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 70 경북
    {0xCCD4, 0xDFC6, 0xD1F5, 0xD4B3, 0x0000, 0x0000, 0x0000},  // 71 慶尙南道
    {0xB0E6, 0xBBF3, 0xB3B2, 0xB5B5, 0x0000, 0x0000, 0x0000},  // 72 경상남도
    {0xCCD4, 0xD1F5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 73 慶南
    {0xB0E6, 0xB3B2, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 74 경남
    {0xF0AD, 0xF1B6, 0xF7E5, 0xDCAC, 0xEDBB, 0xF6BD, 0xD4B3},  // 75 濟州特別自治道
    {0xC1A6, 0xC1D6, 0xC6AF, 0xBAB0, 0xC0DA, 0xC4A1, 0xB5B5},  // 76 제주특별자치도
    {0xF0AD, 0xF1B6, 0xD4B3, 0x0000, 0x0000, 0x0000, 0x0000},  // 77 濟州道
    {0xC1A6, 0xC1D6, 0xB5B5, 0x0000, 0x0000, 0x0000, 0x0000},  // 78 제주도
    {0xF0AD, 0xF1B6, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 79 濟州
    {0xC1A6, 0xC1D6, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},  // 80 제주
};

// 읍 邑 면 面; 동 동네 동내 洞 洞 洞內 洞內; 로 路 길 동길; 통 統 리 里 반 班 ('R'); 가 街 번지 番地 ('S').
const uint16_t ksAddressUnits[25][3] = {
    {0xC0BE, 0x0000, 0x0000},  // 0 읍
    {0xEBE9, 0x0000, 0x0000},  // 1 邑
    {0xB8E9, 0x0000, 0x0000},  // 2 면
    {0xD8FC, 0x0000, 0x0000},  // 3 面
    {0xB5BF, 0x0000, 0x0000},  // 4 동
    {0xB5BF, 0xB3D7, 0x0000},  // 5 동네
    {0xB5BF, 0xB3BB, 0x0000},  // 6 동내
    {0xD4D7, 0x0000, 0x0000},  // 7 洞
    {0xF7D3, 0x0000, 0x0000},  // 8 洞 (its second code)
    {0xD4D7, 0xD2AE, 0x0000},  // 9 洞內
    {0xF7D3, 0xD2AE, 0x0000},  // 10 洞內 (洞's second code)
    {0xB7CE, 0x0000, 0x0000},  // 11 로
    {0xD6D8, 0x0000, 0x0000},  // 12 路
    {0xB1E6, 0x0000, 0x0000},  // 13 길
    {0xB5BF, 0xB1E6, 0x0000},  // 14 동길
    {0xC5EB, 0x0000, 0x0000},  // 15 통
    {0xF7D6, 0x0000, 0x0000},  // 16 統
    {0xB8AE, 0x0000, 0x0000},  // 17 리
    {0xD7EC, 0x0000, 0x0000},  // 18 里
    {0xB9DD, 0x0000, 0x0000},  // 19 반
    {0xDAEC, 0x0000, 0x0000},  // 20 班
    {0xB0A1, 0x0000, 0x0000},  // 21 가
    {0xCAB6, 0x0000, 0x0000},  // 22 街
    {0xB9F8, 0xC1F6, 0x0000},  // 23 번지
    {0xDBE3, 0xF2A2, 0x0000},  // 24 番地
};

const uint16_t ksBuildingWords[15][5] = {
    {0xA3C2, 0xA3EC, 0xA3E4, 0xA3E7, 0xA3AE},  // 0 Ｂｌｄｇ．
    {0xA3C2, 0xA3AF, 0xA3C4, 0x0000, 0x0000},  // 1 Ｂ／Ｄ
    {0xBEC6, 0xC6C4, 0xC6AE, 0x0000, 0x0000},  // 2 아파트
    {0xB0C7, 0xB9B0, 0xB8ED, 0x0000, 0x0000},  // 3 건물명
    {0xBAF4, 0xB5F9, 0x0000, 0x0000, 0x0000},  // 4 빌딩
    {0xB4DC, 0xC1F6, 0x0000, 0x0000, 0x0000},  // 5 단지
    {0xC5B8, 0xBFEE, 0x0000, 0x0000, 0x0000},  // 6 타운
    {0xBCBE, 0xC5CD, 0x0000, 0x0000, 0x0000},  // 7 센터
    {0xC5B8, 0xBFF6, 0x0000, 0x0000, 0x0000},  // 8 타워
    {0xC3FE, 0x0000, 0x0000, 0x0000, 0x0000},  // 9 층
    {0xC8A3, 0x0000, 0x0000, 0x0000, 0x0000},  // 10 호
    {0xD4D6, 0x0000, 0x0000, 0x0000, 0x0000},  // 11 棟
    {0xF6B5, 0x0000, 0x0000, 0x0000, 0x0000},  // 12 層
    {0xFBDC, 0x0000, 0x0000, 0x0000, 0x0000},  // 13 號
    {0xA3C6, 0x0000, 0x0000, 0x0000, 0x0000},  // 14 Ｆ
};

const uint16_t ksOfficeWords[18][5] = {
    {0xDCE2, 0xDEE4, 0xDEC0, 0xE5F6, 0xE1B6},  // 0 本社事業所
    {0xBABB, 0xBBE7, 0xBBE7, 0xBEF7, 0xBCD2},  // 1 본사사업소
    {0xDCE2, 0xDEE4, 0xE7BD, 0xE5F6, 0xE1B6},  // 2 本社營業所
    {0xBABB, 0xBBE7, 0xBFB5, 0xBEF7, 0xBCD2},  // 3 본사영업소
    {0xDCE2, 0xDEE4, 0xDEC0, 0xD9E2, 0xE1B6},  // 4 本社事務所
    {0xBABB, 0xBBE7, 0xBBE7, 0xB9AB, 0xBCD2},  // 5 본사사무소
    {0xDCE2, 0xDEE4, 0x0000, 0x0000, 0x0000},  // 6 本社
    {0xBABB, 0xBBE7, 0x0000, 0x0000, 0x0000},  // 7 본사
    {0xF2A8, 0xDEE4, 0x0000, 0x0000, 0x0000},  // 8 支社
    {0xC1F6, 0xBBE7, 0x0000, 0x0000, 0x0000},  // 9 지사
    {0xF2A8, 0xEFC1, 0x0000, 0x0000, 0x0000},  // 10 支店
    {0xC1F6, 0xC1A1, 0x0000, 0x0000, 0x0000},  // 11 지점
    {0xE7BD, 0xE5F6, 0xE1B6, 0x0000, 0x0000},  // 12 營業所
    {0xBFB5, 0xBEF7, 0xBCD2, 0x0000, 0x0000},  // 13 영업소
    {0xDEC0, 0xD9E2, 0xE1B6, 0x0000, 0x0000},  // 14 事務所
    {0xBBE7, 0xB9AB, 0xBCD2, 0x0000, 0x0000},  // 15 사무소
    {0xDEC0, 0xE5F6, 0xE1B6, 0x0000, 0x0000},  // 16 事業所
    {0xBBE7, 0xBEF7, 0xBCD2, 0x0000, 0x0000},  // 17 사업소
};

}  // namespace eng

namespace kscaddr {

using eng::Cursor;

constexpr int kProvinceRows = 81;
constexpr int kProvinceWidth = 7;
constexpr int kUnitRows = 25;
constexpr int kUnitWidth = 3;
constexpr int kFirstStreetUnit = 21;  // 가 街 번지 番地: kind 'S', and the end of the units
constexpr int kBuildingRows = 15;
constexpr int kBuildingWidth = 5;
constexpr int kOfficeRows = 18;
constexpr int kOfficeWidth = 5;
constexpr int kUnitNamesMax = 7;
constexpr int kBuildingNamesMax = 11;
constexpr int kOfficeChars = 6;
constexpr int kNumerals = 20;
constexpr int kIchiIndex = 10;
constexpr uint16_t kMinusCode = 0xA3AD;  // －, the 一 of a house number
constexpr int16_t kPoorDistance = 1800;
constexpr int32_t kDigitKindSet = 5;
constexpr int kPostalMin = 6;
constexpr int kPostalMax = 8;
constexpr uint8_t kTextArea = 100;

int8_t stepOf(int16_t number) {
    return static_cast<int8_t>(number);
}

/* A table word at a character: its row, distance and the characters it covers. */
struct TableHit {
    int row = -1;
    int16_t dist = 0x7FFF;
    int covered = 0;
};

bool tableWordAt(FLD *list, RECG *r, const uint16_t *table, int count, int width, TableHit *hit) {
    TableHit h;
    if (eng::matchKeywordTable_KSC(list, r, table, count, width, &h.row, &h.dist, &h.covered, 0) <=
            0 ||
        h.covered <= 0 || h.row < 0) {
        return false;
    }
    *hit = h;
    return true;
}

/* True when the text ends within count characters from the cursor's one. */
bool textEndsBehind(Cursor c, int count) {
    for (int i = 0; i < count; ++i) {
        if (c.next() == 0) return true;
    }
    return false;
}

/* Writes a word from the cursor (which moves behind it): true when written; *ended when the
 * word reached the text's last character. */
bool writeWord(FLD *list, Cursor *c, const uint16_t *word, int width, uint8_t kind, int16_t dist,
               int16_t number, bool *ended) {
    *ended = false;
    const bool lastWord = textEndsBehind(*c, eng::codeCount(word, width));
    const int s = eng::writeKeywordCodes_KSC(list, &c->fld, &c->line, &c->recg, word, width, kind,
                                             dist, stepOf(number));
    if (c->line != nullptr) {
        c->lineHead = c->fld->Lp;
        c->recgHead = c->line->Rrp;
    }
    if (s != 0) return true;
    // The writer answers 0 also for a word written up to the last character.
    *ended = lastWord;
    return *ended;
}

/* The text ended behind the cursor's character. */
bool advance(Cursor *c, int count) {
    for (int i = 0; i < count; ++i) {
        if (c->next() == 0) return false;
    }
    return true;
}

/* A table of words that close groups of name characters. */
struct WordTable {
    const uint16_t *rows;
    int count;
    int width;
    int namesMax;
    int endRow;  // a word of this row or later ends the walk
    uint8_t (*kindOf)(int row);
};

uint8_t unitKind(int row) {
    return row < kFirstStreetUnit ? KIND_CITY : KIND_STREET;
}
uint8_t buildingKind(int) {
    return KIND_BUILDING;
}

const WordTable kUnits = {&eng::ksAddressUnits[0][0], kUnitRows, kUnitWidth, kUnitNamesMax,
                          kFirstStreetUnit, unitKind};
const WordTable kBuildings = {&eng::ksBuildingWords[0][0], kBuildingRows, kBuildingWidth,
                              kBuildingNamesMax, kBuildingRows, buildingKind};

/* Whether r reads as a numeral, whatever its kind. */
bool readsNumeral(RECG *r) {
    int index = -1;
    int16_t dist = 0;
    return r != nullptr && r->candCount > 0 &&
           matchRecgToCodeTable(r, eng::kNumeralTable, kNumerals, &index, &dist) == 1 && index >= 0;
}

/* A box less than half as high as wide whose first code is a level stroke (ㅡ ― － ─ ━ 一). */
bool isFlatLevelStroke(const RECG *r) {
    return r != nullptr && r->candCount > 0 && eng::ks::isLevelStroke(r->code[0]) &&
           eng::recgHeight(r) < eng::recgWidth(r) / 2;
}

/* markChar; a flat level stroke between numerals (head: its line's chain head) is written as
 * the minus, whichever stroke was read first (the candidate fold leaves one of them). */
void markAddressChar(RECG *r, RECG *head, uint8_t kind, int8_t step) {
    eng::markChar(r, kind, step);
    if (isFlatLevelStroke(r) && readsNumeral(eng::charBefore(r, head)) &&
        readsNumeral(eng::charAfter(r, head))) {
        r->outCode = kMinusCode;
    }
}

/* The word before the cursor, when it stands right behind it. */
struct PrevWord {
    bool present = false;
    int covered = 0;
    int row = -1;
    RECG *recg = nullptr;  // its character, when it covers one
};

/* A word directly behind the previous one is taken only behind a one-character word, within
 * 1.8 expected gaps, and when it is longer, or it reads as its first candidate while the
 * previous one does not, or it reads better. */
bool takenBehindWord(const WordTable &t, const PrevWord &prev, const TableHit &hit,
                     const Cursor &c) {
    if (prev.covered != 1 || prev.recg == nullptr) return false;
    const int axis = c.vertical() ? 1 : 0;
    const int32_t gap = c.recg->box[axis] - prev.recg->box[axis + 2] - 1;
    const int32_t expected = std::max<int32_t>(1, c.line->lineWord[3]);
    if (gap * 10 > expected * 18) return false;
    const uint16_t *row = t.rows + hit.row * t.width;
    if (eng::codeCount(row, t.width) > 1) return true;
    const uint16_t *prevRow = t.rows + prev.row * t.width;
    if (eng::firstCode(prev.recg) != prevRow[0] && eng::firstCode(c.recg) == row[0]) return true;
    return c.recg->candCount > 0 && prev.recg->candCount > 0 && c.recg->dist[0] < prev.recg->dist[0];
}

/* One walk over the unassigned characters for words of a table behind name characters. */
struct WordWalk {
    int groups = 0;
    int lastRow = -1;
    Cursor end;        // behind the last word (and the separators its writer took)
    Cursor afterWord;  // right behind the last word's own characters
    bool textEnded = false;
    bool failed = false;
};

WordWalk walkWords(FLD *list, const Cursor &start, const WordTable &t, bool write,
                   int16_t number) {
    WordWalk out;
    out.end = start;
    Cursor c = start;
    std::vector<RECG *> names, nameHeads;
    PrevWord prev;
    int lineChanges = 0;
    for (;;) {
        if (kindByte(c.recg) != KIND_UNDETERMINED) break;
        TableHit hit;
        bool taken = false;
        if (tableWordAt(list, c.recg, t.rows, t.count, t.width, &hit)) {
            taken = !names.empty() || (prev.present && takenBehindWord(t, prev, hit, c));
        }
        if (taken) {
            const uint8_t kind = t.kindOf(hit.row);
            ++out.groups;
            out.lastRow = hit.row;
            prev = PrevWord{true, hit.covered, hit.row, hit.covered == 1 ? c.recg : nullptr};
            // The word's own characters (the search also covers separators behind it).
            out.afterWord = c;
            advance(&out.afterWord, std::min(hit.covered,
                                             eng::codeCount(t.rows + hit.row * t.width, t.width)));
            Cursor behind = c;
            const bool lastWord = !advance(&behind, hit.covered);
            if (write) {
                for (size_t i = 0; i < names.size(); ++i) {
                    markAddressChar(names[i], nameHeads[i], kind, stepOf(number));
                }
                bool ended = false;
                if (!writeWord(list, &c, t.rows + hit.row * t.width, t.width, kind, hit.dist,
                               number, &ended)) {
                    out.failed = true;
                    break;
                }
                out.textEnded = ended;
            } else {
                c = behind;
                out.textEnded = lastWord;
            }
            names.clear();
            nameHeads.clear();
            lineChanges = 0;
            out.end = c;
            if (out.textEnded || hit.row >= t.endRow) break;
            continue;
        }
        names.push_back(c.recg);
        nameHeads.push_back(c.recgHead);
        if (static_cast<int>(names.size()) > t.namesMax) break;
        const int s = c.next();
        if (s == 0) break;
        if (s >= 2 && ++lineChanges > 1) break;
    }
    return out;
}

bool isNumeral(RECG *r, int *index, int16_t *dist) {
    return r != nullptr && kindByte(r) == KIND_UNDETERMINED &&
           matchRecgToCodeTable(r, eng::kNumeralTable, kNumerals, index, dist) == 1 && *index >= 0;
}

/* The first line with characters of the nearest text field before fld: its chain head. */
RECG *firstLineOfPreviousTextField(FLD *list, FLD *fld) {
    for (FLD *f = fld->Bp; f != nullptr && f != list; f = f->Bp) {
        if (f->mode.areaType != kTextArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp != nullptr && l->Rrp->Np != l->Rrp) return l->Rrp;
        }
    }
    return nullptr;
}

/* What follows a taken address whose place name starts at start: the postal code on its line
 * or the line above, the office label on the line before, the start of the line as '8'. */
void finishAddress(FLD *list, const Cursor &start, int16_t number, ImageInfo *image) {
    RECG *head = start.recgHead;
    if (eng::markPostalCodeRun_KSC(list, head, number, image) == 0) {
        eng::markPostalCodeOnPrevLine_KSC(list, head, number, image);
    }
    RECG *labelLine = nullptr;
    if (start.line->Bp != nullptr && start.line->Bp != start.lineHead) {
        labelLine = start.line->Bp->Rrp;
    } else {
        labelLine = firstLineOfPreviousTextField(list, start.fld);
    }
    if (labelLine != nullptr) eng::markOfficeLabelLine_KSC(list, labelLine, number);
    for (RECG *t = head->Np; t != nullptr && t != head && kindByte(t) == KIND_UNDETERMINED;
         t = eng::charAfter(t, head)) {
        eng::markChar(t, KIND_DROP, stepOf(number));
    }
}

}  // namespace kscaddr

using namespace kscaddr;

int eng::parseAddressUnits_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                               RECG **recgHead, RECG **recg, int16_t number, ImageInfo *) {
    if (fld == nullptr || lineHead == nullptr || line == nullptr || recgHead == nullptr ||
        recg == nullptr || *recg == nullptr || *fld == nullptr || *line == nullptr) {
        return 1;
    }
    Cursor start;
    start.list = list;
    start.fld = *fld;
    start.lineHead = *lineHead;
    start.line = *line;
    start.recgHead = *recgHead;
    start.recg = *recg;

    // The probe: groups, and a numeral behind the last unit.
    const WordWalk probe = walkWords(list, start, kUnits, false, number);
    int count = 1 + probe.groups;
    int index = -1;
    int16_t dist = 0;
    // (A first 一 behind the unit is among the characters its search covered.)
    if (probe.groups > 0 && probe.lastRow < kFirstStreetUnit && !probe.textEnded &&
        isNumeral(probe.afterWord.recg, &index, &dist)) {
        ++count;
    }
    if (count < 3) return 1;

    const WordWalk marked = walkWords(list, start, kUnits, true, number);
    if (marked.failed) return 0;
    int groups = marked.groups;
    uint8_t lastKind = marked.lastRow < kFirstStreetUnit ? KIND_CITY : KIND_STREET;
    Cursor c = marked.end;
    bool ended = marked.textEnded;
    // The house number behind the last unit, 一 written as －. The unit's writer may have
    // taken a first 一 as a separator behind the unit: it is read here all the same.
    if (!ended && marked.lastRow < kFirstStreetUnit) {
        int digits = 0;
        c = marked.afterWord;
        bool inTail = c.recg != marked.end.recg;
        for (;;) {
            if (c.recg == marked.end.recg) inTail = false;
            const bool open = kindByte(c.recg) == KIND_UNDETERMINED ||
                              (inTail && kindByte(c.recg) == KIND_CITY);
            const bool numeral =
                matchRecgToCodeTable(c.recg, kNumeralTable, kNumerals, &index, &dist) == 1 &&
                index >= 0;
            // A flat stroke between numerals is the hyphen, whichever level stroke was read
            // first (the candidate fold leaves one of them, 一 often not among them).
            int nextIndex = -1;
            int16_t nextDist = 0;
            const bool dash = !numeral && digits > 0 && isFlatLevelStroke(c.recg) &&
                              isNumeral(charAfter(c.recg, c.recgHead), &nextIndex, &nextDist);
            if (!open || (!numeral && !dash)) break;
            markChar(c.recg, KIND_STREET, stepOf(number));
            c.recg->outCode = dash || index == kIchiIndex ? kMinusCode : kNumeralTable[index];
            ++digits;
            const int s = c.next();
            if (s == 0) {
                ended = true;
                break;
            }
            if (s >= 2) break;
        }
        if (digits > 0) {
            ++groups;
            lastKind = KIND_STREET;
        } else {
            c = marked.end;
        }
    }
    if (!ended) {
        const WordWalk building = walkWords(list, c, kBuildings, true, number);
        if (building.failed) return 0;
        if (building.groups > 0) {
            groups += building.groups;
            lastKind = KIND_BUILDING;
            c = building.end;
            ended = building.textEnded;
        }
    }
    // The rest of the line takes the last kind when the address ends on it.
    if (!ended && (lastKind == KIND_STREET || lastKind == KIND_BUILDING)) {
        const RECG *before = charBefore(c.recg, c.recgHead);
        if (before != nullptr && kindByte(before) == lastKind) {
            RECG *last = c.recg;
            for (RECG *t = c.recg; t != nullptr; t = charAfter(t, c.recgHead)) {
                if (kindByte(t) == KIND_UNDETERMINED) {
                    markAddressChar(t, c.recgHead, lastKind, stepOf(number));
                }
                last = t;
            }
            while (c.recg != last) c.next();
            if (c.next() == 0) ended = true;
        }
    }
    *fld = c.fld;
    *lineHead = c.lineHead;
    *line = c.line;
    *recgHead = c.recgHead;
    *recg = ended ? nullptr : c.recg;
    return groups + 1;
}

int eng::markOfficeLabelLine_KSC(FLD *list, RECG *lineHead, int16_t number) {
    if (list == nullptr || lineHead == nullptr || lineHead->Np == nullptr ||
        lineHead->Np == lineHead) {
        return 0;
    }
    int tried = 0;
    for (RECG *r = lineHead->Np; r != nullptr && tried < kOfficeChars &&
                                 kindByte(r) == KIND_UNDETERMINED;
         r = charAfter(r, lineHead), ++tried) {
        TableHit hit;
        if (!tableWordAt(list, r, &ksOfficeWords[0][0], kOfficeRows, kOfficeWidth, &hit)) continue;
        Cursor w;
        if (!cursorAt(list, r, &w)) return 1;
        bool ended = false;
        writeWord(list, &w, ksOfficeWords[hit.row], kOfficeWidth, KIND_PLACE, hit.dist, number,
                  &ended);
        for (RECG *t = lineHead->Np; t != nullptr && kindByte(t) == KIND_UNDETERMINED;
             t = charAfter(t, lineHead)) {
            markChar(t, KIND_PLACE, stepOf(number));
        }
        return 1;
    }
    return 1;
}

int eng::markPostalCodeRun_KSC(FLD *list, RECG *lineHead, int16_t number, ImageInfo *image) {
    if (list == nullptr || lineHead == nullptr) return 0;
    RECG *best = nullptr;
    int bestLength = 0;
    for (RECG *r = lineHead->Np; r != nullptr && r != lineHead; r = charAfter(r, lineHead)) {
        if (kindByte(r) != KIND_UNDETERMINED) continue;
        int kanji = 0;
        const int digits = convertRecgRunToDigits(list, lineHead, r, &kanji);
        RECG *after = digits > 0 ? charOnLine(r, lineHead, digits) : nullptr;
        if (after != nullptr && after->candCount > 0 && after->dist[0] > kPoorDistance &&
            image != nullptr) {
            // The poor neighbour read again in its place; the old character goes.
            if (correctionServices().rerecognizeAroundRecg(list, after, &image->pict[0],
                                                           kDigitKindSet, after->dist[0]) == 1) {
                if (after->Dp != nullptr && after->PASS == 60) freeRecgAltRing(after->Dp, after);
                unlinkAndFreeRecg(after);
            }
        }
        int run = measureNumberRun_KSC(list, lineHead, r, 0);
        // Only the unassigned characters of the run count.
        int unassigned = 0;
        for (RECG *t = r; t != nullptr && unassigned < run && kindByte(t) == KIND_UNDETERMINED;
             t = charAfter(t, lineHead)) {
            ++unassigned;
        }
        run = unassigned;
        if (run > bestLength) {
            best = r;
            bestLength = run;
        }
    }
    if (best == nullptr || bestLength < kPostalMin || bestLength > kPostalMax) return 0;
    RECG *last = best;
    RECG *t = best;
    for (int i = 0; i < bestLength && t != nullptr; ++i, t = charAfter(t, lineHead)) {
        markChar(t, KIND_POSTCODE, stepOf(number));
        last = t;
    }
    // The postal codes of later addresses move one number on.
    Cursor c;
    if (cursorAt(list, last, &c)) {
        while (c.next() != 0) {
            if (kindByte(c.recg) == KIND_POSTCODE) {
                setStepByte(c.recg, static_cast<int8_t>(stepByte(c.recg) + 1));
            }
        }
    }
    return 1;
}

int eng::markPostalCodeOnPrevLine_KSC(FLD *list, RECG *lineHead, int16_t number,
                                      ImageInfo *image) {
    if (list == nullptr || lineHead == nullptr || lineHead->Np == nullptr ||
        lineHead->Np == lineHead) {
        return 0;
    }
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (findRecgOwner(list, lineHead->Np, &fld, &line) != 1) return 0;
    LINE_FLD *lines = fld->Lp;
    if (stepToPrevTextLine(list, &fld, &lines, &line) == 0 || line == nullptr ||
        line->Rrp == nullptr) {
        return 0;
    }
    RECG *head = line->Rrp;
    int count = 0;
    for (RECG *t = head->Np; t != nullptr && t != head; t = charAfter(t, head)) {
        if (kindByte(t) != KIND_UNDETERMINED) return 0;
        ++count;
    }
    if (count <= 5) return 0;
    return markPostalCodeRun_KSC(list, head, number, image);
}

int eng::correctProvinceCityFields_KSC(FLD *list, FILE *, FILE *, ImageInfo *image) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int16_t number = 1;
    for (;;) {
        TableHit hit;
        Cursor behind = c;
        if (kindByte(c.recg) == KIND_UNDETERMINED &&
            tableWordAt(list, c.recg, &ksProvinceWords[0][0], kProvinceRows, kProvinceWidth,
                        &hit) &&
            advance(&behind, hit.covered)) {
            const int16_t got = number;
            RECG *at = behind.recg;
            if (matchCityName_KSC(list, &at, hit.row + 1, &number, image) > 0) {
                Cursor q = c;
                bool ended = false;
                if (!writeWord(list, &q, ksProvinceWords[hit.row], kProvinceWidth, KIND_PREFECTURE,
                               hit.dist, got, &ended)) {
                    break;
                }
                finishAddress(list, c, got, image);
                if (at == nullptr || !cursorAt(list, at, &c)) break;
                continue;
            }
        }
        if (c.next() == 0) break;
    }
    return number;
}

int eng::correctCityFields_KSC(FLD *list, FILE *, FILE *, int16_t *addressNumber,
                               ImageInfo *image) {
    Cursor c;
    if (addressNumber == nullptr || !firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            const int16_t got = *addressNumber;
            const Cursor start = c;
            RECG *at = c.recg;
            if (matchCityName_KSC(list, &at, 0, addressNumber, image) > 0) {
                finishAddress(list, start, got, image);
                if (at == nullptr || !cursorAt(list, at, &c)) break;
                continue;
            }
        }
        if (c.next() == 0) break;
    }
    return 1;
}
