/*
 * vq/zq_setup_settings.h: the installer's places and timings.
 *
 *   The record        ZQSetupSettings
 *   Reading it        current, fromValue, kSetupSettingsVariable, loadFromEnvironment
 *   Replacing it      set, reset
 *
 * One record per process, the installer's own values by default. The environment variable
 * VQ3_SETUP_SETTINGS may name a property-list file (XML or binary) whose root dictionary
 * replaces some of them, so tests and hand runs point every place at a tree of their own:
 *
 *   "applicationsFolder", "daemonPath",      texts: the paths below
 *   "systemVersionFile", "pkexecPath"
 *   "launchWait", "daemonStopTimeout"        integers of at least 0: milliseconds
 *
 * An unknown key or a value of the wrong kind is logged ("インストーラ設定が不正") and
 * changes nothing; the other entries still hold.
 */
#ifndef VQ_ZQ_SETUP_SETTINGS_H
#define VQ_ZQ_SETUP_SETTINGS_H

#include <chrono>
#include <string>

#include "platform/plist.h"
#include "vq/zq_setup_constants.h"
#include "vq/zq_version.h"

namespace vq {

/* The environment variable naming the settings file. */
inline constexpr const char *kSetupSettingsVariable = "VQ3_SETUP_SETTINGS";

struct ZQSetupSettings {
    /* The folder the application is installed in; the installed bundle is this folder joined
     * with "VQ-3.app". */
    std::string applicationsFolder{ZQSetupConstants::ZQSetupApplicationsFolderPath};
    /* The installed daemon, which the installer starts at its end. */
    std::string daemonPath = "/usr/libexec/vq-3/bin/vq-3_daemon";
    /* The system's version property list, whose "ProductVersion" gives the install script's
     * system flag (absent on Linux: the flag is "0"). */
    std::string systemVersionFile{kDefaultSystemVersionFile};
    /* The program that runs the scripts with administrator rights. */
    std::string pkexecPath = "/usr/bin/pkexec";
    /* How long the launch page waits before its check. */
    std::chrono::milliseconds launchWait{1000};
    /* How long the daemon's stop waits for the daemon to end its connection. */
    std::chrono::milliseconds daemonStopTimeout{10000};

    /* current: a copy of the process's record (the defaults until set or loaded). */
    static ZQSetupSettings current();

    /* set: replaces the process's record and hands its systemVersionFile to ZQVersion. */
    static void set(const ZQSetupSettings &settings);

    /* reset: the defaults again. */
    static void reset();

    /*
     * fromValue: the defaults changed by the entries of the dictionary; a value that is no
     * dictionary, an unknown key and a bad value are logged and change nothing.
     */
    static ZQSetupSettings fromValue(const plist::Value &value);

    /*
     * loadFromEnvironment: sets the record from the file VQ3_SETUP_SETTINGS names (the
     * defaults without the variable). A file that cannot be read is logged and gives the
     * defaults; false then.
     */
    static bool loadFromEnvironment();
};

}  // namespace vq

#endif
