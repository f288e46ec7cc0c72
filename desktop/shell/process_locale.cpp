/*
 * Changes the numeric category alone, leaving the other locale categories untouched.
 */
#include "desktop/shell/process_locale.h"

#include <clocale>

namespace tessellor {

void use_c_numbers_in_process_locale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace tessellor
