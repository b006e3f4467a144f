/*
 * ksc_hand_lists.cpp: the Korean folder's hand lists: the surnames and the city, county and
 * district names, UTF-8.
 *
 *   koreanSurnames, koreanCityNames
 */
#include <sstream>

#include "korean_folder.h"

namespace dicgen {

namespace {

std::vector<std::string> split(const char *text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

/* The commonest surnames in Hangul (the two-syllable ones last), then the hanja forms of the
 * common ones, both spellings of the surnames KS X 1001 encodes twice among them (the second
 * spelling is added from the code table, kSurnameHanjaPairs). */
constexpr const char *kSurnames = R"(
김 이 박 최 정 강 조 윤 장 임 한 오 서 신 권 황 안 송 류 유 전 홍 고 문 양 손 배 백 허 남 심
노 하 곽 성 차 주 우 구 민 진 나 지 엄 채 원 천 방 공 현 함 변 염 여 추 도 소 석 선 설 마 길
연 위 표 명 기 반 라 왕 금 옥 육 인 맹 제 모 탁 국 어 은 편 용 예 경 봉 사 부 가 복 태 목 형
피 두 감 음 빈 동 온 호 범 좌 팽 승 간 상 갈 시 단 견 당 화 창 옹 순 빙 묵 계 량 리 림 로 룡
남궁 황보 제갈 사공 선우 서문 독고 동방 어금 망절
金 李 朴 崔 鄭 姜 趙 尹 張 林 韓 吳 徐 申 權 黃 安 宋 柳 劉 全 洪 高 文 梁 孫 裵 白 許 南 沈
盧 河 郭 成 車 朱 禹 具 閔 陳 羅 池 嚴 蔡 元 千 方 孔 玄 咸 卞 廉 呂 秋 都 蘇 石 宣 薛 馬 吉
延 魏 表 明 奇 潘 王 琴 玉 陸 印 孟 諸 牟 卓 鞠 魚 殷 片 龍 芮 慶 奉 賈 魯 路 異 連 浪 雷 奈 樓
南宮 皇甫 諸葛 司空 鮮于 西門 獨孤 東方 魚金 網切
)";

/* The provinces and metropolitan cities with their long and short forms, then each one's
 * cities (시), counties (군) and districts (구), long and short forms; the hanja forms of the
 * large cities last. */
constexpr const char *kCities = R"(
서울특별시 서울시 서울 부산광역시 부산시 부산 대구광역시 대구시 대구 인천광역시 인천시 인천
광주광역시 광주시 광주 대전광역시 대전시 대전 울산광역시 울산시 울산 세종특별자치시 세종시 세종
경기도 경기 강원도 강원특별자치도 강원 충청북도 충북 충청남도 충남 전라북도 전북특별자치도 전북
전라남도 전남 경상북도 경북 경상남도 경남 제주특별자치도 제주도 제주
종로구 종로 중구 용산구 용산 성동구 성동 광진구 광진 동대문구 동대문 중랑구 중랑 성북구 성북
강북구 강북 도봉구 도봉 노원구 노원 은평구 은평 서대문구 서대문 마포구 마포 양천구 양천
강서구 강서 구로구 구로 금천구 금천 영등포구 영등포 동작구 동작 관악구 관악 서초구 서초
강남구 강남 송파구 송파 강동구 강동
서구 동구 영도구 영도 부산진구 부산진 동래구 동래 남구 북구 해운대구 해운대 사하구 사하
금정구 금정 연제구 연제 수영구 수영 사상구 사상 기장군 기장
수성구 수성 달서구 달서 달성군 달성 군위군 군위
미추홀구 미추홀 연수구 연수 남동구 남동 부평구 부평 계양구 계양 강화군 강화 옹진군 옹진
광산구 광산 유성구 유성 대덕구 대덕 울주군 울주
수원시 수원 성남시 성남 의정부시 의정부 안양시 안양 부천시 부천 광명시 광명 평택시 평택
동두천시 동두천 안산시 안산 고양시 고양 과천시 과천 구리시 구리 남양주시 남양주 오산시 오산
시흥시 시흥 군포시 군포 의왕시 의왕 하남시 하남 용인시 용인 파주시 파주 이천시 이천 안성시 안성
김포시 김포 화성시 화성 양주시 양주 포천시 포천 여주시 여주 연천군 연천 가평군 가평
양평군 양평 장안구 장안 권선구 권선 팔달구 팔달 영통구 영통 수정구 수정 중원구 중원 분당구 분당
만안구 만안 동안구 동안 상록구 상록 단원구 단원 덕양구 덕양 일산동구 일산서구 일산
처인구 처인 기흥구 기흥 수지구 수지 원미구 원미 소사구 소사 오정구 오정
춘천시 춘천 원주시 원주 강릉시 강릉 동해시 동해 태백시 태백 속초시 속초 삼척시 삼척
홍천군 홍천 횡성군 횡성 영월군 영월 평창군 평창 정선군 정선 철원군 철원 화천군 화천 양구군 양구
인제군 인제 고성군 고성 양양군 양양
청주시 청주 충주시 충주 제천시 제천 보은군 보은 옥천군 옥천 영동군 영동 증평군 증평
진천군 진천 괴산군 괴산 음성군 음성 단양군 단양 상당구 상당 서원구 서원 흥덕구 흥덕 청원구 청원
천안시 천안 공주시 공주 보령시 보령 아산시 아산 서산시 서산 논산시 논산 계룡시 계룡
당진시 당진 금산군 금산 부여군 부여 서천군 서천 청양군 청양 홍성군 홍성 예산군 예산 태안군 태안
동남구 서북구
전주시 전주 군산시 군산 익산시 익산 정읍시 정읍 남원시 남원 김제시 김제 완주군 완주
진안군 진안 무주군 무주 장수군 장수 임실군 임실 순창군 순창 고창군 고창 부안군 부안
완산구 완산 덕진구 덕진
목포시 목포 여수시 여수 순천시 순천 나주시 나주 광양시 광양 담양군 담양 곡성군 곡성
구례군 구례 고흥군 고흥 보성군 보성 화순군 화순 장흥군 장흥 강진군 강진 해남군 해남
영암군 영암 무안군 무안 함평군 함평 영광군 영광 장성군 장성 완도군 완도 진도군 진도 신안군 신안
포항시 포항 경주시 경주 김천시 김천 안동시 안동 구미시 구미 영주시 영주 영천시 영천
상주시 상주 문경시 문경 경산시 경산 의성군 의성 청송군 청송 영양군 영양 영덕군 영덕
청도군 청도 고령군 고령 성주군 성주 칠곡군 칠곡 예천군 예천 봉화군 봉화 울진군 울진 울릉군 울릉
창원시 창원 진주시 진주 통영시 통영 사천시 사천 김해시 김해 밀양시 밀양 거제시 거제
양산시 양산 의령군 의령 함안군 함안 창녕군 창녕 남해군 남해 하동군 하동 산청군 산청
함양군 함양 거창군 거창 합천군 합천 의창구 의창 성산구 성산 마산합포구 마산회원구 마산 진해구 진해
제주시 서귀포시 서귀포
釜山 大邱 仁川 光州 大田 蔚山 水原 城南 高陽 龍仁 富川 安山 安養 全州 淸州 天安 昌原 浦項
)";

}  // namespace

const std::vector<std::string> &koreanSurnames() {
    static const std::vector<std::string> words = split(kSurnames);
    return words;
}

const std::vector<std::string> &koreanCityNames() {
    static const std::vector<std::string> words = split(kCities);
    return words;
}

}  // namespace dicgen
