/*
 * data_removal.cpp: the uninstall and the removal of the user's data.
 *
 *   The sheets        askOnMainWindow, failureSheet, cardDataSheet, confirmationSheet
 *   Identifiers       isReverseDnsName, identifierFolder
 *   Setting aside     setAsideData, putBack, putAllBack
 *   Erasing           eraseSetAside
 *   The operations    removeDatabase, doUninstall
 *
 * Each folder the removal would erase is first set aside under a free name beside it; it is
 * erased only when the whole uninstall has gone through, and put back under its own name
 * otherwise, so a dismissed password dialog or a failing script loses nothing.
 */
#include <filesystem>
#include <functional>

#include "platform/app.h"
#include "platform/bundles.h"
#include "platform/ui_application.h"
#include "setup_places.h"
#include "vq/zq_alert.h"
#include "vq/zq_file.h"
#include "vq/zq_install_model.h"
#include "vq/zq_log.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {

// One folder set aside: where it was, where it is, and whether a failure to erase it asks the
// user (the system folder and the card folder) or is ignored (the other two).
struct setup::SetAside {
    std::string path;
    std::string aside;
    bool asksOnFailure = false;
};

namespace {

constexpr const char *kYes = "はい";
constexpr const char *kNo = "いいえ";
constexpr const char *kRemovalFailed =
    "ファイルの削除に失敗しました。\nアンインストールを続けますか？";
constexpr const char *kCardDataQuestion = "「書類」フォルダ内の名刺データも一緒に削除しますか？";
constexpr const char *kConfirmation = "削除すると元に戻せませんが、よろしいですか？";

enum class SheetKind { Question, Error };

// Shows a sheet titled "VQ-3" with two buttons and no informative text on the application's
// main window, on the main thread, and answers its button: 1 the default, 0 the alternate.
// Without a running application no sheet can be shown: ZQSheet::kNoAnswer.
int32_t askOnMainWindow(SheetKind kind, const char *message, const char *defaultButton,
                        const char *alternateButton) {
    const std::string title(ZQSetupConstants::ZQSetupApplicationName);
    int32_t answer = ZQSheet::kNoAnswer;
    platform::ui::Application &application = platform::ui::Application::shared();
    application.postAndWait([&] {
        platform::ui::Window *window = application.mainWindow();
        answer = kind == SheetKind::Error ? ZQSheet::error(title, message, window, defaultButton,
                                                           alternateButton, std::nullopt, "")
                                          : ZQSheet::question(title, message, window, defaultButton,
                                                              alternateButton, std::nullopt, "");
    });
    return answer;
}

// The removal-failure sheet: true when the user goes on ("はい", the default button).
bool goOnAfterFailure() {
    return askOnMainWindow(SheetKind::Error, kRemovalFailed, kYes, kNo) == 1;
}

// The card-data question and its confirmation: true when the answer is "はい" (the alternate
// button; "いいえ" is the default).
bool cardDataChosen() {
    return askOnMainWindow(SheetKind::Question, kCardDataQuestion, kNo, kYes) == 0;
}

bool confirmed() {
    return askOnMainWindow(SheetKind::Question, kConfirmation, kNo, kYes) == 0;
}

// A reverse-DNS name: two or more non-empty components of ASCII letters, digits and "-",
// joined by ".". So never empty, ".", ".." or a name with "/".
bool isReverseDnsName(const std::string &name) {
    int components = 0;
    size_t length = 0;
    for (char c : name) {
        if (c == '.') {
            if (length == 0) return false;
            ++components;
            length = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-') {
            ++length;
        } else {
            return false;
        }
    }
    if (length == 0) return false;
    return components + 1 >= 2;
}

void logFailure(const std::string &path, const ZQException &failure) {
    ZQLog::error("ファイルの削除に失敗。path=" + path, failure.description());
}

// Puts one set-aside folder back under its own name; when that name has been taken, or the
// move fails, it stays where it is, logged with both paths.
void putBack(const setup::SetAside &item) {
    try {
        if (ZQFile::restoreAside(item.aside, item.path)) return;
        ZQLog::error("退避したフォルダを戻せない。path=" + item.path + " aside=" + item.aside,
                     "the name has been taken");
    } catch (const ZQException &failure) {
        ZQLog::error("退避したフォルダを戻せない。path=" + item.path + " aside=" + item.aside,
                     failure.description());
    }
}

}  // namespace

std::optional<std::string> ZQInstallModel::identifierFolder() const {
    std::optional<std::string> carried = carriedApplicationPath();
    std::optional<std::string> identifier =
        carried ? platform::app::bundleInfoText(*carried, "CFBundleIdentifier") : std::nullopt;
    if (!identifier || !isReverseDnsName(*identifier)) {
        ZQLog::error("アプリケーションの識別子が不正。Application Support のフォルダは削除しない",
                     identifier ? *identifier : "(none)");
        return std::nullopt;
    }
    // "~/Library/Application Support": two levels above the system folder (".../TORVANE/VQ-3").
    std::filesystem::path support =
        std::filesystem::path(ZQVessaroFileConstants::systemDatabaseFolderPath())
            .parent_path()
            .parent_path();
    std::filesystem::path folder = support / *identifier;
    if (folder.parent_path() != support || folder.filename() != *identifier) {
        ZQLog::error("アプリケーションの識別子が不正。Application Support のフォルダは削除しない",
                     *identifier);
        return std::nullopt;
    }
    return folder.string();
}

intptr_t ZQInstallModel::setAsideData(std::vector<setup::SetAside> &pending) const {
    // Sets the folder aside when a folder (or a link to one) is there, as an erase would
    // remove it; answers false when the move failed.
    auto setAsideFolder = [&](const std::string &path, bool asksOnFailure) {
        if (!ZQFile::existsDir(path)) return true;
        try {
            if (std::optional<std::string> aside = ZQFile::setAside(path)) {
                pending.push_back({path, *aside, asksOnFailure});
            }
            return true;
        } catch (const ZQException &failure) {
            logFailure(path, failure);
            return false;
        }
    };

    // 1. The system folder: a failure asks whether to go on.
    if (!setAsideFolder(ZQVessaroFileConstants::systemDatabaseFolderPath(), true) &&
        !goOnAfterFailure()) {
        return kFailure;
    }
    // 2. The application's own folder in Application Support: a failure is ignored.
    if (std::optional<std::string> folder = identifierFolder()) setAsideFolder(*folder, false);
    // 3. "VQ-3 Mobile": a failure is ignored.
    setAsideFolder(ZQVessaroFileConstants::femuroDatabaseFolderPath(), false);
    // 4. The card data in "Documents", while the application is still installed.
    std::string cardFolder =
        std::filesystem::path(ZQVessaroFileConstants::defaultNameCardDataFolderPath())
            .parent_path()
            .string();
    if (!isApplicationInstalled() || !ZQFile::existsDir(cardFolder)) return kSuccess;
    for (;;) {
        if (!cardDataChosen()) return kSuccess;
        if (confirmed()) break;
    }
    if (setAsideFolder(cardFolder, true)) return kSuccess;
    return goOnAfterFailure() ? kSuccess : kFailure;
}

intptr_t ZQInstallModel::eraseSetAside(std::vector<setup::SetAside> &pending) const {
    for (size_t i = 0; i < pending.size(); ++i) {
        const setup::SetAside &item = pending[i];
        try {
            ZQFile::eraseDir(item.aside);
            continue;
        } catch (const ZQException &failure) {
            logFailure(item.path, failure);
        }
        putBack(item);
        if (!item.asksOnFailure || goOnAfterFailure()) continue;
        // The user stops: nothing more is removed.
        for (size_t rest = i + 1; rest < pending.size(); ++rest) putBack(pending[rest]);
        return kFailure;
    }
    return kSuccess;
}

intptr_t ZQInstallModel::removeDatabase() const {
    std::vector<setup::SetAside> pending;
    intptr_t result = setAsideData(pending);
    if (result != kSuccess) {
        for (const setup::SetAside &item : pending) putBack(item);
        return result;
    }
    return eraseSetAside(pending);
}

intptr_t ZQInstallModel::doUninstall() const {
    terminateDaemonProgram();
    std::vector<setup::SetAside> pending;
    intptr_t result = setAsideData(pending);
    if (result == kSuccess) {
        std::optional<std::string> script =
            platform::app::pathForResource("uninstall_script", "sh");
        if (script) {
            std::string output;
            std::string errorDescription;
            result = runProcessAsAdministrator(*script, {setup::scriptFolder(*script)}, &output,
                                               &errorDescription);
        } else {
            ZQLog::error("アンインストールスクリプトが見つからない",
                         platform::app::resourcesFolder());
            result = kFailure;
        }
    }
    if (result != kSuccess) {
        for (const setup::SetAside &item : pending) putBack(item);
        return result;
    }
    return eraseSetAside(pending);
}

}  // namespace vq
