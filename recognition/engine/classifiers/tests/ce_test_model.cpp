/*
 * Builds a temporary folder of ce model files on disk and tells whether the engine's ce tables are
 * all null. The constructor makes the folder empty, write fills it with the three files through
 * the datafiles writers, and the destructor deletes it with its contents. An object therefore has
 * to live until the loading from its path is done.
 */
#include "ce_test_model.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ce/ce_classifier.h"

namespace cetest {

namespace fs = std::filesystem;

ModelFolder::ModelFolder() {
    static int serial = 0;
    path_ = (fs::temp_directory_path() /
             ("vq_ce_" + std::to_string(getpid()) + "_" + std::to_string(++serial)))
                .string();
    // A folder left by an earlier process with the same id would otherwise bring its old files
    // into this one.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ModelFolder::~ModelFolder() {
    std::error_code ec;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    fs::remove_all(path_, ec);
}

void ModelFolder::writeBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void ModelFolder::write(const datafiles::CeTemplates &templates,
                        const datafiles::CeDiscriminant &model,
                        const std::vector<datafiles::CeCharRecord> &chars) const {
    writeBytes("quorv10gold_ce.lin", datafiles::ceTemplateFileBytes(templates));
    datafiles::writeCeDiscriminantFile(path_ + "/ceNSB.dic", model);
    writeBytes("ceCharTbl.dat", datafiles::ceCharTableBytes(chars));
}

bool nothingLoaded() {
    const eng::CeModel &m = eng::ceModel;
    const void *tables[] = {m.coarse,     m.fineMeans,    m.fineWeights,    m.fineBiases,
                            m.directions, m.projection,   m.axisBiases,     m.axisScales,
                            m.means,      m.eigenvectors, m.eigenWeights,   m.projectedMeans,
                            m.divisors,   m.addends,      m.texts,          m.codes,
                            m.enabled,    m.blockIndex,   m.directionTable, m.squares};
    for (const void *t : tables) {
        // One table still set is enough for false, so a half-released model does not count as
        // unloaded.
        if (t != nullptr) return false;
    }
    return true;
}

}  // namespace cetest
