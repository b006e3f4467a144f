/*
 * address_driver.cpp: the address and keyword driver of the post steps.
 *
 *   correctAddressFields
 *
 * One run over a recognised card: the choice between the romanised Japanese and the Latin city
 * dictionaries, mail addresses, the postal mark of vertical cards, postal codes, phones, the
 * Japanese postal dictionaries, companies, titles, departments and keywords, then the
 * replacement codes, the context post-correction and, for Latin cards, the output codes.
 */
#include "correction.h"
#include "engine_state.h"
#include "correction/post_steps_stage.h"
#include "post_step_table.h"
#include "correction/correction_stage.h"

namespace {

using eng::PostStepTable;

// currentLanguage set to 1 for the life of the guard and put back at its end, however the step
// it guards ends.
class JapaneseRules {
public:
    JapaneseRules() : saved_(currentLanguage) { currentLanguage = POST_LANG_JAPANESE; }
    ~JapaneseRules() { currentLanguage = saved_; }
    JapaneseRules(const JapaneseRules &) = delete;
    JapaneseRules &operator=(const JapaneseRules &) = delete;

private:
    int32_t saved_;
};

// One run of the driver: the list, its arguments and the address number reached.
struct DriverRun {
    const PostStepTable &steps;
    FLD *list;
    ImageInfo *image;
    int16_t language;
    uint32_t mode;
    int16_t addressNumber = 1;

    bool latinRoute() const { return language == POST_LANG_BOTH || language == POST_LANG_LATIN; }
    bool mayBeJapanese() const { return mode <= ADDRESS_MODE_JAPANESE; }

    // The Latin city route: the marks cleared back to '7' and the Western city dictionary.
    void latinCities() {
        steps.fillRecgKindCodes(list);
        steps.resetAddressMarks(list);
        steps.rerecogKanaKanjiLines(list, image);
        steps.correctLatinCityFields(list, eng::postalDics.latinCities, &addressNumber, image);
    }

    // The romanised Japanese municipality; the town names behind it when the flag is set.
    void romanJapanese(bool forceFlag) {
        RECG *city = nullptr;
        const int found = steps.correctRomanJapaneseAddress(list, eng::postalDics.jpCities,
                                                            &addressNumber, image, &city);
        japaneseAddressFlag = forceFlag ? 1 : found;
        if (japaneseAddressFlag == 1) {
            JapaneseRules rules;
            steps.correctRomanTownNames(list, eng::postalDics.jpTowns, image, city);
        }
    }

    // The labelled and the unlabelled mail addresses, with the Japanese rules when asked.
    void mails(bool japaneseRules) {
        int16_t mailNumber = 1;
        if (japaneseRules) {
            JapaneseRules rules;
            steps.markLabelledMailUrls(list, image, &mailNumber, language);
            steps.markUnlabelledMails(list, image, &mailNumber);
        } else {
            steps.markLabelledMailUrls(list, image, &mailNumber, language);
            steps.markUnlabelledMails(list, image, &mailNumber);
        }
    }

    // Which city dictionary the address is read with.
    void chooseCityDictionary() {
        if (mayBeJapanese()) romanJapanese(mode == ADDRESS_MODE_JAPANESE);
        if (japaneseAddressFlag == 0) latinCities();
    }

    // Mail addresses; a card whose mail ends in a non-Japanese domain goes back to the
    // Latin city dictionary (automatic mode only).
    void mailAddresses() {
        mails(currentLanguage == POST_LANG_LATIN);
        if (steps.mailDomainsNotJapanese(list) != 0 && japaneseAddressFlag != 0 &&
            mode == ADDRESS_MODE_AUTO) {
            japaneseAddressFlag = 0;
            latinCities();
            mails(true);
        }
    }

    // Postal mark, postal codes, phones; a +81 phone on a Latin card read in
    // automatic mode switches to the romanised Japanese address.
    void postalAndPhones() {
        steps.rerecogPostalMarks(list, image);
        steps.checkPostalCodeAddress(list, image, language);
        steps.resetWideVerticalKindOCodes(list);
        steps.markPhoneFaxNumbers(list, image);
        if (currentLanguage != POST_LANG_LATIN || steps.phoneHasJapanCountryCode(list) == 0 ||
            japaneseAddressFlag != 0 || mode != ADDRESS_MODE_AUTO) {
            return;
        }
        japaneseAddressFlag = 1;
        steps.fillRecgKindCodes(list);
        steps.resetAddressMarks(list);
        steps.rerecogKanaKanjiLines(list, image);
        RECG *city = nullptr;
        steps.correctRomanJapaneseAddress(list, eng::postalDics.jpCities, &addressNumber, image,
                                          &city);
        {
            JapaneseRules rules;
            steps.correctRomanTownNames(list, eng::postalDics.jpTowns, image, city);
        }
        mails(true);
        steps.checkPostalCodeAddress(list, image, language);
        steps.markPhoneFaxNumbers(list, image);
    }

    // The Japanese postal dictionaries, block numbers, office and company words.
    void japanesePostal() {
        addressNumber = static_cast<int16_t>(steps.correctJapaneseAddressWithPrefecture(
            list, eng::postalDics.cityTree, eng::postalDics.zip, image));
        steps.correctJapaneseAddressNoPrefecture(list, eng::postalDics.cityTree,
                                                 eng::postalDics.zip, &addressNumber, image);
        steps.numberAddressBlocks(list, language);
        steps.markOfficeWordBeforeAddress(list);
        steps.markCompanyWords(list, language);
    }

    // Latin company forms first on a Japanese address, else the organisation words.
    void latinCompanies() {
        unsigned char found = 0;
        if (japaneseAddressFlag == 1) {
            steps.markLatinCompanyForms(list, image, 1, &found, language);
            if (found == 0) steps.markLatinCompanyForms(list, image, 2, &found, language);
        }
        if (found == 0) steps.markLatinOrgWords(list, image, language);
    }

    // The tallest line as the name (whatever the address: the name of a card with a
    // romanised Japanese address is found nowhere else), a second look for a romanised
    // Japanese address, Latin title lines and the country word.
    void latinCardEnd() {
        steps.markTallestUnassignedLine(list, image);
        if (japaneseAddressFlag == 0) {
            if (mayBeJapanese() && steps.hasAddressKindChars(list) == 0) {
                RECG *city = nullptr;
                if (steps.correctRomanJapaneseAddress(list, eng::postalDics.jpCities,
                                                      &addressNumber, image, &city) != 0) {
                    japaneseAddressFlag = 1;
                }
            }
        }
        if (mayBeJapanese()) {
            JapaneseRules rules;
            steps.markTitleLinesLatin(list);
            steps.markJapanCountryWord(list);
        }
    }
};

}  // namespace

int correctAddressFields(FLD *list, ImageInfo *image, int16_t language, int32_t addressMode) {
    if (list == nullptr || list->Np == list) return ENG_NOTHING;
    if (language == POST_LANG_NONE) return ENG_OK;
    DriverRun run{eng::postStepTable(), list, image, language, static_cast<uint32_t>(addressMode)};
    const PostStepTable &steps = run.steps;

    if (language == POST_LANG_LATIN) steps.rerecogKanaKanjiLines(list, image);
    steps.fillRecgKindCodes(list);
    if (run.latinRoute()) run.chooseCityDictionary();
    run.mailAddresses();
    run.postalAndPhones();
    const bool japanesePostal = language == POST_LANG_BOTH || language == POST_LANG_JAPANESE;
    if (japanesePostal) run.japanesePostal();
    if (run.latinRoute()) run.latinCompanies();
    steps.markTitleRuns(list, image, language);
    steps.markDepartmentRuns(list, image, language);
    if (language == POST_LANG_LATIN) run.latinCardEnd();
    steps.matchKeywordWordsStep(list);

    if (japanesePostal) steps.markBuildingAfterAddress(list);
    steps.applyRecgReplacementCodes(list);
    steps.PostCorrect(list, language);
    if (!japanesePostal && language == POST_LANG_LATIN) {
        if (japaneseAddressFlag != 0) {
            steps.keepAsciiMappableCands(list);
        } else {
            steps.convertRecgsToSingleByte(list);
        }
    }
    return ENG_OK;
}
