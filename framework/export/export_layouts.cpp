/*
 * export_layouts.cpp: the column tables of the CSV layouts.
 *
 *   Card values       text, number, fileName, multi, the Nosk14 dates
 *   Device layouts    kDeviceColumns (Olmera2, Olmera3, Tarvik), kBriskoColumns
 *   Address books     Gmail, Yahoo! JAPAN, Outlook, Windows address book, Nosk14: the header
 *                     texts in order and the columns that carry values
 *
 * Every layout ends up as one list of ExportColumn in column order, built once.
 */
#include <algorithm>
#include <filesystem>
#include <vector>

#include "export_columns.h"
#include "vq/zq_date.h"
#include "vq/zq_string.h"

namespace vq::exportcolumns {
namespace {

using Card = ZQNameCardData;

// Describes each CSV layout as a list of headers, each with an optional function that reads the
// value from a card. The device and Brisko tables give every row a place per layout, and placed
// picks and orders the rows; the address books start from a full header list, and headed lays the
// values over it by place. Each public function builds its list on the first call and returns a
// span over it. Values are read only when a line is written, so the export image paths must be set
// on the card before that.
std::string text(const OptionalText &value) {
    // An unset value and an empty one both end up as an empty field.
    return value.value_or(std::string());
}

/* The last path component of an export path; empty for an empty path. */
std::string fileName(const OptionalText &path) {
    if (!path || path->empty()) return std::string();
    // "/out/cards/00012_back.jpg" becomes "00012_back.jpg", so the line does not depend on where
    // the export folder lies.
    return std::filesystem::path(*path).filename().string();
}

/* Gmail's several values in one field: each empty one as a space, joined by " ::: ". */
std::string multi(std::initializer_list<OptionalText> values) {
    std::string joined;
    for (const OptionalText &value : values) {
        // Testing joined is enough to find the first value, because an empty value adds a space
        // and so joined is never empty after the first round. "A", nothing, "C" gives "A", the
        // separator, a space, the separator, "C". The count and order of the values survive the
        // gaps, which lets a reader match the second postal code to the second address. Even a
        // card with no value at all gets a field of spaces and separators here, not an empty one.
        if (!joined.empty()) joined += " ::: ";
        joined += value && !value->empty() ? *value : " ";
    }
    return joined;
}

/* A Nosk14 date: the time as "yyyy/M/d", empty when it does not read. */
std::string noskDate(const OptionalText &time) {
    // An unset time is passed on as an empty string, and a time that changeFormat cannot convert
    // gives an empty field instead of stopping the export.
    return ZQDate::changeFormat(text(time), "yyyy/M/d").value_or(std::string());
}

// A lambda without captures converts to the plain function pointer that ExportColumn::Value is, so
// the expression can use the card, under the name c, but no local variable of the place where it
// is written. The preprocessor splits arguments at commas outside parentheses; the commas in
// multi({...}) are fine because the call's own parentheses enclose them.
#define VALUE(expression) [](const Card &c) -> std::string { return expression; }
// The same text for every card, whatever the card holds. It differs from a null value, which
// leaves the column empty, and it passes through fitToEncoding like other values.
#define FIXED(literal) [](const Card &) -> std::string { return literal; }

/* A column of the device layouts and its place (1-based; 0: not in the layout). */
struct DeviceColumn {
    ExportColumn column;
    // Each place must be used once per layout: placed sorts with std::sort, which does not keep
    // the table order of equal places. One row may have different places in different layouts, as
    // "表面縦横" does with 33, 31 and 40.
    int olmera2, olmera3, tarvik;
};

// A row stands for one pair of header and value, not for one header, so some headers or values
// appear twice. The update time is "閲覧履歴" at 29 for Olmera2 and Tarvik but "閲覧日" at 29 for
// Olmera3. "マイ名刺番号" is the card's own number text for Olmera2 and the display order for Tarvik. To
// change such a column for one layout, split the row and set the other layouts to 0. Places run
// from 1 to 36, 36 and 45 without gaps.
const DeviceColumn kDeviceColumns[] = {
    {{"No.", VALUE(std::to_string(c.number()))}, 1, 1, 1},
    {{"スター", VALUE(c.formattedStar())}, 2, 2, 2},
    {{"会社名", VALUE(text(c.companyName()))}, 3, 3, 3},
    {{"会社名読み", VALUE(text(c.companyNameKana()))}, 4, 4, 4},
    {{"氏名", VALUE(text(c.name()))}, 5, 5, 5},
    {{"氏名読み", VALUE(text(c.nameKana()))}, 6, 6, 6},
    {{"部署", VALUE(text(c.department()))}, 7, 7, 7},
    {{"肩書き", VALUE(text(c.title()))}, 8, 8, 8},
    {{"郵便番号", VALUE(text(c.zipCode1()))}, 9, 9, 9},
    {{"住所", VALUE(text(c.address1()))}, 10, 10, 10},
    {{"郵便番号２", VALUE(text(c.zipCode2()))}, 11, 11, 11},
    {{"住所２", VALUE(text(c.address2()))}, 12, 12, 12},
    {{"電話番号", VALUE(text(c.tel1()))}, 13, 13, 13},
    {{"電話番号２", VALUE(text(c.tel2()))}, 14, 14, 14},
    {{"電話番号３", VALUE(text(c.tel3()))}, 15, 15, 15},
    {{"FAX番号", VALUE(text(c.fax1()))}, 16, 16, 16},
    {{"FAX番号２", VALUE(text(c.fax2()))}, 17, 17, 17},
    {{"FAX番号３", VALUE(text(c.fax3()))}, 18, 18, 18},
    {{"URL", VALUE(text(c.url1()))}, 19, 19, 19},
    {{"URL２", VALUE(text(c.url2()))}, 20, 20, 20},
    {{"Eメール", VALUE(text(c.mail1()))}, 21, 21, 21},
    {{"Eメール２", VALUE(text(c.mail2()))}, 22, 22, 22},
    {{"登録日", VALUE(c.formattedCreateTime())}, 23, 23, 23},
    {{"メモ", VALUE(text(c.memo()))}, 24, 24, 24},
    {{"しおり", VALUE(c.formattedBookmark())}, 25, 25, 25},
    {{"倉庫設定", VALUE(c.formattedEnabled())}, 26, 26, 26},
    {{"マイリスト", VALUE(c.formattedMyList())}, 27, 27, 27},
    {{"裏面", VALUE(c.formattedHasBackImage())}, 28, 28, 28},
    {{"閲覧履歴", VALUE(c.formattedUpdateTime())}, 29, 0, 29},
    {{"閲覧日", VALUE(c.formattedUpdateTime())}, 0, 29, 0},
    {{"会った日", VALUE(c.formattedContactTime())}, 0, 30, 30},
    {{"マイ名刺設定", VALUE(c.formattedMyCard())}, 30, 0, 31},
    {{"マイ名刺番号", VALUE(c.myCardNumber())}, 31, 0, 0},
    {{"マイ名刺番号", VALUE(std::to_string(c.displayOrder()))}, 0, 0, 32},
    {{"送信対象", VALUE(c.formattedSendTarget())}, 32, 0, 33},
    {{"お気に入り順", VALUE(std::to_string(c.briskoStarIndex()))}, 0, 0, 34},
    {{"インデックス", VALUE(c.briskoRowName())}, 0, 0, 35},
    {{"インデックス２", VALUE(c.briskoSubIndexName())}, 0, 0, 36},
    {{"グループ", VALUE(c.briskoGroupName())}, 0, 0, 37},
    {{"グループ内番号", VALUE(c.briskoNameCardIndexName())}, 0, 0, 38},
    {{"登録日番号", VALUE(c.briskoCreateDateIndexName())}, 0, 0, 39},
    {{"表面縦横", VALUE(std::to_string(c.frontImageAngle()))}, 33, 31, 40},
    {{"裏面縦横", VALUE(std::to_string(c.backImageAngle()))}, 34, 32, 41},
    {{"名刺画像ファイル名（表面）", VALUE(fileName(c.exportFrontImagePath()))}, 35, 33, 42},
    {{"名刺画像ファイル名（裏面）", VALUE(fileName(c.exportBackImagePath()))}, 36, 34, 43},
    {{"手描きメモ画像ファイル名", VALUE(fileName(c.exportFreeHandMemoImagePath()))}, 0, 35, 44},
    {{"手描きメモデータファイル名", VALUE(fileName(c.exportFreeHandMemoDataPath()))}, 0, 36, 45},
};

/* A Brisko column and its place with and without isVer2OrLater (0: not in the layout). */
struct BriskoColumn {
    ExportColumn column;
    // Two independent numberings: a column added to one of them needs the later places of that one
    // raised, and the other left as it is.
    int ver2, ver1;
};

// "インデックス２" exists only in the ver2 layout, so from "グループ" on each ver1 place is one lower: 6
// becomes 5, and the last, 11, becomes 10. Some values differ from the device table under a like
// header: "登録日" comes from formattedBriskoCreateTime here and from formattedCreateTime there.
const BriskoColumn kBriskoColumns[] = {
    {{"No.", VALUE(std::to_string(c.number()))}, 1, 1},
    {{"お気に入り", VALUE(c.formattedStar())}, 2, 2},
    {{"お気に入り順", VALUE(std::to_string(c.briskoStarIndex()))}, 3, 3},
    {{"インデックス", VALUE(c.briskoRowName())}, 4, 4},
    {{"インデックス２", VALUE(c.briskoSubIndexName())}, 5, 0},
    {{"グループ", VALUE(c.briskoGroupName())}, 6, 5},
    {{"グループ内番号", VALUE(c.briskoNameCardIndexName())}, 7, 6},
    {{"登録日", VALUE(c.formattedBriskoCreateTime())}, 8, 7},
    {{"登録日番号", VALUE(c.briskoCreateDateIndexName())}, 9, 8},
    {{"名刺画像ファイル名（表面）", VALUE(fileName(c.exportFrontImagePath()))}, 10, 9},
    {{"名刺画像ファイル名（裏面）", VALUE(fileName(c.exportBackImagePath()))}, 11, 10},
};

/* The columns of a table that have a place in the layout, in the order of their places. */
template <typename Row, size_t N>
std::vector<ExportColumn> placed(const Row (&rows)[N], int Row::*place) {
    // Pointers into the table are sorted instead of copies of the rows; the tables are static, so
    // the pointers stay good. The member pointer says which layout's place to read, which lets one
    // function serve both row types.
    std::vector<const Row *> kept;
    for (const Row &row : rows) {
        // A place of 0 leaves the row out of the layout altogether, header included. That is not
        // the same as a null value, which keeps the header and writes empty fields.
        if (row.*place > 0) kept.push_back(&row);
    }
    // The rows of both tables already stand in rising order for each layout, so today the sort
    // changes nothing. It means that a new row may be put anywhere in the table as long as its
    // place is right.
    std::sort(kept.begin(), kept.end(),
              [place](const Row *a, const Row *b) { return a->*place < b->*place; });
    std::vector<ExportColumn> columns;
    // Places decide the order only and are not checked for gaps: rows at 1, 2 and 5 would become
    // three neighbouring columns, the last of them third in the file. A forgotten number therefore
    // shifts columns silently instead of leaving an empty one.
    for (const Row *row : kept) columns.push_back(row->column);
    return columns;
}

/* A column that carries a value in an address-book layout (1-based). */
struct ValueColumn {
    // Must lie between 1 and the number of headers. It is tied to the header list by position
    // alone, so inserting a header means raising every later place in the same layout.
    int place;
    ExportColumn::Value value;
};

/* The headers in order, each column empty but those given a value. */
std::vector<ExportColumn> headed(std::initializer_list<std::string_view> headers,
                                 std::initializer_list<ValueColumn> values) {
    std::vector<ExportColumn> columns;
    // The list of headers is gone after the call, but the views remain good because they point at
    // string literals. A header built at run time would not live long enough.
    for (std::string_view header : headers) columns.push_back({header, nullptr});
    // Place 4 sets columns[3]. at() throws std::out_of_range for a place past the end, and for 0
    // as well, since 0 - 1 turns into a huge size_t. The error appears when the layout is first
    // used. If two entries name the same place, the later one wins without notice.
    for (const ValueColumn &value : values) columns.at(size_t(value.place - 1)).value = value.value;
    return columns;
}

}  // namespace

std::span<const ExportColumn> olmera2Columns() {
    // Built once, on the first call, even when several threads arrive together. The vector is not
    // changed afterwards and lives until the program ends, so writers may hold the returned span
    // for as long as they exist. Olmera2 has no "会った日" and no columns for the memo files.
    static const std::vector<ExportColumn> columns = placed(kDeviceColumns, &DeviceColumn::olmera2);
    return columns;
}

std::span<const ExportColumn> olmera3Columns() {
    // Olmera3 has 36 columns like Olmera2, but not the same ones: after "会った日" at 30 it goes
    // straight to the image angles at 31, without the "マイ名刺" and "送信対象" columns, and it ends with
    // the two memo file names at 35 and 36.
    static const std::vector<ExportColumn> columns = placed(kDeviceColumns, &DeviceColumn::olmera3);
    return columns;
}

std::span<const ExportColumn> tarvikColumns() {
    // Tarvik is the widest device layout, with 45 columns. It alone takes the Brisko star order,
    // index and group values from the shared table, at places 34 to 39, which is why the angles
    // and file names start later here.
    static const std::vector<ExportColumn> columns = placed(kDeviceColumns, &DeviceColumn::tarvik);
    return columns;
}

std::span<const ExportColumn> briskoColumns(bool isVer2OrLater) {
    // Both versions are built on the first call, whichever is asked for: 11 columns here and 10 in
    // ver1.
    static const std::vector<ExportColumn> ver2 = placed(kBriskoColumns, &BriskoColumn::ver2);
    static const std::vector<ExportColumn> ver1 = placed(kBriskoColumns, &BriskoColumn::ver1);
    // Both operands are const vectors of the same type, so the choice yields a reference to one of
    // the statics. If it made a temporary vector, the span would point at freed memory after the
    // return.
    return isVer2OrLater ? ver2 : ver1;
}

std::span<const ExportColumn> gmailColumns() {
    // Fifty-four headers. The card keeps its name in one piece, so the whole name goes to both
    // "Name" and "Family Name" and the reading to both Yomi fields, while the given-name columns
    // stay empty. Phones, faxes, addresses, postal codes and URLs share one field per kind through
    // multi. Its placeholders keep the addresses at 38 and the postal codes at 42 in step. The two
    // mail addresses have a field each. The "Type" columns with a fixed text are filled even when
    // the value beside them is empty.
    static const std::vector<ExportColumn> columns =
        headed({"Name",
                "Given Name",
                "Additional Name",
                "Family Name",
                "Yomi Name",
                "Given Name Yomi",
                "Additional Name Yomi",
                "Family Name Yomi",
                "Name Prefix",
                "Name Suffix",
                "Initials",
                "Nickname",
                "Short Name",
                "Maiden Name",
                "Birthday",
                "Gender",
                "Location",
                "Billing Information",
                "Directory Server",
                "Mileage",
                "Occupation",
                "Hobby",
                "Sensitivity",
                "Priority",
                "Subject",
                "Notes",
                "Group Membership",
                "E-mail 1 - Type",
                "E-mail 1 - Value",
                "E-mail 2 - Type",
                "E-mail 2 - Value",
                "Phone 1 - Type",
                "Phone 1 - Value",
                "Phone 2 - Type",
                "Phone 2 - Value",
                "Address 1 - Type",
                "Address 1 - Formatted",
                "Address 1 - Street",
                "Address 1 - City",
                "Address 1 - PO Box",
                "Address 1 - Region",
                "Address 1 - Postal Code",
                "Address 1 - Country",
                "Address 1 - Extended Address",
                "Organization 1 - Type",
                "Organization 1 - Name",
                "Organization 1 - Yomi Name",
                "Organization 1 - Title",
                "Organization 1 - Department",
                "Organization 1 - Symbol",
                "Organization 1 - Location",
                "Organization 1 - Job Description",
                "Website 1 - Type",
                "Website 1 - Value"},
               {
                   {1, VALUE(text(c.name()))},
                   {4, VALUE(text(c.name()))},
                   {5, VALUE(text(c.nameKana()))},
                   {8, VALUE(text(c.nameKana()))},
                   {26, VALUE(text(c.memo()))},
                   {28, FIXED("Work")},
                   {29, VALUE(text(c.mail1()))},
                   {30, FIXED("Work")},
                   {31, VALUE(text(c.mail2()))},
                   {32, FIXED("Work")},
                   {33, VALUE(multi({c.tel1(), c.tel2(), c.tel3()}))},
                   {34, FIXED("Work Fax")},
                   {35, VALUE(multi({c.fax1(), c.fax2(), c.fax3()}))},
                   {36, FIXED("Work")},
                   {38, VALUE(multi({c.address1(), c.address2()}))},
                   {42, VALUE(multi({c.zipCode1(), c.zipCode2()}))},
                   {46, VALUE(text(c.companyName()))},
                   {47, VALUE(text(c.companyNameKana()))},
                   {48, VALUE(text(c.title()))},
                   {49, VALUE(text(c.department()))},
                   {53, FIXED("Work")},
                   {54, VALUE(multi({c.url1(), c.url2()}))},
               });
    return columns;
}

std::span<const ExportColumn> yahooMailColumns() {
    // Fifty-nine headers with one value per field, so the department, the company reading, the
    // third phone, the second and third fax, and the second address, postal code and URL are not
    // exported. The second phone goes to "Other" at 14, not to "Mobile" at 13. The reading is
    // turned into hiragana for "LastSound" at 57, in line with the name in "Last" at 3. The file
    // is Shift_JIS, so characters outside that code page become "？".
    static const std::vector<ExportColumn> columns =
        headed({"First",
                "Middle",
                "Last",
                "Nickname",
                "Email",
                "Category",
                "Distribution Lists",
                "Yahoo! JAPAN ID",
                "Home",
                "Work",
                "Pager",
                "Fax",
                "Mobile",
                "Other",
                "Yahoo! Phone",
                "Primary",
                "Alternate Email 1",
                "Alternate Email 2",
                "Personal Website",
                "Business Website",
                "Title",
                "Company",
                "Work Address",
                "Work City",
                "Work State",
                "Work ZIP",
                "Work Country",
                "Home Address",
                "Home City",
                "Home State",
                "Home ZIP",
                "Home Country",
                "Birthday",
                "Anniversary",
                "Custom 1",
                "Custom 2",
                "Custom 3",
                "Custom 4",
                "Comments",
                "Messenger ID1",
                "Messenger ID2",
                "Messenger ID3",
                "Messenger ID4",
                "Messenger ID5",
                "Messenger ID6",
                "Messenger ID7",
                "Messenger ID8",
                "Messenger ID9",
                "Skype ID",
                "IRC ID",
                "ICQ ID",
                "Google ID",
                "MSN ID",
                "AIM ID",
                "QQ ID",
                "FirstSound",
                "LastSound",
                "Work Nearest Station",
                "Home Nearest Station"},
               {
                   {3, VALUE(text(c.name()))},
                   {5, VALUE(text(c.mail1()))},
                   {10, VALUE(text(c.tel1()))},
                   {12, VALUE(text(c.fax1()))},
                   {14, VALUE(text(c.tel2()))},
                   {16, FIXED("work")},
                   {17, VALUE(text(c.mail2()))},
                   {20, VALUE(text(c.url1()))},
                   {21, VALUE(text(c.title()))},
                   {22, VALUE(text(c.companyName()))},
                   {23, VALUE(text(c.address1()))},
                   {26, VALUE(text(c.zipCode1()))},
                   {39, VALUE(text(c.memo()))},
                   {57, VALUE(text(ZQString::convertToHiragana(c.nameKana())))},
               });
    return columns;
}

std::span<const ExportColumn> outlookColumns() {
    // Ninety-five headers. The first header, "肩書き", stays empty, and the card's title goes to "役職"
    // at 8. The second address and postal code use the "その他" group at 23 and 28, as do the second
    // fax and third phone at 42 and 43; the third fax and second URL have no column. The display
    // names at 83 and 86 join the name with the mail address in brackets. The remaining fixed
    // texts, such as "FALSE" at 57 and "00/0/0" at 67 and 80, are the same for each card. They are
    // encoded as Shift_JIS too.
    static const std::vector<ExportColumn> columns =
        headed({"肩書き",
                "名",
                "ミドル ネーム",
                "姓",
                "敬称",
                "会社名",
                "部署",
                "役職",
                "番地 (会社)",
                "住所 2 (会社)",
                "住所 3 (会社)",
                "市町村 (会社)",
                "都道府県 (会社)",
                "郵便番号 (会社)",
                "国 (会社)",
                "番地 (自宅)",
                "住所 2 (自宅)",
                "住所 3 (自宅)",
                "市町村 (自宅)",
                "都道府県 (自宅)",
                "郵便番号 (自宅)",
                "国 (自宅)",
                "番地 (その他)",
                "住所 2 (その他)",
                "住所 3 (その他)",
                "市町村 (その他)",
                "都道府県 (その他)",
                "郵便番号 (その他)",
                "国 (その他)",
                "秘書の電話",
                "会社 FAX",
                "会社電話",
                "会社電話 2",
                "コールバック",
                "自動車電話",
                "会社代表電話",
                "自宅 FAX",
                "自宅電話",
                "自宅電話 2",
                "ISDN",
                "携帯電話",
                "その他の FAX",
                "その他の電話",
                "ポケットベル",
                "通常の電話",
                "無線電話",
                "TTY/TDD",
                "テレックス",
                "ID 番号",
                "Web ページ",
                "アカウント",
                "イニシャル",
                "インターネット空き時間情報",
                "キーワード",
                "その他住所私書箱",
                "ディレクトリ サーバー",
                "プライベート",
                "マネージャ",
                "メモ",
                "ユーザー 1",
                "ユーザー 2",
                "ユーザー 3",
                "ユーザー 4",
                "会社 ID",
                "会社住所私書箱",
                "会社名フリガナ",
                "記念日",
                "経費情報",
                "言語",
                "参照事項",
                "子供",
                "支払い条件",
                "事業所",
                "自宅住所私書箱",
                "趣味",
                "場所",
                "職業",
                "姓フリガナ",
                "性別",
                "誕生日",
                "電子メール アドレス",
                "電子メールの種類",
                "電子メール表示名",
                "電子メール 2 アドレス",
                "電子メール 2 の種類",
                "電子メール 2 表示名",
                "電子メール 3 アドレス",
                "電子メール 3 の種類",
                "電子メール 3 表示名",
                "配偶者",
                "秘書の氏名",
                "秘密度",
                "分類",
                "名前フリガナ",
                "優先度"},
               {
                   {4, VALUE(text(c.name()))},
                   {6, VALUE(text(c.companyName()))},
                   {7, VALUE(text(c.department()))},
                   {8, VALUE(text(c.title()))},
                   {9, VALUE(text(c.address1()))},
                   {14, VALUE(text(c.zipCode1()))},
                   {23, VALUE(text(c.address2()))},
                   {28, VALUE(text(c.zipCode2()))},
                   {31, VALUE(text(c.fax1()))},
                   {32, VALUE(text(c.tel1()))},
                   {33, VALUE(text(c.tel2()))},
                   {42, VALUE(text(c.fax2()))},
                   {43, VALUE(text(c.tel3()))},
                   {50, VALUE(text(c.url1()))},
                   {57, FIXED("FALSE")},
                   {59, VALUE(text(c.memo()))},
                   {66, VALUE(text(c.companyNameKana()))},
                   {67, FIXED("00/0/0")},
                   {78, VALUE(text(c.nameKana()))},
                   {79, FIXED("指定なし")},
                   {80, FIXED("00/0/0")},
                   {81, VALUE(text(c.mail1()))},
                   {82, FIXED("SMTP")},
                   {83, VALUE(text(c.name()) + " (" + text(c.mail1()) + ")")},
                   {84, VALUE(text(c.mail2()))},
                   {85, FIXED("SMTP")},
                   {86, VALUE(text(c.name()) + " (" + text(c.mail2()) + ")")},
                   {92, FIXED("標準")},
                   {95, FIXED("標準")},
               });
    return columns;
}

std::span<const ExportColumn> winAddressColumns() {
    // Fourteen headers, eleven with values. The address is a single text on the card, so it goes
    // whole into "勤務先の番地" at 3, and the city, prefecture and country columns at 4, 6 and 7 stay
    // empty. Only the first phone, fax, mail address, postal code and URL are exported. The writer
    // uses UTF-8 and adds no byte-order mark.
    static const std::vector<ExportColumn> columns =
        headed({"姓", "電子メール アドレス", "勤務先の番地", "勤務先の市区町村", "勤務先の郵便番号",
                "勤務先の都道府県", "勤務先の国または地域", "ビジネス Web ページ", "勤務先電話番号",
                "勤務先ファックス", "会社名", "役職", "部署名", "メモ"},
               {
                   {1, VALUE(text(c.name()))},
                   {2, VALUE(text(c.mail1()))},
                   {3, VALUE(text(c.address1()))},
                   {5, VALUE(text(c.zipCode1()))},
                   {8, VALUE(text(c.url1()))},
                   {9, VALUE(text(c.tel1()))},
                   {10, VALUE(text(c.fax1()))},
                   {11, VALUE(text(c.companyName()))},
                   {12, VALUE(text(c.title()))},
                   {13, VALUE(text(c.department()))},
                   {14, VALUE(text(c.memo()))},
               });
    return columns;
}

std::span<const ExportColumn> nosk14Columns() {
    // The lambda runs at once, so the list can be completed by the loops below before it becomes
    // the const static. Changing it after that point is not possible, and a later call does not
    // run the lambda again.
    static const std::vector<ExportColumn> columns = [] {
        // Sixty-eight headers in two contact groups, (A) and (B). The second postal code, address,
        // phone, fax, mail address and URL fill group (B), and the third phone goes to "携帯(A)" at
        // 20. Each address is written whole into its prefecture column, at 12 and 26. Unlike the
        // device layouts, the image columns at 67 and 68 carry the full export path and not just
        // the file name, so these lines depend on where the images were written.
        std::vector<ExportColumn> made = headed({"氏名（姓）",
                                                 "氏名（名）",
                                                 "氏名読み(姓)",
                                                 "氏名読み(名)",
                                                 "社名",
                                                 "社名読み",
                                                 "所属",
                                                 "役職",
                                                 "グループ",
                                                 "〒(A)",
                                                 "国名(A)",
                                                 "住所(A)(都道府県)",
                                                 "住所(A)(市区町村)",
                                                 "住所(A)(番地)",
                                                 "住所2(A)(ビル名等)",
                                                 "事業所(A)",
                                                 "TEL(A)",
                                                 "TEL2(A)",
                                                 "FAX(A)",
                                                 "携帯(A)",
                                                 "内線(A)",
                                                 "電子メール(A)",
                                                 "URL(A)",
                                                 "〒(B)",
                                                 "国名(B)",
                                                 "住所(B)(都道府県)",
                                                 "住所(B)(市区町村)",
                                                 "住所(B)(番地)",
                                                 "住所2(B)(ビル名等)",
                                                 "事業所(B)",
                                                 "TEL(B)",
                                                 "TEL2(B)",
                                                 "FAX(B)",
                                                 "携帯(B)",
                                                 "内線(B)",
                                                 "電子メール(B)",
                                                 "URL(B)",
                                                 "面会日",
                                                 "場所",
                                                 "用件",
                                                 "特記",
                                                 "メモ",
                                                 "登録者",
                                                 "敬称",
                                                 "更新日",
                                                 "重要度",
                                                 "Skype",
                                                 "年賀",
                                                 "暑中",
                                                 "中元",
                                                 "歳暮",
                                                 "他1",
                                                 "他2",
                                                 "他3",
                                                 "他4",
                                                 "登録日",
                                                 "追加マーク1",
                                                 "追加マーク2",
                                                 "追加マーク3",
                                                 "追加マーク4",
                                                 "追加マーク5",
                                                 "追加マーク6",
                                                 "追加マーク7",
                                                 "追加マーク8",
                                                 "追加マーク9",
                                                 "追加マーク10",
                                                 "画像（表）",
                                                 "画像（裏）"},
                                                {
                                                    {1, VALUE(text(c.name()))},
                                                    {3, VALUE(text(c.nameKana()))},
                                                    {5, VALUE(text(c.companyName()))},
                                                    {6, VALUE(text(c.companyNameKana()))},
                                                    {7, VALUE(text(c.department()))},
                                                    {8, VALUE(text(c.title()))},
                                                    {9, FIXED("グループ未設定")},
                                                    {10, VALUE(text(c.zipCode1()))},
                                                    {12, VALUE(text(c.address1()))},
                                                    {17, VALUE(text(c.tel1()))},
                                                    {19, VALUE(text(c.fax1()))},
                                                    {20, VALUE(text(c.tel3()))},
                                                    {22, VALUE(text(c.mail1()))},
                                                    {23, VALUE(text(c.url1()))},
                                                    {24, VALUE(text(c.zipCode2()))},
                                                    {26, VALUE(text(c.address2()))},
                                                    {31, VALUE(text(c.tel2()))},
                                                    {33, VALUE(text(c.fax2()))},
                                                    {36, VALUE(text(c.mail2()))},
                                                    {37, VALUE(text(c.url2()))},
                                                    {38, VALUE(noskDate(c.contactTime()))},
                                                    {42, VALUE(text(c.memo()))},
                                                    {44, FIXED("様")},
                                                    {45, VALUE(noskDate(c.updateTime()))},
                                                    {46, FIXED("2")},
                                                    {56, VALUE(noskDate(c.createTime()))},
                                                    {67, VALUE(text(c.exportFrontImagePath()))},
                                                    {68, VALUE(text(c.exportBackImagePath()))},
                                                });
        // "年賀" to "他4" and "追加マーク1" to "追加マーク10": "0" for every card.
        for (int place = 48; place <= 55; ++place) made[size_t(place - 1)].value = FIXED("0");
        // Starts at 57 because place 56, between the two runs, is "登録日" and holds the creation
        // date set above; a single loop from 48 to 66 would overwrite it. The last round sets
        // made[65], just before the image columns. Indexing with [] is unchecked, unlike at() in
        // headed, so these bounds must follow any change to the header list.
        for (int place = 57; place <= 66; ++place) made[size_t(place - 1)].value = FIXED("0");
        return made;
    }();
    return columns;
}

}  // namespace vq::exportcolumns
