// Every test program takes its process locale from the environment before
// main, as the program does once Qt starts, so the suite's run under a
// Turkish locale (scripts/test) reaches the core tests too.
#include <clocale>

namespace tessellor::testing {
namespace {

const bool LOCALE_FROM_ENVIRONMENT = std::setlocale(LC_ALL, "") != nullptr;

}  // namespace
}  // namespace tessellor::testing
