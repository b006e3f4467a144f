/*
 * zq_olmera_name_cards_dao.cpp: the card table NameCards of both generations.
 *
 *   Columns           kTextColumns, the select
 *   Rows and records  mapping, decryptNameCardData, encryptNameCardData, storedValues
 *   Tab numbers       tabGroups, tabValue
 *   Table             createTable
 *   Reading           selectWhere, selectOne, selectAll, selectMyCard, cardCount, myCardCount,
 *                     newestRegDate
 *   Writing           insert, update, remove
 *   Dates, zip codes  clearContactTime, clearUpdateTime, countZipCodeLengthOver,
 *                     updateForZipCodeLengthOver
 */
#include <array>
#include <string_view>

#include "name_card_fields.h"
#include "record_values.h"
#include "vq/zq_olmera_name_cards.h"
#include "vq/zq_olmera_records.h"

namespace vq::olmera23 {
namespace {

// The columns of the 21 texts, in the order of the card record's texts (and of the table,
// where Memo comes after the dates).
constexpr std::array<std::string_view, 21> kTextColumns{
    "Company",  "CompanyYomi", "Name",  "NameYomi", "Busyo", "Katagaki", "ZipCode1",
    "ZipCode2", "Addr1",       "Addr2", "Tel1",     "Tel2",  "Tel3",     "Fax1",
    "Fax2",     "Fax3",        "URL1",  "URL2",     "Mail1", "Mail2",    "Memo"};
// Index of Memo in kTextColumns. The 20 texts before it are stored side by side, while Memo
// follows the dates, so createTable, storedValues and storedColumns loop up to this index and
// place Memo separately.
constexpr size_t kMemo = 20;

// Builds the head of each card query. The text ends with a space so that selectWhere can append a
// clause directly.
template <int Generation>
std::string selectColumns() {
    // The rowid is named here because SQLite leaves it out of NameCards.*, and mapping reads it as
    // name_card_id. An exists term gives 1 or 0 and never null, so the flag has a value in each
    // row.
    std::string sql =
        "select NameCards.rowid as name_card_id, NameCards.*, exists (select 1 from BkImage "
        "where BkImage.CardID = NameCards.rowid and BkImage.";
    sql += Generation == 2 ? "Image" : "BkImage";
    sql += " is not null) as has_back_image";
    // TeMemo is asked for in the third generation only, and mapping reads the flag under the same
    // condition.
    if constexpr (Generation == 3) {
        sql +=
            ", exists (select 1 from TeMemo where TeMemo.CardID = NameCards.rowid and "
            "TeMemo.TeMemo is not null) as has_free_hand_memo";
    }
    return sql + " from NameCards ";
}

// The integer of a card's id: 0, which no row has, when absent or not a number.
int64_t rowIdOf(const ZQNameCardData &card) {
    return records::integerValue(card.nameCardId().value_or(std::string()));
}

// True for exactly 1. An empty optional never equals 1, so a missing number counts as off.
bool isOn(const SQLiteRow &row, std::string_view column) {
    return records::numberAt(row, column) == 1;
}

// The full-width capital and small form of each Latin letter ("Ａａ" to "Ｚｚ").
std::vector<std::string> latinGroups() {
    std::vector<std::string> groups;
    for (int i = 0; i < 26; ++i) {
        const char32_t capital = U'Ａ' + i, small = U'ａ' + i;
        std::string group;
        for (char32_t c : {capital, small}) {
            // Writes the character as three UTF-8 bytes, the form for U+0800 to U+FFFF, which
            // covers these letters. U+FF21, the full-width A, becomes EF BC A1.
            group += char(0xE0 | (c >> 12));
            group += char(0x80 | ((c >> 6) & 0x3F));
            group += char(0x80 | (c & 0x3F));
        }
        groups.push_back(group);
    }
    return groups;
}

// The position of a group in this list is the tab number that tabValue returns and that ComYomiTab
// and NameYomiTab store. Moving, adding or removing a group shifts the later numbers away from
// those in existing rows.
template <int Generation>
const std::vector<std::string> &tabGroups() {
    // Built at the first call and kept for the life of the program, once per generation, so the
    // returned reference stays valid.
    static const std::vector<std::string> groups = [] {
        std::vector<std::string> kana;
        // Ten kana rows take tabs 0 to 9, which puts the Latin letters at 10 to 35. Small and
        // voiced forms stand with their base letter, so they share its tab.
        if constexpr (Generation == 2) {
            kana = {"アイウエオァィゥェォヴ",
                    "カキクケコガギグゲゴ",
                    "サシスセソザジズゼゾ",
                    "タチツテトッダヂヅデド",
                    "ナニヌネノ",
                    "ハヒフヘホバビブベボパピプペポ",
                    "マミムメモ",
                    "ヤユヨャュョ",
                    "ラリルレロ",
                    "ワヲンヮ"};
        } else {
            // Here each base kana has a tab of its own, 0 to 45, and the Latin letters follow at
            // 46 to 71.
            kana = {"アァ", "イィ",   "ウゥヴ", "エェ",   "オォ",   "カガ",   "キギ", "クグ",
                    "ケゲ", "コゴ",   "サザ",   "シジ",   "スズ",   "セゼ",   "ソゾ", "タダ",
                    "チヂ", "ツッヅ", "テデ",   "トド",   "ナ",     "ニ",     "ヌ",   "ネ",
                    "ノ",   "ハバパ", "ヒビピ", "フブプ", "ヘベペ", "ホボポ", "マ",   "ミ",
                    "ム",   "メ",     "モ",     "ヤャ",   "ユュ",   "ヨョ",   "ラ",   "リ",
                    "ル",   "レ",     "ロ",     "ワヮ",   "ヲ",     "ン"};
        }
        for (std::string &letters : latinGroups()) kana.push_back(std::move(letters));
        return kana;
    }();
    return groups;
}

}  // namespace

// One cipher, built from the serial number, serves both the reading and the writing of the card
// texts.
template <int Generation>
NameCardsDao<Generation>::NameCardsDao(std::shared_ptr<ZQSQLite> database, std::string serialNumber)
    : db_(std::move(database)), cipher_(std::move(serialNumber)) {}

// Turns a row into a plain card. A column that yields no value leaves its field as the new card
// had it, so absent and zero stay distinct.
template <int Generation>
ZQNameCardData NameCardsDao<Generation>::mapping(const SQLiteRow &row) const {
    ZQNameCardData card;
    if (std::optional<int64_t> id = records::numberAt(row, "name_card_id")) {
        card.setNameCardId(std::to_string(*id));
    }
    // Column names and setters are paired by position alone, so kTextColumns and
    // records::kCardTexts must keep the same order.
    for (size_t i = 0; i < kTextColumns.size(); ++i) {
        if (std::optional<std::string> text = records::textAt(row, kTextColumns[i])) {
            (card.*records::kCardTexts[i].set)(std::move(text));
        }
    }
    if (std::optional<std::string> date = records::textAt(row, "RegDate")) card.setCreateTime(date);
    if (std::optional<std::string> date = records::textAt(row, "RefDate")) card.setUpdateTime(date);
    constexpr int64_t on = CommonConstants<Generation>::onMark();
    if (std::optional<int64_t> star = records::numberAt(row, "Star")) card.setStar(*star == on);
    // Souko runs opposite to the card's flag: the off mark means enabled. storedValues applies the
    // same reversal when writing.
    if (std::optional<int64_t> souko = records::numberAt(row, "Souko")) {
        card.setEnabled(*souko == CommonConstants<Generation>::offMark());
    }
    // These columns exist only in the second generation's table, as MetDate in the other branch
    // exists only in the third's; createTable draws the same line.
    if constexpr (Generation == 2) {
        if (std::optional<int64_t> mine = records::numberAt(row, "MyCard")) {
            card.setMyCard(*mine == on);
        }
        if (std::optional<int64_t> send = records::numberAt(row, "SendCard")) {
            card.setSendTarget(*send == on);
        }
        if (std::optional<int64_t> order = records::numberAt(row, "MyCardDispNo")) {
            card.setDisplayOrder(*order);
        }
    } else {
        if (std::optional<std::string> date = records::textAt(row, "MetDate")) {
            card.setContactTime(date);
        }
        // The outer test asks whether the row carries the flag at all, so a row without it leaves
        // the field unset instead of false.
        if (records::numberAt(row, "has_free_hand_memo")) {
            card.setHasFreeHandMemo(isOn(row, "has_free_hand_memo"));
        }
    }
    if (std::optional<int64_t> angle = records::numberAt(row, "HV_front")) {
        card.setFrontImageAngle(*angle);
    }
    if (std::optional<int64_t> angle = records::numberAt(row, "HV_back")) {
        card.setBackImageAngle(*angle);
    }
    if (records::numberAt(row, "has_back_image")) {
        card.setHasBackImage(isOn(row, "has_back_image"));
    }
    // The texts set above are still in stored form and are deciphered together as the last step.
    return decryptNameCardData(card);
}

// Works on the card it is given and returns that same object, so the caller's card is changed.
template <int Generation>
ZQNameCardData &NameCardsDao<Generation>::decryptNameCardData(ZQNameCardData &card) const {
    records::unscrambleTexts(cipher_, card);
    return card;
}

// Fills a new card for storage and leaves the caller's in plain form. The back image and free-hand
// memo flags are not carried over, because the select computes them and no column holds them.
template <int Generation>
ZQNameCardData NameCardsDao<Generation>::encryptNameCardData(const ZQNameCardData &card) const {
    ZQNameCardData copy;
    // The tabs must come from the plain readings of the argument; a scrambled reading no longer
    // shows its first letter.
    copy.setCompanyNameKanaTab(tabValue(card.companyNameKana()));
    copy.setNameKanaTab(tabValue(card.nameKana()));
    copy.setNameCardId(card.nameCardId());
    copy.setCreateTime(card.createTime());
    copy.setUpdateTime(card.updateTime());
    if constexpr (Generation == 3) copy.setContactTime(card.contactTime());
    copy.setStar(card.star());
    copy.setEnabled(card.enabled());
    copy.setMyCard(card.myCard());
    copy.setSendTarget(card.sendTarget());
    copy.setDisplayOrder(card.displayOrder());
    copy.setFrontImageAngle(card.frontImageAngle());
    copy.setBackImageAngle(card.backImageAngle());
    records::scrambleTexts(cipher_, card, copy);
    return copy;
}

// Finds the tab of a reading by its first character. A reading that starts with カ gives 1 in the
// second generation and 5 in the third. Hiragana, kanji and ASCII letters are in no group and give
// kNoTab, as does an absent or empty reading.
template <int Generation>
int64_t NameCardsDao<Generation>::tabValue(const OptionalText &reading) {
    if (!reading || reading->empty()) return kNoTab;
    // The first character; one that is not valid UTF-8 (or lies outside the BMP) is in no group.
    const std::string_view first = records::characters(*reading).front();
    const std::vector<std::string> &groups = tabGroups<Generation>();
    for (size_t tab = 0; tab < groups.size(); ++tab) {
        for (std::string_view letter : records::characters(groups[tab])) {
            if (letter == first) return int64_t(tab);
        }
    }
    return kNoTab;
}

// Creates the table and its indexes with plain CREATE statements, so it fails where NameCards
// already exists. No column is declared as primary key; a card's id is SQLite's implicit rowid.
template <int Generation>
void NameCardsDao<Generation>::createTable() {
    std::string create = "CREATE TABLE main.NameCards ( ";
    for (size_t i = 0; i < kMemo; ++i) create += std::string(kTextColumns[i]) + " TEXT, ";
    if constexpr (Generation == 2) {
        create +=
            "RegDate TEXT, RefDate TEXT, Memo TEXT, Star INTEGER, Souko INTEGER, MyCard "
            "INTEGER, SendCard INTEGER, MyCardDispNo INTEGER, HV_front INTEGER, HV_back INTEGER, "
            "ComYomiTab INTEGER, NameYomiTab INTEGER);";
        db_->executeNonQuery(create);
        // Both mixed indexes of this generation start with MyCard, so the queries on MyCard = 1
        // can use them. The third generation has no such column and starts with Souko.
        db_->executeNonQuery(
            "CREATE INDEX idx_mixselect ON NameCards "
            "(MyCard,Souko,Star,ComYomiTab,Company,CompanyYomi);");
        db_->executeNonQuery(
            "CREATE INDEX idx_mixname ON NameCards (MyCard,Souko,Star,NameYomiTab,Name,NameYomi);");
    } else {
        create +=
            "RegDate TEXT, RefDate TEXT, MetDate TEXT, Memo TEXT, Star INTEGER, Souko INTEGER, "
            "HV_front INTEGER, HV_back INTEGER, ComYomiTab INTEGER, NameYomiTab INTEGER);";
        db_->executeNonQuery(create);
        db_->executeNonQuery(
            "CREATE INDEX idx_mixname ON NameCards (Souko,Star,NameYomiTab,Name,NameYomi);");
        db_->executeNonQuery(
            "CREATE INDEX idx_mixselect ON NameCards (Souko,Star,ComYomiTab,Company,CompanyYomi);");
    }
    db_->executeNonQuery("CREATE INDEX idx_oneimage ON NameCards (Company,CompanyYomi ,NameYomi);");
    // With this index, newestRegDate can take the last entry instead of sorting the table.
    db_->executeNonQuery("CREATE INDEX idx_regdate ON NameCards (RegDate);");
    db_->executeNonQuery("CREATE INDEX idx_refdate ON NameCards (RefDate);");
}

// The queries that return whole cards pass through here, so each card comes back mapped and
// deciphered. The clause is joined to the SQL as it stands; values belong in params, bound to its
// question marks in order.
template <int Generation>
std::vector<ZQNameCardData> NameCardsDao<Generation>::selectWhere(const std::string &clause,
                                                                  const SQLiteParams &params) {
    std::vector<ZQNameCardData> cards;
    for (const SQLiteRow &row : db_->executeReadAll(selectColumns<Generation>() + clause, params)) {
        cards.push_back(mapping(row));
    }
    return cards;
}

// The id is bound as text. The rowid has integer affinity, so SQLite compares "12" as 12, and text
// that is not a number finds no row.
template <int Generation>
std::optional<ZQNameCardData> NameCardsDao<Generation>::selectOne(const std::string &cardId) {
    std::vector<ZQNameCardData> cards = selectWhere("where NameCards.rowid = ?;", {cardId});
    if (cards.empty()) return std::nullopt;
    return std::move(cards.front());
}

template <int Generation>
std::optional<ZQNameCardData> NameCardsDao<Generation>::selectOne(int64_t cardId) {
    // A rowid is unique, so the list holds one card or none.
    std::vector<ZQNameCardData> cards = selectWhere("where NameCards.rowid = ?;", {cardId});
    if (cards.empty()) return std::nullopt;
    return std::move(cards.front());
}

// The fixed order by rowid keeps pages consistent between calls: a count of 100 with an offset of
// 200 gives the 201st to the 300th card. SQLite takes a negative count as no limit.
template <int Generation>
std::vector<ZQNameCardData> NameCardsDao<Generation>::selectAll(int64_t count, int64_t offset) {
    return selectWhere("order by NameCards.rowid limit ? offset ?;", {count, offset});
}

// Sorted by display number; SQLite puts rows whose MyCardDispNo is null first.
template <int Generation>
std::vector<ZQNameCardData> NameCardsDao<Generation>::selectMyCard() requires(Generation == 2) {
    return selectWhere("where MyCard = 1 order by MyCardDispNo;", {});
}

template <int Generation>
int64_t NameCardsDao<Generation>::cardCount() {
    return records::scalarInteger(db_->executeScaler("select count(*) from NameCards;"));
}

template <int Generation>
int64_t NameCardsDao<Generation>::myCardCount() requires(Generation == 2) {
    return records::scalarInteger(
        db_->executeScaler("select count(*) from NameCards where MyCard = 1;"));
}

// RegDate is a text column, so the newest date is the greatest in text order. Nulls come last in a
// descending sort, so the empty date mark is returned for an empty table or one whose dates are
// all null.
template <int Generation>
std::string NameCardsDao<Generation>::newestRegDate() requires(Generation == 3) {
    std::optional<plist::Value> date =
        db_->executeScaler("select RegDate from NameCards order by RegDate desc limit 1;");
    if (date && date->string() != nullptr) return *date->string();
    return kOlmeraEmptyDateMark;
}

// The stored values of a card in the column order of insert and update.
template <int Generation>
SQLiteParams NameCardsDao<Generation>::storedValues(const ZQNameCardData &card) const {
    // Texts and tabs are taken from the encrypted copy. The values are bound to bare question
    // marks, so their order and number must match storedColumns: 32 for the second generation and
    // 30 for the third.
    const ZQNameCardData copy = encryptNameCardData(card);
    SQLiteParams values;
    for (size_t i = 0; i < kMemo; ++i) {
        // An absent text is stored as an empty string, not as null.
        values.push_back((copy.*records::kCardTexts[i].get)().value_or(""));
    }
    values.push_back(copy.dbCreateTime());
    values.push_back(Generation == 2 ? copy.dbUpdateTime() : copy.dbUpdateTime2());
    values.push_back(copy.memo().value_or(""));
    // MetDate comes after Memo here but before it in the table. That works because insert and
    // update name their columns, and storedColumns has the same order as this list.
    if constexpr (Generation == 3) values.push_back(copy.dbContactTime());
    constexpr int64_t on = CommonConstants<Generation>::onMark();
    constexpr int64_t off = CommonConstants<Generation>::offMark();
    values.push_back(copy.star() ? on : off);
    // Reversed on purpose: an enabled card gets the off mark in Souko, which mapping turns back.
    values.push_back(copy.enabled() ? off : on);
    if constexpr (Generation == 2) {
        values.push_back(copy.myCard() ? on : off);
        values.push_back(copy.sendTarget() ? on : off);
        values.push_back(copy.displayOrder());
    }
    values.push_back(copy.frontImageAngle());
    values.push_back(copy.backImageAngle());
    values.push_back(copy.companyNameKanaTab());
    values.push_back(copy.nameKanaTab());
    return values;
}

namespace {

// The stored columns of each generation, in the order of insert and update.
template <int Generation>
std::vector<std::string> storedColumns() {
    // Takes the 20 texts before Memo. A column added here needs its value at the same place in
    // storedValues, and its definition in createTable.
    std::vector<std::string> columns(kTextColumns.begin(), kTextColumns.begin() + kMemo);
    columns.insert(columns.end(), {"RegDate", "RefDate", "Memo"});
    if constexpr (Generation == 2) {
        columns.insert(columns.end(), {"Star", "Souko", "MyCard", "SendCard", "MyCardDispNo"});
    } else {
        columns.insert(columns.end(), {"MetDate", "Star", "Souko"});
    }
    columns.insert(columns.end(), {"HV_front", "HV_back", "ComYomiTab", "NameYomiTab"});
    return columns;
}

}  // namespace

// Adds the card as a new row. SQLite chooses the rowid, so an id already in the card is ignored
// and the caller must use the returned one.
template <int Generation>
int64_t NameCardsDao<Generation>::insert(const ZQNameCardData &card) {
    // One mark is written per column name, so the two lists cannot differ in length. The text is
    // built once per generation and reused.
    static const std::string sql = [] {
        std::string names, marks;
        for (const std::string &column : storedColumns<Generation>()) {
            names += (names.empty() ? "" : ", ") + column;
            marks += marks.empty() ? "?" : ", ?";
        }
        return "insert into NameCards ( " + names + " ) values ( " + marks + " );";
    }();
    db_->executeNonQuery(sql, storedValues(card));
    // Must follow the insert directly, since another insert on the same connection would replace
    // the value.
    return db_->lastInsertRowId();
}

// Writes all stored columns, not only changed ones. A card with fields left unset therefore
// overwrites what the row held, so the caller should pass a complete card.
template <int Generation>
void NameCardsDao<Generation>::update(const ZQNameCardData &card) {
    static const std::string sql = [] {
        std::string sets;
        for (const std::string &column : storedColumns<Generation>()) {
            sets += (sets.empty() ? "" : ", ") + column + " = ?";
        }
        return "update NameCards set " + sets + " where rowid = ?;";
    }();
    SQLiteParams values = storedValues(card);
    // The rowid belongs to the last question mark, after the column values. A card without a
    // usable id gives 0, and the statement then changes no row.
    values.push_back(rowIdOf(card));
    db_->executeNonQuery(sql, values);
}

template <int Generation>
void NameCardsDao<Generation>::remove(const ZQNameCardData &card) {
    // Deletes the card's own row only; rows in BkImage and TeMemo that carry its CardID are not
    // touched by this statement.
    db_->executeNonQuery("delete from NameCards where rowid = ?;", {rowIdOf(card)});
}

template <int Generation>
void NameCardsDao<Generation>::clearContactTime() requires(Generation == 3) {
    // There is no where clause, so each card gets the empty date mark, which stands in for null as
    // "no date".
    db_->executeNonQuery("update NameCards set MetDate = ?;", {kOlmeraEmptyDateMark});
}

template <int Generation>
void NameCardsDao<Generation>::clearUpdateTime() requires(Generation == 3) {
    db_->executeNonQuery("update NameCards set RefDate = ?;", {kOlmeraEmptyDateMark});
}

// Measures the text as stored, in scrambled form. A card with both codes too long counts once, and
// a null code does not count as too long.
template <int Generation>
int64_t NameCardsDao<Generation>::countZipCodeLengthOver() requires(Generation == 3) {
    return records::scalarInteger(db_->executeScaler(
        "select count(rowid) from NameCards where length(ZipCode1) > ? or length(ZipCode2) > ?;",
        {kZipCodeStoredLength, kZipCodeStoredLength}));
}

// Shortens the codes that countZipCodeLengthOver finds. Cutting the stored text directly would not
// give a valid shorter code, so each one is deciphered, cut and enciphered again.
template <int Generation>
void NameCardsDao<Generation>::updateForZipCodeLengthOver() requires(Generation == 3) {
    // The stored text, cut so that its plain form is at most 9 bytes of whole characters.
    auto cut = [this](const std::string &stored) {
        std::optional<std::string> plain = cipher_.decryptText(stored);
        // A text that cannot be deciphered is cut in its stored form, by bytes.
        if (!plain) return stored.substr(0, size_t(kZipCodeStoredLength));
        std::string kept;
        for (std::string_view character : records::characters(*plain)) {
            // Counts two stored characters for each plain byte. "123-456789" keeps its first nine
            // bytes, "123-45678"; after eight kept bytes, a three-byte character would make eleven
            // and is dropped whole, which ends the loop.
            if (int64_t(kept.size() + character.size()) * 2 > kZipCodeStoredLength) break;
            kept += character;
        }
        return cipher_.encryptText(kept);
    };
    db_->inTransaction([&] {
        for (const char *column : {"ZipCode1", "ZipCode2"}) {
            // SQL cannot bind a column name as a parameter, so it is joined into the text; it
            // comes only from the fixed list above.
            const std::string name = column;
            for (const SQLiteRow &row :
                 db_->executeReadAll("select rowid as card_id, " + name +
                                         " as zip from NameCards where length(" + name + ") > ?;",
                                     {kZipCodeStoredLength})) {
                std::optional<std::string> stored = records::textAt(row, "zip");
                std::optional<int64_t> id = records::numberAt(row, "card_id");
                // A row whose text or id cannot be read keeps its code unchanged.
                if (!stored || !id) continue;
                db_->executeNonQuery("update NameCards set " + name + " = ? where rowid = ?;",
                                     {cut(*stored), *id});
            }
        }
    });
}

// The member templates are defined in this source file, so other sources can link only to the
// generations instantiated here. Members whose requires clause fails for a generation are left out
// of its class.
template class NameCardsDao<2>;
template class NameCardsDao<3>;

}  // namespace vq::olmera23
