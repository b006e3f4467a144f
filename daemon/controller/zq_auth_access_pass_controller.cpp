/*
 * zq_auth_access_pass_controller.cpp: one authentication of a controller's scanner.
 *
 *   Authenticating    ZQAuthAccessPassController::execute
 *
 * The empty access pass goes first: a scanner that takes it has no pass, and a pass stored for
 * it is out of date. Only then is the stored pass offered.
 */
#include <exception>

#include "vq/zq_exception.h"
#include "vq/zq_log.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_tarvik_controller.h"

namespace vq {
namespace {

constexpr const char *kAuthFailure = "アクセスパス認証失敗";

// Whether a reply came and accepted the pass.
bool accepted(const std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> &reply) {
    return reply && reply->authResult() == 0;
}

}  // namespace

int32_t ZQAuthAccessPassController::execute() {
    try {
        std::shared_ptr<ZQBaseTarvikIF> transport = tarvikController_.tarvikIF();
        std::shared_ptr<ZQDeviceManagementData> record = tarvikController_.deviceData();
        if (!transport) return kAuthRefused;
        const std::string stored =
            record ? record->password().value_or(std::string()) : std::string();

        std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> reply = transport->authAccessPass("");
        if (!reply) return kAuthRefused;
        if (reply->authResult() == 0) {
            if (!stored.empty() && record) {
                record->setPassword(std::string());
                ZQSystemDatabaseModel::instance().updateDeviceManagementData(*record);
            }
            return kAuthAccepted;
        }
        if (stored.empty()) return kAuthRefused;
        return accepted(transport->authAccessPass(stored)) ? kAuthAccepted : kAuthRefused;
    } catch (const ZQException &failure) {
        ZQLog::error(kAuthFailure, failure.callStack());
    } catch (const std::exception &failure) {
        ZQLog::error(kAuthFailure, failure.what());
    }
    return kAuthRefused;
}

}  // namespace vq
