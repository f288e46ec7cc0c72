#pragma once
// The program's time stamps, to the second (one to the microsecond): local ISO time for the files the
// user may read (session, audit log), UTC with "+00:00" for build and cache records.

#include <string>

namespace tessellor {

// "2026-12-21T18:44:50" in the local time zone.
std::string local_iso_now();
// "2026-12-21T18:44:50+00:00".
std::string utc_iso_now();
// "20261221_184450" in the local time zone: the stamp in file and folder names.
std::string local_file_stamp_now();
// "2026-12-21T18:44:50.000345" in the local time zone, the fraction left out when it is 0.
std::string local_iso_now_with_micros();

}  // namespace tessellor
