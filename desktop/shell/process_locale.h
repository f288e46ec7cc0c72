#pragma once
// The process locale once Qt has set it from the environment: numbers go
// back to the C form (a point as the decimal sign), everything else keeps
// the user's locale. The program's own number texts never depend on it; this
// keeps libraries that format through the C locale from writing commas.

namespace tessellor {

// Sets LC_NUMERIC to "C"; call after the application object exists.
void use_c_numbers_in_process_locale();

}  // namespace tessellor
