/*
 * company_items_ksc.cpp: the company, title and department lines of Korean cards.
 *
 *   Tables     eng::kscwords::kCompanyWords, kEnglishTitles, kDegrees, kCompoundTitles, kTitles,
 *              kEnglishDepartments, kDepartments, kPostalLabels
 *   Words      findTitleWord_KSC, findDepartmentWord_KSC
 *   Passes     markCompanyNames_KSC, markTitles_KSC, markDepartments_KSC,
 *              splitTitleDepartmentLines_KSC (correctPostalCodes_KSC: postal_codes_ksc.cpp)
 *
 * The fixed words of the cards (legal forms, titles, departments) are written in their table
 * spelling and their kind spreads over the rest of the line. The tables hold KS X 1001 codes
 * (vq3-codetable --code-page 949). Some tests compare foreign codes, kept as given: the title
 * ending 0xD4B1, 0x8654, 0xB3A4, 0xE94C (员 員 长 長 in GB and Shift_JIS), and the first-candidate
 * tests 0xC0C9, 0xD6A7, 0xB1BE, 0xC8D5, 0xD6EA, 0xC1A2, 0xCABD, 0xB8B1; the exception codes
 * 0xA049 0x9849 are no KS X 1001 character and never match.
 */
#include "company_items_ksc.h"

#include <algorithm>
#include <vector>

#include "company_words_ksc.h"
#include "correction/correction.h"
#include "correction/text_walk.h"
#include "enomen_kinds.h"
#include "ksc_correction.h"
#include "profile/ksc_code_classes.h"

namespace eng::kscwords {

const uint16_t kCompanyWords[109][6] = {
    {0xD2AE, 0xCFD0, 0xDBF6, 0xECD1},                  // 內國法人
    {0xB3BB, 0xB1B9, 0xB9FD, 0xC0CE},                  // 내국법인
    {0xE8E2, 0xCFD0, 0xDBF6, 0xECD1},                  // 外國法人
    {0xBFDC, 0xB1B9, 0xB9FD, 0xC0CE},                  // 외국법인
    {0xEEAF, 0xD3A5, 0xDBF6, 0xECD1},                  // 財團法人
    {0xC0E7, 0xB4DC, 0xB9FD, 0xC0CE},                  // 재단법인
    {0xECA2, 0xD6FB, 0xDBF6, 0xECD1},                  // 醫療法人
    {0xBBE7, 0xB4DC, 0xB9FD, 0xC0CE},                  // 사단법인
    {0xDEE4, 0xD3A5, 0xDBF6, 0xECD1},                  // 社團法人
    {0xBBE7, 0xB4DC, 0xB9FD, 0xC0CE},                  // 사단법인
    {0xF9CA, 0xCEE8, 0xDBF6, 0xECD1},                  // 學校法人
    {0xC7D0, 0xB1B3, 0xB9FD, 0xC0CE},                  // 학교법인
    {0xDEE4, 0xFCE5, 0xDCD8, 0xF2B3, 0xDBF6, 0xECD1},  // 社會福祉法人
    {0xBBE7, 0xC8B8, 0xBAB9, 0xC1F6, 0xB9FD, 0xC0CE},  // 사회복지법인
    {0xD4BC, 0xD8A1, 0xFABC, 0xEFD9, 0xDBF6, 0xECD1},  // 獨立行政法人
    {0xB5B6, 0xB8B3, 0xC7E0, 0xC1A4, 0xB9FD, 0xC0CE},  // 독립행정법인
    {0xC1BE, 0xB1B3, 0xB9FD, 0xC0CE},                  // 종교법인
    {0xCAF8, 0xDEDB, 0xDBF6, 0xECD1},                  // 監査法人
    {0xB0A8, 0xBBE7, 0xB9FD, 0xC0CE},                  // 감사법인
    {0xF1BB, 0xE3D2, 0xFCE5, 0xDEE4},                  // 株式會社
    {0xC1D6, 0xBDC4, 0xC8B8, 0xBBE7},                  // 주식회사
    {0xEAF3, 0xF9DA, 0xFCE5, 0xDEE4},                  // 有限會社
    {0xC0AF, 0xC7D1, 0xC8B8, 0xBBE7},                  // 유한회사
    {0xF9EA, 0xEDC0, 0xFCE5, 0xDEE4},                  // 合資會社
    {0xC7D5, 0xC0DA, 0xC8B8, 0xBBE7},                  // 합자회사
    {0xF9EA, 0xD9A3, 0xFCE5, 0xDEE4},                  // 合名會社
    {0xC7D5, 0xB8ED, 0xC8B8, 0xBBE7},                  // 합명회사
    {0xEAF3, 0xF9DA, 0xCDEB, 0xDEC9},                  // 有限公司
    {0xC0AF, 0xC7D1, 0xB0F8, 0xBBE7},                  // 유한공사
    {0xBFAC, 0xB1B8, 0xBCD2},                          // 연구소
    {0xDEC0, 0xE5F6, 0xD3A5},                          // 事業團
    {0xBBE7, 0xBEF7, 0xB4DC},                          // 사업단
    {0xFAF0, 0xFCE5},                                  // 協會
    {0xC7F9, 0xC8B8},                                  // 협회
    {0xB1B3, 0xC8B8},                                  // 교회
    {0xEBDE, 0xFABC},                                  // 銀行
    {0xC0BA, 0xC7E0},                                  // 은행
    {0xCDEF, 0xDBAE},                                  // 工房
    {0xB0F8, 0xB9E6},                                  // 공방
    {0xF0DA, 0xF9EA},                                  // 組合
    {0xC1B6, 0xC7D5},                                  // 조합
    {0xD1A6, 0xCFB0},                                  // 機構
    {0xB1E2, 0xB1B8},                                  // 기구
    {0xDFC2, 0xFCE5},                                  // 商會
    {0xBBF3, 0xC8B8},                                  // 상회
    {0xCDEF, 0xE5F6, 0xF1BB},                          // 工業株
    {0xB0F8, 0xBEF7, 0xC1D6},                          // 공업주
    {0xD3DB, 0xD7E2, 0xEFC1},                          // 代理店
    {0xB4EB, 0xB8AE, 0xC1A1},                          // 대리점
    {0xDFD3, 0xFBBB, 0xFCE5, 0xDEE4},                  // 相互會社
    {0xBBF3, 0xC8A3, 0xC8B8, 0xBBE7},                  // 상호회사
    {0xE3E6, 0xDAA4, 0xDEE4},                          // 新聞社
    {0xBDC5, 0xB9AE, 0xBBE7},                          // 신문사
    {0xDEC0, 0xD9E2, 0xE1B6},                          // 事務所
    {0xBBE7, 0xB9AB, 0xBCD2},                          // 사무소
    {0xFCE5, 0xECA1, 0xE1B6},                          // 會議所
    {0xC8B8, 0xC0C7, 0xBCD2},                          // 회의소
    {0xC4C4, 0xC6DB, 0xB4CF},                          // 컴퍼니
    {0xEDBB, 0xEADB, 0xD3E9},                          // 自衛隊
    {0xC0DA, 0xC0A7, 0xB4EB},                          // 자위대
    {0xD3DE, 0xF9CA, 0xEAC2},                          // 大學院
    {0xB4EB, 0xC7D0, 0xBFF8},                          // 대학원
    {0xD3DE, 0xF9CA, 0xCEE8},                          // 大學校
    {0xB4EB, 0xC7D0, 0xB1B3},                          // 대학교
    {0xD3DE, 0xF9CA},                                  // 大學
    {0xB4EB, 0xC7D0},                                  // 대학
    {0xCDD4, 0xD4F5, 0xF9CA, 0xCEE8},                  // 高等學校
    {0xB0ED, 0xB5EE, 0xC7D0, 0xB1B3},                  // 고등학교
    {0xEEF6, 0xDAA6, 0xF9CA, 0xCEE8},                  // 專門學校
    {0xC0FC, 0xB9AE, 0xC7D0, 0xB1B3},                  // 전문학교
    {0xBDBA, 0xC4F0},                                  // 스쿨
    {0xF9CA, 0xFCE5},                                  // 學會
    {0xC7D0, 0xC8B8},                                  // 학회
    {0xF9CA, 0xCEE8},                                  // 學校
    {0xC7D0, 0xB1B3},                                  // 학교
    {0xF9CA, 0xEAAE},                                  // 學園
    {0xC7D0, 0xBFF8},                                  // 학원
    {0xCDEB, 0xDEE4},                                  // 公社
    {0xB0F8, 0xBBE7},                                  // 공사
    {0xFCE5, 0xDEE4},                                  // 會社
    {0xC8B8, 0xBBE7},                                  // 회사
    {0xDCBB, 0xEAC2},                                  // 病院
    {0xBAB4, 0xBFF8},                                  // 병원
    {0xCFD0, 0xD8A1},                                  // 國立
    {0xB1B9, 0xB8B3},                                  // 국립
    {0xFAE3, 0xD8A1},                                  // 縣立
    {0xC7F6, 0xB8B3},                                  // 현립
    {0xE3BC, 0xD8A1},                                  // 市立
    {0xBDC3, 0xB8B3},                                  // 시립
    {0xDEE7, 0xD8A1},                                  // 私立
    {0xBBE7, 0xB8B3},                                  // 사립
    {0xCFA1, 0xD8A1},                                  // 區立
    {0xB1B8, 0xB8B3},                                  // 구립
    {0xEFEB, 0xD8A1},                                  // 町立
    {0xB5BF, 0xB8B3},                                  // 동립
    {0xF5BD, 0xD8A1},                                  // 村立
    {0xC3CC, 0xB8B3},                                  // 촌립
    {0xA3CC, 0xA3F4, 0xA3E4, 0xA3AE},                  // Ｌｔｄ．
    {0xA3C9, 0xA3EE, 0xA3E3, 0xA3AE},                  // Ｉｎｃ．
    {0xA3C3, 0xA3EF, 0xA3F2, 0xA3F0},                  // Ｃｏｒｐ
    {0xA3A8, 0xF1BB, 0xA3A9},                          // （株）
    {0xA3A8, 0xC1D6, 0xA3A9},                          // （주）
    {0xA3A8, 0xEAF3, 0xA3A9},                          // （有）
    {0xA3A8, 0xC0AF, 0xA3A9},                          // （유）
    {0xE0FD},                                          // 省
    {0xF4E6},                                          // 廳
    {0xDFFE},                                          // 署
    {0xEAC2},                                          // 院
    {0xDEE4},                                          // 社
};

const uint16_t kEnglishTitles[14][10] = {
    {0xA3D0, 0xA3F2, 0xA3EF, 0xA3E6, 0xA3E5, 0xA3F3, 0xA3F3, 0xA3EF, 0xA3F2},  // Ｐｒｏｆｅｓｓｏｒ
    {0xA3D0, 0xA3F2, 0xA3E5, 0xA3F3, 0xA3E9, 0xA3E4, 0xA3E5, 0xA3EE, 0xA3F4},  // Ｐｒｅｓｉｄｅｎｔ
    {0xA3D3, 0xA3E3, 0xA3E9, 0xA3E5, 0xA3EE, 0xA3F4, 0xA3E9, 0xA3F3, 0xA3F4},  // Ｓｃｉｅｎｔｉｓｔ
    {0xA3C1, 0xA3F3, 0xA3F3, 0xA3EF, 0xA3E3, 0xA3E9, 0xA3E1, 0xA3F4, 0xA3E5},  // Ａｓｓｏｃｉａｔｅ
    {0xA3C5, 0xA3F8, 0xA3E5, 0xA3E3, 0xA3F5, 0xA3F4, 0xA3E9, 0xA3F6, 0xA3E5},  // Ｅｘｅｃｕｔｉｖｅ
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4, 0xA3EF, 0xA3F2},  // Ｄｉｒｅｃｔｏｒ
    {0xA3C3, 0xA3E8, 0xA3E1, 0xA3E9, 0xA3F2, 0xA3ED, 0xA3E1, 0xA3EE},  // Ｃｈａｉｒｍａｎ
    {0xA3C5, 0xA3EE, 0xA3E7, 0xA3E9, 0xA3EE, 0xA3E5, 0xA3E5, 0xA3F2},  // Ｅｎｇｉｎｅｅｒ
    {0xA3C3, 0xA3EF, 0xA3EE, 0xA3F3, 0xA3F5, 0xA3EC, 0xA3F4, 0xA3E1, 0xA3EE,
     0xA3F4},  // Ｃｏｎｓｕｌｔａｎｔ
    {0xA3C9, 0xA3EE, 0xA3F3, 0xA3F4, 0xA3F2, 0xA3F5, 0xA3E3, 0xA3F4, 0xA3EF,
     0xA3F2},  // Ｉｎｓｔｒｕｃｔｏｒ
    {0xA3D3, 0xA3F0, 0xA3E5, 0xA3E3, 0xA3E9, 0xA3E1, 0xA3EC, 0xA3E9, 0xA3F3,
     0xA3F4},                                                  // Ｓｐｅｃｉａｌｉｓｔ
    {0xA3CD, 0xA3E1, 0xA3EE, 0xA3E1, 0xA3E7, 0xA3E5, 0xA3F2},  // Ｍａｎａｇｅｒ
    {0xA3C1, 0xA3F3, 0xA3F3, 0xA3E9, 0xA3F3, 0xA3F4, 0xA3E1, 0xA3EE, 0xA3F4},  // Ａｓｓｉｓｔａｎｔ
    {0xA3CD, 0xA3E5, 0xA3ED, 0xA3E2, 0xA3E5, 0xA3F2},                          // Ｍｅｍｂｅｒ
};

const uint16_t kDegrees[4][7] = {
    {0xA3C4, 0xA3F2, 0xA3AE, 0xA3C5, 0xA3EE, 0xA3E7, 0xA3AE},  // Ｄｒ．Ｅｎｇ．
    {0xA3D0, 0xA3E8, 0xA3AE, 0xA3C4, 0xA3AE},                  // Ｐｈ．Ｄ．
    {0xA3D0, 0xA3F2, 0xA3EF, 0xA3E6, 0xA3AE},                  // Ｐｒｏｆ．
    {0xA3CD, 0xA3AE, 0xA3C4, 0xA3AE},                          // Ｍ．Ｄ．
};

const uint16_t kCompoundTitles[10][5] = {
    {0xD3DB, 0xF8FA, 0xF6A2, 0xF4F3, 0xE6B5},  // 代表取締役
    {0xB4EB, 0xC7A5, 0xC0CC, 0xBBE7},          // 대표이사
    {0xBFA3, 0xC1F6, 0xB4CF, 0xBEEE},          // 엔지니어
    {0xA3C3, 0xA3E8, 0xA3E9, 0xA3E5, 0xA3E6},  // Ｃｈｉｅｆ
    {0xA3D3, 0xA3F4, 0xA3E1, 0xA3E6, 0xA3E6},  // Ｓｔａｆｆ
    {0xCEA4, 0xEDFE, 0xD3DB, 0xD7E2},          // 課長代理
    {0xB0FA, 0xC0E5, 0xB4EB, 0xB8AE},          // 과장대리
    {0xDDBB, 0xEDFE, 0xD3DB, 0xD7E2},          // 部長代理
    {0xBACE, 0xC0E5, 0xB4EB, 0xB8AE},          // 부장대리
    {0xA3C8, 0xA3E5, 0xA3E1, 0xA3E4},          // Ｈｅａｄ
};

const uint16_t kTitles[95][3] = {
    {0xF1AB, 0xECF2},          // 主任
    {0xC1D6, 0xC0D3},          // 주임
    {0xCCF5, 0xEDFE},          // 係長
    {0xB0E8, 0xC0E5},          // 계장
    {0xCEA4, 0xEDFE},          // 課長
    {0xB0FA, 0xC0E5},          // 과장
    {0xDDBB, 0xEDFE},          // 部長
    {0xBACE, 0xC0E5},          // 부장
    {0xDCE2, 0xDDBB, 0xEDFE},  // 本部長
    {0xBABB, 0xBACE, 0xC0E5},  // 본부장
    {0xF3AD, 0xEDFE},          // 次長
    {0xC2F7, 0xC0E5},          // 차장
    {0xE6B5, 0xEAAC},          // 役員
    {0xC0D3, 0xBFF8},          // 임원
    {0xDEE4, 0xEDFE},          // 社長
    {0xBBE7, 0xC0E5},          // 사장
    {0xFCE5, 0xEDFE},          // 會長
    {0xC8B8, 0xC0E5},          // 회장
    {0xF6A2, 0xF4F3, 0xE6B5},  // 取締役
    {0xC0CC, 0xBBE7},          // 이사
    {0xDFC8, 0xD9E2},          // 常務
    {0xBBF3, 0xB9AB},          // 상무
    {0xD3BD, 0xD3D7},          // 擔當
    {0xB4E3, 0xB4E7},          // 담당
    {0xC4A1, 0xC7C1},          // 치프
    {0xB8AE, 0xB4F5},          // 리더
    {0xF1AB, 0xD9E2},          // 主務
    {0xC1D6, 0xB9AB},          // 주무
    {0xF3D1, 0xDEC0},          // 參事
    {0xC2FC, 0xBBE7},          // 참사
    {0xDCCD, 0xF1A5},          // 補佐
    {0xBAB8, 0xC1C2},          // 보좌
    {0xD3DB, 0xD7E2},          // 代理
    {0xB4EB, 0xB8AE},          // 대리
    {0xE1B6, 0xEDFE},          // 所長
    {0xBCD2, 0xC0E5},          // 소장
    {0xDAEC, 0xEDFE},          // 班長
    {0xB9DD, 0xC0E5},          // 반장
    {0xE3F8, 0xEDFE},          // 室長
    {0xBDC7, 0xC0E5},          // 실장
    {0xD7E2, 0xDEC0},          // 理事
    {0xC0CC, 0xBBE7},          // 이사
    {0xEFC1, 0xEDFE},          // 店長
    {0xC1A1, 0xC0E5},          // 점장
    {0xE6DA, 0xCFBC, 0xEAAC},  // 硏究員
    {0xBFAC, 0xB1B8, 0xBFF8},  // 연구원
    {0xCEE7, 0xE2A3},          // 敎授
    {0xB1B3, 0xBCF6},          // 교수
    {0xCBBB, 0xDED4},          // 講師
    {0xB0AD, 0xBBE7},          // 강사
    {0xF0BE, 0xCEE7, 0xE2A3},  // 助敎授
    {0xC1B6, 0xB1B3, 0xBCF6},  // 조교수
    {0xF0BE, 0xE2A2},          // 助手
    {0xC1B6, 0xBCF6},          // 조수
    {0xCDD3, 0xD9FD},          // 顧問
    {0xB0ED, 0xB9AE},          // 고문
    {0xC0DA, 0xB9AE},          // 자문
    {0xD1C0, 0xEDBA},          // 記者
    {0xB1E2, 0xC0DA},          // 기자
    {0xF8BA, 0xF3A2},          // 編集
    {0xC6ED, 0xC1FD},          // 편집
    {0xA3C3, 0xA3C5, 0xA3CF},  // ＣＥＯ
    {0xA3C3, 0xA3CF, 0xA3CF},  // ＣＯＯ
    {0xA3C3, 0xA3C6, 0xA3CF},  // ＣＦＯ
    {0xA3C1, 0xA3C3, 0xA3D3},  // ＡＣＳ
    {0xA3C4, 0xA3CF, 0xA3CC},  // ＤＯＬ
    {0xA3D6, 0xA3D0},          // ＶＰ
    {0xDCA7, 0xFBDE, 0xDECD},  // 弁護士
    {0xBAAF, 0xC8A3, 0xBBE7},  // 변호사
    {0xF1D7, 0xCEE7, 0xE2A3},  // 准敎授
    {0xC1D8, 0xB1B3, 0xBCF6},  // 준교수
    {0xF0BE, 0xCEE7},          // 助敎
    {0xC1B6, 0xB1B3},          // 조교
    {0xDCC1, 0xEBC0, 0xDECD},  // 保育士
    {0xBAB8, 0xC0B0, 0xBBE7},  // 보육사
    {0xDCC1, 0xCBED, 0xDED4},  // 保健師
    {0xDCC1, 0xCBED, 0xDECD},  // 保健士
    {0xBAB8, 0xB0C7, 0xBBE7},  // 보건사
    {0xB8C5, 0xB4CF, 0xC0FA},  // 매니저
    {0xC1F6, 0xB9E8, 0xC0CE},  // 지배인
    {0xC1DF, 0xBFAA},          // 중역
    {0xB0FC, 0xC0E5},          // 관장
    {0xBFAC, 0xC3E2, 0xB0A1},  // 연출가
    {0xB5F0, 0xB7BA, 0xC5CD},  // 디렉터
    {0xBABB, 0xBACE, 0xC0E5},  // 본부장
    {0xB1D7, 0xB7EC, 0xC0E5},  // 그룹장
    {0xB0F8, 0xC7D0},          // 공학
    {0xB0F8, 0xC7D0, 0xC0DA},  // 공학자
    {0xB1E2, 0xBBE7},          // 기사
    {0xB1E2, 0xBCFA, 0xC0DA},  // 기술자
    {0xB1E2, 0xB0FC, 0xBBE7},  // 기관사
    {0xEEF6, 0xD9E2},          // 專務
    {0xC0FC, 0xB9AB},          // 전무
    {0xDDBB, 0xDAA6, 0xEDFE},  // 部門長
    {0xBACE, 0xB9AE, 0xC0E5},  // 부문장
};

const uint16_t kEnglishDepartments[5][10] = {
    {0xA3C4, 0xA3E5, 0xA3F0, 0xA3E1, 0xA3F2, 0xA3F4, 0xA3ED, 0xA3E5, 0xA3EE,
     0xA3F4},  // Ｄｅｐａｒｔｍｅｎｔ
    {},        // (no usable word)
    {0xA3C4, 0xA3E9, 0xA3F6, 0xA3E9, 0xA3F3, 0xA3E9, 0xA3EF, 0xA3EE},  // Ｄｉｖｉｓｉｏｎ
    {0xA3C6, 0xA3E1, 0xA3E3, 0xA3F5, 0xA3EC, 0xA3F4, 0xA3F9},          // Ｆａｃｕｌｔｙ
    {0xA3C4, 0xA3E5, 0xA3F0, 0xA3F4, 0xA3AE},                          // Ｄｅｐｔ．
};

const uint16_t kDepartments[69][4] = {
    {0xF2A8, 0xDEE4},                  // 支社
    {0xC1F6, 0xBBE7},                  // 지사
    {0xF2A8, 0xEFC1},                  // 支店
    {0xC1F6, 0xC1A1},                  // 지점
    {0xDDBB, 0xDAA6},                  // 部門
    {0xBACE, 0xB9AE},                  // 부문
    {0xDEC0, 0xE5F6, 0xDDBB},          // 事業部
    {0xBBE7, 0xBEF7, 0xBACE},          // 사업부
    {0xE7BD, 0xE5F6, 0xDDBB},          // 營業部
    {0xBFB5, 0xBEF7, 0xBACE},          // 영업부
    {0xE7BD, 0xE5F6, 0xCEA4},          // 營業課
    {0xBFB5, 0xBEF7, 0xB0FA},          // 영업과
    {0xE7BD, 0xE5F6, 0xE1B6},          // 營業所
    {0xBFB5, 0xBEF7, 0xBCD2},          // 영업소
    {0xBCBE, 0xC5CD},                  // 센터
    {0xE7BD, 0xE5F6, 0xDCE2, 0xDDBB},  // 營業本部
    {0xBFB5, 0xBEF7, 0xBABB, 0xBACE},  // 영업본부
    {0xCBD2, 0xDBA1, 0xDCE2, 0xDDBB},  // 開發本部
    {0xB0B3, 0xB9DF, 0xBABB, 0xBACE},  // 개발본부
    {0xD0FC, 0xE2FA, 0xDCE2, 0xDDBB},  // 技術本部
    {0xB1E2, 0xBCFA, 0xBABB, 0xBACE},  // 기술본부
    {0xCEB7, 0xD7E2, 0xDCE2, 0xDDBB},  // 管理本部
    {0xB0FC, 0xB8AE, 0xBABB, 0xBACE},  // 관리본부
    {0xF7FC, 0xD8E3, 0xDCE2, 0xDDBB},  // 販賣本部
    {0xC6C7, 0xB8C5, 0xBABB, 0xBACE},  // 판매본부
    {0xF7D6, 0xCEC0, 0xDCE2, 0xDDBB},  // 統括本部
    {0xC5EB, 0xB0FD, 0xBABB, 0xBACE},  // 통괄본부
    {0xDEC0, 0xE5F6, 0xDCE2, 0xDDBB},  // 事業本部
    {0xBBE7, 0xBEF7, 0xBABB, 0xBACE},  // 사업본부
    {0xB1D7, 0xB7EC},                  // 그룹
    {0xE5F6, 0xD9E2, 0xDDBB},          // 業務部
    {0xBEF7, 0xB9AB, 0xBACE},          // 업무부
    {0xD8E3, 0xD9E2, 0xDDBB},          // 賣務部
    {0xC3D1, 0xB9AB, 0xBACE},          // 총무부
    {0xD8E3, 0xD9E2, 0xCEA4},          // 賣務課
    {0xC3D1, 0xB9AB, 0xB0FA},          // 총무과
    {0xC4DA, 0xB8D3, 0xBDBA},          // 코머스
    {0xBCBC, 0xC0CF, 0xC1EE},          // 세일즈
    {0xC6C0},                          // 팀
    {0xDDBB},                          // 部
    {0xBACE},                          // 부
    {0xCEA4},                          // 課
    {0xB0FA},                          // 과
    {0xCCF5},                          // 係
    {0xB4E3, 0xB4E7, 0xC0DA},          // 담당자
    {0xCFD1},                          // 局
    {0xB1B9},                          // 국
    {0xE3F8},                          // 室
    {0xBDC7},                          // 실
    {0xD3E9},                          // 隊
    {0xB4EB},                          // 대
    {0xFBDC, 0xEFC1},                  // 號店
    {0xC8A3, 0xC1A1},                  // 호점
    {0xDEC0, 0xE5F6},                  // 事業
    {0xBBE7, 0xBEF7},                  // 사업
    {0xF5CF, 0xF2E4},                  // 推進
    {0xC3DF, 0xC1F8},                  // 추진
    {0xF7D6, 0xCEC0},                  // 統括
    {0xC5EB, 0xB0FD},                  // 통괄
    {0xEEF6, 0xCDF4},                  // 專攻
    {0xC0FC, 0xB0F8},                  // 전공
    {0xCEA4, 0xEFEF},                  // 課程
    {0xB0FA, 0xC1A4},                  // 과정
    {0xF9CA, 0xDDBB},                  // 學部
    {0xC7D0, 0xBACE},                  // 학부
    {0xF9CA, 0xCEA1},                  // 學科
    {0xC7D0, 0xB0FA},                  // 학과
    {0xBFAC, 0xB1B8, 0xB0FA},          // 연구과
    {0xC0AF, 0xB4D6},                  // 유닛
};

const uint16_t kPostalLabels[5][5] = {
    {0xE9E8, 0xF8B5, 0xDBE3, 0xFBDC},  // 郵便番號
    {0xBFEC, 0xC6ED, 0xB9F8, 0xC8A3},  // 우편번호
    {0xE9E8, 0xF8B5},                  // 郵便
    {0xBFEC, 0xC6ED},                  // 우편
    {0xA8EF},                          // ⑨
};

}  // namespace eng::kscwords

namespace eng::kscwords {

uint16_t firstCandidate(const RECG *r) {
    return r != nullptr && r->candCount > 0 ? r->code[0] : 0;
}

RECG *nthAfter(RECG *r, const RECG *head, int k) {
    for (int i = 0; i < k && r != nullptr; ++i) r = charAfter(r, head);
    return r;
}

bool placeOf(FLD *list, RECG *r, Place *p) {
    if (r == nullptr || !cursorAt(list, r, &p->c)) return false;
    p->head = p->c.recgHead;
    p->index = 0;
    p->count = 0;
    for (RECG *t = p->head->Np; t != p->head && t != nullptr; t = t->Np) {
        if (t == r) p->index = p->count;
        ++p->count;
    }
    return true;
}

int matchTable(FLD *list, RECG *r, const uint16_t *table, int rows, int width, int latin,
               Word *out) {
    int index = -1, covered = 0;
    int16_t d = 0x7FFF;
    const int status =
        matchKeywordTable_KSC(list, r, table, rows, width, &index, &d, &covered, latin);
    if (status <= 0 || index < 0 || covered <= 0) return 0;
    // The word begins at r: a match that passed over marks before its first character belongs
    // to a later character.
    int16_t d0 = 0;
    if (getCodeDistanceWithLookalikes_KSC(r, table[static_cast<ptrdiff_t>(index) * width], &d0) ==
        0) {
        return 0;
    }
    out->status = status;
    out->row = table + static_cast<ptrdiff_t>(index) * width;
    out->index = index;
    out->dist = d;
    out->length = covered;
    out->rowLength = width;
    out->type = 1;
    return status;
}

bool endsTitle(RECG *r) {
    if (r == nullptr) return false;
    // 長 and 장 in KS X 1001 (0xEDFE, 0xC0E5), besides the engine's codes of 長 in other sets.
    for (uint16_t code : {0xD4B1, 0x8654, 0xB3A4, 0xE94C, 0xEDFE, 0xC0E5}) {
        int16_t d = 0;
        if (getCodeDistanceWithLookalikes_KSC(r, code, &d) == 1) return true;
    }
    return false;
}

Word departmentAt(FLD *list, RECG *r) {
    Word w;
    if (r == nullptr) return w;
    if (matchTable(list, r, &kEnglishDepartments[0][0], 5, 10, 0, &w) > 0) return w;
    w = Word{};
    if (matchTable(list, r, &kDepartments[0][0], 69, 4, 0, &w) > 0) {
        if (w.index == kDepartmentBu && firstCandidate(r) == 0xC0C9) return Word{};
        return w;
    }
    return Word{};
}

Word titleAt(FLD *list, RECG *r) {
    Word w;
    if (r == nullptr) return w;
    if (matchTable(list, r, &kEnglishTitles[0][0], 14, 10, 1, &w) > 0) {
        w.type = w.index == kConsultant ? 0 : 1;
        return w;
    }
    if (matchTable(list, r, &kDegrees[0][0], 4, 7, 1, &w) > 0) {
        w.type = 2;
        return w;
    }
    if (matchTable(list, r, &kCompoundTitles[0][0], 10, 5, 1, &w) > 0) return w;
    if (matchTable(list, r, &kTitles[0][0], 95, 3, 0, &w) > 0) return w;
    Word d = departmentAt(list, r);
    Place p;
    if (d.found() && placeOf(list, r, &p) && endsTitle(nthAfter(r, p.head, d.length))) {
        d.status = 1;
        d.type = 3;
        return d;
    }
    return Word{};
}

bool writeWord(FLD *list, RECG *at, const Word &w, uint8_t kind, int8_t step) {
    Cursor c;
    if (!cursorAt(list, at, &c)) return false;
    return writeKeywordCodes_KSC(list, &c.fld, &c.line, &c.recg, w.row, w.rowLength, kind, w.dist,
                                 step) != 0;
}

void takeChar(RECG *r, uint8_t kind, int8_t step) {
    setKindByte(r, kind);
    setStepByte(r, step);
    r->outCode = firstCandidate(r);
    if (r->candCount > 0) r->score = r->dist[0];
}

}  // namespace eng::kscwords

namespace ksc_company_items {
namespace {

using namespace eng::kscwords;
using eng::charAfter;
using eng::charBefore;
using eng::Cursor;

constexpr uint8_t kFree = '7', kMark = '8';
constexpr uint16_t kAt = 0xA3C0, kQ = 0xA3D1;
constexpr uint16_t kOpenParen = 0xA3A8, kOpenShell = 0xA1B2, kCloseParen = 0xA3A9,
                   kCloseShell = 0xA1B3, kAmpersand = 0xA3A6, kComma = 0xA3AC, kChang = 0xEDFE,
                   kJang = 0xC0E5;
constexpr int kLastLeadingOneChar = 104, kFirstTrailingOneChar = 105, kSha = 108;
constexpr int kSchool = 73, kFirstSchoolRow = 60;

int wordLength(const uint16_t *row, int width) {
    int n = 0;
    while (n < width && row[n] != 0) ++n;
    return n;
}

bool isOpening(uint16_t c) {
    return c == kOpenParen || c == kOpenShell;
}
bool isClosing(uint16_t c) {
    return c == kCloseParen || c == kCloseShell;
}

/* The company word's line: how the word stands and what lies behind it. */
enum class Behind { Plain, Title, Department, Rejected };

/* Step 4: the rest of the line behind a company word. */
Behind scanBehind(FLD *list, RECG *head, RECG *from, const Word &company, int companyNumber) {
    Behind decision = Behind::Plain;
    const bool longSchoolWord = company.index >= kFirstSchoolRow &&
                                wordLength(company.row, company.rowLength) > 1 &&
                                companyNumber == 1;
    for (RECG *t = from; t != nullptr;) {
        Word w = titleAt(list, t);
        bool department = false;
        if (!w.found() || w.type == 0) {
            Word d = departmentAt(list, t);
            if (d.found()) {
                w = d;
                department = true;
            } else if (w.found()) {
                t = nthAfter(t, head, w.length);  // a word that is no title here is passed
                continue;
            }
        }
        if (!w.found()) {
            t = charAfter(t, head);
            continue;
        }
        RECG *behind = nthAfter(t, head, w.length);
        if (behind == nullptr) {
            decision = Behind::Plain;
        } else if (!department) {
            decision = longSchoolWord ? Behind::Title : Behind::Rejected;
        } else if (companyNumber != 1) {
            decision = Behind::Rejected;
        } else if (company.index == kSchool && w.length == 3 &&
                   ((w.row[0] == 0xD3AA && w.row[1] == 0xD2B5) ||
                    (w.row[0] == 0xA049 && w.row[1] == 0x9849))) {
            decision = Behind::Rejected;
        } else {
            decision = Behind::Department;
        }
        t = behind;
    }
    return decision;
}

/* Step 6: the characters of kind '7' of the line of head, from its first, with kind (behind
 * the company word from behindStart on: behindKind); ＠ or Ｑ leading the line becomes '8'. */
void markLine(RECG *head, uint8_t kind, uint8_t behindKind, const RECG *behindStart, int8_t step) {
    uint8_t current = kind;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r == behindStart) current = behindKind;
        if (kindByte(r) == kFree) takeChar(r, current, step);
    }
    RECG *lead = head->Np;
    if (lead == head || (lead->outCode != kAt && lead->outCode != kQ)) return;
    RECG *a = charAfter(lead, head);
    RECG *b = a != nullptr ? charAfter(a, head) : nullptr;
    if (a == nullptr || b == nullptr) return;
    const uint16_t fa = firstCandidate(a), fb = firstCandidate(b);
    if ((kindByte(a) == kind || fa == 0xC8D5 || fa == 0xD6EA) &&
        (kindByte(b) == kind || fb == 0xC1A2 || fb == 0xCABD)) {
        setKindByte(lead, kMark);
    }
}

/* The size of r for the larger-name test: its height, or its width when the height is below
 * half the width (the other way round in vertical writing). */
int32_t sizeAlong(const RECG *r, bool vertical) {
    const int32_t w = r->box[2] - r->box[0] + 1, h = r->box[3] - r->box[1] + 1;
    if (!vertical) return h < w / 2 ? w : h;
    return w < h / 2 ? h : w;
}

bool symbolsAndLatinOnly(const Word &w) {
    for (int i = 0; i < w.rowLength && w.row[i] != 0; ++i) {
        if (w.row[i] < 0xA1A1 || w.row[i] > 0xA4A0) return false;
    }
    return true;
}

/* A department written before a title on its line: every character before the title still
 * unassigned, at least two of them up to the department word's end (blanks not counted), and
 * a department word among them ending right before the title or at most two characters before
 * it (a grade such as 수석 joins the title). Its end, or null. */
RECG *departmentEndingAt(FLD *list, RECG *head, RECG *title) {
    const auto blank = [](const RECG *q) { return firstCandidate(q) == eng::ks::kBlank; };
    for (RECG *q = head->Np; q != head && q != title; q = q->Np) {
        if (kindByte(q) != kFree) return nullptr;
    }
    RECG *found = nullptr;
    int count = 0;  // characters from the line's start to q
    for (RECG *q = head->Np; q != head && q != title; q = q->Np) {
        if (blank(q)) continue;
        ++count;
        const Word d = departmentAt(list, q);
        if (!d.found()) continue;
        RECG *end = nthAfter(q, head, d.length);
        int between = 0;
        RECG *e = end;
        for (; e != nullptr && e != title; e = charAfter(e, head)) {
            if (!blank(e)) ++between;
        }
        // The word must end before the title (not run into it).
        if (e != title || between > 2 || count - 1 + d.length < 2) continue;
        while (end != title && blank(end)) end = charAfter(end, head);
        found = end;  // the last such word, with the blanks behind it
    }
    return found;
}

}  // namespace
}  // namespace ksc_company_items

namespace eng {

namespace kc = ksc_company_items;

int findTitleWord_KSC(FLD *list, RECG *recg, const uint16_t **word, int16_t *dist, int *length,
                      int *rowLength, int *type) {
    const kscwords::Word w = list != nullptr ? kscwords::titleAt(list, recg) : kscwords::Word{};
    *word = w.row;
    *dist = w.dist;
    *length = w.length;
    *rowLength = w.rowLength;
    *type = w.type;
    return w.found() ? w.status : 0;
}

int findDepartmentWord_KSC(FLD *list, RECG *recg, const uint16_t **word, int16_t *dist, int *length,
                           int *rowLength, int *type) {
    const kscwords::Word w =
        list != nullptr ? kscwords::departmentAt(list, recg) : kscwords::Word{};
    *word = w.row;
    *dist = w.dist;
    *length = w.length;
    *rowLength = w.rowLength;
    *type = w.found() ? 1 : 0;
    return w.found() ? w.status : 0;
}

int markCompanyNames_KSC(FLD *list) {
    using namespace kscwords;
    Cursor c;
    c.list = list;
    if (list == nullptr) return 0;
    if (!firstWalkChar(list, &c)) return 1;
    int8_t number = 1;
    for (;;) {
        RECG *const r = c.recg;
        Word w;
        if (kindByte(r) == kc::kFree &&
            matchTable(list, r, &kCompanyWords[0][0], 109, 6, 0, &w) > 0) {
            Place p;
            placeOf(list, r, &p);
            RECG *const head = p.head;
            RECG *const behind = nthAfter(r, head, w.length);
            const bool oneChar = kc::wordLength(w.row, 6) == 1;
            bool take = true;
            if (oneChar) {
                if (p.index == 0) {
                    take = w.index <= kc::kLastLeadingOneChar;
                } else {
                    take = w.index >= kc::kFirstTrailingOneChar && behind == nullptr;
                    RECG *before = charBefore(r, head);
                    if (take && w.index == kc::kSha && before != nullptr) {
                        const uint16_t b = firstCandidate(before);
                        if (b == 0xD6A7 || (before == head->Np && b == 0xB1BE)) take = false;
                    }
                }
            }
            uint8_t kind = 'C', behindKind = 'C';
            if (take) {
                if (p.index == 0 && w.index < kc::kFirstSchoolRow) {
                    if (p.count - w.length == 1 && endsTitle(behind)) kind = behindKind = 'D';
                } else if (p.index != 1) {
                    switch (kc::scanBehind(list, head, behind, w, number)) {
                        case kc::Behind::Title:
                            behindKind = 'D';
                            break;
                        case kc::Behind::Department:
                            behindKind = 'E';
                            break;
                        case kc::Behind::Rejected:
                            take = false;
                            break;
                        case kc::Behind::Plain:
                            break;
                    }
                }
            }
            if (take) {
                const bool fillsLine = p.index == 0 && behind == nullptr;
                RECG *last = head->Bp;
                const bool more = writeWord(list, r, w, kind, number);
                RECG *markHead = head;
                Cursor n;
                if (fillsLine && cursorAt(list, last, &n) && n.next() >= 2 &&
                    kindByte(n.recg) == kc::kFree) {
                    markHead = n.recgHead;
                }
                kc::markLine(markHead, kind, behindKind, markHead == head ? behind : nullptr,
                             number);
                ++number;
                if (!more || !cursorAt(list, markHead->Bp, &c)) return 1;
            }
        }
        if (c.next() == 0) return 1;
    }
}

int markTitles_KSC(FLD *list, int32_t, int32_t) {
    using namespace kscwords;
    if (list == nullptr) return 0;
    Cursor c;
    c.list = list;
    if (!firstWalkChar(list, &c)) return 1;
    for (;;) {
        RECG *const r = c.recg;
        bool toNextLine = false;
        RECG *resume = nullptr;
        Word t = kindByte(r) == kc::kFree ? titleAt(list, r) : Word{};
        Place p;
        if (t.found() && t.type != 0 && placeOf(list, r, &p) &&
            nthAfter(r, p.head, t.length - 1) != nullptr) {
            RECG *const head = p.head;
            const bool vertical = p.c.vertical();
            RECG *behind = nthAfter(r, head, t.length);
            Word joined;
            if (behind != nullptr && !departmentAt(list, behind).found()) {
                joined = titleAt(list, behind);
                if (joined.found() &&
                    (joined.type == 0 || nthAfter(behind, head, joined.length - 1) == nullptr)) {
                    joined = Word{};
                }
            }
            const bool departmentBehind = behind != nullptr && departmentAt(list, behind).found();
            // A department word with a title ending (팀장) reaches over the ending.
            RECG *const afterAll = joined.found()  ? nthAfter(behind, head, joined.length)
                                   : t.type == 3 ? charAfter(behind, head)
                                                 : behind;
            const bool largerName = afterAll != nullptr && 7 * kc::sizeAlong(afterAll, vertical) >=
                                                               10 * kc::sizeAlong(r, vertical);
            RECG *const before = charBefore(r, head);
            const uint16_t b = firstCandidate(before);
            RECG *openBracket = nullptr, *closeBracket = nullptr;
            bool take = false;
            if (!departmentBehind) {
                if (afterAll == nullptr || p.index == 0) take = true;
                if (before != nullptr && kc::isOpening(b)) {
                    take = true;
                    openBracket = before;
                    for (RECG *q = afterAll; q != nullptr; q = charAfter(q, head)) {
                        if (kc::isClosing(firstCandidate(q))) {
                            closeBracket = q;
                            break;
                        }
                    }
                } else if (afterAll != nullptr && kc::isClosing(firstCandidate(afterAll))) {
                    take = true;
                    closeBracket = afterAll;
                    for (RECG *q = before; q != nullptr; q = charBefore(q, head)) {
                        if (kc::isOpening(firstCandidate(q))) {
                            openBracket = q;
                            break;
                        }
                    }
                }
                if (b == kc::kAmpersand || b == 0xB8B1) take = true;
                if (largerName || t.length + joined.length >= 7) take = true;
            }
            if (take) {
                RECG *const changBox = t.type == 3 ? behind : nullptr;
                bool more = writeWord(list, r, t, 'D', 1);
                if (more && joined.found()) more = writeWord(list, behind, joined, 'D', 1);
                if (changBox != nullptr) {
                    // The Hangul reading 장 stays; any other reading of the ending is 長.
                    changBox->outCode =
                        firstCandidate(changBox) == kc::kJang ? kc::kJang : kc::kChang;
                    setKindByte(changBox, 'D');
                    setStepByte(changBox, 1);
                }
                if (openBracket != nullptr) setKindByte(openBracket, kc::kMark);
                if (closeBracket != nullptr) setKindByte(closeBracket, kc::kMark);
                // The rest of the line.
                int64_t sum = 0;
                int count = 0;
                for (RECG *q = head->Np; q != head; q = q->Np) {
                    if (kindByte(q) != 'D') continue;
                    sum += std::max(q->box[2] - q->box[0] + 1, q->box[3] - q->box[1] + 1);
                    ++count;
                }
                const int32_t lineExtent = vertical ? p.c.line->box[2] - p.c.line->box[0] + 1
                                                    : p.c.line->box[3] - p.c.line->box[1] + 1;
                const double limit =
                    count > 0 ? 1.4 * static_cast<double>(sum) / count : 1.4 * lineExtent / 2.0;
                // The department before the title: up to its opening bracket, or a run of two
                // or more characters ending in a department word right before the title
                // (기획팀 주임: the team is the department, not part of the title).
                RECG *const departmentEnd =
                    openBracket != nullptr ? openBracket : kc::departmentEndingAt(list, head, r);
                if (departmentEnd != nullptr) {
                    for (RECG *q = head->Np; q != head && q != departmentEnd; q = q->Np) {
                        if (kindByte(q) == kc::kFree) takeChar(q, 'E', 1);
                    }
                }
                const bool sizeStops = !kc::symbolsAndLatinOnly(t);
                for (RECG *q = head->Np; q != head; q = q->Np) {
                    if (largerName && q == afterAll) {
                        resume = afterAll;
                        break;
                    }
                    const uint8_t k = kindByte(q);
                    if (k == 'B' || k == 'C' || k == 'D' || k == 'E' || k == kc::kMark) continue;
                    if (firstCandidate(q) == kc::kComma) return 1;
                    const int32_t along =
                        vertical ? q->box[2] - q->box[0] + 1 : q->box[3] - q->box[1] + 1;
                    if (sizeStops && along >= limit) {
                        toNextLine = true;
                        break;
                    }
                    takeChar(q, 'D', 1);
                }
                if (!more) return 1;
                if (resume == nullptr && !cursorAt(list, head->Bp, &c)) return 1;
                if (resume != nullptr && !cursorAt(list, resume, &c)) return 1;
                if (resume != nullptr) continue;
                (void)toNextLine;
            }
        }
        if (c.next() == 0) return 1;
    }
}

int markDepartments_KSC(FLD *list) {
    using namespace kscwords;
    if (list == nullptr) return 0;
    Cursor c;
    c.list = list;
    if (firstWalkChar(list, &c)) {
        for (;;) {
            RECG *const r = c.recg;
            Word d = kindByte(r) == kc::kFree ? departmentAt(list, r) : Word{};
            Place p;
            if (d.found() && placeOf(list, r, &p) && nthAfter(r, p.head, d.length - 1) != nullptr) {
                RECG *const head = p.head;
                const bool atStart = p.index == 0, atEnd = nthAfter(r, head, d.length) == nullptr;
                if ((atStart || atEnd) && kindByte(head->Np) != 'D' &&
                    !(atStart && d.length == 1)) {
                    const bool more = writeWord(list, r, d, 'E', 1);
                    for (RECG *q = head->Np; q != head; q = q->Np) {
                        if (kindByte(q) == kc::kFree) takeChar(q, 'E', 1);
                    }
                    if (!more || !cursorAt(list, head->Bp, &c)) break;
                }
            }
            if (c.next() == 0) break;
        }
    }
    splitTitleDepartmentLines_KSC(list);
    return 1;
}

int splitTitleDepartmentLines_KSC(FLD *list) {
    using namespace kscwords;
    if (list == nullptr) return 0;
    Cursor c;
    c.list = list;
    if (!firstWalkChar(list, &c)) return 1;
    int titles = 0;
    bool departments = false;
    std::vector<RECG *> heads;
    do {
        const uint8_t k = kindByte(c.recg);
        titles += k == 'D';
        departments |= k == 'E';
        if (heads.empty() || heads.back() != c.recgHead) heads.push_back(c.recgHead);
    } while (c.next() != 0);
    if (departments || titles <= 4) return 1;
    int8_t number = 1;
    for (RECG *head : heads) {
        std::vector<RECG *> line;
        bool plain = true;
        for (RECG *q = head->Np; q != head; q = q->Np) {
            line.push_back(q);
            plain &= kindByte(q) == 'D' || kindByte(q) == kc::kFree;
        }
        if (!plain || line.size() <= 4) continue;
        int cut = -1;
        for (int i = static_cast<int>(line.size()) - 1; i >= 0 && cut < 0; --i) {
            const uint16_t code =
                line[i]->outCode != 0 ? line[i]->outCode : firstCandidate(line[i]);
            if (code == 0xA3AF || code == 0xA3B1 || code == 0xA3EC || code == 0xA3FC) cut = i;
        }
        if (cut < 0) continue;
        // A title word lying wholly on one side.
        const auto titleOn = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const Word w = titleAt(list, line[i]);
                if (w.found() && w.type != 0 && i + w.length <= to) return true;
            }
            return false;
        };
        const bool left = titleOn(0, cut), right = titleOn(cut + 1, static_cast<int>(line.size()));
        if (left == right) continue;
        const int from = left ? cut + 1 : 0, to = left ? static_cast<int>(line.size()) : cut;
        for (int i = from; i < to; ++i) {
            if (kindByte(line[i]) != 'D') continue;
            setKindByte(line[i], 'E');
            setStepByte(line[i], number);
        }
        setKindByte(line[cut], kc::kMark);
        ++number;
    }
    return 1;
}

}  // namespace eng
