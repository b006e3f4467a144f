/*
 * zq_olmera_com_set_dao.cpp: the device settings table ComSet of both generations.
 *
 *   The columns       kColumns, columnsOf, comSetColumns
 *   Table             createTable
 *   Password          updatePassword, serialPasswordData
 *
 * One list holds the columns of both generations in the order of their create statements (a
 * column that one generation lacks stands at its place in the other's), with the first value
 * each generation stores.
 */
#include <climits>

#include "record_values.h"
#include "vq/zq_olmera_settings_tables.h"

namespace vq::olmera23 {
namespace {

// The cell of one generation: a first value, or one of these marks.
constexpr int64_t kAbsent = INT64_MIN;           // the generation has no such column
// The marks sit at the very bottom of the 64-bit range, so that no real setting can be mistaken
// for one.
constexpr int64_t kNull = INT64_MIN + 1;         // created NULL by the row insert
constexpr int64_t kNotInserted = INT64_MIN + 2;  // present, left out of the insert (NULL)

// Each generation's cell does two jobs: it says whether the column exists and is inserted, and
// otherwise gives the first value. Test it against the marks before using it as a number.
struct Column {
    const char *name;
    const char *type;
    int64_t second;
    int64_t third;
};

constexpr const char *I = "INTEGER";
constexpr const char *T = "TEXT";

// The row order becomes the column order of both statements. A setting that differs between
// generations either has two values in one row, as LCD_Level with 3 and 4, or two rows that are
// each absent on one side, as Ocr_English and Ocr_Lang.
const Column kColumns[] = {
    {"Ocr_Name", I, 1, 1},
    {"Ocr_Company", I, 1, 1},
    {"Ocr_Busyo", I, 1, 1},
    {"Ocr_Katagaki", I, 1, 1},
    {"Ocr_Tel", I, 1, 1},
    {"Ocr_Fax", I, 1, 1},
    {"Ocr_URL", I, 1, 1},
    {"Ocr_Mail", I, 1, 1},
    {"Ocr_ZipCode", I, 1, 1},
    {"Ocr_Addr", I, 1, 1},
    {"Ocr_English", I, 3, kAbsent},
    {"Ocr_Lang", I, kAbsent, 3},
    {"OcrDis_Kabusiki", I, 1, 1},
    {"OcrDis_Yuugen", I, 1, 1},
    {"OcrDis_Goumei", I, 1, 1},
    {"OcrDis_Gousi", I, 1, 1},
    {"OcrDis_NPO", I, 1, 1},
    {"OcrDis_Syadan", I, 1, 1},
    {"OcrDis_Zaidan", I, 1, 1},
    {"OcrDis_Iryou", I, 1, 1},
    {"OcrDis_Gakkou", I, 1, 1},
    {"OcrDis_Kumiai", I, 1, 1},
    {"OcrDis_Hukusi", I, 1, 1},
    {"OcrDis_Syuukyou", I, 1, 1},
    {"OcrDis_KabusikiYomi", I, kAbsent, kNotInserted},
    {"OcrDis_YuugenYomi", I, kAbsent, kNotInserted},
    {"OcrDis_GoumeiYomi", I, kAbsent, kNotInserted},
    {"OcrDis_GousiYomi", I, kAbsent, kNotInserted},
    {"OcrDis_NPOYomi", I, kAbsent, kNotInserted},
    {"OcrDis_SyadanYomi", I, kAbsent, kNotInserted},
    {"OcrDis_ZaidanYomi", I, kAbsent, kNotInserted},
    {"OcrDis_IryouYomi", I, kAbsent, kNotInserted},
    {"OcrDis_GakkouYomi", I, kAbsent, kNotInserted},
    {"OcrDis_KumiaiYomi", I, kAbsent, kNotInserted},
    {"OcrDis_HukusiYomi", I, kAbsent, kNotInserted},
    {"OcrDis_SyuukyouYomi", I, kAbsent, kNotInserted},
    {"FocusOnStar", I, 0, 0},
    {"SoukoCardDisp", I, 0, 0},
    {"PwCheck", I, 0, 0},
    {"Password", T, kNull, kNull},
    {"LCD_Level", I, 3, 4},
    {"LCD_Timer", I, 1, 1},
    {"PowerOffTimer", I, 3, 3},
    {"KeySoundOn", I, 1, 0},
    {"CamSoundOn", I, 3, 0},
    {"QR_Name", I, 1, 1},
    {"QR_Company", I, 0, 0},
    {"QR_Tel", I, 1, 1},
    {"QR_Fax", I, 0, 0},
    {"QR_Email", I, 1, 1},
    {"QR_Url", I, 0, 0},
    {"QR_Zip", I, 0, 0},
    {"QR_Address", I, 0, 0},
    {"QR_Memo", I, 0, 0},
    {"QR_model", I, 1, 1},
    {"QR_model_disp", I, 1, 1},
    {"Co_DispOrder", I, 0, 0},
    {"Srch_DispOrder", I, 0, 0},
    {"Mylist_DispOrder", I, 0, 1},
    {"Backup_DispOrder", I, 1, kAbsent},
    {"SendOthr_DispOrder", I, 1, kAbsent},
    {"engtab_open", I, 0, 0},
    {"kw_all", I, 1, 1},
    {"kw_name", I, 0, 0},
    {"kw_nameyomi", I, 0, 0},
    {"kw_co", I, 0, 0},
    {"kw_coyomi", I, 0, 0},
    {"kw_busyo", I, 0, 0},
    {"kw_katagaki", I, 0, 0},
    {"kw_zip", I, 0, 0},
    {"kw_addr", I, 0, 0},
    {"kw_tel", I, 0, 0},
    {"kw_fax", I, 0, 0},
    {"kw_url", I, 0, 0},
    {"kw_mail", I, 0, 0},
    {"kw_memo", I, 0, 0},
    {"kw_kw", T, kNull, kNull},
    {"cam_x", I, 15, kAbsent},
    {"cam_y", I, 9, kAbsent},
    {"cam_lt_x", I, kAbsent, 0},
    {"cam_lt_y", I, kAbsent, 0},
    {"cam_rt_x", I, kAbsent, 0},
    {"cam_rt_y", I, kAbsent, 0},
    {"cam_lb_x", I, kAbsent, 0},
    {"cam_lb_y", I, kAbsent, 0},
    {"cam_rb_x", I, kAbsent, 0},
    {"cam_rb_y", I, kAbsent, 0},
    {"cam_w", I, 570, 600},
    {"cam_h", I, 342, 360},
    {"cam_range", I, 7, 6},
    {"dc_name", I, 1, 1},
    {"dc_nameyomi", I, 1, 1},
    {"dc_co", I, 1, 1},
    {"dc_coyomi", I, 1, 1},
    {"dc_busyo", I, 0, 0},
    {"dc_katagaki", I, 0, 0},
    {"dc_zip", I, 0, 0},
    {"dc_addr", I, 0, 0},
    {"dc_tel", I, 0, 0},
    {"dc_fax", I, 0, 0},
    {"dc_url", I, 0, 0},
    {"dc_mail", I, 0, 0},
    {"EngWidthFull", "", kAbsent, 0},
};

// Turns the shared list into one generation's columns, keeping their order. Any generation other
// than 2 takes the third's cells. For 2, cam_x comes out with the value 15 and cam_lt_x is
// dropped; for 3 it is the reverse, with cam_lt_x at 0.
std::vector<ComSetColumn> columnsOf(int generation) {
    std::vector<ComSetColumn> columns;
    for (const Column &column : kColumns) {
        const int64_t cell = generation == 2 ? column.second : column.third;
        if (cell == kAbsent) continue;
        const bool inserted = cell != kNotInserted;
        std::optional<int64_t> value;
        // Both NULL marks leave the value empty, so a mark never reaches the database as a number.
        // They differ only in the inserted flag: Password is named in the insert and bound as
        // NULL, while OcrDis_NPOYomi is left out and becomes NULL because it has no default.
        if (cell != kNull && cell != kNotInserted) value = cell;
        columns.push_back({column.name, column.type, inserted, value});
    }
    return columns;
}

}  // namespace

// Both lists are built once, on the first call for either generation, and live until the program
// ends, so callers may keep the reference. C++ makes the initialization of such local statics
// thread-safe.
const std::vector<ComSetColumn> &comSetColumns(int generation) {
    static const std::vector<ComSetColumn> second = columnsOf(2);
    static const std::vector<ComSetColumn> third = columnsOf(3);
    return generation == 2 ? second : third;
}

template <int Generation>
ComSetDao<Generation>::ComSetDao(std::shared_ptr<ZQSQLite> database) : db_(std::move(database)) {}

// One pass over the columns builds both statements, then the table is created and its single row
// of first values inserted. updatePassword relies on that row: it only updates, and on an empty
// table it would change nothing.
template <int Generation>
void ComSetDao<Generation>::createTable() {
    std::string create = "CREATE TABLE ComSet ( ";
    std::string names, marks;
    SQLiteParams values;
    for (const ComSetColumn &column : comSetColumns(Generation)) {
        // The opening text ends in a space and an added column never does, so this is false only
        // for the first column. A column text with a trailing space would lose the comma after it.
        if (create.back() != ' ') create += ", ";
        create += column.name;
        // EngWidthFull has an empty type and is declared by name alone, which SQLite accepts.
        if (*column.type != '\0') create += std::string(" ") + column.type;
        // The column is already part of the create statement here; only the insert skips it.
        if (!column.inserted) continue;
        // Names, marks and values grow together, one of each per inserted column, so the nth
        // question mark is bound to the nth name. Adding to one without the others would shift the
        // values into the wrong columns.
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += column.name;
        marks += "?";
        values.push_back(records::orNull(column.value));
    }
    db_->executeNonQuery(create + " );");
    db_->executeNonQuery("insert into ComSet( " + names + " ) values ( " + marks + " );", values);
}

// There is no where clause because the table is meant to hold one row; further rows would all be
// changed. The mark and the password are set in one statement, so they cannot get out of step if
// it fails.
template <int Generation>
void ComSetDao<Generation>::updatePassword(const OptionalText &password, bool pwCheck) {
    db_->executeNonQuery("update ComSet Set PwCheck = ?, Password = ?;",
                         {int64_t(pwCheck ? CommonConstants<Generation>::onMark()
                                          : CommonConstants<Generation>::offMark()),
                          records::orNull(password)});
}

// An empty table gives no record at all. When the row exists but a field is NULL, its setter is
// skipped and the record keeps its initial value; this is the case for Password right after
// createTable, while PwCheck starts as 0.
template <int Generation>
std::optional<SerialPasswordData<Generation>> ComSetDao<Generation>::serialPasswordData() {
    std::optional<SQLiteRow> row =
        db_->executeReadOne("select PwCheck, Password from ComSet limit 1;");
    if (!row) return std::nullopt;
    SerialPasswordData<Generation> record;
    if (std::optional<int64_t> mark = records::numberAt(*row, "PwCheck")) {
        record.setPasswordMark(*mark);
    }
    if (std::optional<std::string> password = records::textAt(*row, "Password")) {
        record.setPassword(std::move(password));
    }
    return record;
}

// The template bodies are compiled only here, so a further generation would need its own line, and
// also its own cells in kColumns, since columnsOf would otherwise give it the third's.
template class ComSetDao<2>;
template class ComSetDao<3>;

}  // namespace vq::olmera23
