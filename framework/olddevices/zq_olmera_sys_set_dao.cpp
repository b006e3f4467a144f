/*
 * zq_olmera_sys_set_dao.cpp: the version table SysSet of both generations.
 *
 *   Table             createTable
 *   Version text      version
 */
#include "platform/text.h"
#include "vq/zq_olmera_settings_tables.h"

namespace vq::olmera23 {

template <int Generation>
SysSetDao<Generation>::SysSetDao(std::shared_ptr<ZQSQLite> database) : db_(std::move(database)) {}

template <int Generation>
void SysSetDao<Generation>::createTable() {
    // There is no IF NOT EXISTS, so the database must not hold SysSet yet.
    db_->executeNonQuery("CREATE TABLE SysSet ( Version TEXT );");
    // The version is stored without a dot; version() reads this row back as "1.00".
    db_->executeNonQuery("insert into SysSet( Version ) values ( '0100' );");
}

template <int Generation>
std::string SysSetDao<Generation>::version() {
    std::optional<plist::Value> value = db_->executeScaler("SELECT Version FROM SysSet LIMIT 1;");
    const std::string *stored = value ? value->string() : nullptr;
    // A missing value, or one that holds no text, gives the empty text.
    if (stored == nullptr) return {};
    // Characters are counted as the stored text's UTF-16 units.
    const std::optional<std::u16string> text = platform::text::toUtf16(*stored);
    // Only four units without a dot are reformatted; "1.00" or "100" comes back as stored.
    if (!text || text->find(u'.') != std::u16string::npos || text->size() != 4) return *stored;
    std::u16string major = text->substr(0, 2);
    // At most one zero is dropped, so "0100" gives "1.00", "1203" gives "12.03" and "0012" gives
    // "0.12".
    if (major[0] == u'0') major.erase(0, 1);
    std::optional<std::string> joined =
        platform::text::fromUtf16(major + u"." + text->substr(2, 2));
    return joined.value_or(*stored);
}

// The member bodies are defined in this source file, so another generation needs its own
// instantiation here to link.
template class SysSetDao<2>;
template class SysSetDao<3>;

}  // namespace vq::olmera23
