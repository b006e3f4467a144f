/*
 * chn_samples.cpp: the Chinese folder's sample list ("samples.txt"), the words test cards of
 * the Chinese build are made from.
 *
 *   chineseSamplesText
 *
 * The surnames and the cities are the folder's own name lists (chn_hand_lists.cpp), so a card
 * made from them holds words the name dictionaries know. The given names, trade names, business
 * words, company forms, departments, titles, roads and the districts and postcodes of the cities
 * are lists of their own that no classifier or dictionary of the folder is made from. Each entry
 * is marked with its part (heldout::isHeldOutEntry), as in the Japanese list.
 */
#include "chn_folder.h"
#include "held_out.h"

namespace dicgen {

namespace {

/* Given names of one and two characters. */
constexpr const char *kGiven = R"(
伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 涛 明 超 秀英 霞 平 刚 桂英 建华 晓明 志强 海燕
建国 丽华 文斌 晓东 春梅 国庆 红梅 志刚 玉兰 德明 子涵 欣怡 浩然 宇轩 思远 嘉怡 俊杰 雨辰
晨曦 佳琪 博文 梓萱 天宇 雅婷 一鸣 家豪 立新 振华 永刚 宏伟 金凤 秋生 立军 淑芬 慧敏 泽宇
)";

/* Trade names and the business words that follow them. */
constexpr const char *kCompany = R"(
华信 恒达 新源 宏远 金鹏 瑞丰 中科 东方 天成 长城 海纳 鼎盛 正泰 博远 华通 安泰 联创 伟业
光明 永兴 汇丰 宏图 卓越 万通 星辰 凯旋 盛世 天和 嘉禾 众合 同创 富源 顺达 智达 云帆 瀚海
)";
constexpr const char *kBusiness = R"(
科技 贸易 电子 实业 网络 信息技术 软件 机械 物流 建设 咨询 文化传媒 医药 环保科技 新能源
食品 投资 电器 通信 教育科技
)";
constexpr const char *kForms = "有限公司 股份有限公司 集团有限公司 有限责任公司";
constexpr const char *kDepartments = R"(
市场部 销售部 技术部 研发中心 财务部 人力资源部 行政部 客户服务部 采购部 国际业务部 质量管理部
产品部 工程部 项目管理部
)";
constexpr const char *kTitles = R"(
总经理 副总经理 经理 主管 工程师 高级工程师 销售经理 总监 董事长 项目经理 技术总监 部门经理
销售代表 财务经理 市场专员
)";
/* Road names ("路", "街", "大道" follow on the card). */
constexpr const char *kRoads = R"(
中山 人民 解放 建设 和平 新华 长江 黄河 胜利 光华 友谊 文化 青年 幸福 前进 建国 东风 滨江
)";
/* Pinyin syllables the mail addresses and domains are coined from. */
constexpr const char *kSyllables = R"(
wang li zhang liu chen yang huang zhao wu zhou xu sun ma zhu hu guo he gao lin luo hua xin
heng da yuan hong jin peng rui feng tian cheng chang hai na ding sheng tai bo tong an
)";

/* Province, city (of the folder's city list), its districts, its postcode and area code. */
struct Place {
    const char *province, *city, *districts, *postcode, *areaCode;
};
constexpr Place kPlaces[] = {
    {"广东省", "广州市", "天河区 越秀区 海珠区 白云区", "510000", "020"},
    {"广东省", "深圳市", "南山区 福田区 罗湖区 宝安区", "518000", "0755"},
    {"广东省", "佛山市", "禅城区 南海区 顺德区", "528000", "0757"},
    {"江苏省", "南京市", "鼓楼区 玄武区 秦淮区 建邺区", "210000", "025"},
    {"江苏省", "苏州市", "姑苏区 吴中区 相城区", "215000", "0512"},
    {"江苏省", "无锡市", "梁溪区 滨湖区 新吴区", "214000", "0510"},
    {"浙江省", "杭州市", "西湖区 上城区 拱墅区 滨江区", "310000", "0571"},
    {"浙江省", "宁波市", "海曙区 鄞州区 江北区", "315000", "0574"},
    {"山东省", "济南市", "历下区 市中区 槐荫区", "250000", "0531"},
    {"山东省", "青岛市", "市南区 市北区 黄岛区 崂山区", "266000", "0532"},
    {"四川省", "成都市", "锦江区 青羊区 武侯区 成华区", "610000", "028"},
    {"湖北省", "武汉市", "江岸区 江汉区 武昌区 洪山区", "430000", "027"},
    {"湖南省", "长沙市", "芙蓉区 天心区 岳麓区 开福区", "410000", "0731"},
    {"河南省", "郑州市", "中原区 二七区 金水区 管城回族区", "450000", "0371"},
    {"福建省", "福州市", "鼓楼区 台江区 仓山区", "350000", "0591"},
    {"福建省", "厦门市", "思明区 湖里区 集美区", "361000", "0592"},
    {"陕西省", "西安市", "新城区 碑林区 莲湖区 雁塔区", "710000", "029"},
    {"辽宁省", "沈阳市", "和平区 沈河区 皇姑区 铁西区", "110000", "024"},
    {"辽宁省", "大连市", "中山区 西岗区 沙河口区", "116000", "0411"},
    {"安徽省", "合肥市", "瑶海区 庐阳区 蜀山区 包河区", "230000", "0551"},
    {"河北省", "石家庄市", "长安区 桥西区 新华区 裕华区", "050000", "0311"},
    {"云南省", "昆明市", "五华区 盘龙区 官渡区 西山区", "650000", "0871"},
};

void addEntries(std::string &out, const char *kind, const std::vector<std::string> &entries) {
    for (const std::string &e : entries) {
        if (heldout::isHeldOutEntry(e)) out += "held-out\t";
        out += std::string(kind) + "\t" + e + "\n";
    }
}

}  // namespace

std::string chineseSamplesText() {
    std::string out =
        "# samples.txt: words for test cards of the Chinese build, one entry a line, fields\n"
        "# separated by tabs: chn-family|chn-given|chn-company|chn-business|chn-form|\n"
        "# chn-department|chn-title|chn-road|chn-syllable WORD; chn-address PROVINCE CITY\n"
        "# DISTRICT POSTCODE AREA-CODE. A line that starts with held-out holds an entry of the\n"
        "# held-out part. The surnames and cities are the folder's name lists.\n";
    std::vector<std::string> surnames;
    for (const std::string &s : chineseSurnames()) surnames.push_back(s);
    addEntries(out, "chn-family", surnames);
    addEntries(out, "chn-given", splitWords(kGiven));
    addEntries(out, "chn-company", splitWords(kCompany));
    addEntries(out, "chn-business", splitWords(kBusiness));
    addEntries(out, "chn-form", splitWords(kForms));
    addEntries(out, "chn-department", splitWords(kDepartments));
    addEntries(out, "chn-title", splitWords(kTitles));
    addEntries(out, "chn-road", splitWords(kRoads));
    addEntries(out, "chn-syllable", splitWords(kSyllables));
    std::vector<std::string> addresses;
    for (const Place &p : kPlaces) {
        for (const std::string &district : splitWords(p.districts)) {
            addresses.push_back(std::string(p.province) + "\t" + p.city + "\t" + district + "\t" +
                                p.postcode + "\t" + p.areaCode);
        }
    }
    addEntries(out, "chn-address", addresses);
    return out;
}

}  // namespace dicgen
