#pragma once
// The language packs beside the program, Turkish active, for the core tests
// that look texts up: add it once per test program.

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"

#include <gtest/gtest.h>

namespace tessellor::testing {

class TurkishPacksEnvironment : public ::testing::Environment {
public:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

}  // namespace tessellor::testing
