/*
 * zq_tarvik_error_data.cpp: trouble records and the expansion of error-log entries.
 *
 *   Texts of a trouble   ZQTarvikErrorData::statusName, solution, errorMessage, illust
 *   Expanding flags      ZQInnerErrorLogData::createTarvikErrorList
 */
#include "vq/zq_constants.h"
#include "vq/zq_tarvik_error_data.h"

namespace vq {

std::string ZQTarvikErrorData::statusName() const {
    return ZQConstants::tarvikStatusName(status_);
}

std::string ZQTarvikErrorData::solution() const {
    return ZQConstants::tarvikStatusSolution(status_);
}

std::string ZQTarvikErrorData::errorMessage() const {
    return solution();
}

std::shared_ptr<const platform::app::NamedImage> ZQTarvikErrorData::illust() const {
    return ZQConstants::tarvikErrorIllust(status_);
}

std::vector<ZQTarvikErrorData> ZQInnerErrorLogData::createTarvikErrorList() const {
    // The order of the tests is the order of the records in the list.
    const struct {
        bool set;
        int32_t status;
    } flags[] = {
        {errorOpenedCover(), kTarvikStatusOpenedCover},
        {jamMissFeed(), kTarvikStatusJamMissFeed},
        {jamSizeError(), kTarvikStatusJamSizeError},
        {jamRemaining(), kTarvikStatusJamRemaining},
        {errorAgc(), kTarvikStatusAgc},
        {errorFullStrageNameCard(), kTarvikStatusFullStorage},
        {errorNothingSavedStrage(), kTarvikStatusNoStorage},
        {errorFullRomCapacity(), kTarvikStatusFullRom},
    };
    std::vector<ZQTarvikErrorData> list;
    for (const auto &flag : flags) {
        if (!flag.set) continue;
        ZQTarvikErrorData record(flag.status);
        record.setErrorTime(dateTime_);
        list.push_back(std::move(record));
    }
    return list;
}

}  // namespace vq
