// Helpers of the installer's tests: a temporary tree with a resources folder, an applications
// folder, a home and a runtime folder of the test's own; a fake pkexec that records its argv and
// runs the rest (or exits with a chosen status); stub scripts that record their argv; fixture
// application bundles; and a hash of a whole folder tree, to tell that nothing changed.
#ifndef VQTEST_SETUP_TREE_H
#define VQTEST_SETUP_TREE_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "vq/zq_file.h"
#include "vq/zq_setup_settings.h"

namespace vqtest {

namespace setupfs = std::filesystem;

inline void writeFile(const std::string &path, const std::string &bytes) {
    setupfs::create_directories(setupfs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An executable script of the body, mode 0755 (writable by its owner only).
inline void writeScript(const std::string &path, const std::string &body) {
    writeFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// The NUL-separated arguments a stub recorded; nothing when it did not run.
inline std::optional<std::vector<std::string>> recordedArguments(const std::string &path) {
    if (!setupfs::exists(path)) return std::nullopt;
    std::string bytes = readFile(path);
    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        arguments.push_back(bytes.substr(start, end - start));
    }
    return arguments;
}

// A 64-bit FNV-1a hash of every path below the folder (relative, in name order), its kind, and
// the bytes of each file or the target of each link: equal hashes, equal trees.
inline uint64_t treeHash(const std::string &folder) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const std::string &bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        hash ^= 0xff;
        hash *= 1099511628211ull;
    };
    std::vector<setupfs::path> paths;
    std::error_code error;
    for (setupfs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const setupfs::path &path : paths) {
        mix(setupfs::relative(path, folder).string());
        setupfs::file_status status = setupfs::symlink_status(path);
        if (setupfs::is_symlink(status)) {
            mix("link:" + setupfs::read_symlink(path).string());
        } else if (setupfs::is_directory(status)) {
            mix("folder");
        } else {
            mix("file:" + readFile(path.string()));
        }
    }
    return hash;
}

// An application bundle with the information dictionary (none when the value is absent),
// written as XML or as a binary property list.
inline void writeBundle(const std::string &bundle, const std::optional<plist::Dict> &info,
                        plist::Format format = plist::Format::Xml) {
    setupfs::create_directories(bundle + "/Contents/MacOS");
    if (info) plist::writeFile(bundle + "/Contents/Info.plist", plist::Value(*info), format);
}

// A tree of the test's own under the process's home, with the installer's settings and
// resources folder pointed at it, HOME at its "home" folder and the runtime folder at its "run"
// folder, so no real daemon, home or installed application is ever touched.
class SetupTreeTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(std::getenv("HOME")) + "/setup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        savedHome = std::getenv("HOME");
        home = root + "/home";
        runtime = root + "/run";
        records = root + "/records";
        applications = root + "/Applications";
        for (const std::string &folder : {home, runtime, records, applications}) {
            setupfs::create_directories(folder);
        }
        ::chmod(runtime.c_str(), 0700);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        useResources(root + "/resources");

        settings.applicationsFolder = applications + "/";
        settings.daemonPath = root + "/bin/vq-3_daemon";
        settings.systemVersionFile = root + "/SystemVersion.plist";
        settings.pkexecPath = root + "/bin/pkexec";
        settings.daemonStopTimeout = std::chrono::milliseconds(2000);
        vq::ZQSetupSettings::set(settings);
        writeFakePkexec();
    }

    void TearDown() override {
#ifdef VQ_FAULT_INJECTION
        vq::ZQFile::setFailureHook({});
#endif
        vq::ZQSetupSettings::reset();
        unsetenv("VQ3_RESOURCES");
        unsetenv("XDG_RUNTIME_DIR");
        setenv("HOME", savedHome.c_str(), 1);
    }

    // The installer's resources folder becomes the path (made, 0755), with stub scripts.
    void useResources(const std::string &folder) {
        resources = folder;
        setupfs::create_directories(resources);
        ::chmod(resources.c_str(), 0755);
        setenv("VQ3_RESOURCES", resources.c_str(), 1);
        writeStubScript("install_script");
        writeStubScript("uninstall_script");
    }

    // A stub script "<name>.sh" in the resources folder: records its argv in
    // "<records>/<name>.args", then runs the extra lines, then exits with 0.
    void writeStubScript(const std::string &name, const std::string &extra = "") {
        writeScript(resources + "/" + name + ".sh", "printf '%s\\0' \"$@\" > '" + records + "/" +
                                                        name + ".args'\n" + extra + "exit 0\n");
    }

    // The fake pkexec at the settings' pkexecPath: records its argv in "<records>/pkexec.args",
    // then exits with the status in "<records>/pkexec.status" when that file exists, else runs
    // its arguments as the program (as pkexec would once authorised).
    void writeFakePkexec() {
        writeScript(settings.pkexecPath, "printf '%s\\0' \"$@\" > '" + records + "/pkexec.args'\n" +
                                             "if [ -f '" + records + "/pkexec.status' ]; then\n" +
                                             "  exit \"$(cat '" + records + "/pkexec.status')\"\n" +
                                             "fi\n" + "exec \"$@\"\n");
    }

    // pkexec exits with the status without running anything (126: the dialog was dismissed).
    void pkexecAnswers(int status) {
        writeFile(records + "/pkexec.status", std::to_string(status));
    }

    std::optional<std::vector<std::string>> arguments(const std::string &recorder) const {
        return recordedArguments(records + "/" + recorder + ".args");
    }

    // The application installed (a bundle in the applications folder) and carried (a bundle in
    // the resources folder), each with its information dictionary.
    void installApplication(const std::optional<plist::Dict> &info) {
        writeBundle(applications + "/VQ-3.app", info);
    }
    void carryApplication(const std::optional<plist::Dict> &info,
                          plist::Format format = plist::Format::Xml) {
        writeBundle(resources + "/VQ-3.app", info, format);
    }

    std::string root;
    std::string savedHome;
    std::string home;
    std::string runtime;
    std::string records;
    std::string applications;
    std::string resources;
    vq::ZQSetupSettings settings;
};

}  // namespace vqtest

#endif
