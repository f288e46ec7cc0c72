#pragma once
// The steps of start-up that run before any window exists.

#include <optional>
#include <string>

namespace tessellor {

inline constexpr const char* SECOND_COPY_CAPTION = "Tessellor";
inline constexpr const char* SECOND_COPY_TEXT = "Tessellor zaten açık.\n\nİkinci bir kopya açılmadı.";

// Installs the process-wide hooks of the shared core, each once.
void install_core_hooks();
// Makes the build record; the error text when VERSION.txt is missing,
// unreadable or blank, in which case the program must not start.
std::optional<std::string> build_record_error();
// Reads the environment settings and configures localisation with the
// program folder's locales and Turkish.
void prepare_settings_and_localisation();

}  // namespace tessellor
