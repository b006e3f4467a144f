// Starting programs without a shell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/plist.h"
#include "platform/process.h"

namespace {

namespace process = platform::process;

// Exercises the process layer with real system programs and with small shell scripts written under
// HOME, which must be set and writable. Captured and administrator runs are judged by their output
// and raw wait status. Programs that run on their own are seen through the files they create,
// which appears polls for, so those files must not be there beforehand. Recording classes take the
// place of the launcher and the URL opener; a replacement stays in force after the call that sets
// it, so the tests pass null to bring the default back.
std::string home() {
    return std::getenv("HOME");
}

// Waits (up to a generous bound, not a timing test) until the path exists.
bool appears(const std::string &path) {
    // At most 1000 looks, 10 ms apart: about ten seconds before giving up, but no longer than
    // needed when the path turns up.
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Process, CapturesTheOutputBytesAndTheStatus) {
    // printf itself decodes the escape, so the format and the argument "-" give a, -, b and the
    // byte 0x93. That byte alone is not valid UTF-8, which shows that the output is kept as bytes
    // and not as text.
    process::CapturedRun run = process::runAndCapture("/usr/bin/printf", {"a%sb\\x93", "-"}, "");
    EXPECT_EQ(run.output, (std::vector<uint8_t>{'a', '-', 'b', 0x93}));
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    // A program that starts and then exits with 1 is an ordinary result; exceptions are for
    // programs that cannot start.
    EXPECT_EQ(WEXITSTATUS(process::runAndCapture("/bin/false", {}, "").status), 1);
}

TEST(Process, ArgumentsReachTheProgramUnread) {
    // A shell would expand these; the program must see them as they are.
    process::CapturedRun run =
        process::runAndCapture("/usr/bin/printf", {"%s|", "$HOME", "a b", "`id`;", "*"}, "");
    // printf repeats its format for each further argument, so four arguments give four pieces,
    // each closed by a bar.
    EXPECT_EQ(std::string(run.output.begin(), run.output.end()), "$HOME|a b|`id`;|*|");
}

TEST(Process, RunsInTheWorkingFolder) {
    // pwd may print the path with symbolic links resolved, so the expected folder is resolved
    // first.
    std::string folder = std::filesystem::canonical(home()).string();
    process::CapturedRun run = process::runAndCapture("/bin/pwd", {}, folder);
    EXPECT_EQ(std::string(run.output.begin(), run.output.end()), folder + "\n");
    // The change of folder is one of the spawn's file actions, so a missing folder fails the spawn
    // just as a missing program does.
    EXPECT_THROW(process::runAndCapture("/bin/pwd", {}, folder + "/missing"), std::system_error);
}

TEST(Process, AProgramThatCannotStartThrows) {
    EXPECT_THROW(process::runAndCapture("/no/such/program", {}, ""), std::system_error);
    EXPECT_THROW(process::spawnDetached("/no/such/program", {}), std::system_error);
    // The start is delayed, yet a missing program has to be reported by the call itself.
    EXPECT_THROW(process::spawnAfterDelay("/no/such/program", {}, std::chrono::milliseconds(0)),
                 std::system_error);
}

// env stands in for pkexec: it runs its arguments as the program, as pkexec does once the user
// is authorised.
TEST(Process, AnAdministratorRunPassesEachArgumentAloneAndKeepsBothStreams) {
    // Fields 6 and 7 of the shell's own stat line are its session id and its controlling terminal.
    // "session:1" therefore means that the session id equals the shell's pid, and wc counts the
    // bytes found on standard input.
    const std::string script = home() + "/admin.sh";
    std::ofstream(script) << "printf '%s|' \"$@\"\n"
                             "echo 'to stderr' >&2\n"
                             "set -- $(cut -d' ' -f6,7 /proc/$$/stat)\n"
                             "echo \"session:$(($1 == $$)) tty:$2 stdin:$(wc -c)\"\n"
                             "exit 5\n";
    // The arguments hold a space, a command substitution, a wildcard and nothing at all; the empty
    // one shows up as the second of the two bars after the star.
    process::AdministratorRun run =
        process::runAsAdministrator("/usr/bin/env", script, {"a b", "$(id)", "*", ""});
    // A session of its own without a terminal, and nothing on its standard input.
    EXPECT_EQ(run.output, "a b|$(id)|*||session:1 tty:0 stdin:0\n");
    EXPECT_EQ(run.errorOutput, "to stderr\n");
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 5);
    EXPECT_THROW(process::runAsAdministrator("/no/such/pkexec", script, {}), std::system_error);
}

TEST(Process, AnAdministratorRunKeepsTheFirstMebibyteOfEachStream) {
    const std::string script = home() + "/loud.sh";
    // Each stream gets 3,000,000 bytes of its own letter, so a mix-up of the two would show. What
    // lies beyond the limit must still be read: the exit status is that of the last tr, which
    // would block on a full pipe or be killed by a closed one.
    std::ofstream(script) << "head -c 3000000 /dev/zero | tr '\\0' o\n"
                             "head -c 3000000 /dev/zero | tr '\\0' e >&2\n";
    process::AdministratorRun run = process::runAsAdministrator("/usr/bin/env", script, {});
    EXPECT_EQ(run.output.size(), process::kAdministratorCaptureLimit);
    EXPECT_EQ(run.errorOutput.size(), process::kAdministratorCaptureLimit);
    EXPECT_EQ(run.output.find_first_not_of('o'), std::string::npos);
    EXPECT_EQ(run.errorOutput.find_first_not_of('e'), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

TEST(Process, DetachedProgramsRun) {
    std::string marker = home() + "/detached";
    process::spawnDetached("/usr/bin/touch", {marker});
    EXPECT_TRUE(appears(marker));
}

TEST(Process, DelayedStartRunsAfterTheCallReturns) {
    std::string marker = home() + "/delayed";
    // The check right after the call counts on the 300 ms not having passed yet.
    process::spawnAfterDelay("/usr/bin/touch", {marker}, std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(appears(marker));
}

// A launcher that records what it is asked to start and starts nothing.
class RecordingLauncher : public process::ApplicationLauncher {
public:
    void launch(const std::string &application,
                const std::vector<std::string> &arguments) override {
        launches.push_back({application, arguments});
    }
    // In the order of the calls: the application, then its arguments.
    std::vector<std::pair<std::string, std::vector<std::string>>> launches;
};

TEST(ApplicationLauncher, AReplacementSeesEveryLaunchUntilTheDefaultIsBack) {
    // The test keeps its own reference, so the recorder can still be read after the launcher has
    // been replaced.
    auto recorder = std::make_shared<RecordingLauncher>();
    process::setApplicationLauncher(recorder);
    std::string marker = home() + "/launched";
    process::launchApplication("/usr/bin/touch", {marker});
    // The recorder starts nothing, so this bundle need not exist.
    process::launchApplication("/Applications/VQ-3.app", {"/serial:A B;`id`"});
    // ASSERT ends the test here when fewer launches were recorded, before launches[1] would read
    // past the end.
    ASSERT_EQ(recorder->launches.size(), 2u);
    EXPECT_EQ(recorder->launches[1].first, "/Applications/VQ-3.app");
    EXPECT_EQ(recorder->launches[1].second, std::vector<std::string>{"/serial:A B;`id`"});
    EXPECT_FALSE(std::filesystem::exists(marker));

    // From here the same touch really runs, and the recorder's count has to stay at two.
    process::setApplicationLauncher(nullptr);
    process::launchApplication("/usr/bin/touch", {marker});
    EXPECT_TRUE(appears(marker));
    EXPECT_EQ(recorder->launches.size(), 2u);
}

TEST(ApplicationLauncher, TheDefaultReportsAnApplicationThatCannotStart) {
    process::setApplicationLauncher(nullptr);
    EXPECT_THROW(process::launchApplication("/no/such/VQ-3.app", {"/serial:1"}), std::system_error);
    // A folder that is no bundle is no program.
    EXPECT_THROW(process::launchApplication(home(), {}), std::system_error);
}

// A bundle at the path whose information dictionary holds the entries (none: no dictionary),
// with a program in "Contents/MacOS" named by `program` that writes its arguments, one a line,
// to the file `record` (no program when `program` is empty).
void writeBundle(const std::string &bundle, std::optional<plist::Dict> info,
                 const std::string &program, const std::string &record) {
    // Made in every case, so a bundle without a dictionary or program is still a folder that
    // exists.
    std::filesystem::create_directories(bundle + "/Contents/MacOS");
    if (info) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(plist::writeFile(bundle + "/Contents/Info.plist", plist::Value(*info),
                                     plist::Format::Xml));
    }
    if (program.empty()) return;
    std::string path = bundle + "/Contents/MacOS/" + program;
    // The script writes to a ".part" file and renames it when done. A test that sees the record
    // appear can therefore read it at once without finding it half written.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part'\n"
                        << "mv '" << record << ".part' '" << record << "'\n";
    // A new file has no execute permission, and the script could not be started without it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The stream iterators copy every byte, white space included; a file that cannot be opened gives
// an empty string.
std::string readAll(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ApplicationLauncher, TheDefaultOpensABundleThroughTheProgramItNames) {
    process::setApplicationLauncher(nullptr);
    const std::string bundle = home() + "/Bundles/VQ-3.app", record = home() + "/bundle-args";
    writeBundle(bundle, plist::Dict{{"CFBundleExecutable", plist::Value(std::string("VQ-3"))}},
                "VQ-3", record);
    EXPECT_EQ(process::bundleProgram(bundle), bundle + "/Contents/MacOS/VQ-3");
    process::launchApplication(bundle, {"/Trvt820", "/Tgmr", "a b;`id`"});
    ASSERT_TRUE(appears(record));
    EXPECT_EQ(readAll(record), "/Trvt820\n/Tgmr\na b;`id`\n");

    // A program file starts as it stands.
    const std::string program = bundle + "/Contents/MacOS/VQ-3", direct = home() + "/direct";
    EXPECT_EQ(process::bundleProgram(program), program);
    // The record of the first launch would satisfy appears at once and be read in place of the new
    // one.
    std::filesystem::remove(record);
    process::launchApplication(program, {"/Tgmr"});
    ASSERT_TRUE(appears(record));
    EXPECT_EQ(readAll(record), "/Tgmr\n");
}

TEST(ApplicationLauncher, ABundleWithoutItsProgramFailsToStart) {
    process::setApplicationLauncher(nullptr);
    const std::string root = home() + "/Broken", record = home() + "/broken-args";
    const plist::Dict named{{"CFBundleExecutable", plist::Value(std::string("VQ-3"))}};
    // The program is present but no entry names it, so a launcher that guessed from the bundle's
    // name would leave a record.
    writeBundle(root + "/NoEntry.app",
                plist::Dict{{"CFBundleVersion", plist::Value(std::string("1"))}}, "VQ-3", record);
    writeBundle(root + "/NoInfo.app", std::nullopt, "VQ-3", record);
    writeBundle(root + "/NoProgram.app", named, "", record);
    // Seen from "Contents/MacOS", "../../x" is a file x in the bundle's top folder, outside the
    // folder for programs.
    writeBundle(root + "/Escaping.app",
                plist::Dict{{"CFBundleExecutable", plist::Value(std::string("../../x"))}}, "",
                record);
    for (const char *bundle :
         {"/NoEntry.app", "/NoInfo.app", "/NoProgram.app", "/Escaping.app", "/Missing.app"}) {
        EXPECT_THROW(process::launchApplication(root + bundle, {"/Tgmr"}), std::system_error)
            << bundle;
    }
    // Gives a program started by mistake the time to leave its record before its absence is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));
}

class RecordingOpener : public process::UrlOpener {
public:
    void open(const std::string &url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST(UrlOpener, AReplacementSeesEachAddressAsItStands) {
    auto recorder = std::make_shared<RecordingOpener>();
    process::setUrlOpener(recorder);
    // The space, the backquotes and the semicolon must arrive neither escaped nor cut off.
    process::openUrl("https://example.com/a b?q=`id`;x");
    process::openUrl("mailto:someone@example.com");
    EXPECT_EQ(recorder->opened, (std::vector<std::string>{"https://example.com/a b?q=`id`;x",
                                                          "mailto:someone@example.com"}));
    // Otherwise later calls of openUrl would still go to this recorder.
    process::setUrlOpener(nullptr);
}

TEST(UrlOpener, AnEmptyAddressOrOneThatLooksLikeAnOptionIsRefused) {
    auto recorder = std::make_shared<RecordingOpener>();
    process::setUrlOpener(recorder);
    // openUrl checks the address before it picks an opener, so the refusal holds for a replacement
    // too and nothing is recorded.
    for (const char *url : {"", "-", "--help", "-https://example.com"}) {
        try {
            process::openUrl(url);
            // Notes the missing exception without ending the loop, so the remaining addresses are
            // still tried.
            ADD_FAILURE() << "opened " << url;
        } catch (const std::system_error &error) {
            EXPECT_EQ(error.code(), std::errc::invalid_argument) << url;
        }
    }
    EXPECT_TRUE(recorder->opened.empty());
    process::setUrlOpener(nullptr);
}

}  // namespace
