/*
 * Keeps the chosen language as a code in the profile and steps through the codes on offer.
 * stored() and next() both check against choices(), so a code that no table has leads back to the
 * empty one.
 */
#include "spikes/drawers/LanguageChoice.h"

#include "app/GlobalProfile.h"
#include "spikes/Messages.h"
#include "spikes/TextTables.h"

#include <algorithm>

std::vector<std::string> LanguageChoice::choices() {
    std::vector<std::string> codes{""};
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES)
        codes.emplace_back(file.code);
    return codes;
}

std::string LanguageChoice::stored() {
    const std::string code = GlobalProfile::getInstance().getString(PROFILE_KEY).value_or("");
    const auto all = choices();
    return std::find(all.begin(), all.end(), code) != all.end() ? code : std::string();
}

void LanguageChoice::store(const std::string& code) {
    GlobalProfile::getInstance().setString(PROFILE_KEY, code);
}

std::string LanguageChoice::next(const std::string& code) {
    const auto all = choices();
    const auto at = std::find(all.begin(), all.end(), code);
    // The last code and an unknown one both lead to the front; the test for end() comes first
    // because at + 1 needs a valid position.
    if (at == all.end() || at + 1 == all.end()) return all.front();
    return *(at + 1);
}

std::string LanguageChoice::nameOf(const std::string& code) {
    if (code.empty()) return TextTables::getText(Messages::OPTIONS_AUTOMATIC);
    return TextTables::getTextIn(code, Messages::LANGUAGE_NAME);
}
