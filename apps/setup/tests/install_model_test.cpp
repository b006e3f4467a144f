// The installer model's checks, the install script's arguments, the administrator run through a
// fake pkexec, and the daemon's stop, on a tree of the test's own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "daemon_process.h"
#include "platform/ipc.h"
#include "setup_tree.h"
#include "vq/zq_install_model.h"

namespace {

using namespace vqtest;
using vq::ZQInstallModel;
using Args = std::vector<std::string>;

using InstallModel = SetupTreeTest;

// One installed or carried bundle: absent, present without "Info.plist", or with one.
struct Bundle {
    // The other two fields count only when this is true; an empty info then stands for a bundle
    // without "Info.plist".
    bool present = false;
    std::optional<plist::Dict> info;
    plist::Format format = plist::Format::Xml;
};

Bundle absent() {
    return {};
}
Bundle noInfo() {
    return {true, std::nullopt};
}
Bundle withInfo(plist::Dict info, plist::Format format = plist::Format::Xml) {
    return {true, std::move(info), format};
}
Bundle version(const std::string &text, plist::Format format = plist::Format::Xml) {
    return withInfo({{"CFBundleVersion", text}}, format);
}

// Versions are compared as text, character by character: "1.10" against "1.9" is decided at the
// third character, where '1' comes before '9', so 1.10 counts as earlier. An installed bundle
// without a version gives way to a carried one that has a version, while a carried bundle without
// a usable version is never offered.
TEST_F(InstallModel, UpgradeIsOfferedOnlyForALiterallyLaterCarriedVersion) {
    struct Row {
        const char *name;
        Bundle installed;
        Bundle carried;
        bool installedFlag;
        bool canUpgrade;
    } rows[] = {
        {"1.10 carried orders before 1.9 installed", version("1.9"), version("1.10"), true, false},
        {"equal versions", version("1.2"), version("1.2"), true, false},
        {"1.3 carried over 1.2", version("1.2"), version("1.3"), true, true},
        {"1.2 carried under 1.3", version("1.3"), version("1.2"), true, false},
        {"a carried bundle without a version", version("1.2"),
         withInfo({{"CFBundleIdentifier", "jp.example.vq3"}}), true, false},
        {"a carried version that is no text", version("1.2"), withInfo({{"CFBundleVersion", 2}}),
         true, false},
        {"no carried bundle", version("1.2"), absent(), true, false},
        {"not installed", absent(), version("1.3"), false, false},
        {"installed without Info.plist", noInfo(), version("1.3"), true, true},
        {"installed without a version", withInfo({{"CFBundleName", "VQ-3"}}), version("1.3"), true,
         true},
        {"binary Info.plist, 1.2 installed, 1.3 carried", version("1.2", plist::Format::Binary),
         version("1.3", plist::Format::Binary), true, true},
        {"binary Info.plist, 1.9 installed, 1.10 carried", version("1.9", plist::Format::Binary),
         version("1.10"), true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both places are emptied first, so that a row with an absent bundle does not find the one
        // of the row before.
        setupfs::remove_all(applications + "/VQ-3.app");
        setupfs::remove_all(resources + "/VQ-3.app");
        if (row.installed.present) {
            writeBundle(applications + "/VQ-3.app", row.installed.info, row.installed.format);
        }
        if (row.carried.present) {
            writeBundle(resources + "/VQ-3.app", row.carried.info, row.carried.format);
        }
        ZQInstallModel model;
        EXPECT_EQ(model.isApplicationInstalled(), row.installedFlag);
        EXPECT_EQ(model.isInstalled(), row.installedFlag);
        EXPECT_EQ(model.canUpgrade(), row.canUpgrade);
    }
}

TEST_F(InstallModel, AFileInPlaceOfTheApplicationIsNoInstalledApplication) {
    // The path exists but is a regular file, so mere existence is not enough to count as
    // installed.
    writeFile(applications + "/VQ-3.app", "not a bundle");
    EXPECT_FALSE(ZQInstallModel().isApplicationInstalled());
}

// The parts are compared as numbers: "10.10" gives "1", although as text "10" would come before
// "9". A higher first part is enough, as in "11.0", while "10" without a second part, an
// unreadable first part and a missing file all give "0".
TEST_F(InstallModel, TheSystemFlagIsOneFromTenNineOn) {
    struct Row {
        std::optional<std::string> productVersion;  // nothing: no file
        const char *flag;
    } rows[] = {
        {"10.8.5", "0"}, {"10.9", "1"}, {"10.10", "1"},  {"11.0", "1"},       {"10", "0"},
        {"", "0"},       {"x.9", "0"},  {"10.9.1", "1"}, {std::nullopt, "0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.productVersion.value_or("(no file)"));
        // The old file is removed for the row without one, which would otherwise read the version
        // of the row before.
        setupfs::remove(settings.systemVersionFile);
        if (row.productVersion) {
            plist::writeFile(settings.systemVersionFile,
                             plist::Value(plist::Dict{{"ProductVersion", *row.productVersion}}));
        }
        EXPECT_EQ(ZQInstallModel().systemFlag(), row.flag);
    }
    // A list that is no dictionary, and an entry that is no text.
    plist::writeFile(settings.systemVersionFile, plist::Value(plist::Array{"10.9"}));
    // The list holds "10.9", which would give "1" in the right place. Only a text under
    // "ProductVersion" of a dictionary counts, so this list and the integer below both give "0".
    EXPECT_EQ(ZQInstallModel().systemFlag(), "0");
    plist::writeFile(settings.systemVersionFile,
                     plist::Value(plist::Dict{{"ProductVersion", 1009}}));
    EXPECT_EQ(ZQInstallModel().systemFlag(), "0");
}

TEST_F(InstallModel, TheInstallPassesTheFolderTheThreeFlagsAndTheSystemFlag) {
    plist::writeFile(settings.systemVersionFile,
                     plist::Value(plist::Dict{{"ProductVersion", "10.9"}}));
    ZQInstallModel model;
    EXPECT_EQ(model.doInstallApplication(true, true, true), 1);
    const std::string script = resources + "/install_script.sh";
    // The script sees the resources folder, the three flags in the order of the parameters and the
    // system flag last. The pkexec record on the next line shows the same list behind "/bin/sh"
    // and the script's path.
    EXPECT_EQ(arguments("install_script"), (Args{resources, "1", "1", "1", "1"}));
    EXPECT_EQ(arguments("pkexec"), (Args{"/bin/sh", script, resources, "1", "1", "1", "1"}));
    EXPECT_EQ(model.installArguments(true, true, true), (Args{resources, "1", "1", "1", "1"}));

    // The same model goes on after the version file is gone, and its last argument turns from "1"
    // to "0": the flag is read for each run and not kept from the first. The mixed flags also show
    // that each lands in its own position.
    setupfs::remove(settings.systemVersionFile);
    EXPECT_EQ(model.doInstallApplication(false, true, false), 1);
    EXPECT_EQ(arguments("install_script"), (Args{resources, "0", "1", "0", "0"}));
}

TEST_F(InstallModel, TheUninstallPassesTheFolderAlone) {
    EXPECT_EQ(ZQInstallModel().doUninstall(), 1);
    // Unlike the install script, this one gets neither choice flags nor a system flag.
    EXPECT_EQ(arguments("uninstall_script"), (Args{resources}));
    EXPECT_EQ(arguments("pkexec"),
              (Args{"/bin/sh", resources + "/uninstall_script.sh", resources}));
}

// The name holds a space, a quote, a command substitution and a semicolon. Each would split or run
// something if the arguments were joined into a command line, so the records must show the folder
// as one unchanged argument.
TEST_F(InstallModel, AFolderNameWithShellSyntaxStaysOneArgument) {
    const std::string folder = root + "/a b\"c$(touch X);d";
    useResources(folder);
    // A shell that read the name would touch X in its working folder: the records folder.
    const std::string before = setupfs::current_path();
    // The working folder is changed only around the run, so that a file X made by a relative
    // "touch X" would land where the checks below look.
    setupfs::current_path(records);
    intptr_t result = ZQInstallModel().doInstallApplication(true, true, true);
    setupfs::current_path(before);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(arguments("install_script"), (Args{folder, "1", "1", "1", "0"}));
    EXPECT_EQ(arguments("pkexec"),
              (Args{"/bin/sh", folder + "/install_script.sh", folder, "1", "1", "1", "0"}));
    EXPECT_FALSE(setupfs::exists(records + "/X"));
    EXPECT_FALSE(setupfs::exists(root + "/X"));
    EXPECT_FALSE(setupfs::exists(folder + "/X"));
}

// Three results are possible: 1 for a script that ends with 0, -1 for a dismissed dialog and 2 for
// everything else, death by a signal included. The big rows write 3145728 bytes to each stream,
// far more than a pipe holds, so both streams have to be drained while the script runs. Of each,
// only the first 1048576 bytes are handed back.
TEST_F(InstallModel, TheRunMapsPkexecAndScriptEndsToResultCodes) {
    const std::string script = resources + "/install_script.sh";
    const std::string mebibyte = std::to_string(1024 * 1024);
    const std::string big =
        "head -c 3145728 /dev/zero | tr '\\0' o\n"
        "head -c 3145728 /dev/zero | tr '\\0' e >&2\n";
    struct Row {
        const char *name;
        std::optional<int> pkexecStatus;  // nothing: pkexec runs the script
        std::string scriptLines;
        intptr_t result;
        std::string output;
        std::string description;
    } rows[] = {
        {"success", std::nullopt, "echo done\n", 1, "done\n", ""},
        {"dialog dismissed", 126, "", -1, "", "The administrator password is required to do this."},
        {"not authorised", 127, "", 2, "", ""},
        {"script failure", std::nullopt, "echo broken >&2\nexit 3\n", 2, "", "broken\n"},
        {"3 MiB on each stream, success", std::nullopt, big, 1, std::string(1 << 20, 'o'), ""},
        {"3 MiB on each stream, failure", std::nullopt, big + "exit 3\n", 2, "",
         std::string(1 << 20, 'e')},
        {"killed by a signal", std::nullopt, "kill -9 $$\n", 2, "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A status left by an earlier row would make pkexec answer by itself and keep this row's
        // script from running.
        setupfs::remove(records + "/pkexec.status");
        if (row.pkexecStatus) pkexecAnswers(*row.pkexecStatus);
        writeStubScript("install_script", row.scriptLines);
        // The starting text shows whether an output was really written: a failure that is to give
        // an empty description must have cleared it.
        std::string output = "untouched";
        std::string description = "untouched";
        EXPECT_EQ(ZQInstallModel().runProcessAsAdministrator(script, {"a"}, &output, &description),
                  row.result);
        // Success is judged by the output and every other result by the description, so the text
        // that does not belong to the result is not compared.
        if (row.result == 1) {
            EXPECT_EQ(output.size(), row.output.size());
            // EXPECT_TRUE keeps a mismatch from printing up to a mebibyte of text; the sizes
            // compared before it give the first hint.
            EXPECT_TRUE(output == row.output);
        } else {
            EXPECT_EQ(description.size(), row.description.size());
            EXPECT_TRUE(description == row.description);
        }
    }
    // The outputs may be left out.
    setupfs::remove(records + "/pkexec.status");
    writeStubScript("install_script");
    EXPECT_EQ(ZQInstallModel().runProcessAsAdministrator(script, {}, nullptr, nullptr), 1);
}

TEST_F(InstallModel, AMissingPkexecGivesTwoWithTheSystemsMessage) {
    // The changed settings are handed to the constructor, because this assignment alters only the
    // fixture's copy.
    settings.pkexecPath = root + "/bin/no-pkexec";
    std::string description;
    EXPECT_EQ(ZQInstallModel(settings).runProcessAsAdministrator(resources + "/install_script.sh",
                                                                 {}, nullptr, &description),
              2);
    // The description is the plain system message for a missing file, without the longer text that
    // goes to the log.
    EXPECT_EQ(description, std::strerror(ENOENT));
    EXPECT_FALSE(arguments("install_script"));
}

// Each row breaks a single rule and repairs it afterwards, so that the next row cannot fail for
// the reason of the one before. The link points to the valid script and the outside file is a copy
// of it, which leaves the link and the place as the only grounds for refusal.
TEST_F(InstallModel, AScriptThatFailsTheChecksNeverRuns) {
    const std::string script = resources + "/install_script.sh";
    struct Row {
        const char *name;
        std::function<void()> spoil;
        std::function<void()> repair;
        std::string path;
    } rows[] = {
        {"missing", [] {}, [] {}, resources + "/none.sh"},
        {"group-writable", [&] { ::chmod(script.c_str(), 0775); },
         [&] { ::chmod(script.c_str(), 0755); }, script},
        {"writable by others", [&] { ::chmod(script.c_str(), 0757); },
         [&] { ::chmod(script.c_str(), 0755); }, script},
        {"in a group-writable folder", [&] { ::chmod(resources.c_str(), 0775); },
         [&] { ::chmod(resources.c_str(), 0755); }, script},
        {"a symbolic link", [&] { setupfs::create_symlink(script, resources + "/link.sh"); }, [] {},
         resources + "/link.sh"},
        {"outside the resources folder", [&] { setupfs::copy_file(script, root + "/outside.sh"); },
         [] {}, root + "/outside.sh"},
        {"a folder", [&] { setupfs::create_directory(resources + "/folder.sh"); }, [] {},
         resources + "/folder.sh"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        std::string description;
        EXPECT_EQ(
            ZQInstallModel().runProcessAsAdministrator(row.path, {"x"}, nullptr, &description), 2);
        // A refusal has to give a reason, but its wording is left open here.
        EXPECT_FALSE(description.empty());
        // No record of pkexec shows that the refusal came before any administrator run was tried.
        EXPECT_FALSE(arguments("pkexec"));
        row.repair();
    }
    // A missing install or uninstall script: 2, nothing runs.
    setupfs::remove(script);
    setupfs::remove(resources + "/uninstall_script.sh");
    EXPECT_EQ(ZQInstallModel().doInstallApplication(true, true, true), 2);
    EXPECT_EQ(ZQInstallModel().doUninstall(), 2);
    EXPECT_FALSE(arguments("pkexec"));
}

TEST_F(InstallModel, WithNoDaemonTheStopDoesNothing) {
    ZQInstallModel model;
    model.terminateDaemonProgram();
    // The stop must not create a socket or another file in the runtime folder when there is no
    // service to reach.
    EXPECT_TRUE(setupfs::is_empty(runtime));
    EXPECT_EQ(model.doInstallApplication(true, true, true), 1);
}

TEST_F(InstallModel, TheDaemonHasEndedItsServiceBeforeTheScriptRuns) {
    // The daemon searches nowhere but the loopback's discard port.
    const std::string overrides = root + "/overrides.plist";
    plist::writeFile(overrides,
                     plist::Value(plist::Dict{{"broadcastAddresses", plist::Array{"127.0.0.1"}},
                                              {"searchPort", 9}}));
    // The variable has to be set before the daemon is started, since a process receives its
    // environment at its start.
    setenv("VQ3_DAEMON_OVERRIDES", overrides.c_str(), 1);
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.started());
    vq::ZQDaemonIpcClient client;
    // A started process need not be listening yet, so a harmless request is repeated until the
    // service answers. Without this wait the install could find no daemon and the test would prove
    // nothing about the stop.
    ASSERT_TRUE(eventually([&] {
        try {
            client.tarvikErrorList();
            return true;
        } catch (const vq::ZQDaemonIpcError &) {
            return false;
        }
    }));
    // The stub asks the service for something once it runs, and records how that ended.
    writeStubScript("install_script", "'" VQ3_CTL_PROGRAM
                                      "' deviceListChanged >/dev/null 2>&1\n"
                                      "echo $? > '" +
                                          records + "/ctl.status'\n");
    // The stub script calls the control program while the install is under way, so its recorded
    // status tells whether the service could still be used at that moment.
    EXPECT_EQ(ZQInstallModel().doInstallApplication(true, true, true), 1);
    // The variable is taken back so that daemons started by later tests do not read these
    // overrides.
    unsetenv("VQ3_DAEMON_OVERRIDES");
    // The control program's 1 means that its request failed: the service was already gone when the
    // script ran.
    EXPECT_EQ(readFile(records + "/ctl.status"), "1\n");
    // An exit status of 0 shows that the daemon ended by itself and was not killed.
    EXPECT_EQ(daemon.exitStatus(), 0);
}

// A plain listening socket takes the daemon's place at the service's path. The stop can connect to
// it but never sees the connection end, so only the time-out lets the install go on.
TEST_F(InstallModel, ASilentServiceIsLeftAfterTheTimeOut) {
    const std::string path = platform::ipc::socketPath(vq::kDaemonServiceName);
    // SOCK_CLOEXEC keeps the listener from being inherited by the programs that the install
    // starts.
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and one byte less than its size is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // It accepts and holds the connection, and never answers.
    int accepted = -1;
    std::thread acceptor([&] { accepted = ::accept(listener, nullptr, nullptr); });

    // A fifth of a second replaces the default of ten, which keeps the test short.
    settings.daemonStopTimeout = std::chrono::milliseconds(200);
    // A stop that runs into its time-out is no failure: the script still runs and the result is 1.
    EXPECT_EQ(ZQInstallModel(settings).doInstallApplication(true, true, true), 1);
    EXPECT_EQ(arguments("install_script"), (Args{resources, "1", "1", "1", "0"}));
    acceptor.join();
    // A valid descriptor proves that the stop did connect, so the script was not reached merely
    // because no service was found.
    EXPECT_GE(accepted, 0);
    if (accepted >= 0) ::close(accepted);
    ::close(listener);
}

}  // namespace
