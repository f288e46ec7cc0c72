#pragma once
// The language to start with: the saved preference when its pack is listed,
// else the system's language.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The language code to start with when no saved language applies.
std::string detect_system_language();
// The candidates of detection in order: the Windows default locale name, the
// language of the process's character-type locale, then LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (each up to its first ":").
std::vector<std::string> _system_language_candidates();
// Detection over given candidates: the first whose base language is one of
// de, en, es, fr, it, pt, tr decides.
std::string _detect_language_from(const std::vector<std::string>& candidates);

// An installed language code for a system locale name ("pt_BR.UTF-8" gives
// "pt-br" when listed); "en" when listed, else the first listed, else "tr".
std::string _normalize_system_language_name(std::string_view name);

// The start language for a preferences record: its language when listed,
// else the detected one.
std::string choose_start_language(const json::object& store_profile);
// Chooses the start language, writes it into the record and saves the record
// when the stored value differs (a failed save is ignored), then selects it.
// Returns the chosen code.
std::string apply_start_language(json::object& store_profile);

}  // namespace tessellor
