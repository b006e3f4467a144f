// The uninstall against a home of the test's own: the data-removal questions answered by the
// offscreen backend's scripted responder, the folders set aside, erased after the script's
// success and put back otherwise, file failures from ZQFile's failure hook.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <future>
#include <thread>

#include "platform/ui.h"
#include "setup_tree.h"
#include "vq/zq_install_model.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

using namespace vqtest;
using vq::ZQInstallModel;
using vq::ZQVessaroFileConstants;
namespace ui = platform::ui;
using namespace std::chrono_literals;

// These are compared verbatim with the messages shown. sheets() also uses kRemovalFailed to decide
// which style and button order a sheet must have.
const std::string kRemovalFailed = "ファイルの削除に失敗しました。\nアンインストールを続けますか？";
const std::string kCardData = "「書類」フォルダ内の名刺データも一緒に削除しますか？";
const std::string kConfirmation = "削除すると元に戻せませんが、よろしいですか？";

// The answers by button: the card questions' default is "いいえ", the failure sheet's "はい".
constexpr int kCardNo = 1, kCardYes = 0;
// An answer of 1 is the first button title and 0 the second. The card sheets list "いいえ" first and
// the failure sheet "はい", so 1 means no on the former and go on with the latter.
constexpr int kGoOn = 1, kStop = 0;

// The uninstall asks its questions through sheets that the main thread serves, so each test runs
// it on a worker with onWorker() or uninstall() while the application's loop turns here. The
// responder takes its replies from the answers queue, and sheets() afterwards reads from the
// backend what was shown and in which order.
class DataRemoval : public SetupTreeTest {
protected:
    void SetUp() override {
        // The base class goes first, because the paths and bundles set up below lie in the tree it
        // prepares.
        SetupTreeTest::SetUp();
#ifdef VQ_TEST_FONTS_CONF
        setenv("FONTCONFIG_FILE", VQ_TEST_FONTS_CONF, 1);
#endif
        backend = ui::OffscreenBackend::create();
        app().start(backend);
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 400, 300}, ui::Window::kTitled);
        // The sheets must hang on this window: sheets() compares each one's parent with it.
        window->makeKeyAndOrderFront();
        backend->setAlertResponder([this](const ui::AlertRecord &) -> std::optional<int> {
            if (answers.empty()) {
                // A surplus sheet fails the test but still gets its default button, so the worker
                // is not left waiting for a reply.
                ADD_FAILURE() << "a sheet nobody expected";
                return 1;
            }
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });

        systemFolder = ZQVessaroFileConstants::systemDatabaseFolderPath();
        support = home + "/Library/Application Support";
        identifierFolder = support + "/jp.example.vq3";
        mobileFolder = ZQVessaroFileConstants::femuroDatabaseFolderPath();
        cardFolder = home + "/Documents/VQ-3";
        // The card question is asked only while an application is installed, so one is put in
        // place here. The identifier that leads to identifierFolder comes from the carried bundle
        // alone; the installed one has none.
        installApplication(plist::Dict{{"CFBundleVersion", "1.0"}});
        carryApplication(
            plist::Dict{{"CFBundleVersion", "1.1"}, {"CFBundleIdentifier", "jp.example.vq3"}});
    }

    void TearDown() override {
        // The window is released while the application still has its backend, and the base class's
        // tree is given up last.
        window.reset();
        app().reset();
        SetupTreeTest::TearDown();
    }

    static ui::Application &app() {
        return ui::Application::shared();
    }

    // The user's data: the system folder, the application's own folder, "VQ-3 Mobile" and the
    // card data in "Documents".
    void makeData(bool mobile = true, bool cards = true) {
        writeFile(systemFolder + "/system.db", "system");
        writeFile(systemFolder + "/daemon.log", "log");
        writeFile(identifierFolder + "/preferences", "prefs");
        if (mobile) writeFile(mobileFolder + "/mobile.db", "mobile");
        if (cards) writeFile(cardFolder + "/ライブラリ/cards.db", "cards");
    }

    // Runs the operation on a worker while the main thread serves the sheets.
    intptr_t onWorker(const std::function<intptr_t()> &operation) {
        std::promise<intptr_t> result;
        std::future<intptr_t> answer = result.get_future();
        std::thread worker([&] { result.set_value(operation()); });
        // A wait of zero seconds only polls the future, so the loop stays free to serve sheets
        // until the worker has its result. The limit of 60 seconds shows up as a false done.
        bool done =
            app().runUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }, 60s);
        // The worker uses this function's locals by reference, so it has to be joined before they
        // go out of scope.
        worker.join();
        EXPECT_TRUE(done);
        return answer.get();
    }

    intptr_t uninstall(std::deque<int> scripted) {
        answers = std::move(scripted);
        intptr_t result = onWorker([] { return ZQInstallModel().doUninstall(); });
        // Leftover answers mean that fewer sheets appeared than scripted, and the responder
        // reports a sheet too many. Together they fix the number of sheets.
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers left";
        return result;
    }

    // The messages of the sheets shown, in order, each checked against the fixed dress:
    // title "VQ-3", two buttons, no informative text, on the main window.
    std::vector<std::string> sheets() const {
        std::vector<std::string> messages;
        for (const ui::AlertRecord &shown : backend->alerts()) {
            EXPECT_EQ(shown.windowTitle, "VQ-3");
            EXPECT_EQ(shown.informativeText, "");
            EXPECT_EQ(shown.parent, window.get());
            if (shown.message == kRemovalFailed) {
                EXPECT_EQ(shown.style, ui::AlertStyle::Critical);
                EXPECT_EQ(shown.buttonTitles, (std::vector<std::string>{"はい", "いいえ"}));
            } else {
                EXPECT_EQ(shown.style, ui::AlertStyle::Warning);
                EXPECT_EQ(shown.buttonTitles, (std::vector<std::string>{"いいえ", "はい"}));
            }
            messages.push_back(shown.message);
        }
        return messages;
    }

    // Makes the operation fail on paths for which the test answers yes.
    void failWhen(std::function<bool(std::string_view, const std::string &)> hook) {
#ifdef VQ_FAULT_INJECTION
        // The hook receives the name of a file operation and its path, and true makes that
        // operation fail. Without fault injection the skip below returns from this helper only,
        // which is why each caller tests IsSkipped() straight afterwards.
        vq::ZQFile::setFailureHook(std::move(hook));
#else
        (void)hook;
        GTEST_SKIP() << "needs VQ_FAULT_INJECTION (the caller returns on the skip)";
#endif
    }

    // Whether a set-aside item is left anywhere in the home.
    bool setAsideLeft() const {
        for (const auto &entry : setupfs::recursive_directory_iterator(home)) {
            // A set-aside name is a dot, the folder's name, ".replaced-" and a varying tail, so
            // the marker is looked for anywhere in the name.
            if (entry.path().filename().string().find(".replaced-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<ui::OffscreenBackend> backend;
    std::shared_ptr<ui::Window> window;
    // The front is the reply to the next sheet. The queue is filled before the worker starts and
    // emptied by the responder.
    std::deque<int> answers;
    std::string systemFolder, support, identifierFolder, mobileFolder, cardFolder;
};

// The first yes chooses the card data and the second confirms it, after which all four folders go
// and the result is 1.
TEST_F(DataRemoval, CardDataChosenAndConfirmedIsGoneWithTheRestAfterTheScript) {
    makeData();
    EXPECT_EQ(uninstall({kCardYes, kCardYes}), 1);
    EXPECT_EQ(sheets(), (std::vector<std::string>{kCardData, kConfirmation}));
    EXPECT_EQ(arguments("uninstall_script"), (std::vector<std::string>{resources}));
    for (const std::string &folder : {systemFolder, identifierFolder, mobileFolder, cardFolder}) {
        EXPECT_FALSE(setupfs::exists(folder)) << folder;
    }
    // Only the application's own folder inside "Application Support" may go, never the shared
    // folder around it.
    EXPECT_TRUE(setupfs::exists(support));
    EXPECT_FALSE(setAsideLeft());
}

// The three answers are yes to the card question, no to the confirmation and no to the card
// question asked again. Refusing the confirmation thus leads back to the choice, and only the last
// no settles that the cards stay; the other data is removed all the same.
TEST_F(DataRemoval, NoToTheConfirmationAsksAgainAndNoThenKeepsTheCards) {
    makeData();
    const uint64_t cards = treeHash(cardFolder);
    EXPECT_EQ(uninstall({kCardYes, kCardNo, kCardNo}), 1);
    EXPECT_EQ(sheets(), (std::vector<std::string>{kCardData, kConfirmation, kCardData}));
    EXPECT_EQ(treeHash(cardFolder), cards);
    EXPECT_TRUE(setupfs::exists(cardFolder + "/ライブラリ/cards.db"));
    EXPECT_FALSE(setupfs::exists(systemFolder));
    EXPECT_FALSE(setupfs::exists(mobileFolder));
    EXPECT_FALSE(setAsideLeft());
}

// The system and identifier folders are removed without a question, so an empty answer queue is
// enough here.
TEST_F(DataRemoval, WithoutMobileOrCardDataNothingIsShown) {
    makeData(false, false);
    EXPECT_EQ(uninstall({}), 1);
    EXPECT_TRUE(sheets().empty());
    EXPECT_FALSE(setupfs::exists(systemFolder));
    EXPECT_FALSE(setupfs::exists(identifierFolder));
}

TEST_F(DataRemoval, WithTheApplicationMissingTheCardsAreNotAskedAndStay) {
    makeData();
    // SetUp installed the application, so it is taken away again to suppress the card question.
    // The remaining folders are still removed.
    setupfs::remove_all(applications + "/VQ-3.app");
    const uint64_t cards = treeHash(cardFolder);
    EXPECT_EQ(uninstall({}), 1);
    EXPECT_TRUE(sheets().empty());
    EXPECT_EQ(treeHash(cardFolder), cards);
    EXPECT_FALSE(setupfs::exists(systemFolder));
    EXPECT_FALSE(setupfs::exists(mobileFolder));
}

// Each row lets the folders be set aside and then spoils the administrator run: 126 gives -1,
// while 127 and a script ending with 4 both give 2. In all three cases the data must be back in
// its place.
TEST_F(DataRemoval, ADismissedDialogOrAFailingScriptPutsEveryFolderBack) {
    struct Row {
        const char *name;
        std::function<void()> spoil;
        intptr_t result;
    } rows[] = {
        {"password dialog dismissed", [&] { pkexecAnswers(126); }, -1},
        {"not authorised", [&] { pkexecAnswers(127); }, 2},
        {"the script fails", [&] { writeStubScript("uninstall_script", "exit 4\n"); }, 2},
    };
    makeData();
    const uint64_t before = treeHash(home);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        EXPECT_EQ(uninstall({kCardYes, kCardYes}), row.result);
        // The hash covers the whole home, so one comparison checks the four folders along with
        // whatever lies beside them.
        EXPECT_EQ(treeHash(home), before);
        // The forced status must go before the next row; left in place, it would answer for the
        // third row before its script could run and fail.
        setupfs::remove(records + "/pkexec.status");
        writeStubScript("uninstall_script");
    }
}

// The system folder is the first to be set aside, so stopping at its failure means that the card
// question is never reached and no pkexec is started.
TEST_F(DataRemoval, AFailingSystemFolderAnsweredNoStopsBeforeAnythingElse) {
    makeData();
    const uint64_t before = treeHash(home);
    failWhen([&](std::string_view operation, const std::string &path) {
        return operation == "setAside" && path == systemFolder;
    });
    if (IsSkipped()) return;
    EXPECT_EQ(uninstall({kStop}), 2);
    EXPECT_EQ(sheets(), std::vector<std::string>{kRemovalFailed});
    EXPECT_EQ(treeHash(home), before);
    EXPECT_FALSE(arguments("uninstall_script"));
    EXPECT_FALSE(arguments("pkexec"));
}

// Going on after the failure leaves the system folder where it was and continues with the card
// questions. The result is 1 although one folder was kept.
TEST_F(DataRemoval, AFailingSystemFolderAnsweredYesGoesOnAndKeepsIt) {
    makeData();
    const uint64_t system = treeHash(systemFolder);
    failWhen([&](std::string_view operation, const std::string &path) {
        return operation == "setAside" && path == systemFolder;
    });
    if (IsSkipped()) return;
    EXPECT_EQ(uninstall({kGoOn, kCardYes, kCardYes}), 1);
    EXPECT_EQ(sheets(), (std::vector<std::string>{kRemovalFailed, kCardData, kConfirmation}));
    EXPECT_EQ(treeHash(systemFolder), system);
    EXPECT_FALSE(setupfs::exists(cardFolder));
    EXPECT_FALSE(setupfs::exists(identifierFolder));
}

// The card folder fails only after it was chosen and confirmed. The stop then has to undo what was
// already set aside, and it gives 2 without running the script.
TEST_F(DataRemoval, AFailingCardFolderAnsweredNoPutsTheOthersBackUnrun) {
    makeData();
    const uint64_t before = treeHash(home);
    failWhen([&](std::string_view operation, const std::string &path) {
        return operation == "setAside" && path == cardFolder;
    });
    if (IsSkipped()) return;
    EXPECT_EQ(uninstall({kCardYes, kCardYes, kStop}), 2);
    EXPECT_EQ(sheets(), (std::vector<std::string>{kCardData, kConfirmation, kRemovalFailed}));
    EXPECT_EQ(treeHash(home), before);
    EXPECT_FALSE(arguments("uninstall_script"));
}

TEST_F(DataRemoval, AFailingEraseAfterTheScriptPutsTheFolderBack) {
    // The set-aside system folder is ".VQ-3.replaced-..." in "TORVANE", Mobile's
    // ".VQ-3 Mobile.replaced-...".
    auto asideOf = [](const std::string &folder) {
        // For a folder "/p/VQ-3" this gives "/p/.VQ-3.replaced-", the part of the set-aside name
        // that is known beforehand.
        return setupfs::path(folder).parent_path().string() + "/." +
               setupfs::path(folder).filename().string() + ".replaced-";
    };
    // A failing erase comes after the script has succeeded, so the outcome depends on the folder.
    // The system and card folders raise the failure sheet: going on restores that folder alone and
    // gives 1, while a stop at the system folder restores everything and gives 2. Mobile's folder
    // is put back without a sheet, and the result stays 1.
    struct Row {
        const char *name;
        std::string failing;
        std::deque<int> answers;
        std::vector<std::string> sheets;
        intptr_t result;
        std::vector<std::string> back;  // folders found again, with their contents
        std::vector<std::string> gone;
    } rows[] = {
        {"system folder, go on",
         systemFolder,
         {kCardNo, kGoOn},
         {kCardData, kRemovalFailed},
         1,
         {systemFolder, cardFolder},
         {identifierFolder, mobileFolder}},
        {"system folder, stop",
         systemFolder,
         {kCardNo, kStop},
         {kCardData, kRemovalFailed},
         2,
         {systemFolder, identifierFolder, mobileFolder, cardFolder},
         {}},
        {"mobile folder",
         mobileFolder,
         {kCardNo},
         {kCardData},
         1,
         {mobileFolder, cardFolder},
         {systemFolder, identifierFolder}},
        {"card folder, go on",
         cardFolder,
         {kCardYes, kCardYes, kGoOn},
         {kCardData, kConfirmation, kRemovalFailed},
         1,
         {cardFolder},
         {systemFolder, identifierFolder, mobileFolder}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a backend of its own, so that sheets() reads only the sheets of that row.
        backend = ui::OffscreenBackend::create();
        app().reset();
        app().start(backend);
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 400, 300}, ui::Window::kTitled);
        window->makeKeyAndOrderFront();
        backend->setAlertResponder([this](const ui::AlertRecord &) -> std::optional<int> {
            // No failure is raised for a surplus sheet here, as the comparison with row.sheets
            // reveals it.
            if (answers.empty()) return 1;
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        // The row before has removed some of the folders, so the data is built anew before its
        // hashes are taken.
        setupfs::remove_all(home);
        makeData();
        std::map<std::string, uint64_t> hashes;
        for (const std::string &folder : row.back) hashes[folder] = treeHash(folder);
        const std::string prefix = asideOf(row.failing);
        // The prefix is captured by value because the hook stays installed after this pass of the
        // loop, when the local is gone.
        failWhen([prefix](std::string_view operation, const std::string &path) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            return operation == "eraseDir" && path.rfind(prefix, 0) == 0;
        });
        if (IsSkipped()) return;
        EXPECT_EQ(uninstall(row.answers), row.result);
        EXPECT_EQ(sheets(), row.sheets);
        for (const std::string &folder : row.back) {
            EXPECT_EQ(treeHash(folder), hashes[folder]) << folder;
            EXPECT_TRUE(setupfs::is_directory(folder)) << folder;
        }
        for (const std::string &folder : row.gone) EXPECT_FALSE(setupfs::exists(folder)) << folder;
        EXPECT_FALSE(setAsideLeft());
    }
}

// Joined to "Application Support", "" and "." would name that folder itself, ".." its parent and
// "../x" a neighbour. The files written first stand where such paths lead. As makeData() is not
// called, a changed hash can come only from the identifier.
TEST_F(DataRemoval, IdentifiersThatAreNoReverseDnsNameTouchNothing) {
    // Folders such identifiers could name, from Application Support itself to its parent.
    writeFile(support + "/keep/file", "support");
    writeFile(home + "/Library/x/file", "library");
    writeFile(support + "/a/b/file", "a b");
    writeFile(support + "/x/file", "x");
    writeFile(support + "/jp..x/file", "jp..x");
    const uint64_t before = treeHash(home);
    for (const char *identifier :
         {"", ".", "..", "../x", "a/b", "jp..x", "x", "jp.", ".jp", "jp.exa mple", "jp.例.x"}) {
        SCOPED_TRACE(identifier);
        carryApplication(plist::Dict{{"CFBundleIdentifier", identifier}});
        // An unusable identifier is no failure: the result is 1 and nothing is removed.
        EXPECT_EQ(onWorker([] { return ZQInstallModel().removeDatabase(); }), 1);
        EXPECT_EQ(treeHash(home), before);
    }
    // A carried bundle without an identifier, and none at all.
    carryApplication(plist::Dict{{"CFBundleVersion", "1.1"}});
    EXPECT_EQ(onWorker([] { return ZQInstallModel().removeDatabase(); }), 1);
    setupfs::remove_all(resources + "/VQ-3.app");
    EXPECT_EQ(onWorker([] { return ZQInstallModel().removeDatabase(); }), 1);
    EXPECT_EQ(treeHash(home), before);
}

TEST_F(DataRemoval, ALinkInTheIdentifierFoldersPlaceGoesAloneItsTargetStays) {
    const std::string elsewhere = root + "/elsewhere";
    writeFile(elsewhere + "/precious", "keep me");
    // The parent has to exist before the link can be created in it.
    setupfs::create_directories(support);
    setupfs::create_directory_symlink(elsewhere, identifierFolder);
    const uint64_t target = treeHash(elsewhere);
    EXPECT_EQ(uninstall({}), 1);
    // exists() on the path itself would follow the link and also be false for a dangling one;
    // symlink_status examines the link.
    EXPECT_FALSE(setupfs::exists(setupfs::symlink_status(identifierFolder)));
    EXPECT_EQ(treeHash(elsewhere), target);
    EXPECT_EQ(readFile(elsewhere + "/precious"), "keep me");
    EXPECT_FALSE(setAsideLeft());
}

}  // namespace
