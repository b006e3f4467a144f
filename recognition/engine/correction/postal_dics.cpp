/*
 * postal_dics.cpp: opening and closing the seven postal and address dictionaries.
 *
 *   openPostalDics, closePostalDics
 *
 * The engine opens them as the last step of its start and keeps them open, read-only, until
 * its end; the lookups seek and read one node at a time.
 */
#include <cstring>
#include <string>

#include "engine_state.h"
#include "enomen.h"
#include "stage_services.h"

namespace {

// The files in the order they are opened, each with its handle.
struct DicFile {
    const char *name;
    FILE *eng::PostalDicFiles::*handle;
};

constexpr DicFile kOpenOrder[] = {{"tesq_zip_b.dic", &eng::PostalDicFiles::zip},
                                  {"tesq_toshi_b.dic", &eng::PostalDicFiles::cityTree},
                                  {"tesq_addr_b.dic", &eng::PostalDicFiles::postal},
                                  {"tesq_toshi_gb.dic", &eng::PostalDicFiles::cityName},
                                  {"tesq_cities.dic", &eng::PostalDicFiles::latinCities},
                                  {"tesq_cities_jp.dic", &eng::PostalDicFiles::jpCities},
                                  {"tesq_towns_jp.dic", &eng::PostalDicFiles::jpTowns}};

constexpr FILE *eng::PostalDicFiles::*kCloseOrder[] = {
    &eng::PostalDicFiles::cityTree,    &eng::PostalDicFiles::zip,
    &eng::PostalDicFiles::postal,      &eng::PostalDicFiles::cityName,
    &eng::PostalDicFiles::latinCities, &eng::PostalDicFiles::jpCities,
    &eng::PostalDicFiles::jpTowns};

// The longest path built: the folder (at most ENG_MAX_FOLDER_LENGTH), "/" and a name.
constexpr size_t kMaxFilePath = 1024;

}  // namespace

/*
 * openPostalDics
 *   in: folder, the engine's data folder
 *   Return: 1 all seven open; 0 folder longer than 1000 characters (nothing opened); -121 a
 *           file that cannot be opened (or no folder)
 * Notes:
 *   1. "/" is put between folder and name when the folder does not end in one.
 *   2. On a failure the files opened before stay open until closePostalDics.
 */
int openPostalDics(const char *folder) {
    if (folder == nullptr) return ENG_ERR_OPEN;
    if (std::strlen(folder) > ENG_MAX_FOLDER_LENGTH) return ENG_NOTHING;
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    for (const DicFile &file : kOpenOrder) {
        const std::string path = base + file.name;
        if (path.size() > kMaxFilePath) return ENG_ERR_OPEN;
        FILE *handle = std::fopen(path.c_str(), "rb");
        if (handle == nullptr) return ENG_ERR_OPEN;
        FILE *&slot = eng::postalDics.*file.handle;
        if (slot != nullptr) std::fclose(slot);
        slot = handle;
    }
    return ENG_OK;
}

/*
 * closePostalDics
 *   Closes the open dictionaries (city tree, zip, postal, city name, Latin city, Japanese
 *   city and town files); a handle not open is passed over.
 */
void closePostalDics(void) {
    for (FILE *eng::PostalDicFiles::*handle : kCloseOrder) {
        FILE *&slot = eng::postalDics.*handle;
        if (slot != nullptr) std::fclose(slot);
        slot = nullptr;
    }
}
